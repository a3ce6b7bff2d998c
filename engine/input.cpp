#include "engine/input.hpp"

#include <algorithm>

namespace engine {

void Input::setKey(Key key, bool down) {
  if (down && !held_[index(key)]) pressed_[index(key)] = true;
  held_[index(key)] = down;
}

float Input::axis(std::string_view name) const {
  if (name == "Mouse X") return pointer_.x;
  if (name == "Mouse Y") return pointer_.y;
  const DrivingInput d = driving();
  if (name == "Horizontal") return d.steer;
  if (name == "Vertical") return d.throttle;
  return 0.0f;
}

DrivingInput Input::driving() const {
  DrivingInput d;
  d.steer = std::clamp(analogSteer_ + (key(Key::Right) ? 1.0f : 0.0f) - (key(Key::Left) ? 1.0f : 0.0f),
                       -1.0f, 1.0f);
  d.throttle = std::clamp(analogThrottle_ + (key(Key::Up) ? 1.0f : 0.0f) - (key(Key::Down) ? 1.0f : 0.0f),
                          -1.0f, 1.0f);
  d.brake = std::clamp(analogBrake_ + (key(Key::Brake) ? 1.0f : 0.0f), 0.0f, 1.0f);
  d.handbrake = key(Key::Handbrake);
  return d;
}

void Input::endFrame() {
  pressed_.fill(false);
  pointer_ = Vec2(0.0f);
}

}  // namespace engine
