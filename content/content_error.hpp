#pragma once
// The error a malformed data file raises: it names the file, the entry and what was expected.

#include <stdexcept>
#include <string>

namespace game::content {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // `entry` is where in the file it lies ("gates[2].position"), for tools that point at it.
  ContentError(const std::string& message, std::string entry)
      : std::runtime_error(message), entry_(std::move(entry)) {}
  const std::string& entry() const { return entry_; }

 private:
  std::string entry_;
};

// The folder the game's data files are read from: $GATECRASH_CONTENT_DIR when set, else the
// installed data folder beside the binary's when there is one, else the source tree's content/
// (a game run from its build folder, and the tests).
std::string contentDirectory();
// The folder of the shader files the game draws with, in the content folder.
std::string shaderDirectory();

}  // namespace game::content
