/*
 * Checks and writes the three stored numbers a level starts from, against one table of ranges.
 * Reading reports the first number out of range and changes nothing; writing tests the given
 * values first and stores them after, so an error leaves the store untouched. A third function
 * picks the vehicle for a race against a rival.
 */
#include "progress/launch_choice.hpp"

#include "progress/progress_keys.hpp"

namespace game {

namespace {
struct Range {
  const progress::IntKey& key;
  int low;
  int high;
  const char* option;
};

// applyLaunchChoice pairs this table by index with its `given` array, so both must keep the order
// level, vehicle, mode.
const Range kRanges[] = {
    {progress::Level, 1, progress::kLevelCount, "--level"},
    {progress::Vehicle, 1, progress::kVehicleCount, "--vehicle"},
    {progress::ModeSelect, 1, 2, "--mode"},
};

bool inRange(const Range& r, int value) {
  return value >= r.low && value <= r.high;
}

std::string expected(const Range& r) {
  return "expected " + std::to_string(r.low) + " to " + std::to_string(r.high);
}
}  // namespace

LaunchChoice readLaunchChoice(const engine::PreferenceStore& prefs, bool withLevel) {
  LaunchChoice c{progress::get(prefs, progress::ModeSelect),
                 progress::get(prefs, progress::Vehicle),
                 progress::get(prefs, progress::Level),
                 {}};
  for (const Range& r : kRanges) {
    // Keys are compared by address, which works because `key` refers to the inline constant
    // itself, not to a copy.
    if (!withLevel && &r.key == &progress::Level) continue;
    const int32_t value = progress::get(prefs, r.key);
    if (!inRange(r, value)) {
      c.problem = "the stored \"" + std::string(r.key.name) + "\" is " + std::to_string(value) +
                  ", " + expected(r);
      break;
    }
  }
  return c;
}

std::string applyLaunchChoice(engine::PreferenceStore& prefs, std::optional<int> level,
                              std::optional<int> vehicle, std::optional<int> mode,
                              bool withLevel) {
  const std::optional<int> given[] = {level, vehicle, mode};
  for (size_t i = 0; i < 3; ++i) {
    // With --level 11 the text is "--level 11 is out of range: expected 1 to 10".
    if (given[i] && !inRange(kRanges[i], *given[i])) {
      return std::string(kRanges[i].option) + " " + std::to_string(*given[i]) +
             " is out of range: " + expected(kRanges[i]);
    }
  }
  for (size_t i = 0; i < 3; ++i) {
    const Range& r = kRanges[i];
    if (!withLevel && &r.key == &progress::Level) continue;
    if (given[i]) {
      progress::set(prefs, r.key, *given[i]);
    } else if (!inRange(r, progress::get(prefs, r.key))) {
      // A fresh save reads 0 here, below the low bound, so it becomes 1.
      progress::set(prefs, r.key, 1);
    }
  }
  return {};
}

int raceVehicle(const engine::PreferenceStore& prefs, int rivalVehicle) {
  // The first vehicle is free, whether or not the garage has written so yet.
  const progress::IntKey* unlock = progress::vehicleUnlockKey(rivalVehicle);
  if (unlock && (rivalVehicle == 1 || progress::get(prefs, *unlock) == 1)) return rivalVehicle;
  const int32_t chosen = progress::get(prefs, progress::Vehicle);
  // A stored 0, the default, gives vehicle 1.
  return chosen >= 1 && chosen <= progress::kVehicleCount ? chosen : 1;
}

}  // namespace game
