/*
 * Checks how a start choice of level, vehicle and mode is stored in preferences and read back.
 * Each test fills an in-memory store of its own, applies or reads a choice, and compares the
 * returned text or the stored keys. An empty string means success; otherwise the text names the
 * value and the range it must lie in.
 */
#include "progress/launch_choice.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/preference_store.hpp"
#include "progress/progress_keys.hpp"

namespace gameplaytest {
namespace {

namespace progress = game::progress;
using testing::HasSubstr;

TEST(LaunchChoice, WritesTheGivenChoice) {
  engine::MemoryStore prefs;
  EXPECT_EQ(game::applyLaunchChoice(prefs, 7, 3, 2), "");
  EXPECT_EQ(progress::get(prefs, progress::Level), 7);
  EXPECT_EQ(progress::get(prefs, progress::Vehicle), 3);
  EXPECT_EQ(progress::get(prefs, progress::ModeSelect), 2);
  const game::LaunchChoice read = game::readLaunchChoice(prefs);
  EXPECT_TRUE(read.playable()) << read.problem;
  // The arguments go in as level, vehicle, mode, but the tuple is compared as mode, vehicle,
  // level.
  EXPECT_EQ(std::tuple(read.mode, read.vehicle, read.level), std::tuple(2, 3, 7));
}

TEST(LaunchChoice, AValueOutOfRangeIsRefusedAndNothingIsWritten) {
  const std::tuple<int, int, int, const char*> cases[] = {
      {0, 1, 1, "--level 0 is out of range: expected 1 to 10"},
      {11, 1, 1, "--level 11 is out of range"},
      {1, 7, 1, "--vehicle 7 is out of range: expected 1 to 6"},
      {1, 1, 3, "--mode 3 is out of range: expected 1 to 2"},
  };
  for (const auto& [level, vehicle, mode, message] : cases) {
    engine::MemoryStore prefs;
    // A level stored beforehand shows up an overwrite. In the last two cases the level itself is
    // valid, so all three values must be checked before the first is written.
    progress::set(prefs, progress::Level, 4);
    EXPECT_THAT(game::applyLaunchChoice(prefs, level, vehicle, mode), HasSubstr(message));
    EXPECT_EQ(progress::get(prefs, progress::Level), 4);
    EXPECT_FALSE(prefs.has("Vehicle"));
    EXPECT_FALSE(prefs.has("modeSelect"));
  }
}

TEST(LaunchChoice, ValuesLeftOutKeepTheStoredOnesOrBecomeOneWhenThoseAreOutOfRange) {
  engine::MemoryStore prefs;
  progress::set(prefs, progress::Vehicle, 5);
  // Mode 9 lies outside 1 to 2 and falls back to 1, while vehicle 5 is in range and stays.
  progress::set(prefs, progress::ModeSelect, 9);
  EXPECT_EQ(game::applyLaunchChoice(prefs, 2, std::nullopt, std::nullopt), "");
  EXPECT_EQ(progress::get(prefs, progress::Level), 2);
  EXPECT_EQ(progress::get(prefs, progress::Vehicle), 5);
  EXPECT_EQ(progress::get(prefs, progress::ModeSelect), 1);
}

TEST(LaunchChoice, TheStoredProblemNamesTheKeyTheValueAndTheRange) {
  engine::MemoryStore prefs;
  progress::set(prefs, progress::Level, 3);
  progress::set(prefs, progress::Vehicle, 99);
  progress::set(prefs, progress::ModeSelect, 1);
  EXPECT_EQ(game::readLaunchChoice(prefs).problem, "the stored \"Vehicle\" is 99, expected 1 to 6");
}

}  // namespace
}  // namespace gameplaytest
