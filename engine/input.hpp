#pragma once
// The engine's input model. Device backends (keyboard, gamepad, mouse, touch) and scripted
// input write into it; behaviours read it and never see a device library.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.hpp"

namespace engine {

enum class Key : uint8_t {
  Up,     // throttle
  Down,   // reverse / brake
  Left,   // steer left
  Right,  // steer right
  Brake,  // the brake pedal
  Handbrake,
  Back,   // the device's back key (Escape on a desktop)
  Reset,  // put the vehicle back on its wheels
  Pause,
  Fullscreen,
  Submit,  // presses the focused control (Enter; a gamepad's A)
  Camera,  // the next camera view
  Count
};

// One pointer event as a UI control reports it.
struct PointerEvent {
  Vec2 position{0.0f};  // reference-layout coordinates
  Vec2 delta{0.0f};     // movement since the last event
};

// Driving axes in the form a vehicle controller takes them.
struct DrivingInput {
  float steer = 0.0f;     // -1 left .. 1 right
  float throttle = 0.0f;  // -1 reverse .. 1 forward
  float brake = 0.0f;     // 0 .. 1
  bool handbrake = false;
};

class Bindings;

class Input {
 public:
  Input();
  void setKey(Key key, bool down);
  bool key(Key key) const { return held_[index(key)] && !claimed_[index(key)]; }
  // True only in the frame the key went down.
  bool keyDown(Key key) const { return pressed_[index(key)]; }
  // True in the frame any key except Fullscreen went down and was not claimed: "press any key".
  bool anyKeyDown() const;
  // The key has been handled (it pressed a dialog's button, say): this frame's press is gone,
  // and until it is released it reads as up, so nothing underneath acts on the same press.
  void claim(Key key) {
    pressed_[index(key)] = false;
    claimed_[index(key)] = held_[index(key)];
  }

  // Pointer movement this frame, as the axes "Mouse X" and "Mouse Y" (positive right and up).
  void addPointerDelta(float dx, float dy) { pointer_ += Vec2(dx, dy); }
  Vec2 pointerDelta() const { return pointer_; }
  // Axis by name: "Mouse X", "Mouse Y", "Horizontal", "Vertical"; 0 for any other name.
  float axis(std::string_view name) const;

  // Analogue axes from a gamepad or a script, added to the keys.
  void setAnalog(float steer, float throttle, float brake) {
    analogSteer_ = steer;
    analogThrottle_ = throttle;
    analogBrake_ = brake;
  }
  DrivingInput driving() const;

  // A gamepad's left stick, x right and y up, -1 .. 1 past its dead zone; menus move their
  // focus with it.
  void setStick(Vec2 stick) { stick_ = stick; }
  Vec2 stick() const { return stick_; }

  // The codes of the physical keys and buttons behind each game key; device backends and
  // scripts press game keys through them.
  Bindings& bindings() { return *bindings_; }
  const Bindings& bindings() const { return *bindings_; }
  // A stick pushed less than this (0 .. 1) reads as centred.
  float stickDeadZone() const { return stickDeadZone_; }
  void setStickDeadZone(float zone);

  // Presses a physical key or button by its code: it holds the game keys bound to it, or, while
  // a capture waits, is captured instead and presses nothing.
  void pressCode(std::string_view code, bool down);
  // Physical keys and buttons by their binding code, whichever game keys they stand for: an
  // editor's shortcuts read them (Ctrl+Z, Delete). Device backends and scripts note each press
  // and release; a code is down only in the frame it went down.
  void noteCode(std::string_view code, bool down);
  bool codeHeld(std::string_view code) const;
  bool codeDown(std::string_view code) const;
  // Text typed this frame, in UTF-8, for a name being entered.
  void addTyped(std::string_view text) { typed_ += text; }
  const std::string& typed() const { return typed_; }

  // While the scene takes them (an editor moving its cursor), the arrows, Enter and a gamepad's
  // A and stick are the scene's, as they are a vehicle's while it drives: menus leave them.
  void takeNavigation(bool taken) { navigationTaken_ = taken; }
  bool navigationTaken() const { return navigationTaken_; }

  // The next physical press goes to the capture rather than to the game, so a player can
  // rebind a key by pressing the new one.
  void startCapture() {
    capturing_ = true;
    captured_.reset();
  }
  void cancelCapture() {
    capturing_ = false;
    captured_.reset();
  }
  bool capturing() const { return capturing_; }
  // The code pressed while capturing, once; the capture then ends.
  std::optional<std::string> takeCaptured();

  // Clears what lasts one frame (key presses, pointer movement); the runtime calls it at the
  // end of every frame.
  void endFrame();

 private:
  static size_t index(Key key) { return static_cast<size_t>(key); }
  std::shared_ptr<Bindings> bindings_;
  float stickDeadZone_ = 0.15f;
  bool capturing_ = false;
  std::optional<std::string> captured_;
  // The codes a script holds down, each with the keys it held when pressed.
  std::vector<std::pair<std::string, std::vector<Key>>> codesDown_;
  std::vector<std::string> codesHeld_;
  std::vector<std::string> codesPressed_;
  std::string typed_;
  bool navigationTaken_ = false;
  std::array<bool, static_cast<size_t>(Key::Count)> held_{};
  std::array<bool, static_cast<size_t>(Key::Count)> pressed_{};
  std::array<bool, static_cast<size_t>(Key::Count)> claimed_{};
  Vec2 pointer_{0.0f};
  float analogSteer_ = 0.0f;
  float analogThrottle_ = 0.0f;
  float analogBrake_ = 0.0f;
  Vec2 stick_{0.0f};
};

}  // namespace engine
