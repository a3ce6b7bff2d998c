/*
 * Keeps the state of keys, codes, pointer and analogue axes that behaviours read. A code press
 * goes through the bindings to game keys, which combine with the analogue values into driving
 * input. Held state lasts until a release, while presses, pointer movement and typed text are
 * wiped by endFrame, so readers must look before it runs.
 */
#include "engine/input.hpp"

#include <algorithm>

#include "engine/bindings.hpp"

namespace engine {

Input::Input() : bindings_(std::make_shared<Bindings>(Bindings::defaults())) {}

void Input::setStickDeadZone(float zone) {
  stickDeadZone_ = std::clamp(zone, 0.0f, 0.9f);
}

std::optional<std::string> Input::takeCaptured() {
  auto out = std::move(captured_);
  // A moved-from optional still holds a value, so without the reset the next call would return a
  // code again.
  captured_.reset();
  return out;
}

void Input::noteCode(std::string_view code, bool down) {
  const auto held = std::find(codesHeld_.begin(), codesHeld_.end(), code);
  if (!down) {
    if (held != codesHeld_.end()) codesHeld_.erase(held);
    return;
  }
  if (held != codesHeld_.end()) return;
  codesHeld_.emplace_back(code);
  codesPressed_.emplace_back(code);
}

bool Input::codeHeld(std::string_view code) const {
  return std::find(codesHeld_.begin(), codesHeld_.end(), code) != codesHeld_.end();
}

bool Input::codeDown(std::string_view code) const {
  return std::find(codesPressed_.begin(), codesPressed_.end(), code) != codesPressed_.end();
}

void Input::pressCode(std::string_view code, bool down) {
  auto it = std::find_if(codesDown_.begin(), codesDown_.end(),
                         [&](const auto& entry) { return entry.first == code; });
  if (!down) {
    noteCode(code, false);
    if (it == codesDown_.end()) return;
    // Releases the keys stored at the press, so rebinding while the code is held leaves none
    // stuck.
    const std::vector<Key> keys = std::move(it->second);
    codesDown_.erase(it);
    for (Key k : keys) {
      // With two codes on one key, letting go of the first leaves it down until the second goes
      // too.
      const bool stillHeld = std::any_of(codesDown_.begin(), codesDown_.end(), [k](const auto& e) {
        return std::find(e.second.begin(), e.second.end(), k) != e.second.end();
      });
      if (!stillHeld) setKey(k, false);
    }
    return;
  }
  // The captured press is not stored, so its release finds no entry and lets go of no key.
  if (capturing_) {
    capturing_ = false;
    captured_ = std::string(code);
    return;
  }
  if (it != codesDown_.end()) return;
  noteCode(code, true);
  std::vector<Key> keys = bindings_->keysFor(code);
  for (Key k : keys) setKey(k, true);
  codesDown_.emplace_back(std::string(code), std::move(keys));
}

void Input::setKey(Key key, bool down) {
  if (down && !held_[index(key)]) pressed_[index(key)] = true;
  held_[index(key)] = down;
  // A claim lasts until release; the next press reads as down again.
  if (!down) claimed_[index(key)] = false;
}

bool Input::anyKeyDown() const {
  for (size_t i = 0; i < pressed_.size(); ++i) {
    if (pressed_[i] && i != index(Key::Fullscreen)) return true;
  }
  return false;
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
  // Left and Right together cancel, and a stick at 0.6 plus Right gives 1.6, held to 1.
  d.steer = std::clamp(
      analogSteer_ + (key(Key::Right) ? 1.0f : 0.0f) - (key(Key::Left) ? 1.0f : 0.0f), -1.0f, 1.0f);
  d.throttle = std::clamp(
      analogThrottle_ + (key(Key::Up) ? 1.0f : 0.0f) - (key(Key::Down) ? 1.0f : 0.0f), -1.0f, 1.0f);
  d.brake = std::clamp(analogBrake_ + (key(Key::Brake) ? 1.0f : 0.0f), 0.0f, 1.0f);
  d.handbrake = key(Key::Handbrake);
  return d;
}

void Input::endFrame() {
  pressed_.fill(false);
  pointer_ = Vec2(0.0f);
  codesPressed_.clear();
  typed_.clear();
}

}  // namespace engine
