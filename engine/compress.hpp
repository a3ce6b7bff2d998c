#pragma once
// Byte compression (zlib's deflate) and the CRC-32 that guards what the game writes to disk.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string deflateBytes(std::string_view raw);
// The inflated bytes, or nothing when `packed` is not a whole deflate stream or inflates to
// more than `maxBytes` (a tampered length must not exhaust memory).
std::optional<std::string> inflateBytes(std::string_view packed, std::size_t maxBytes);
uint32_t crc32Of(std::string_view bytes);

}  // namespace engine
