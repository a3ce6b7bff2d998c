#include "engine/preference_store.hpp"

namespace engine {

static const char* typeName(const PrefValue& v) {
  switch (v.index()) {
    case 0:
      return "int";
    case 1:
      return "float";
    default:
      return "string";
  }
}

template <class T>
const T* PreferenceStore::lookup(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (const T* v = std::get_if<T>(&it->second)) return v;
  if (!mismatchLogged_.contains(key)) {
    mismatchLogged_.emplace(key);
    if (onWarning) {
      const char* wanted = std::is_same_v<T, int32_t> ? "int"
                           : std::is_same_v<T, float> ? "float"
                                                      : "string";
      onWarning("save: key \"" + std::string(key) + "\" holds a " + typeName(it->second) +
                ", read as a " + wanted + "; using the default until the game writes it");
    }
  }
  return nullptr;
}

int32_t PreferenceStore::getInt(std::string_view key, int32_t fallback) const {
  const int32_t* v = lookup<int32_t>(key);
  return v ? *v : fallback;
}

float PreferenceStore::getFloat(std::string_view key, float fallback) const {
  const float* v = lookup<float>(key);
  return v ? *v : fallback;
}

std::string PreferenceStore::getString(std::string_view key, const std::string& fallback) const {
  const std::string* v = lookup<std::string>(key);
  return v ? *v : fallback;
}

void PreferenceStore::setInt(std::string_view key, int32_t value) {
  write(key, value);
}
void PreferenceStore::setFloat(std::string_view key, float value) {
  write(key, value);
}
void PreferenceStore::setString(std::string_view key, std::string value) {
  write(key, std::move(value));
}

void PreferenceStore::write(std::string_view key, PrefValue value) {
  persist(key, value);
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else {
    it->second = std::move(value);
  }
  if (auto m = mismatchLogged_.find(key); m != mismatchLogged_.end()) mismatchLogged_.erase(m);
  if (onWrite) onWrite(key, it->second);
}

}  // namespace engine
