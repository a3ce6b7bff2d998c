#pragma once
// The progress keys: everything the game remembers between runs and hands from one scene to
// the next, each with its one type and default. No other code spells a key name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/preference_store.hpp"

namespace game::progress {

template <class T>
struct Key {
  std::string_view name;
  T fallback;
};
using IntKey = Key<int32_t>;
using FloatKey = Key<float>;
using StringKey = Key<std::string_view>;

// Selection, written by the menus and read when a level scene starts.
inline constexpr IntKey ModeSelect{"modeSelect", 0};  // 1 level mode, 2 free mode
inline constexpr IntKey Vehicle{"Vehicle", 0};        // 1..6 in garage order
inline constexpr IntKey Texture{"texture", 0};        // garage index 0..5
inline constexpr IntKey Level{"Level", 0};            // 1..10

// Economy.
inline constexpr IntKey TotalEarning{"TotalEarning", 0};
inline constexpr std::array<IntKey, 6> VehicleUnlocked{{{"Vehicle1", 0},
                                                        {"Vehicle2", 0},
                                                        {"Vehicle3", 0},
                                                        {"Vehicle4", 0},
                                                        {"Vehicle5", 0},
                                                        {"Vehicle6", 0}}};

// Level progress.
inline constexpr IntKey UnlockedLevel{"UnlockedLevel", 0};
inline constexpr IntKey UnlockLevelAdd{"unlockleveladd", 0};
inline constexpr StringKey LevelSelectionOpened{"1", ""};

// Outcome of the last level.
inline constexpr IntKey Earning{"Earning", 0};
inline constexpr IntKey Time{"Time", 0};
inline constexpr StringKey GameOver{"GameOver", ""};
// 1 once "Earning" has been added to "TotalEarning", 0 while it waits to be: the ending writes 0
// with the outcome and the payout writes 1 with the new total, so a kill between the two can
// neither lose the coins nor pay them twice. Absent reads as paid: a save from before this key
// had every outcome paid as its result screen opened.
inline constexpr IntKey OutcomePaid{"OutcomePaid", 1};
// Which run the outcome belongs to, written with it: the kind of run (one of kRunKinds) and the
// level it was played on (0 in the arena). The result screen and the payout read them, so an
// arena or free-mode ending never counts as a completion of whatever "Level" holds. A save from
// before these keys had only level-mode endings, so absent reads as level mode on "Level".
inline constexpr StringKey EndedRun{"EndedRun", ""};
inline constexpr IntKey EndedLevel{"EndedLevel", 0};

// Rating.
inline constexpr IntKey ShowRateDialog{"ShowRateDialog", 1};
inline constexpr IntKey AlreadyRated{"AlreadyRated", 0};
inline constexpr IntKey RateUs{"RateUs", 0};

// Other.
inline constexpr IntKey Score{"Score", 0};
inline constexpr IntKey Control{"Control", 0};
inline constexpr IntKey NextTarget{"NextTarget", 0};
inline constexpr FloatKey RemaningTime{"RemaningTime", 0.0f};

// Values of GameOver.
inline constexpr std::string_view kLevelComplete = "LevelComplete";
inline constexpr std::string_view kCrash = "Crash";
inline constexpr std::string_view kTimeUp = "TimeUp";
inline constexpr std::string_view kLevelSkipped = "LevelSkipped";

// Values of EndedRun: a level in level mode or in free mode (both in "GamePlay"), the arena
// (the "FreeMode" scene), or a course of the player's own (in "GamePlay", either mode).
enum class RunKind { LevelMode, FreeMode, Arena, PlayerCourse };
inline constexpr std::array<std::string_view, 4> kRunKinds = {"Level mode", "Free mode", "Arena",
                                                              "My course"};
inline std::string_view runKindName(RunKind kind) {
  return kRunKinds[static_cast<size_t>(kind)];
}
// The kind a stored name stands for; level mode for an absent or unknown one.
inline RunKind runKindNamed(std::string_view name) {
  for (size_t i = 0; i < kRunKinds.size(); ++i) {
    if (kRunKinds[i] == name) return static_cast<RunKind>(i);
  }
  return RunKind::LevelMode;
}

// "Earning" of a completed level or arena run: the most one ending can pay.
inline constexpr int32_t kLevelPays = 150;

inline constexpr int kVehicleCount = 6;
inline constexpr int kLevelCount = 10;

// The unlock key of vehicle `number` (1..6), or nullptr when the number is out of range.
inline const IntKey* vehicleUnlockKey(int number) {
  return number >= 1 && number <= kVehicleCount ? &VehicleUnlocked[number - 1] : nullptr;
}

inline int32_t get(const engine::PreferenceStore& s, IntKey k) {
  return s.getInt(k.name, k.fallback);
}
inline float get(const engine::PreferenceStore& s, FloatKey k) {
  return s.getFloat(k.name, k.fallback);
}
inline std::string get(const engine::PreferenceStore& s, StringKey k) {
  return s.getString(k.name, std::string(k.fallback));
}
inline void set(engine::PreferenceStore& s, IntKey k, int32_t v) {
  s.setInt(k.name, v);
}
inline void set(engine::PreferenceStore& s, FloatKey k, float v) {
  s.setFloat(k.name, v);
}
inline void set(engine::PreferenceStore& s, StringKey k, std::string_view v) {
  s.setString(k.name, std::string(v));
}

// a + b, held at the limits of a 32-bit integer instead of overflowing.
int32_t saturatingAdd(int32_t a, int32_t b);
// Reads the key, adds `delta` with saturation, writes and returns the sum.
int32_t add(engine::PreferenceStore& s, IntKey k, int32_t delta);

// Every key with its type and default, for `gatecrash progress show`.
struct KeyInfo {
  std::string_view name;
  std::string_view type;
  std::string fallback;
};
std::vector<KeyInfo> allKeys();
// The value of a key as stored, or its default marked "(default)".
std::string describe(const engine::PreferenceStore& s, const KeyInfo& key);

}  // namespace game::progress
