/*
 * Holds the input codes bound to each key and settles clashes when one is rebound. Keys are sorted
 * by where they act, and two keys may share a code only if their places do not overlap. Lookup
 * therefore returns a list of keys, not a single one.
 */
#include "engine/bindings.hpp"

namespace engine {

namespace {

enum class Place { Driving, Menus, Both };

Place placeOf(Key key) {
  switch (key) {
    case Key::Brake:
    case Key::Handbrake:
    case Key::Reset:
    case Key::Camera:
      return Place::Driving;
    case Key::Submit:
      return Place::Menus;
    default:
      return Place::Both;
  }
}

}  // namespace

Bindings Bindings::defaults() {
  Bindings b;
  auto put = [&b](Key key, const char* a, const char* c, const char* pad) {
    b.set(key, 0, a);
    b.set(key, 1, c);
    b.set(key, kPadSlot, pad);
  };
  put(Key::Up, "W", "Up", "Pad dpup");
  put(Key::Down, "S", "Down", "Pad dpdown");
  put(Key::Left, "A", "Left", "Pad dpleft");
  put(Key::Right, "D", "Right", "Pad dpright");
  put(Key::Brake, "Space", "", "Pad a");
  put(Key::Handbrake, "Left Shift", "Right Shift", "Pad x");
  put(Key::Back, "Escape", "AC Back", "Pad b");
  put(Key::Reset, "R", "", "Pad y");
  put(Key::Pause, "P", "", "Pad start");
  put(Key::Fullscreen, "F11", "", "");
  // Not on the options' list: it switches views in one scene only.
  put(Key::Camera, "C", "", "Pad rightshoulder");
  // Shares "Pad a" with Brake, which is allowed because one acts in menus and the other while
  // driving.
  put(Key::Submit, "Return", "Keypad Enter", "Pad a");
  return b;
}

std::vector<Key> Bindings::keysFor(std::string_view code) const {
  std::vector<Key> out;
  if (code.empty()) return out;
  for (size_t k = 0; k < codes_.size(); ++k) {
    for (const std::string& c : codes_[k]) {
      if (c == code) {
        out.push_back(Key(k));
        // Lists a key once even if two of its slots hold the code.
        break;
      }
    }
  }
  return out;
}

bool Bindings::overlap(Key a, Key b) {
  const Place pa = placeOf(a), pb = placeOf(b);
  return pa == Place::Both || pb == Place::Both || pa == pb;
}

bool Bindings::bind(Key key, int slot, const std::string& code) {
  if (key >= Key::Count || slot < 0 || slot >= kSlots || code.empty()) return false;
  // Pad codes go only in the pad slot and other codes only outside it.
  if (isPadCode(code) != (slot == kPadSlot)) return false;
  std::string& target = codes_[size_t(key)][size_t(slot)];
  if (target == code) return true;
  for (size_t k = 0; k < codes_.size(); ++k) {
    for (std::string& c : codes_[k]) {
      if (&c == &target || c != code) continue;
      // A clashing holder takes the target's old code: binding Brake's first default slot to "R"
      // gives Reset "Space". If the target was empty, the holder becomes empty. The target must
      // stay unchanged until this loop ends.
      if (Key(k) == key || overlap(Key(k), key)) c = target;
    }
  }
  target = code;
  return true;
}

}  // namespace engine
