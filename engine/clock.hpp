#pragma once
// Game time: scaled and real time since start, the frame's step, the time scale, and the
// fixed physics step. A long frame is capped before it reaches the physics accumulator.
//
// Time is counted in whole nanoseconds. Sums of whole numbers are exact, so a timed step or a
// physics step falls due on the same frame however long the game has already run: a level
// plays the same late in a long sitting as in a fresh process.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

class Clock {
 public:
  using Ticks = int64_t;
  static constexpr double kTicksPerSecond = 1e9;
  // Seconds as whole ticks; negative, NaN and absurd values become 0 or a day.
  static Ticks toTicks(double seconds) {
    if (!(seconds > 0.0)) return 0;
    return static_cast<Ticks>(std::llround(std::min(seconds, 86400.0) * kTicksPerSecond));
  }
  static double toSeconds(Ticks ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }
  // The fixed step in ticks, rounded down: a frame as long as N steps (1/60, 0.05) then always
  // takes N steps, where rounding 1/60 up would leave the twentieth of a third of a second out.
  static Ticks stepTicks(double seconds) {
    return std::max<Ticks>(1, static_cast<Ticks>(std::floor(seconds * kTicksPerSecond)));
  }

  // Advances one frame by `realDt` seconds of real time.
  void beginFrame(double realDt) {
    frameRealTicks_ = toTicks(realDt);
    frameTimeScale_ = timeScale_;
    unscaledDelta_ = std::min(frameRealTicks_, maxFrameStep_);
    delta_ =
        timeScale_ == 1.0
            ? unscaledDelta_
            : static_cast<Ticks>(std::llround(static_cast<double>(unscaledDelta_) * timeScale_));
    realtime_ += frameRealTicks_;
    time_ += delta_;
    ++frameCount_;
  }

  // Scaled step of this frame, seconds; the fixed step while physics steps run.
  float deltaTime() const {
    return static_cast<float>(inFixedStep_ ? fixedStep_ : toSeconds(delta_));
  }
  float unscaledDeltaTime() const { return static_cast<float>(toSeconds(unscaledDelta_)); }
  // Scaled time since start, seconds.
  double time() const { return toSeconds(time_); }
  // Real time since start, seconds; runs on while the time scale is 0.
  double realtime() const { return toSeconds(realtime_); }
  uint64_t frameCount() const { return frameCount_; }
  // This frame as it was begun: its real step, before the cap, and the time scale it used.
  // Together they are all a later run needs to go through the same frame again.
  Ticks frameRealTicks() const { return frameRealTicks_; }
  float frameTimeScale() const { return static_cast<float>(frameTimeScale_); }

  float timeScale() const { return static_cast<float>(timeScale_); }
  void setTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

  double fixedStep() const { return fixedStep_; }
  Ticks fixedStepTicks() const { return fixedStepTicks_; }
  void setFixedStep(double step) {
    fixedStep_ = std::max(1e-4, step);
    fixedStepTicks_ = stepTicks(fixedStep_);
  }
  double maxFrameStep() const { return toSeconds(maxFrameStep_); }
  void setMaxFrameStep(double step) { maxFrameStep_ = toTicks(std::max(1e-3, step)); }

 private:
  friend class Runtime;
  double fixedStep_ = 1.0 / 60.0;
  Ticks fixedStepTicks_ = stepTicks(1.0 / 60.0);
  Ticks maxFrameStep_ = toTicks(1.0 / 3.0);
  double timeScale_ = 1.0;
  double frameTimeScale_ = 1.0;
  Ticks frameRealTicks_ = 0;
  Ticks delta_ = 0;
  Ticks unscaledDelta_ = 0;
  Ticks time_ = 0;
  Ticks realtime_ = 0;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
