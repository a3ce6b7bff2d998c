#pragma once
// Holds frames to a rate. Each frame may start one interval after the one before it; a frame a
// little late keeps the schedule, so the rate holds on average, and one later than a whole
// interval starts the schedule again from itself, so the frames after a stall are not hurried
// through to catch up. Times are seconds on any steady clock the caller reads.

namespace engine {

struct Screen;

// Displays that do not say how often they refresh are taken to refresh this often, and Auto's
// frame budget is no tighter than one of its refreshes.
constexpr int kUsualRefreshRate = 60;

// The least seconds between frames the screen's frame limit asks for: 0 when there is none, or
// when frames wait for the display's refresh and the limit is no lower than its rate, so the
// display alone paces them.
double frameInterval(const Screen& screen);
// The most a frame may take for the game to keep up: the limit's interval, but no tighter
// than kUsualRefreshRate a second.
double frameBudget(const Screen& screen);

class FramePacer {
 public:
  // Frames no closer than `seconds` apart; 0 lets them come as they will.
  void setInterval(double seconds);
  double interval() const { return interval_; }
  // When the next frame may start, it being `now`: `now` itself or later. The caller waits
  // until then and starts the frame.
  double nextStart(double now);

 private:
  double interval_ = 0.0;
  double next_ = 0.0;
  bool started_ = false;
};

}  // namespace engine
