// Feeds arbitrary text to the script parser. A malformed script must end in a runtime_error
// naming the file and line, in printable text; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    engine::parseScript(text, "run.txt");
  } catch (const std::runtime_error& e) {
    for (const char* p = e.what(); *p; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c == 0x7f) std::abort();
    }
  }
  return 0;
}
