#include "engine/frame_pacer.hpp"

#include <algorithm>

namespace engine {

void FramePacer::setInterval(double seconds) {
  const double interval = seconds > 0.0 ? seconds : 0.0;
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
  const double start = std::max(now, next_);
  next_ += interval_;
  return start;
}

}  // namespace engine
