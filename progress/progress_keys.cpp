/*
 * Does the saturating arithmetic on stored numbers and turns keys and their stored values into
 * text for a listing. allKeys supplies name, type and default as text, and describe looks one such
 * entry up in the store and tells whether its value is there and of the expected type.
 */
#include "progress/progress_keys.hpp"

#include <limits>
#include <sstream>

namespace game::progress {

int32_t saturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  // Example: 2147483600 + 150 is 2147483750 in 64 bits, above the limit, so the result is
  // 2147483647.
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

int32_t add(engine::PreferenceStore& s, IntKey k, int32_t delta) {
  const int32_t sum = saturatingAdd(get(s, k), delta);
  set(s, k, sum);
  return sum;
}

namespace {
std::string floatText(float v) {
  std::ostringstream out;
  // A stream's default precision is six significant digits, so 0.1f shows as 0.1 and longer values
  // are rounded.
  out << v;
  return out.str();
}
}  // namespace

std::vector<KeyInfo> allKeys() {
  // A new key must be added here by hand, or the listing leaves it out.
  std::vector<KeyInfo> keys;
  auto addInt = [&](IntKey k) { keys.push_back({k.name, "int", std::to_string(k.fallback)}); };
  for (IntKey k : {ModeSelect, Vehicle, Texture, Level, TotalEarning}) addInt(k);
  for (IntKey k : VehicleUnlocked) addInt(k);
  for (IntKey k : {UnlockedLevel, UnlockLevelAdd}) addInt(k);
  keys.push_back({LevelSelectionOpened.name, "string", "\"\""});
  for (IntKey k : {Earning, Time}) addInt(k);
  keys.push_back({GameOver.name, "string", "\"\""});
  addInt(OutcomePaid);
  keys.push_back({EndedRun.name, "string", "\"\""});
  addInt(EndedLevel);
  for (IntKey k : {ShowRateDialog, AlreadyRated, RateUs, Score, Control, NextTarget}) addInt(k);
  keys.push_back({RemaningTime.name, "float", floatText(RemaningTime.fallback)});
  return keys;
}

std::string describe(const engine::PreferenceStore& s, const KeyInfo& key) {
  auto it = s.values().find(key.name);
  if (it == s.values().end()) return key.fallback + " (default)";
  const engine::PrefValue& v = it->second;
  // The variant's index order is int, float, string; the type names must match those allKeys
  // writes.
  const bool typeMatches = (key.type == "int" && v.index() == 0) ||
                           (key.type == "float" && v.index() == 1) ||
                           (key.type == "string" && v.index() == 2);
  std::string stored;
  switch (v.index()) {
    case 0:
      stored = std::to_string(std::get<int32_t>(v));
      break;
    case 1:
      stored = floatText(std::get<float>(v));
      break;
    default:
      stored = "\"" + std::get<std::string>(v) + "\"";
  }
  // A "Level" saved as the string 3 gives: 0 (default; the save holds "3" of another type).
  if (!typeMatches)
    return key.fallback + " (default; the save holds " + stored + " of another type)";
  return stored;
}

}  // namespace game::progress
