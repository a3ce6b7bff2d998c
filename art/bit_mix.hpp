#pragma once
// A 32-bit integer hash whose every output bit depends on every input bit: seeds for the
// scenery and noise for the generated textures come from it.

#include <cstdint>

namespace game::art {

constexpr uint32_t mixBits(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

}  // namespace game::art
