#pragma once
// Reads typed entries from parsed JSON, naming the file and entry path in every error.

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_error.hpp"
#include "engine/math.hpp"

namespace game::content {

class JsonReader {
 public:
  JsonReader(const nlohmann::json& value, std::string file, std::string path)
      : value_(value), file_(std::move(file)), path_(std::move(path)) {}

  // Parses `text`; a syntax error names the file and the byte where it was found (also given
  // in `errorByte`, counted from 1, when asked for).
  static nlohmann::json parse(const std::string& text, const std::string& file,
                              size_t* errorByte = nullptr);

  bool has(const char* key) const { return value_.is_object() && value_.contains(key); }
  JsonReader at(const char* key) const;
  JsonReader item(size_t index) const;
  size_t size() const;  // of an array; throws when the entry is not one
  // The names of an object's entries, in the file's order; throws when the entry is not one.
  std::vector<std::string> keys() const;
  // Refuses an entry not named in `known`: a misspelt name would otherwise go unnoticed.
  void allowOnly(std::initializer_list<std::string_view> known) const;

  float number() const;
  // A number from `lo` to `hi`; the error shows the value found.
  float number(float lo, float hi) const;
  float positive() const;
  std::string string() const;
  bool boolean() const;
  engine::Vec3 vec3() const;
  // A size: three numbers, each above 0.
  engine::Vec3 size3() const;
  // An array of `minCount` to `maxCount` numbers, each from `lo` to `hi`.
  std::vector<float> numbers(size_t minCount, size_t maxCount, float lo, float hi) const;

  [[noreturn]] void fail(const std::string& expected) const;
  const std::string& path() const { return path_; }

 private:
  const nlohmann::json& value_;
  std::string file_;
  std::string path_;
};

// The line (from 1) where the value of `entry` ("gates[2].position", as the reader names
// entries) begins in the JSON `text`; an entry that is not there gives the line of the nearest
// enclosing value that is, so a missing entry points at the object that lacks it.
int entryLine(std::string_view text, std::string_view entry);
// The line (from 1) of byte `byte` (counted from 1) of `text`.
int byteLine(std::string_view text, size_t byte);

}  // namespace game::content
