#pragma once
// Keyboard and game controllers into the engine's Input: arrows and WASD drive and steer,
// space brakes, Shift is the handbrake, Escape is the back key, R resets, P pauses, Enter
// presses the focused control, F11 is the full-screen key (the window toggles full screen on it
// by itself); a controller's left stick steers (and moves a menu's focus), its triggers are
// throttle and brake, the d-pad drives and steers, A brakes and presses the focused control, X
// is the handbrake, Y resets, B and Back are the back key and Start pauses.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input.hpp"
#include "engine/input/key_sources.hpp"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

// Which game key an SDL scancode stands for, if any.
std::optional<Key> keyForScancode(int scancode);
// Which game key an SDL game-controller button stands for, if any.
std::optional<Key> keyForControllerButton(int button);
// The second game key a controller button stands for, if any (A also presses in menus).
std::optional<Key> secondKeyForControllerButton(int button);

class DeviceInput {
 public:
  DeviceInput();
  ~DeviceInput();
  DeviceInput(const DeviceInput&) = delete;
  DeviceInput& operator=(const DeviceInput&) = delete;

  // Takes one SDL event; returns true when it was a keyboard or controller event.
  bool handle(const SDL_Event& event, KeySources& keys, Input& input);
  // Reads the controllers' sticks and triggers into the analogue axes; once a frame.
  void update(Input& input);
  size_t controllers() const { return pads_.size(); }

 private:
  void open(int deviceIndex);
  void close(int instanceId, KeySources& keys, Input& input);
  // Two keys of one device can stand for the same game key (W and the up arrow): the game key
  // is held while either is.
  void press(std::array<uint8_t, size_t(Key::Count)>& held, KeySource source, Key key, bool down,
             KeySources& keys, Input& input);

  std::vector<_SDL_GameController*> pads_;
  std::array<uint8_t, size_t(Key::Count)> keyboardHeld_{};
  std::array<uint8_t, size_t(Key::Count)> padHeld_{};
  bool analogActive_ = false;
};

}  // namespace engine
