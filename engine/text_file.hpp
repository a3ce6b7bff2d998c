#pragma once
// Reads a whole text file, refusing what is not a plain file (a directory, a FIFO that would
// block, a device) and anything larger than the caller expects of it.

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct TextFile {
  enum class Problem { None, Missing, NotRegular, TooLarge, Unreadable };
  std::string text;
  Problem problem = Problem::None;
  std::string error;  // "FILE: what is wrong", empty when the file was read
  bool ok() const { return problem == Problem::None; }
};

TextFile readTextFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace engine
