// A player's level in the app's own "GamePlay" scene on the real physics and the desktop
// platform's overlays: what reaches the vehicle, and what a pause does.
#include <gtest/gtest.h>

#include "../platform/temp_dir.hpp"
#include "engine/physics/physics.hpp"
#include "engine/script.hpp"
#include "gameplay/level_controller.hpp"
#include "headless_game.hpp"

namespace gameplaytest {
namespace {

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
               std::make_unique<engine::ScriptRunner>(
                   engine::parseScript("press HUD/PauseButton\n", "first-frame")));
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

  ASSERT_TRUE(rt.press("HUD/Pause/Resume"));
  rt.runFor(1.0, HeadlessGame::kStep);
  EXPECT_EQ(rt.timeScale(), 1.0f);
  EXPECT_FALSE(rt.audio().paused());
  EXPECT_LT(level.mytime, clock - 0.9f);
}

}  // namespace
}  // namespace gameplaytest
