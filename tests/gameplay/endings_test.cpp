// Every kind of run, ended every way, in the game's own scenes on the real physics: what the
// ending and the result screen write, what they submit, what they offer and where it leads.
#include <gtest/gtest.h>

#include "../platform/temp_dir.hpp"
#include "engine/widgets.hpp"
#include "gameplay/free_mode_game_manager.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/star_hunt.hpp"
#include "headless_game.hpp"
#include "scenes/free_mode_scene.hpp"
#include "scenes/game_over_scene.hpp"
#include "scenes/gameplay_scene.hpp"

namespace gameplaytest {
namespace {

namespace progress = game::progress;
namespace paths = game::scenes;
using engine::SceneObject;

enum class Run { LevelMode, FreeMode, Arena };
enum class Ending { Finished, Skipped, Failed };

constexpr int kLevel = 3;
constexpr int kCoins = 1000;
constexpr int kScore = 300;

struct Case {
  const char* name;
  Run run;
  Ending ending;
  const char* panel;  // the result screen's outcome panel; empty: none; null: no result screen
  int coins;          // paid into "TotalEarning"
  bool counts;        // a level-mode completion: "Score" and the leaderboard, the unlock
  bool rateDialog;
  const char* restart;  // where Restart leads, and Next on the same screen opened again
  const char* next;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class Endings : public ::testing::TestWithParam<Case> {
 protected:
  platform::testing::TempDir dir;
  HeadlessGame game{game::AutopilotSettings{}, false};
  engine::Runtime& rt = game.rt;
  game::RecordBook& book = game.keepRecords(dir.path());

  // A player on level 3, the highest open, with coins and a score; the last level-mode run
  // they finished was level 3 in 26.9 s.
  void SetUp() override {
    auto& p = rt.prefs();
    progress::set(p, progress::Level, kLevel);
    progress::set(p, progress::Vehicle, 1);
    progress::set(p, progress::TotalEarning, kCoins);
    progress::set(p, progress::Score, kScore);
    progress::set(p, progress::UnlockedLevel, kLevel);
    book.setLastRun({kLevel, 26.9, 26.9, false, game::Medal::None, 0, nullptr});
  }

  void runUntilSceneChanges(double limit) {
    const std::string scene = rt.sceneName();
    const double end = rt.clock().realtime() + limit;
    while (rt.sceneName() == scene && rt.clock().realtime() < end) rt.frame(HeadlessGame::kStep);
  }

  SceneObject& car() {
    if (auto* arena = game::FreeModeGameManager::instance.get()) return *arena->target;
    return *game::HudCameraScript::instance->target;
  }
  void driveInto(const SceneObject& zone) {
    car().setPosition(zone.position() + engine::Vec3(0.0f, 0.5f, 0.0f));
  }

  void playLevel(int mode, Ending ending) {
    ASSERT_TRUE(game::applyLaunchChoice(rt.prefs(), kLevel, 1, mode).empty());
    mark_ = rt.trace().events().size();
    rt.startScene(game::scene_names::GamePlay);
    rt.runFor(4.5, HeadlessGame::kStep);
    auto* hud = game::HudCameraScript::instance.get();
    ASSERT_TRUE(hud && hud->currentLevel());
    switch (ending) {
      case Ending::Finished:
        hud->CurrentEndPoint->setActive(true);
        driveInto(*hud->CurrentEndPoint->find("Finish"));
        break;
      case Ending::Failed:
        driveInto(*rt.find("Level3/Fail0"));
        break;
      case Ending::Skipped:
        ASSERT_TRUE(rt.press(paths::kPauseButton));
        ASSERT_TRUE(rt.press(paths::kMenuButton));
        break;
    }
    runUntilSceneChanges(10.0);
  }

  void playArena(Ending ending) {
    mark_ = rt.trace().events().size();
    rt.startScene(game::scene_names::FreeMode);
    auto& hunt = *rt.find(paths::kArenaStars)->get<game::StarHunt>();
    if (ending == Ending::Failed) hunt.timeLimit = 1.0f;  // the clock runs out soon
    rt.frame(HeadlessGame::kStep);
    switch (ending) {
      case Ending::Finished:
        for (const auto& star : hunt.stars) {
          driveInto(*star);
          rt.runFor(0.05, HeadlessGame::kStep);
        }
        break;
      case Ending::Skipped:
        ASSERT_TRUE(rt.press(paths::kArenaSkipButton));
        ASSERT_TRUE(rt.press(paths::kArenaSkipYesButton));
        break;
      case Ending::Failed:
        break;
    }
    runUntilSceneChanges(5.0);
  }

  bool shown(const char* path) const {
    const SceneObject* o = rt.find(path);
    return o && o->activeInHierarchy();
  }
  int stored(progress::IntKey k) const { return progress::get(rt.prefs(), k); }
  // Writes of `k` since the run started.
  size_t writes(progress::IntKey k) const {
    const nlohmann::json key = {{"key", std::string(k.name)}};
    size_t n = 0;
    for (auto at = rt.trace().find("pref.set", key, mark_); at;
         at = rt.trace().find("pref.set", key, *at + 1))
      ++n;
    return n;
  }
  platform::FakeGameServices& fakes() { return *game.fakes.games; }

  // Presses a result screen button and says where it led: the scene, and for a level its
  // number and mode.
  std::string leadsTo(const char* button) {
    if (shown(paths::kRateLaterButton)) {
      EXPECT_TRUE(rt.press(paths::kRateLaterButton));
    }
    if (!rt.press(button)) return "not offered";
    runUntilSceneChanges(3.0);
    rt.frame(HeadlessGame::kStep);
    if (rt.sceneName() != game::scene_names::GamePlay) return rt.sceneName();
    return "level " + std::to_string(game::HudCameraScript::instance->levelpref) + " mode " +
           std::to_string(stored(progress::ModeSelect));
  }

  size_t mark_ = 0;
};

TEST_P(Endings, SettleAndOfferWhatTheirOwnKindOfRunShould) {
  const Case& c = GetParam();
  if (c.run == Run::Arena) {
    playArena(c.ending);
  } else {
    playLevel(c.run == Run::LevelMode ? 1 : 2, c.ending);
  }
  if (!c.panel) {
    EXPECT_EQ(rt.sceneName(), game::scene_names::MainMenu);
    EXPECT_EQ(rt.trace().count("pref.set", {{"key", "GameOver"}}), 0u) << "no ending";
  } else {
    ASSERT_EQ(rt.sceneName(), game::scene_names::GameOver);
    rt.frame(HeadlessGame::kStep);
    for (const char* panel : {"Canvas/LevelComplete", "Canvas/Crash", "Canvas/TimeUp"})
      EXPECT_EQ(shown(panel), std::string(c.panel) == panel) << panel;
    EXPECT_EQ(shown("Canvas/RateDialog"), c.rateDialog);
    // Only the level-mode run just finished has its time shown, never an older one's.
    const bool trial = shown("Canvas/TimeTrial");
    EXPECT_EQ(trial, c.counts);
    if (trial) {
      EXPECT_NE(rt.find("Canvas/TimeTrial/RunTime")->get<engine::Label>()->text, "Time 26.90 s");
    }
  }
  EXPECT_EQ(stored(progress::TotalEarning), kCoins + c.coins);
  EXPECT_EQ(stored(progress::Score), kScore + (c.counts ? 150 : 0));
  EXPECT_EQ(fakes().scores.size(), c.counts ? 1u : 0u);
  EXPECT_TRUE(fakes().achievements.empty()) << "level 3 has none";
  EXPECT_EQ(stored(progress::UnlockedLevel), kLevel + (c.counts ? 1 : 0));
  EXPECT_EQ(stored(progress::Level), kLevel);
  if (!c.counts) {
    for (progress::IntKey k : {progress::Score, progress::UnlockedLevel, progress::Level})
      EXPECT_EQ(writes(k), 0u) << k.name;
  }
  if (!c.panel) return;

  // After the arena, Restart offers the arena again.
  EXPECT_EQ(rt.find(paths::kRetryButton)->get<engine::Button>()->text,
            c.run == Run::Arena ? "Arena again" : "Restart");
  EXPECT_EQ(leadsTo(paths::kRetryButton), c.restart);
  // The same ending's screen again: nothing is paid or counted twice, and Next leads on.
  rt.startScene(game::scene_names::GameOver);
  rt.frame(HeadlessGame::kStep);
  EXPECT_EQ(stored(progress::TotalEarning), kCoins + c.coins);
  EXPECT_EQ(stored(progress::Score), kScore + (c.counts ? 150 : 0));
  EXPECT_EQ(fakes().scores.size(), c.counts ? 1u : 0u);
  EXPECT_EQ(leadsTo(paths::kNextButton), c.next);
}

const char* const kNone = "";
const Case kCases[] = {
    {"LevelModeFinished", Run::LevelMode, Ending::Finished, "Canvas/LevelComplete", 150, true,
     true, "level 3 mode 1", "level 4 mode 1"},
    {"LevelModeLeftFromThePauseMenu", Run::LevelMode, Ending::Skipped, nullptr, 0, false, false,
     nullptr, nullptr},
    {"LevelModeCrashed", Run::LevelMode, Ending::Failed, "Canvas/Crash", 0, false, false,
     "level 3 mode 1", "not offered"},
    {"FreeModeFinished", Run::FreeMode, Ending::Finished, "Canvas/LevelComplete", 150, false,
     false, "level 3 mode 2", "not offered"},
    {"FreeModeLeftFromThePauseMenu", Run::FreeMode, Ending::Skipped, nullptr, 0, false, false,
     nullptr, nullptr},
    {"FreeModeCrashed", Run::FreeMode, Ending::Failed, "Canvas/Crash", 0, false, false,
     "level 3 mode 2", "not offered"},
    {"ArenaFinished", Run::Arena, Ending::Finished, "Canvas/LevelComplete", 150, false, false,
     "FreeMode", "not offered"},
    {"ArenaSkipped", Run::Arena, Ending::Skipped, kNone, 0, false, false, "FreeMode",
     "not offered"},
    {"ArenaTimeUp", Run::Arena, Ending::Failed, "Canvas/TimeUp", 0, false, false, "FreeMode",
     "not offered"},
};
INSTANTIATE_TEST_SUITE_P(EveryRunEveryEnding, Endings, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gameplaytest
