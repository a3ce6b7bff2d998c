/*
 * Finds the data folder, turns parsed JSON into typed values, and finds the text line an error
 * belongs to. A JsonReader is a view of one JSON value with the path that led to it: at() and
 * item() step inwards and lengthen the path, and the typed getters check a value before converting
 * it. A failed check goes through fail(), which puts the path in a ContentError; entryLine can
 * later follow that path through the raw text to a line. Readers refer to the parsed document
 * without owning it, so it has to outlive them.
 */
#include "content/json_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace game::content {

namespace {
// 0.01f reads "0.01", 1e5f "100000".
std::string shortNumber(float v) {
  // to_string writes six decimals, so 0.01f starts as "0.010000". In "100000.000000" the point
  // stops the loop before it reaches the zeros of the whole part, and is then dropped itself.
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

std::string contentDirectory() {
  namespace fs = std::filesystem;
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("GATECRASH_CONTENT_DIR"); dir && *dir) return dir;
  // An installed game: its data folder beside the binary's, wherever the prefix has moved.
  std::error_code ec;
  // The error_code forms do not throw on a file system error, so a system without this link falls
  // through to the default folder.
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

nlohmann::json JsonReader::parse(const std::string& text, const std::string& file,
                                 size_t* errorByte) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // Stored before the throw, so a caller that catches the error can still turn the byte into a
    // line. The other failure below has no byte and leaves the caller's value alone.
    if (errorByte) *errorByte = e.byte;
    throw ContentError(file + ": not valid JSON at byte " + std::to_string(e.byte) +
                       ": expected a JSON document");
  } catch (const nlohmann::json::exception&) {
    // A number beyond a double, which the parser reports apart from syntax errors.
    throw ContentError(
        file +
        ": holds a number too large to read: expected a JSON document of numbers within range");
  }
}

// The message shows "(top level)" for an empty path, while the error's entry() stays empty.
void JsonReader::fail(const std::string& expected) const {
  throw ContentError(
      file_ + ": " + (path_.empty() ? "(top level)" : path_) + ": expected " + expected, path_);
}

JsonReader JsonReader::at(const char* key) const {
  if (!value_.is_object()) fail("an object");
  const std::string sub = path_.empty() ? key : path_ + "." + key;
  auto it = value_.find(key);
  // The failing reader is built with the missing entry's own path, so the error reads
  // "spawn.position" and not just "spawn".
  if (it == value_.end()) JsonReader(value_, file_, sub).fail("an entry here (it is missing)");
  return JsonReader(*it, file_, sub);
}

JsonReader JsonReader::item(size_t index) const {
  if (!value_.is_array()) fail("an array");
  // `index` must be below size(): past the end, the JSON library raises its own exception, which
  // is not a ContentError.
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
    // Going through at() makes the error name the stray entry instead of the object that holds it.
    if (!found) at(key.c_str()).fail("no such entry (a misspelt name?)");
  }
}

float JsonReader::number() const {
  if (!value_.is_number()) fail("a number");
  const double v = value_.get<double>();
  // Checked as a double, before narrowing, so a value too large for a float is never converted.
  if (!std::isfinite(v) || std::abs(v) > 1e6) fail("a number between -1000000 and 1000000");
  return static_cast<float>(v);
}

float JsonReader::number(float lo, float hi) const {
  if (!value_.is_number()) fail("a number");
  const double v = value_.get<double>();
  // Only the caller's bounds apply here, not the million of number(). The comparison is made on
  // the double: 16777215.2 is refused against a limit of 16777215, although it would round to that
  // limit as a float.
  if (!std::isfinite(v) || v < lo || v > hi) {
    fail("a number from " + shortNumber(lo) + " to " + shortNumber(hi) + ", got " + value_.dump());
  }
  return static_cast<float>(v);
}

float JsonReader::positive() const {
  const float v = number();
  // Tested after narrowing, so 1e-60, which becomes 0 as a float, is refused too.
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

namespace {

// One step of an entry's path: a key, or an index into an array.
struct Segment {
  std::string key;
  // npos marks a step that is a key.
  size_t index = std::string::npos;
};

// Splits "gates[2].position" into the key "gates", the index 2 and the key "position". The digits
// between brackets are taken as they come, so an entry has to be in the form the reader's own
// paths have.
std::vector<Segment> entrySegments(std::string_view entry) {
  std::vector<Segment> out;
  size_t i = 0;
  while (i < entry.size()) {
    if (entry[i] == '.') {
      ++i;
    } else if (entry[i] == '[') {
      const size_t close = entry.find(']', i);
      if (close == std::string_view::npos) break;
      size_t index = 0;
      for (size_t k = i + 1; k < close; ++k) index = index * 10 + size_t(entry[k] - '0');
      out.push_back({{}, index});
      i = close + 1;
    } else {
      const size_t end = entry.find_first_of(".[", i);
      out.push_back({std::string(entry.substr(i, end - i)), std::string::npos});
      i = end == std::string_view::npos ? entry.size() : end;
    }
  }
  return out;
}

// A container being read, and the entry of the value being read inside it.
struct Frame {
  bool array = false;
  size_t index = 0;
  std::string key;
  // True while the next string in an object is a key and not a value; arrays start with it false.
  bool wantKey = true;
};

}  // namespace

// Scans the text once, keeping a frame for each open container. The key or index in each frame is
// one step of the current path, compared with the target's steps as each value begins. For
// "gates[2].position" the search ends when three frames are open, holding "gates", 2 and
// "position".
int entryLine(std::string_view text, std::string_view entry) {
  const std::vector<Segment> target = entrySegments(entry == "(top level)" ? "" : entry);
  std::vector<Frame> stack;
  int line = 1, bestLine = 1;
  // How many steps of the path being read agree with the target's, all of them or none.
  const auto onTheWay = [&]() {
    if (stack.size() > target.size()) return false;
    for (size_t n = 0; n < stack.size(); ++n) {
      const Frame& f = stack[n];
      const Segment& s = target[n];
      if (f.array ? s.index != f.index : (s.index != std::string::npos || s.key != f.key))
        return false;
    }
    return true;
  };
  const auto skipString = [&](size_t& i) {
    // Leaves `i` on the closing quote, which the main loop then steps over. The character after a
    // backslash is skipped, so an escaped quote does not end the string.
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] == '\\') ++i;
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ':') continue;
    Frame* top = stack.empty() ? nullptr : &stack.back();
    if (c == '}' || c == ']') {
      if (top) stack.pop_back();
      continue;
    }
    if (c == ',') {
      // A comma moves an array on to its next index, and makes an object expect a key again.
      if (top && top->array) ++top->index;
      if (top && !top->array) top->wantKey = true;
      continue;
    }
    if (top && !top->array && top->wantKey) {
      if (c != '"') continue;
      const size_t from = i + 1;
      skipString(i);
      top->key = std::string(text.substr(from, i - from));
      top->wantKey = false;
      continue;
    }
    // A value begins here.
    if (onTheWay()) {
      // Equal depth means the whole path matched. A shallower match is an enclosing container,
      // remembered in case the entry itself never turns up.
      if (stack.size() == target.size()) return line;
      bestLine = line;
    }
    if (c == '{') {
      stack.push_back({});
    } else if (c == '[') {
      stack.push_back({true, 0, {}, false});
    } else if (c == '"') {
      skipString(i);
    } else {
      // Stops one character before the delimiter, so the main loop still sees the comma, bracket
      // or newline that follows.
      while (i + 1 < text.size() &&
             std::string_view(",]} \n\r\t").find(text[i + 1]) == std::string_view::npos)
        ++i;
    }
  }
  return bestLine;
}

int byteLine(std::string_view text, size_t byte) {
  const size_t end = std::min(text.size(), byte > 0 ? byte - 1 : 0);
  return 1 +
         static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
}

}  // namespace game::content
