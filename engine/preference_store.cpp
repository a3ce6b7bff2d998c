/*
 * Serves typed reads and writes of preferences from memory, with each write made durable first.
 * The setters meet in write, which sends a value straight to land or, inside a batch, queues it in
 * pending_ for batch to land as one group. Reads go through lookup and find, which looks at the
 * queue before the stored values.
 */
#include "engine/preference_store.hpp"

namespace engine {

// The cases follow the order of the alternatives in PrefValue; change them together.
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

// The queue comes first so that a batch reads its own writes. The pointer leads into the store, so
// use it before the next write.
const PrefValue* PreferenceStore::find(std::string_view key) const {
  for (const PrefWrite& w : pending_) {
    if (w.key == key) return &w.value;
  }
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

template <class T>
const T* PreferenceStore::lookup(std::string_view key) const {
  const PrefValue* found = find(key);
  if (!found) return nullptr;
  if (const T* v = std::get_if<T>(found)) return v;
  // The key is marked even when no onWarning is set, so a handler added later stays quiet about it
  // until the key is written again.
  if (!mismatchLogged_.contains(key)) {
    mismatchLogged_.emplace(key);
    if (onWarning) {
      const char* wanted = std::is_same_v<T, int32_t> ? "int"
                           : std::is_same_v<T, float> ? "float"
                                                      : "string";
      onWarning("save: key \"" + std::string(key) + "\" holds a " + typeName(*found) +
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
  if (!batching_) {
    land({{std::string(key), std::move(value)}});
    return;
  }
  // One entry per key, the last value winning: a=1, b=2, a=3 queues a=3, b=2.
  for (PrefWrite& w : pending_) {
    if (w.key == key) {
      w.value = std::move(value);
      return;
    }
  }
  pending_.push_back({std::string(key), std::move(value)});
}

void PreferenceStore::batch(const std::function<void()>& writes) {
  if (batching_) {
    writes();
    return;
  }
  batching_ = true;
  try {
    writes();
  } catch (...) {
    batching_ = false;
    pending_.clear();
    throw;
  }
  // The flag and the queue are reset before landing, so a write made by an observer lands at once,
  // and a failing persist leaves no stale queue behind.
  batching_ = false;
  std::vector<PrefWrite> done;
  done.swap(pending_);
  if (!done.empty()) land(std::move(done));
}

void PreferenceStore::land(std::vector<PrefWrite> writes) {
  // Must come first: if it throws, memory and observers are untouched.
  persist(writes);
  for (PrefWrite& w : writes) {
    auto it = values_.find(w.key);
    if (it == values_.end()) {
      it = values_.emplace(w.key, std::move(w.value)).first;
    } else {
      it->second = std::move(w.value);
    }
    // The write settles the mismatch, so a later one on this key is logged anew.
    if (auto m = mismatchLogged_.find(w.key); m != mismatchLogged_.end()) mismatchLogged_.erase(m);
    if (onWrite) onWrite(it->first, it->second);
  }
}

}  // namespace engine
