// The demo the README advertises: `gatecrash --autopilot` from a fresh save, headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "../platform/temp_dir.hpp"
#include "app_run.hpp"

namespace apptest {
namespace {

// It plays level after level in one run, answering the rate dialogs of levels 3, 6 and 9 as a
// player who does not want to rate, up to the result screen of level 10; no press it makes is
// refused more often than presses go through. What one level leaves behind never changes the
// next: every record replays exactly in a fresh process of the game.
TEST(AutopilotDemo, PlaysLevelsOneToTenInOneRun) {
  platform::testing::TempDir dir;
  const AppRun r = runApp({"--autopilot", "--seconds", "900"}, dir.path());
  ASSERT_EQ(r.status, 0);

  int level = 0;
  std::vector<int> completed;
  std::vector<int> putOff;
  bool tenthResult = false;
  for (const auto& e : r.trace) {
    if (e["kind"] == "pref.set" && e["key"] == "Level") level = e["value"];
    if (e["kind"] == "pref.set" && e["key"] == "GameOver" && e["value"] == "LevelComplete")
      completed.push_back(level);
    if (e["kind"] == "ui.press" && e["path"] == "Canvas/RateDialog/Later") putOff.push_back(level);
    if (e["kind"] == "scene.loaded" && e["scene"] == "Game Over" && level == 10 &&
        !completed.empty() && completed.back() == 10)
      tenthResult = true;
  }
  ASSERT_GE(completed.size(), 10u);
  completed.resize(10);
  EXPECT_EQ(completed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(putOff, (std::vector<int>{3, 6, 9}));
  EXPECT_TRUE(tenthResult);
  EXPECT_GT(r.count("ui.press"), 10u);
  EXPECT_LE(r.count("ui.refused"), r.count("ui.press"));

  // Each record, driven late in that long run, replays in a fresh game to the last bit.
  std::vector<std::filesystem::path> replays;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "save" / "replays"))
    replays.push_back(e.path());
  EXPECT_EQ(replays.size(), 10u);
  for (const auto& replay : replays) {
    SCOPED_TRACE(replay.filename().string());
    const std::string command = std::string("'") + GATECRASH_EXECUTABLE + "' replay '" +
                                replay.string() + "' --headless 2>&1";
    std::FILE* out = ::popen(command.c_str(), "r");
    ASSERT_TRUE(out);
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) text += buf;
    EXPECT_EQ(::pclose(out), 0) << text;
    EXPECT_NE(text.find("the same run to the last bit"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace apptest
