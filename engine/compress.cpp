/*
 * Wraps zlib to pack strings, unpack them under a size limit and compute a checksum.
 */
#include "engine/compress.hpp"

#include <zlib.h>

namespace engine {

std::string deflateBytes(std::string_view raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    // Even empty input packs to a few bytes, so an empty result can only mean failure.
    return {};
  }
  out.resize(size);
  return out;
}

std::optional<std::string> inflateBytes(std::string_view packed, std::size_t maxBytes) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  char chunk[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(chunk, sizeof chunk - z.avail_out);
    // The limit is checked after each chunk, so out passes maxBytes by at most 16384 bytes; the
    // code set here only ends the loop.
    if (out.size() > maxBytes) rc = Z_MEM_ERROR;
    // Input used up with room left in the chunk means the stream is cut short; a full chunk may
    // have more output waiting.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) rc = Z_BUF_ERROR;
  }
  inflateEnd(&z);
  // Trailing bytes after the stream count as damage too.
  if (rc != Z_STREAM_END || z.avail_in != 0) return std::nullopt;
  return out;
}

uint32_t crc32Of(std::string_view bytes) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace engine
