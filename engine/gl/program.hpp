#pragma once
// Shader programs from the files of one folder. The folder is the caller's to give (the game
// keeps its shaders with its content); a file that cannot be read, does not compile or does
// not link throws std::runtime_error naming the file, with the driver's log. Needs a current
// OpenGL context.

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::gl {

// A linked program, deleted with its owner.
class Program {
 public:
  Program() = default;
  explicit Program(uint32_t id) : id_(id) {}
  ~Program();
  Program(Program&& other) noexcept;
  Program& operator=(Program&& other) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  uint32_t id() const { return id_; }
  // The location of uniform `name`, -1 when the program has none of that name.
  int uniform(const char* name) const;

 private:
  uint32_t id_ = 0;
};

// One stage's source and the file it came from, for the messages.
struct ShaderSource {
  std::filesystem::path file;
  std::string text;
};

class ShaderFolder {
 public:
  explicit ShaderFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }
  ShaderSource read(const std::string& name) const;
  // Compiles both stages, `defines` put in after each one's #version line (the first line of
  // every shader file), and links them.
  Program link(const ShaderSource& vertex, const ShaderSource& fragment,
               const std::string& defines = {}) const;
  Program link(const std::string& vertex, const std::string& fragment,
               const std::string& defines = {}) const {
    return link(read(vertex), read(fragment), defines);
  }

 private:
  std::filesystem::path folder_;
};

// A shader's #define of a number, written the same whatever the locale.
std::string defineNumber(const char* name, float value);

}  // namespace engine::gl
