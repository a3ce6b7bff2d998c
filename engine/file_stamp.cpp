/*
 * Formats local time from year down to second, zero-padded, so text order is clock order.
 */
#include "engine/file_stamp.hpp"

#include <ctime>

namespace engine {

std::string fileStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

}  // namespace engine
