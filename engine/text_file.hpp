#pragma once
// Reads a whole text file, refusing what is not a plain file (a directory, a FIFO that would
// block, a device) and anything larger than the caller expects of it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct TextFile {
  enum class Problem { None, Missing, NotRegular, TooLarge, Unreadable };
  std::string text;
  Problem problem = Problem::None;
  std::string error;  // "FILE: what is wrong", empty when the file was read
  bool ok() const { return problem == Problem::None; }
};

TextFile readTextFile(const std::filesystem::path& path, std::size_t maxBytes);

// `text` as it may be shown in a one-line message: bytes that are not printable ASCII become
// \xHH, and anything past `maxChars` is cut to "...".
std::string printable(std::string_view text, std::size_t maxChars = 40);

}  // namespace engine
