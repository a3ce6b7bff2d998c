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
#include <vector>

namespace engine {

using PrefValue = std::variant<int32_t, float, std::string>;

struct PrefWrite {
  std::string key;
  PrefValue value;
};

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  std::string getString(std::string_view key, const std::string& fallback = {}) const;
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string value);

  // Runs `writes` and makes every key it sets durable together, in one transaction, when it
  // returns: after a crash either all of them are stored or none. Reads inside see the
  // batch's own writes; observers hear of each key once the batch has landed. A batch inside
  // a batch joins it. When `writes` throws, nothing it set is kept.
  void batch(const std::function<void()>& writes);

  bool has(std::string_view key) const { return find(key) != nullptr; }
  const std::map<std::string, PrefValue, std::less<>>& values() const { return values_; }

  // Observers: every write, and every read that met a value of another type.
  std::function<void(std::string_view key, const PrefValue& value)> onWrite;
  std::function<void(std::string_view text)> onWarning;

 protected:
  // Makes the writes durable in one transaction; called before they are seen as written.
  virtual void persist(const std::vector<PrefWrite>& writes) = 0;
  // Fills the map when the backend opens (no persistence, no observers).
  void load(std::string key, PrefValue value) { values_[std::move(key)] = std::move(value); }

 private:
  template <class T>
  const T* lookup(std::string_view key) const;
  const PrefValue* find(std::string_view key) const;
  void write(std::string_view key, PrefValue value);
  void land(std::vector<PrefWrite> writes);

  std::map<std::string, PrefValue, std::less<>> values_;
  mutable std::set<std::string, std::less<>> mismatchLogged_;
  bool batching_ = false;
  std::vector<PrefWrite> pending_;
};

// Keeps values in memory only: for tests and runs without a save.
class MemoryStore : public PreferenceStore {
 protected:
  void persist(const std::vector<PrefWrite>&) override {}
};

}  // namespace engine
