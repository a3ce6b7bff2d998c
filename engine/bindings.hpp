#pragma once
// Which physical keys and buttons stand for each game key. A code names a keyboard key as the
// keyboard layer names it ("W", "Up", "Left Shift") or a gamepad button as "Pad " and the
// controller layer's name ("Pad a", "Pad dpup", "Pad start"). Each game key has two keyboard
// slots and one gamepad slot; an empty code is no binding.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.hpp"

namespace engine {

class Bindings {
 public:
  static constexpr int kKeySlots = 2;
  static constexpr int kPadSlot = 2;
  static constexpr int kSlots = 3;

  // Arrows and WASD, Space brakes, Shift is the handbrake, Escape backs out, R resets, P pauses,
  // F11 is full screen, Enter presses; the d-pad, A (brake, and press in menus), X, Y, B, Start.
  static Bindings defaults();

  const std::string& code(Key key, int slot) const { return codes_[size_t(key)][size_t(slot)]; }
  // The game keys `code` stands for (A brakes while driving and presses in menus).
  std::vector<Key> keysFor(std::string_view code) const;

  // Puts `code` in `slot` of `key`. A key that can be held in the same place (driving or the
  // menus) and already has the code gets this slot's old code instead, so a code never stands
  // for two keys at once. False, and nothing changes, when the code is of the wrong kind for
  // the slot (a gamepad button for a keyboard slot) or the key cannot be rebound.
  bool bind(Key key, int slot, const std::string& code);
  // Sets a slot as it stands (a file read back); does no swapping.
  void set(Key key, int slot, std::string code) {
    codes_[size_t(key)][size_t(slot)] = std::move(code);
  }

  static bool isPadCode(std::string_view code) { return code.starts_with("Pad "); }
  // Whether two keys are used in the same place, so one code must not stand for both.
  static bool overlap(Key a, Key b);

  bool operator==(const Bindings&) const = default;

 private:
  // The strings start empty without a braced initialiser, which crashes clang 14 (the fuzz
  // build's compiler) as it evaluates `Bindings b;`.
  std::array<std::array<std::string, kSlots>, size_t(Key::Count)> codes_;
};

// The game keys a player can rebind, in the order an options screen lists them, with the name
// the screen shows.
struct BindableKey {
  Key key;
  const char* name;
};
inline constexpr std::array<BindableKey, 11> kBindableKeys = {{{Key::Up, "Throttle"},
                                                               {Key::Down, "Reverse"},
                                                               {Key::Left, "Steer left"},
                                                               {Key::Right, "Steer right"},
                                                               {Key::Brake, "Brake"},
                                                               {Key::Handbrake, "Handbrake"},
                                                               {Key::Reset, "Reset"},
                                                               {Key::Pause, "Pause"},
                                                               {Key::Back, "Back"},
                                                               {Key::Submit, "Select"},
                                                               {Key::Fullscreen, "Full screen"}}};

}  // namespace engine
