/*
 * Turns the screen's limit into a least gap and a time budget, both from one resolved rate, and
 * spaces frame starts by keeping the next due time. A rate of 0 means no limit.
 */
#include "engine/frame_pacer.hpp"

#include <algorithm>

#include "engine/runtime.hpp"

namespace engine {

namespace {

// Frames a second the limit holds to; 0 for none.
int limitRate(const Screen& screen) {
  if (screen.frameLimit != Screen::kDisplayRate) return std::max(0, screen.frameLimit);
  return screen.refreshRate > 0 ? screen.refreshRate : kUsualRefreshRate;
}

}  // namespace

double frameInterval(const Screen& screen) {
  const int rate = limitRate(screen);
  if (rate <= 0) return 0.0;
  if (screen.vsyncOn && screen.refreshRate > 0 && rate >= screen.refreshRate) return 0.0;
  return 1.0 / double(rate);
}

double frameBudget(const Screen& screen) {
  const int rate = limitRate(screen);
  return 1.0 / double(rate > 0 ? std::min(rate, kUsualRefreshRate) : kUsualRefreshRate);
}

void FramePacer::setInterval(double seconds) {
  const double interval = seconds > 0.0 ? seconds : 0.0;
  // An unchanged interval keeps the running schedule; a new one restarts it at the next frame.
  if (interval == interval_) return;
  interval_ = interval;
  started_ = false;
}

double FramePacer::nextStart(double now) {
  if (interval_ <= 0.0) return now;
  if (!started_ || now - next_ > interval_) {
    next_ = now;
    started_ = true;
  }
  // With interval 0.1 and 1.0 due, arriving at 1.03 starts then, yet 1.1 is due next.
  const double start = std::max(now, next_);
  next_ += interval_;
  return start;
}

}  // namespace engine
