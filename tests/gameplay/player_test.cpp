// A player's level in the app's own "GamePlay" scene on the real physics and the desktop
// platform's overlays: what reaches the vehicle, and what a pause does.
#include <gtest/gtest.h>

#include "../platform/temp_dir.hpp"
#include "engine/physics/physics.hpp"
#include "engine/script.hpp"
#include "gameplay/level_controller.hpp"
#include "headless_game.hpp"
#include "scenes/game_over_scene.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/main_menu_scene.hpp"
#include "services/ads_manager.hpp"

namespace gameplaytest {
namespace {

namespace progress = game::progress;
using engine::Key;
using engine::Vec3;

class PlayerGame : public ::testing::Test {
 protected:
  // Level 1 with the first vehicle, through the countdown: the driving controls are up.
  void startLevel(bool countdown = true) {
    ASSERT_EQ(game::applyLaunchChoice(rt.prefs(), 1, 1, 1), "");
    rt.startScene("GamePlay");
    if (!countdown) return;
    rt.runFor(4.5, HeadlessGame::kStep);
    ASSERT_TRUE(rt.find("HUD/Controls")->activeInHierarchy());
  }
  engine::SceneObject& car() { return *game::HudCameraScript::instance->target; }
  void tap(Key key) { game.tap(key); }
  // The path of the first control pressed from trace event `from` on, or empty.
  std::string pressedSince(size_t from) {
    const auto at = rt.trace().find("ui.press", {}, from);
    return at ? rt.trace().events()[*at].data["path"].get<std::string>() : std::string();
  }
  void hold(bool pad, bool down) {
    if (pad) {
      rt.input().setAnalog(0.0f, down ? 1.0f : 0.0f, 0.0f);
    } else {
      rt.input().setKey(Key::Up, down);
    }
  }

  platform::testing::TempDir dir;
  HeadlessGame game{HeadlessGame::Desktop{dir.path()}};
  engine::Runtime& rt = game.rt;
};

// An ad over the level takes the keyboard and the gamepad from the vehicle behind it; they
// drive again once it has closed.
TEST_F(PlayerGame, NoDrivingReachesTheVehicleUnderAFullWindowAd) {
  startLevel();
  auto& ads = *platform::Platform::of(rt).ads;
  struct Case {
    const char* name;
    bool rewarded;
    bool pad;
    double shownFor;
  };
  const Case cases[] = {{"interstitial, keyboard", false, false, 2.0},
                        {"rewarded video, gamepad", true, true, 5.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rewarded) {
      ads.network(platform::AdList::Rewarded, 0)->showRewarded(nullptr);
    } else {
      ads.network(platform::AdList::Interstitial, 0)->showInterstitial(nullptr);
    }
    ASSERT_NE(rt.modal(), nullptr);
    hold(c.pad, true);
    const Vec3 at = car().position();
    rt.runFor(c.shownFor - 0.2, HeadlessGame::kStep);
    ASSERT_NE(rt.modal(), nullptr);
    EXPECT_LT(glm::length(car().position() - at), 0.05f);
    rt.runFor(1.5, HeadlessGame::kStep);
    EXPECT_EQ(rt.modal(), nullptr);
    EXPECT_GT(glm::length(car().position() - at), 1.0f) << "it drives once the ad is gone";
    hold(c.pad, false);
    rt.input().setKey(Key::Brake, true);
    rt.runFor(3.0, HeadlessGame::kStep);
    rt.input().setKey(Key::Brake, false);
  }
}

// Paused in its first frame, before the vehicle's start steps have run, a level stays paused
// until the player resumes it.
TEST_F(PlayerGame, APausePressedInTheFirstFrameHolds) {
  rt.addSystem(engine::SystemSlot::Script,
               std::make_unique<engine::ScriptRunner>(engine::parseScript(
                   std::string("press ") + game::scenes::kPauseButton + "\n", "first-frame")));
  startLevel(false);
  rt.runFor(5.0, HeadlessGame::kStep);
  auto& level = *game::HudCameraScript::instance;
  EXPECT_TRUE(rt.find("HUD/Pause")->activeInHierarchy());
  EXPECT_EQ(rt.timeScale(), 0.0f);
  EXPECT_TRUE(rt.audio().paused());
  const float clock = level.mytime;
  const Vec3 at = car().position();
  rt.runFor(1.0, HeadlessGame::kStep);
  EXPECT_EQ(level.mytime, clock) << "the clock stands still";
  EXPECT_EQ(car().position(), at);

  ASSERT_TRUE(rt.press(game::scenes::kResumeButton));
  rt.runFor(1.0, HeadlessGame::kStep);
  EXPECT_EQ(rt.timeScale(), 1.0f);
  EXPECT_FALSE(rt.audio().paused());
  EXPECT_LT(level.mytime, clock - 0.9f);
}

// On the result screen Enter takes Next, or Restart where Next is hidden, and Escape the main
// menu; over it, the rate dialog takes Enter as its first answer and Escape as its last.
TEST_F(PlayerGame, EnterAndEscapeOnTheResultScreenAndItsRateDialog) {
  namespace paths = game::scenes;
  struct Case {
    const char* name;
    std::string_view outcome;
    int level;
    int rated;
    Key key;
    const char* pressed;
  };
  const Case cases[] = {
      {"completed", progress::kLevelComplete, 1, 1, Key::Submit, paths::kNextButton},
      {"the last level", progress::kLevelComplete, 10, 1, Key::Submit, paths::kRetryButton},
      {"crashed", progress::kCrash, 2, 1, Key::Submit, paths::kRetryButton},
      {"time up, Escape", progress::kTimeUp, 2, 1, Key::Back, paths::kResultMenuButton},
      {"rate dialog", progress::kLevelComplete, 3, 0, Key::Submit, paths::kRateNowButton},
      {"rate dialog, Escape", progress::kLevelComplete, 3, 0, Key::Back, paths::kRateLaterButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& prefs = rt.prefs();
    ASSERT_EQ(game::applyLaunchChoice(prefs, c.level, 1, 1), "");
    progress::set(prefs, progress::GameOver, std::string(c.outcome));
    progress::set(prefs, progress::RateUs, c.rated);
    rt.startScene("Game Over");
    // A lost level brings up an interstitial first; it closes itself headless.
    rt.runFor(2.5, HeadlessGame::kStep);
    ASSERT_EQ(rt.modal() != nullptr, c.rated == 0) << "only the rate dialog is up";
    const size_t from = rt.trace().events().size();
    tap(c.key);
    EXPECT_EQ(pressedSince(from), c.pressed);
  }
}

// The desktop platform's rating prompt comes up at the first launch and stays until answered.
class PlatformDialogs : public ::testing::Test {
 protected:
  static platform::DesktopSettings promptAtOnce() {
    platform::DesktopSettings settings;
    settings.ratingMinLaunches = 1;
    settings.headlessDialogSeconds = 60.0;
    return settings;
  }
  platform::testing::TempDir dir;
  HeadlessGame game{HeadlessGame::Desktop{dir.path(), {}, promptAtOnce()}};
  engine::Runtime& rt = game.rt;
};

// Escape puts the rating question off and closes an ad once it can be closed, and reaches
// nothing under them: the title card stays.
TEST_F(PlatformDialogs, EscapeAnswersThemAndNothingBeneath) {
  rt.startScene(game::scene_names::Splash);
  rt.runFor(0.5, HeadlessGame::kStep);
  ASSERT_TRUE(rt.find("PlatformOverlays/RateDialog"));
  game.tap(Key::Back);
  EXPECT_TRUE(rt.trace().find("platform.rating.answer", {{"answer", "later"}}));
  EXPECT_EQ(rt.modal(), nullptr);
  EXPECT_EQ(rt.sceneName(), game::scene_names::Splash);

  // A crash's result screen opens with an interstitial that cannot be closed at once.
  ASSERT_EQ(game::applyLaunchChoice(rt.prefs(), 2, 1, 1), "");
  progress::set(rt.prefs(), progress::GameOver, std::string(progress::kCrash));
  rt.startScene("Game Over");
  rt.frame(HeadlessGame::kStep);
  ASSERT_TRUE(rt.find("PlatformOverlays/Interstitial"));
  game.tap(Key::Back);
  EXPECT_TRUE(rt.find("PlatformOverlays/Interstitial")) << "not before it can be closed";
  rt.runFor(2.5, HeadlessGame::kStep);
  auto& ads = *platform::Platform::of(rt).ads;
  ads.network(platform::AdList::Rewarded, 0)->showRewarded(nullptr);
  game.tap(Key::Back);
  EXPECT_TRUE(rt.trace().find("platform.ad.closed", {{"type", "rewarded"}, {"completed", false}}));
  EXPECT_EQ(rt.trace().count("ui.press", {{"path", game::scenes::kResultMenuButton}}), 0u);
  EXPECT_EQ(rt.modal(), nullptr);
}

// Over the main menu too: Escape on the rating prompt is its "Later", and on an ad that cannot
// be closed yet it does nothing; neither brings up the main menu's quit question.
TEST_F(PlatformDialogs, EscapeOnOneOverTheMainMenuAsksNothingThere) {
  const auto quitAsked = [&] { return rt.find(game::scenes::kExitDialog)->activeSelf(); };
  rt.startScene(game::scene_names::MainMenu);
  rt.runFor(0.5, HeadlessGame::kStep);
  ASSERT_TRUE(rt.find("PlatformOverlays/RateDialog"));
  game.tap(Key::Back);
  EXPECT_TRUE(rt.trace().find("platform.rating.answer", {{"answer", "later"}}));
  EXPECT_FALSE(quitAsked());

  game::AdsManager::Instance->ShowAdmob_Vexa();
  rt.frame(HeadlessGame::kStep);
  ASSERT_TRUE(rt.find("PlatformOverlays/Interstitial"));
  game.tap(Key::Back);
  EXPECT_TRUE(rt.find("PlatformOverlays/Interstitial")) << "not before it can be closed";
  EXPECT_FALSE(quitAsked());
}

}  // namespace
}  // namespace gameplaytest
