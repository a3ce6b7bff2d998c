#include "content/json_reader.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace game::content {

namespace {
// 0.01f reads "0.01", 1e5f "100000".
std::string shortNumber(float v) {
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

std::string contentDirectory() {
  namespace fs = std::filesystem;
  if (const char* dir = std::getenv("GATECRASH_CONTENT_DIR"); dir && *dir) return dir;
  // An installed game: its data folder beside the binary's, wherever the prefix has moved.
  std::error_code ec;
  const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed =
        (binary.parent_path() / GATECRASH_CONTENT_FROM_BINARY).lexically_normal();
    if (fs::is_directory(installed, ec)) return installed.string();
  }
  return GATECRASH_DEFAULT_CONTENT_DIR;
}

std::string shaderDirectory() {
  return contentDirectory() + "/shaders";
}

nlohmann::json JsonReader::parse(const std::string& text, const std::string& file) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(file + ": not valid JSON at byte " + std::to_string(e.byte) +
                       ": expected a JSON document");
  } catch (const nlohmann::json::exception&) {
    // A number beyond a double, which the parser reports apart from syntax errors.
    throw ContentError(
        file +
        ": holds a number too large to read: expected a JSON document of numbers within range");
  }
}

void JsonReader::fail(const std::string& expected) const {
  throw ContentError(file_ + ": " + (path_.empty() ? "(top level)" : path_) + ": expected " +
                     expected);
}

JsonReader JsonReader::at(const char* key) const {
  if (!value_.is_object()) fail("an object");
  const std::string sub = path_.empty() ? key : path_ + "." + key;
  auto it = value_.find(key);
  if (it == value_.end()) JsonReader(value_, file_, sub).fail("an entry here (it is missing)");
  return JsonReader(*it, file_, sub);
}

JsonReader JsonReader::item(size_t index) const {
  if (!value_.is_array()) fail("an array");
  return JsonReader(value_.at(index), file_, path_ + "[" + std::to_string(index) + "]");
}

size_t JsonReader::size() const {
  if (!value_.is_array()) fail("an array");
  return value_.size();
}

std::vector<std::string> JsonReader::keys() const {
  if (!value_.is_object()) fail("an object");
  std::vector<std::string> out;
  for (const auto& [key, value] : value_.items()) out.push_back(key);
  return out;
}

void JsonReader::allowOnly(std::initializer_list<std::string_view> known) const {
  for (const std::string& key : keys()) {
    bool found = false;
    for (std::string_view k : known) found = found || key == k;
    if (!found) at(key.c_str()).fail("no such entry (a misspelt name?)");
  }
}

float JsonReader::number() const {
  if (!value_.is_number()) fail("a number");
  const double v = value_.get<double>();
  if (!std::isfinite(v) || std::abs(v) > 1e6) fail("a number between -1000000 and 1000000");
  return static_cast<float>(v);
}

float JsonReader::number(float lo, float hi) const {
  if (!value_.is_number()) fail("a number");
  const double v = value_.get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) {
    fail("a number from " + shortNumber(lo) + " to " + shortNumber(hi) + ", got " + value_.dump());
  }
  return static_cast<float>(v);
}

float JsonReader::positive() const {
  const float v = number();
  if (!(v > 0.0f)) fail("a number above 0");
  return v;
}

std::string JsonReader::string() const {
  if (!value_.is_string()) fail("a string");
  return value_.get<std::string>();
}

bool JsonReader::boolean() const {
  if (!value_.is_boolean()) fail("true or false");
  return value_.get<bool>();
}

engine::Vec3 JsonReader::vec3() const {
  if (!value_.is_array() || value_.size() != 3) fail("an array of 3 numbers [x, y, z]");
  return {item(0).number(), item(1).number(), item(2).number()};
}

engine::Vec3 JsonReader::size3() const {
  if (!value_.is_array() || value_.size() != 3)
    fail("an array of 3 numbers [width, height, length]");
  return {item(0).positive(), item(1).positive(), item(2).positive()};
}

std::vector<float> JsonReader::numbers(size_t minCount, size_t maxCount, float lo, float hi) const {
  if (!value_.is_array() || value_.size() < minCount || value_.size() > maxCount) {
    fail(minCount == maxCount ? "an array of " + std::to_string(minCount) + " numbers"
                              : "an array of " + std::to_string(minCount) + " to " +
                                    std::to_string(maxCount) + " numbers");
  }
  std::vector<float> out;
  for (size_t i = 0; i < value_.size(); ++i) out.push_back(item(i).number(lo, hi));
  return out;
}

}  // namespace game::content
