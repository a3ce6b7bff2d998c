/*
 * Reads shader files, compiles a vertex and a fragment stage, and links them into a program that
 * is deleted with its owner. Each stage gets the same defines inserted before compiling. Failures
 * surface as exceptions, with the driver's log for a compile or link, and the GL objects made up
 * to then are deleted on the way out. Moving a program hands over its name and leaves 0 behind,
 * which the destructor skips.
 */
#include "engine/gl/program.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/text_file.hpp"

namespace engine::gl {

namespace {

// Far more than any shader of ours; a larger file is not one.
constexpr std::size_t kMaxShaderBytes = 256 * 1024;

std::string trimmed(std::string log) {
  // Cuts only the end; line breaks inside the log stay.
  while (!log.empty() && (log.back() == '\n' || log.back() == ' ' || log.back() == '\0')) {
    log.pop_back();
  }
  return log;
}

// The source with `defines` after its #version line, numbered so that the driver's log names
// the lines of the file.
std::string withDefines(const ShaderSource& s, const std::string& defines) {
  if (defines.empty()) return s.text;
  const size_t end = s.text.find('\n');
  if (end == std::string::npos) return s.text + "\n" + defines;
  return s.text.substr(0, end + 1) + defines + "#line 2\n" + s.text.substr(end + 1);
}

GLuint compile(GLenum type, const ShaderSource& s, const std::string& defines) {
  const std::string text = withDefines(s, defines);
  const char* source = text.c_str();
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so log.data() is a terminated string even when the driver reports
    // no log.
    std::vector<char> log(size_t(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error("the shader " + s.file.string() +
                             " does not compile: " + trimmed(log.data()));
  }
  return shader;
}

}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

Program::Program(Program&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

Program& Program::operator=(Program&& other) noexcept {
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

int Program::uniform(const char* name) const {
  return glGetUniformLocation(id_, name);
}

ShaderSource ShaderFolder::read(const std::string& name) const {
  ShaderSource source{folder_ / name, {}};
  TextFile file = readTextFile(source.file, kMaxShaderBytes);
  if (!file.ok()) throw std::runtime_error("the shader " + file.error);
  source.text = std::move(file.text);
  return source;
}

Program ShaderFolder::link(const ShaderSource& vertex, const ShaderSource& fragment,
                           const std::string& defines) const {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex, defines);
  GLuint fs = 0;
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragment, defines);
  } catch (...) {
    // Nothing owns the vertex shader yet, so it has to be deleted here when the fragment stage
    // throws.
    glDeleteShader(vs);
    throw;
  }
  // From here the local object owns the program, so the throw below deletes it too.
  Program program(glCreateProgram());
  glAttachShader(program.id(), vs);
  glAttachShader(program.id(), fs);
  glLinkProgram(program.id());
  // Attached shaders are only marked for deletion; GL frees them once the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program.id(), GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(size_t(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program.id(), GLsizei(log.size()), nullptr, log.data());
    throw std::runtime_error("the shaders " + vertex.file.string() + " and " +
                             fragment.file.string() + " do not link: " + trimmed(log.data()));
  }
  return program;
}

std::string defineNumber(const char* name, float value) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), value);
  std::string number(digits, error == std::errc() ? end : digits);
  // GLSL reads 2 as an int, so 2 is written 2.0; 0.5 and 1e+20 already read as floats.
  if (number.find_first_of(".e") == std::string::npos) number += ".0";
  return std::string("#define ") + name + " " + number + "\n";
}

}  // namespace engine::gl
