#pragma once
// Game time: scaled and real time since start, the frame's step, the time scale, and the
// fixed physics step. A long frame is capped before it reaches the physics accumulator.

#include <algorithm>
#include <cstdint>

namespace engine {

class Clock {
 public:
  // Advances one frame by `realDt` seconds of real time.
  void beginFrame(double realDt) {
    realDt = std::max(0.0, realDt);
    unscaledDelta_ = std::min(realDt, maxFrameStep_);
    delta_ = unscaledDelta_ * timeScale_;
    realtime_ += realDt;
    time_ += delta_;
    ++frameCount_;
  }

  // Scaled step of this frame, seconds; the fixed step while physics steps run.
  float deltaTime() const { return static_cast<float>(inFixedStep_ ? fixedStep_ : delta_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  // Scaled time since start, seconds.
  double time() const { return time_; }
  // Real time since start, seconds; runs on while the time scale is 0.
  double realtime() const { return realtime_; }
  uint64_t frameCount() const { return frameCount_; }

  float timeScale() const { return static_cast<float>(timeScale_); }
  void setTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

  double fixedStep() const { return fixedStep_; }
  void setFixedStep(double step) { fixedStep_ = std::max(1e-4, step); }
  double maxFrameStep() const { return maxFrameStep_; }
  void setMaxFrameStep(double step) { maxFrameStep_ = std::max(1e-3, step); }

 private:
  friend class Runtime;
  double fixedStep_ = 1.0 / 60.0;
  double maxFrameStep_ = 1.0 / 3.0;
  double timeScale_ = 1.0;
  double delta_ = 0.0;
  double unscaledDelta_ = 0.0;
  double time_ = 0.0;
  double realtime_ = 0.0;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
