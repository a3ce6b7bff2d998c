#pragma once
// Several devices can hold the same key (W and the up arrow, a gamepad's d-pad, an on-screen
// pedal). Each source sets its own bit; the key is written to Input only when the union changes,
// so releasing one source never drops a key another still holds, and keys set by scripts are
// left alone.

#include <array>
#include <cstdint>

#include "engine/input.hpp"

namespace engine {

enum class KeySource : uint8_t { Keyboard, Gamepad, Screen };

class KeySources {
 public:
  void set(KeySource source, Key key, bool down, Input& input) {
    uint8_t& bits = held_[static_cast<size_t>(key)];
    const bool before = bits != 0;
    const auto bit = static_cast<uint8_t>(1u << static_cast<unsigned>(source));
    bits = down ? uint8_t(bits | bit) : uint8_t(bits & ~bit);
    const bool after = bits != 0;
    if (before != after) input.setKey(key, after);
  }
  bool held(Key key) const { return held_[static_cast<size_t>(key)] != 0; }

 private:
  std::array<uint8_t, static_cast<size_t>(Key::Count)> held_{};
};

}  // namespace engine
