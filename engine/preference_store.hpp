#pragma once
// The preference store: a key maps to one int, float or string. Values are kept in memory and
// every write goes through to the persistence backend before it returns. A key read with
// another type than it was stored with reads as the reader's default (logged once per key)
// and keeps its stored value until the game writes that key.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PrefValue = std::variant<int32_t, float, std::string>;

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  std::string getString(std::string_view key, const std::string& fallback = {}) const;
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string value);

  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  const std::map<std::string, PrefValue, std::less<>>& values() const { return values_; }

  // Observers: every write, and every read that met a value of another type.
  std::function<void(std::string_view key, const PrefValue& value)> onWrite;
  std::function<void(std::string_view text)> onWarning;

 protected:
  // Makes one write durable; called before the write returns.
  virtual void persist(std::string_view key, const PrefValue& value) = 0;
  // Fills the map when the backend opens (no persistence, no observers).
  void load(std::string key, PrefValue value) { values_[std::move(key)] = std::move(value); }

 private:
  template <class T>
  const T* lookup(std::string_view key) const;
  void write(std::string_view key, PrefValue value);

  std::map<std::string, PrefValue, std::less<>> values_;
  mutable std::set<std::string, std::less<>> mismatchLogged_;
};

// Keeps values in memory only: for tests and runs without a save.
class MemoryStore : public PreferenceStore {
 protected:
  void persist(std::string_view, const PrefValue&) override {}
};

}  // namespace engine
