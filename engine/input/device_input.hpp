#pragma once
// Keyboard and game controllers into the engine's Input. Keys and buttons press the game keys
// the input's bindings give them (engine/bindings.hpp has the defaults), or go to a capture
// while one waits; a controller's left stick steers (and moves a menu's focus) past the input's
// dead zone, its triggers are throttle and brake.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/input/key_sources.hpp"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

// The binding code of an SDL scancode ("W", "Left Shift"), empty for a key SDL cannot name.
std::string keyboardCode(int scancode);
// The binding code of an SDL game-controller button ("Pad a").
std::string padCode(int button);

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
  // A code went down or up: its bound keys follow, as bound when it went down.
  void pressCode(const std::string& code, bool down, KeySources& keys, Input& input);

  std::vector<_SDL_GameController*> pads_;
  std::array<uint8_t, size_t(Key::Count)> keyboardHeld_{};
  std::array<uint8_t, size_t(Key::Count)> padHeld_{};
  std::map<std::string, std::vector<Key>> down_;
  bool analogActive_ = false;
};

}  // namespace engine
