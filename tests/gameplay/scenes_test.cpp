/*
 * Starts the app's own registered scenes on a fake platform and checks that they are assembled and
 * wired correctly, from level setup to the buttons. A test writes the choice of level, vehicle and
 * mode, or an ending, to the preferences, starts a scene and steps a frame. It then looks objects
 * up by path and presses buttons by name, which succeeds only while the button can be reached. The
 * main menu is a one-object scene that serves as a recognisable destination.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/assembly.hpp"
#include "art/course_looks.hpp"
#include "content/level_settings.hpp"
#include "engine/mesh.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets.hpp"
#include "gameplay/autopilot.hpp"
#include "gameplay/level_controller.hpp"
#include "platform/fakes.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/game_over_scene.hpp"
#include "scenes/gameplay_scene.hpp"
#include "services/service_objects.hpp"

namespace gameplaytest {
namespace {

namespace progress = game::progress;
using engine::SceneObject;
constexpr double kFrame = 1.0 / 60.0;

class GameScenes : public ::testing::Test {
 protected:
  engine::Runtime rt;
  platform::FakePlatform fakes = platform::installFakePlatform(rt);

  void SetUp() override {
    app::registerScenes(rt);
    // The app makes the service singletons before the first scene.
    game::createServiceObjects(rt);
    rt.registerScene("Main Menu", [](engine::Runtime& r) { r.createObject("Menu"); });
  }
  // The scene takes its level, vehicle and mode from the preferences, so they are written before
  // it starts. Mode 1 plays the levels and mode 2 is free mode.
  void play(int level, int vehicle = 1, int mode = 1) {
    progress::set(rt.prefs(), progress::Level, level);
    progress::set(rt.prefs(), progress::Vehicle, vehicle);
    progress::set(rt.prefs(), progress::ModeSelect, mode);
    rt.startScene("GamePlay");
    rt.frame(kFrame);
  }
  // Triangles of every mesh that would be drawn now.
  size_t triangles() const {
    size_t n = 0;
    // Held in a std::function because the lambda calls itself for the children.
    std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
      // Returning here skips the children too, since nothing below an inactive object is drawn.
      if (!o.activeInHierarchy()) return;
      if (auto* f = o.get<engine::MeshFilter>(); f && f->current())
        n += f->current()->indices.size() / 3;
      for (const auto& c : o.children()) visit(*c);
    };
    for (const auto& r : rt.roots()) visit(*r);
    return n;
  }
  // Unlike triangles(), this also visits inactive objects, so it finds the tags of gates and end
  // points that are still hidden.
  std::set<std::string> tagsUnder(const SceneObject& o) const {
    std::set<std::string> tags{o.tag()};
    for (const auto& c : o.children()) tags.merge(tagsUnder(*c));
    return tags;
  }
};

TEST_F(GameScenes, EveryLevelSetsUpWithItsCourseTaggedAndLean) {
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    // Steps through all six vehicles over the ten levels: level 1 takes Car2, level 5 Car6, level
    // 6 Car1 and level 10 Car5.
    play(level, 1 + level % 6);
    auto* hud = game::HudCameraScript::instance.get();
    ASSERT_NE(hud, nullptr);
    const game::LevelInfo* record = hud->currentLevel();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(hud->target->name(), "Car" + std::to_string(1 + level % 6));
    SceneObject* group = record->EndPoint->parent();
    EXPECT_EQ(group->name(), "Level" + std::to_string(level));
    EXPECT_TRUE(group->activeInHierarchy());
    // The groups of all ten levels exist in the scene, and only the chosen one may be switched on.
    for (int other = 1; other <= 10; ++other) {
      if (other != level) {
        EXPECT_FALSE(rt.find("Level" + std::to_string(other))->activeSelf());
      }
    }
    // At the start only the first gate is showing; the later gates and the end point stay hidden.
    EXPECT_TRUE(record->checkPoints.front()->activeInHierarchy());
    for (size_t g = 1; g < record->checkPoints.size(); ++g)
      EXPECT_FALSE(record->checkPoints[g]->activeSelf());
    EXPECT_FALSE(record->EndPoint->activeSelf());
    EXPECT_EQ(record->EndPoint->tag(), "EndPoint");

    const auto tags = tagsUnder(*group);
    for (const char* tag :
         {"CheckPoint", "EndPoint", "Finish", "ball", "coin", "breakbox", "box", "Concrete"}) {
      EXPECT_TRUE(tags.count(tag)) << tag;
    }
    // From here on the expected obstacles depend on the level number, so moving one to another
    // level means changing these bounds.
    if (level >= 2) {
      EXPECT_TRUE(tags.count("Fail"));
    }
    if (level >= 3) {
      EXPECT_TRUE(tags.count("ballon") && tags.count("card") && tags.count("cards"));
    }
    if (level >= 4) {
      EXPECT_TRUE(tags.count("GameOver"));
    }
    if (level == 6 || level == 7) {
      EXPECT_TRUE(tags.count("Truck") && tags.count("signal"));
    }
    if (level >= 6) {
      EXPECT_TRUE(tags.count("target") && tags.count("pipe"));
    }
    // Counts only what is active, so the hidden levels don't use up the budget.
    EXPECT_LT(triangles(), 50000u);
  }
}

TEST_F(GameScenes, EachLevelIsDrawnUnderItsSettingsSkyUntilTheSceneEnds) {
  using game::content::SettingKind;
  // Two levels with different settings, so one fixed sky for all levels could not pass both.
  for (const auto& [level, kind] :
       {std::pair{1, SettingKind::Meadow}, std::pair{9, SettingKind::Night}}) {
    play(level);
    // Worked out from the same content file instead of written as numbers, so changing a colour
    // there doesn't break the test.
    const engine::RenderSettings expected = game::art::renderSettingsOf(
        game::content::loadPlaces(std::string(GATECRASH_TEST_CONTENT_DIR) + "/places.json")
            .of(kind));
    EXPECT_EQ(rt.renderSettings().skyTop, expected.skyTop);
    EXPECT_EQ(rt.renderSettings().fogEnd, expected.fogEnd);
    rt.loadScene("Main Menu");
    rt.frame(kFrame);
    // Leaving the level must put the default settings back, or its sky would carry over into the
    // menu.
    EXPECT_EQ(rt.renderSettings().skyTop, engine::RenderSettings{}.skyTop);
  }
}

TEST_F(GameScenes, FreeModeHidesTheLevelsBoxes) {
  play(3, 1, 2);
  SceneObject* boxes = rt.find("Level3/Boxes");
  ASSERT_NE(boxes, nullptr);
  EXPECT_FALSE(boxes->activeSelf());
}

TEST_F(GameScenes, TheHudButtonsReachTheLevelController) {
  play(1);
  // Runs past the countdown, after which the driving controls are showing.
  rt.runFor(4.2, kFrame);
  EXPECT_TRUE(rt.find("HUD/Controls")->activeInHierarchy());
  EXPECT_TRUE(rt.press(game::scenes::kPauseButton));
  EXPECT_EQ(rt.timeScale(), 0.0f);
  EXPECT_TRUE(rt.find("HUD/Pause")->activeSelf());
  EXPECT_FALSE(rt.press(game::scenes::kResetButton));  // the controls hide under pause
  EXPECT_TRUE(rt.press(game::scenes::kResumeButton));
  EXPECT_EQ(rt.timeScale(), 1.0f);
  EXPECT_TRUE(rt.press(game::scenes::kResetButton));
  EXPECT_TRUE(rt.press(game::scenes::kPauseButton));
  // Pressed while the time scale is 0, the restart must still go through within the 2.2 s below.
  EXPECT_TRUE(rt.press(game::scenes::kRestartButton));
  rt.runFor(2.2, kFrame);
  // One load from play() and one from the restart.
  EXPECT_EQ(rt.sceneLoads(), 2u);
  EXPECT_EQ(rt.sceneName(), "GamePlay");
}

TEST_F(GameScenes, TheResultScreenOffersNextAfterACompletedLevel) {
  progress::set(rt.prefs(), progress::GameOver, "LevelComplete");
  progress::set(rt.prefs(), progress::Earning, 150);
  progress::set(rt.prefs(), progress::OutcomePaid, 0);  // as the ending writes it
  progress::set(rt.prefs(), progress::Level, 1);
  progress::set(rt.prefs(), progress::UnlockedLevel, 1);
  progress::set(rt.prefs(), progress::ModeSelect, 1);
  progress::set(rt.prefs(), progress::Vehicle, 1);
  rt.startScene("Game Over");
  rt.frame(kFrame);
  EXPECT_TRUE(rt.find("Canvas/LevelComplete")->activeSelf());
  EXPECT_FALSE(rt.find("Canvas/Crash")->activeSelf());
  // No total was stored before, so it is 0 + 150.
  EXPECT_EQ(rt.find("Canvas/Stats/Total")->get<engine::Label>()->text, "150");
  EXPECT_EQ(progress::get(rt.prefs(), progress::UnlockedLevel), 2);
  EXPECT_TRUE(rt.press(game::scenes::kNextButton));
  EXPECT_TRUE(rt.find("Canvas/Loading")->activeSelf());
  // The loading panel covers the buttons: a second Next cannot skip a level.
  EXPECT_FALSE(rt.press(game::scenes::kNextButton));
  EXPECT_FALSE(rt.press(game::scenes::kRetryButton));
  // Went from 1 to 2 with the first press and must not reach 3 with the refused second one.
  EXPECT_EQ(progress::get(rt.prefs(), progress::Level), 2);
  rt.runFor(2.2, kFrame);
  EXPECT_EQ(rt.sceneName(), "GamePlay");
  // The new level scene has picked up the level that Next stored.
  EXPECT_EQ(game::HudCameraScript::instance->levelpref, 2);
}

TEST_F(GameScenes, TheRateDialogButtons) {
  progress::set(rt.prefs(), progress::GameOver, "LevelComplete");
  progress::set(rt.prefs(), progress::Level, 3);
  rt.startScene("Game Over");
  rt.frame(kFrame);
  ASSERT_TRUE(rt.find("Canvas/RateDialog")->activeSelf());
  // The open dialog covers the buttons behind it. The same press succeeds at the end, once the
  // dialog is gone.
  EXPECT_FALSE(rt.press(game::scenes::kRetryButton));
  EXPECT_TRUE(rt.press(game::scenes::kRateNowButton));
  EXPECT_FALSE(rt.find("Canvas/RateDialog")->activeSelf());
  EXPECT_EQ(fakes.links->opened.size(), 1u);
  EXPECT_TRUE(rt.press(game::scenes::kRetryButton));
}

TEST_F(GameScenes, ATamperedLevelNeverIndexesAnythingAndEndsInTheMainMenu) {
  // Next from 0 reaches level 1, a real level; every other tampered value is refused.
  const std::pair<int, const char*> cases[] = {
      {-7, "Main Menu"}, {0, "GamePlay"}, {11, "Main Menu"}, {1000, "Main Menu"}};
  for (const auto& [level, ends] : cases) {
    SCOPED_TRACE(level);
    progress::set(rt.prefs(), progress::GameOver, "LevelComplete");
    progress::set(rt.prefs(), progress::Level, level);
    progress::set(rt.prefs(), progress::ModeSelect, 1);
    progress::set(rt.prefs(), progress::Vehicle, 1);
    rt.startScene("Game Over");
    rt.frame(kFrame);
    // The dialog would block the buttons below, so it is dismissed if this level number brings it
    // up.
    if (rt.find("Canvas/RateDialog")->activeSelf()) {
      ASSERT_TRUE(rt.press(game::scenes::kRateLaterButton));
    }
    // press() returns false when Next isn't offered. The screen is then still "Game Over", and
    // Retry sends the bad number on to the level scene.
    if (rt.press(game::scenes::kNextButton)) rt.runFor(2.2, kFrame);
    if (rt.sceneName() == "Game Over") {
      ASSERT_TRUE(rt.press(game::scenes::kRetryButton));
      rt.runFor(2.2, kFrame);
    }
    // Extra time for the level scene to refuse the number and move on to the main menu.
    rt.runFor(0.5, kFrame);
    EXPECT_EQ(rt.sceneName(), ends);
  }
}

// The autopilot settings hold their own copies of the button names, and a mismatch would leave it
// pressing nothing. Its restart button is the result screen's Retry, not the Restart of the pause
// panel.
TEST_F(GameScenes, TheAutopilotPressesTheScenesOwnButtons) {
  const game::AutopilotSettings settings;
  EXPECT_EQ(settings.resetButton, game::scenes::kResetButton);
  EXPECT_EQ(settings.nextButton, game::scenes::kNextButton);
  EXPECT_EQ(settings.restartButton, game::scenes::kRetryButton);
}

}  // namespace
}  // namespace gameplaytest
