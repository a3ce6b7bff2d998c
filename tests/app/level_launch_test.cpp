// A level started from the command line, as a returning player starts one.
#include <gtest/gtest.h>

#include "../platform/temp_dir.hpp"
#include "app_run.hpp"

namespace apptest {
namespace {

// From the third launch on the rating prompt is due; over a running level it must wait, so
// the clock is the player's and the pause control answers.
TEST(LevelLaunch, TheRatingPromptNeverCoversARunningLevel) {
  platform::testing::TempDir dir;
  for (int launch = 1; launch <= 2; ++launch) {
    ASSERT_EQ(runApp({"--level", "1", "--seconds", "0.1"}, dir.path()).status, 0);
  }
  std::ofstream(dir.path() / "pause.txt") << "wait 5\nhold pause\nwait 0.1\nrelease pause\n";
  const AppRun r =
      runApp({"--level", "1", "--seconds", "6", "--script", (dir.path() / "pause.txt").string()},
             dir.path());
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.count("platform.rating.shown"), 0u);
  EXPECT_GT(r.count("platform.rating.waiting"), 0u);
  EXPECT_EQ(r.count("ui.press"), 1u) << "the pause control";
  EXPECT_EQ(r.count("ui.refused"), 0u);
}

}  // namespace
}  // namespace apptest
