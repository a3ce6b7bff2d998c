// Feeds arbitrary text to the course loader. A malformed course must end in a ContentError
// naming the file; any other exception, a crash or undefined behaviour is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/content_error.hpp"
#include "content/level_course.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const game::content::Places places =
      game::content::loadPlaces(game::content::contentDirectory() + "/places.json");
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    game::content::parseLevel(text, "level01.json", places);
  } catch (const game::content::ContentError&) {
  }
  return 0;
}
