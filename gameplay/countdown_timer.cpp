/*
 * Loads the stored seconds at start, then takes off one per second of game time and saves each
 * step until the count runs out and latches.
 */
#include "gameplay/countdown_timer.hpp"

#include <sstream>

#include "engine/runtime.hpp"
#include "progress/progress_keys.hpp"

namespace game {

void Timer::onStart() {
  trigerTimer = 600.0f;
  delay = 1.0f;
  triger = false;
  remaningTime = progress::get(runtime().prefs(), progress::RemaningTime);
}

void Timer::onUpdate() {
  if (remaningTime <= 0.0f) {
    // The refill to 600 stays in memory only: while triger is set, the ticks and saves below are
    // skipped.
    triger = true;
    remaningTime = trigerTimer;
  }
  const auto now = static_cast<float>(runtime().clock().time());
  if (!(now > nextUsage)) return;
  if (triger) return;
  nextUsage = now + delay;
  remaningTime -= 1.0f;
  progress::set(runtime().prefs(), progress::RemaningTime, remaningTime);
}

void Timer::showCounter() {
  std::ostringstream text;
  text << "Current Timer = " << nextUsage;
  runtime().log().info(text.str());
}

}  // namespace game
