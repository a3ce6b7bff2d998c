// The "FreeMode" arena as the game registers it, on the real physics: the start, the camera
// views, pause and skip, the reset, the driving-buttons setting and both ends of a run.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "art/arena_meshes.hpp"
#include "gameplay/free_mode_game_manager.hpp"
#include "gameplay/star_hunt.hpp"
#include "headless_game.hpp"
#include "scenes/free_mode_scene.hpp"
#include "scenes/gameplay_scene.hpp"
#include "vehicle/speedometer.hpp"

namespace gameplaytest {
namespace {

namespace progress = game::progress;
namespace paths = game::scenes;
using engine::SceneObject;

// Runs the arena on the runtime owned by HeadlessGame. Tests press buttons by path or place the
// vehicle by hand, step frames, and then read scene objects, the trace and the stored preferences.
class ArenaTest : public ::testing::Test {
 protected:
  HeadlessGame game;
  // Refers into game, so it has to be declared after it.
  engine::Runtime& rt = game.rt;

  // Starts the arena with `vehicle` stored; `beforeStart` may tune the scene before its first
  // frame.
  void start(int vehicle, const std::function<void()>& beforeStart = {}) {
    progress::set(rt.prefs(), progress::Vehicle, vehicle);
    rt.startScene("FreeMode");
    if (beforeStart) beforeStart();
    rt.frame(HeadlessGame::kStep);
  }
  // Looked up again on each call because a restarted scene may have a new manager; use it only
  // while the arena is loaded.
  game::FreeModeGameManager& manager() { return *game::FreeModeGameManager::instance; }
  // Valid only while the arena is loaded. Once "Game Over" has replaced it, the star object can't
  // be relied on, so read what you need from it beforehand.
  game::StarHunt& hunt() { return *rt.find(paths::kArenaStars)->get<game::StarHunt>(); }
  SceneObject& car(int n) { return *rt.find("Car" + std::to_string(n)); }
  SceneObject& object(const std::string& path) { return *rt.find(path); }
  // A failed ASSERT returns from this helper only, so the calling test is marked failed but
  // carries on with its next line.
  void press(const char* path) { ASSERT_TRUE(rt.press(path)) << path; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(HeadlessGame::kStep);
  }
  // Drives the vehicle through every star's trigger by putting it there, on the real physics.
  void collectStars(int count) {
    // Starts from star 0 on every call, so a later call with a larger count passes over the stars
    // already taken. The count must not exceed the number of stars, since the index isn't checked.
    for (int i = 0; i < count; ++i) {
      const SceneObject& star = *hunt().stars[static_cast<size_t>(i)];
      // Uses the stored number as the car's name, so it suits only tests that stored a vehicle
      // from 1 to 6.
      car(progress::get(rt.prefs(), progress::Vehicle))
          .setPosition(star.position() + engine::Vec3(0, 1.2f, 0));
      // The physics needs steps to notice the overlap before the vehicle is moved on to the next
      // star.
      frames(3);
    }
  }
};

TEST_F(ArenaTest, VehicleTwoStartsOnTheStartMarkInTheFarView) {
  start(2);
  SceneObject& mark = object("Arena/StartMark");
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(car(n).activeSelf(), n == 2) << "Car" << n;
  EXPECT_EQ(manager().target.get(), &car(2));
  EXPECT_EQ(manager().Loader.get(), &car(2));
  EXPECT_LT(glm::length(car(2).position() - mark.position()), 0.2f);
  EXPECT_EQ(manager().cameraPosition, 2);
  // The far view, farther back and up in proportion for the 6.2 m Hauler.
  const auto& chase = *manager().smoothFollowScript;
  EXPECT_GT(chase.distance, 8.18f);
  EXPECT_FLOAT_EQ(chase.distance / chase.height, 8.18f / 4.62f);
  EXPECT_TRUE(object("OutSideCamera/MainCamera").activeSelf());
  EXPECT_FALSE(object("DashboardCamera").activeSelf());
  EXPECT_EQ(rt.trace().count("sound", {{"clip", "click"}}), 1u);
  EXPECT_TRUE(rt.screen().neverSleep);
  EXPECT_EQ(game::SmoothFollowCSharp::instance->target.get(), &car(2));
}

// A stored number with no vehicle behind it drives the free one rather than indexing past.
// The Arena is a place of its own: an evening sky, stands and floodlights beyond its walls,
// drawn only, so the walls still hold a vehicle in.
TEST_F(ArenaTest, IsAStadiumOfItsOwnUnderAnEveningSky) {
  start(1);
  EXPECT_EQ(rt.renderSettings().skyTop, game::art::arena::evening().skyTop);
  for (const char* drawn : {"Arena/Stands", "Arena/Floodlights"}) {
    ASSERT_NE(rt.find(drawn), nullptr) << drawn;
    EXPECT_EQ(object(drawn).get<engine::Collider>(), nullptr) << drawn;
  }
  for (int side = 1; side <= 4; ++side) {
    EXPECT_NE(object("Arena/Wall" + std::to_string(side)).get<engine::BoxCollider>(), nullptr);
  }
}

// A stored number with no vehicle behind it drives the free one rather than indexing past.
TEST_F(ArenaTest, AStoredVehicleOutOfRangeDrivesTheFirst) {
  // Covers zero, one past the six vehicles, and a negative number.
  for (int stored : {0, 7, -3}) {
    start(stored);
    EXPECT_TRUE(car(1).activeSelf()) << stored;
    EXPECT_EQ(manager().target.get(), &car(1)) << stored;
    const auto warned = rt.trace().find("warning", {});
    ASSERT_TRUE(warned) << stored;
    // The text is checked as well as the kind, so an unrelated warning doesn't satisfy the test.
    const std::string text = rt.trace().events()[*warned].data["text"];
    EXPECT_NE(text.find("\"Vehicle\" is"), std::string::npos) << text;
  }
}

TEST_F(ArenaTest, TheCameraButtonCyclesNearDashboardFar) {
  start(3);
  struct View {
    int next;
    float distance, height;
    bool outside;
  };
  const View views[] = {{3, 7.0f, 3.5f, true}, {1, 7.0f, 3.5f, false}, {2, 8.18f, 4.62f, true}};
  for (const View& v : views) {
    press(paths::kArenaCameraButton);
    frames(1);
    EXPECT_EQ(manager().cameraPosition, v.next);
    EXPECT_FLOAT_EQ(manager().smoothFollowScript->distance, v.distance);
    EXPECT_FLOAT_EQ(manager().smoothFollowScript->height, v.height);
    EXPECT_EQ(object("OutSideCamera/MainCamera").activeSelf(), v.outside);
    for (const char* inside :
         {"DashboardCamera", "DashboardCamera/Dashboard", "DashboardCamera/Gauges"})
      EXPECT_EQ(object(inside).activeSelf(), !v.outside) << inside;
  }
  // In the dashboard view the camera sits in the driven vehicle, facing its way and looking a
  // little down the road.
  press(paths::kArenaCameraButton);
  press(paths::kArenaCameraButton);
  frames(2);
  const SceneObject& dash = object("DashboardCamera");
  EXPECT_LT(glm::length(dash.position() - car(3).position()), 2.0f);
  EXPECT_GT(glm::dot(dash.forward(), car(3).forward()), std::cos(glm::radians(20.0f)));
  EXPECT_LT(dash.forward().y, car(3).forward().y);

  // C (a gamepad's right shoulder) presses the camera button.
  rt.input().setKey(engine::Key::Camera, true);
  frames(1);
  rt.input().setKey(engine::Key::Camera, false);
  frames(1);
  EXPECT_EQ(manager().cameraPosition, 2);
  EXPECT_TRUE(rt.trace().find("ui.press", {{"path", paths::kArenaCameraButton}}));
}

// Every view, with the smallest vehicle and the longest, shows the way ahead up to a horizon in
// the upper third of the picture, below the HUD's buttons, with the vehicle in sight.
TEST_F(ArenaTest, EveryViewPutsTheHorizonInTheUpperThird) {
  for (int vehicle : {3, 2}) {
    SCOPED_TRACE(vehicle);
    start(vehicle);
    rt.input().setKey(engine::Key::Up, true);
    for (const char* view : {"far", "near", "bonnet"}) {
      SCOPED_TRACE(view);
      frames(120);
      const bool bonnet = object("DashboardCamera").activeSelf();
      const SceneObject& eye = object(bonnet ? "DashboardCamera" : "OutSideCamera/MainCamera");
      const engine::Camera& lens = *eye.get<engine::Camera>();
      const float down = std::asin(-eye.forward().y);
      const float half = glm::radians(lens.fieldOfView * 0.5f);
      const float horizon = 0.5f - 0.5f * std::tan(down) / std::tan(half);  // from the top
      EXPECT_GT(horizon, 52.0f / 480.0f) << "below the buttons";
      EXPECT_LT(horizon, 1.0f / 3.0f);
      if (!bonnet) {
        const engine::Vec3 toCar = car(vehicle).position() - eye.position();
        const float below = std::asin(-glm::normalize(toCar).y) - down;
        EXPECT_LT(std::abs(below), half * 0.8f) << "the vehicle in sight";
      }
      press(paths::kArenaCameraButton);
    }
    rt.input().setKey(engine::Key::Up, false);
  }
}

TEST_F(ArenaTest, TheSpeedometerShowsTheVehiclesSpeed) {
  start(4);
  rt.input().setKey(engine::Key::Up, true);
  frames(90);
  const float speed = car(4).get<engine::VehicleController>()->speed();
  ASSERT_GT(speed, 5.0f);
  EXPECT_EQ(object("HUD/Speed/Value").get<engine::Label>()->text, game::Speedometer::text(speed));
}

// The arrows and Enter drive in the arena: Right does not walk the focus over Pause, Camera and
// Skip, and Enter opens no "Skip this run?". The skip question takes them again.
TEST_F(ArenaTest, TheDrivingKeysPressNothingOnTheHud) {
  start(1);
  const auto tap = [&](engine::Key key) {
    rt.input().setKey(key, true);
    frames(1);
    rt.input().setKey(key, false);
    frames(1);
  };
  const auto& focus = *rt.system<engine::FocusNavigation>();
  const size_t from = rt.trace().events().size();
  for (engine::Key key : {engine::Key::Right, engine::Key::Right, engine::Key::Submit,
                          engine::Key::Left, engine::Key::Submit}) {
    tap(key);
    EXPECT_EQ(focus.focused(), nullptr);
  }
  EXPECT_FALSE(rt.trace().find("ui.press", {}, from));
  EXPECT_FALSE(object(paths::kArenaSkipPanel).activeSelf());

  press(paths::kArenaSkipButton);
  frames(1);
  ASSERT_NE(focus.focused(), nullptr);
  EXPECT_EQ(focus.focused()->object().path(), paths::kArenaSkipYesButton);
  tap(engine::Key::Right);
  tap(engine::Key::Submit);
  EXPECT_TRUE(rt.trace().find("ui.press", {{"path", paths::kArenaSkipNoButton}}));
  EXPECT_EQ(rt.timeScale(), 1.0f);
}

TEST_F(ArenaTest, PauseThenResumeAndSkipThenNoLeaveTheGameRunning) {
  start(1);
  press(paths::kArenaPauseButton);
  EXPECT_TRUE(manager().isPause);
  EXPECT_EQ(rt.timeScale(), 0.0f);
  EXPECT_TRUE(object("HUD/Pause").activeSelf());
  // Read after the pause took effect, so the two values can be compared exactly after 30 frames.
  const float left = hunt().timeLeft();
  frames(30);
  EXPECT_EQ(hunt().timeLeft(), left) << "the arena clock stands while paused";
  press(paths::kArenaResumeButton);
  EXPECT_FALSE(manager().isPause);
  EXPECT_EQ(rt.timeScale(), 1.0f);
  EXPECT_FALSE(object("HUD/Pause").activeSelf());

  // Skipping stops time through its own panel, and answering no must restore the time scale
  // without leaving either panel up.
  press(paths::kArenaSkipButton);
  EXPECT_EQ(rt.timeScale(), 0.0f);
  EXPECT_TRUE(object(paths::kArenaSkipPanel).activeSelf());
  press(paths::kArenaSkipNoButton);
  EXPECT_EQ(rt.timeScale(), 1.0f);
  EXPECT_FALSE(object(paths::kArenaSkipPanel).activeSelf());
  EXPECT_FALSE(object("HUD/Pause").activeSelf());
  // Gives a scene change that was wrongly requested time to show before the name is checked.
  frames(2);
  EXPECT_EQ(rt.sceneName(), "FreeMode");
}

// The last run's outcome keys are in the save: a skip must not let the result screen pay them.
TEST_F(ArenaTest, SkipYesAfterACompletedLevelShowsNoOutcomeAndPaysNothing) {
  auto& prefs = rt.prefs();
  // Seeds what a completed run leaves behind, so the zeros checked below must have been written by
  // the skip.
  progress::set(prefs, progress::Earning, 150);
  progress::set(prefs, progress::Time, 42);
  progress::set(prefs, progress::GameOver, "LevelComplete");
  progress::set(prefs, progress::TotalEarning, 500);
  start(1);
  press(paths::kArenaSkipButton);
  press(paths::kArenaSkipYesButton);
  // Checked before any frame runs: the press itself has to restore time, or the next scene would
  // begin stopped.
  EXPECT_EQ(rt.timeScale(), 1.0f);
  frames(3);
  ASSERT_EQ(rt.sceneName(), "Game Over");
  EXPECT_EQ(progress::get(prefs, progress::GameOver), "LevelSkipped");
  EXPECT_EQ(progress::get(prefs, progress::Earning), 0);
  EXPECT_EQ(progress::get(prefs, progress::Time), 0);
  // A total of 650 here would mean that the old earning of 150 had been paid again.
  EXPECT_EQ(progress::get(prefs, progress::TotalEarning), 500);
  for (const char* panel : {"Canvas/LevelComplete", "Canvas/TimeUp", "Canvas/Crash"})
    EXPECT_FALSE(object(panel).activeSelf()) << panel;
}

TEST_F(ArenaTest, TheClockRunningOutEndsTheRunAsTimeOver) {
  auto& prefs = rt.prefs();
  // Leftovers from an earlier run, so the zeros at the end show that running out of time
  // overwrites them.
  progress::set(prefs, progress::Earning, 150);
  progress::set(prefs, progress::Time, 42);
  // The limit is lowered before the first frame, so the whole run counts down from one second.
  start(1, [&] { hunt().timeLimit = 1.0f; });
  // After 0.9 seconds less than a whole second is left, which the label shows as 0 while the run
  // still goes on.
  rt.runFor(0.9, HeadlessGame::kStep);
  EXPECT_EQ(rt.sceneName(), "FreeMode");
  EXPECT_EQ(object("HUD/Clock/Value").get<engine::Label>()->text, "0Sec");
  // Brings the total to 1.1 seconds, just past the limit.
  rt.runFor(0.2, HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), "Game Over");
  EXPECT_EQ(progress::get(prefs, progress::GameOver), "TimeUp");
  EXPECT_EQ(progress::get(prefs, progress::Earning), 0);
  EXPECT_EQ(progress::get(prefs, progress::Time), 0);
  EXPECT_TRUE(object("Canvas/TimeUp").activeSelf());
}

TEST_F(ArenaTest, TheLastStarCompletesTheRunWithTheTimeLeft) {
  auto& prefs = rt.prefs();
  // A stale value under 100, so the last check can't pass unless the run stored its own time.
  progress::set(prefs, progress::Time, 99);
  start(2);
  const auto stars = static_cast<int>(hunt().stars.size());
  ASSERT_GE(stars, 5);
  // Stops one short, so the counter can be read while the arena is still loaded. With five stars
  // the label would read "4/5".
  collectStars(stars - 1);
  EXPECT_EQ(hunt().collected(), stars - 1);
  EXPECT_EQ(object("HUD/StarCount/Value").get<engine::Label>()->text,
            std::to_string(stars - 1) + "/" + std::to_string(stars));
  EXPECT_EQ(rt.trace().count("sound", {{"clip", "chime"}}), static_cast<size_t>(stars - 1));
  // A star already taken is gone: driving back through its place counts nothing.
  car(2).setPosition(hunt().stars[0]->position() + engine::Vec3(0, 1.2f, 0));
  frames(3);
  EXPECT_EQ(hunt().collected(), stars - 1);
  // Taken before the final star because completing the run replaces the scene that holds the hunt.
  const float left = hunt().timeLeft();
  // Goes over all the stars again from the first; only the last one still counts, and it ends the
  // run.
  collectStars(stars);
  ASSERT_EQ(rt.sceneName(), "Game Over");
  EXPECT_EQ(progress::get(prefs, progress::GameOver), "LevelComplete");
  EXPECT_EQ(progress::get(prefs, progress::Earning), 150);
  // The second pass uses up frames, so the clock may cross a whole second: 120.1 left before it
  // and 119.9 at the end give 120 against 119, which the tolerance of 1 accepts.
  EXPECT_NEAR(progress::get(prefs, progress::Time), std::trunc(left), 1.0);
  EXPECT_GT(progress::get(prefs, progress::Time), 100);
}

TEST_F(ArenaTest, ResetLiftsTheVehicleThreeAboveItsLastFramePosition) {
  start(1);
  car(1).setPosition({20.0f, 10.0f, -5.0f});
  // One frame lets the controller object take over the vehicle's new position.
  frames(1);
  const engine::Vec3 last = object("FreeModeController").position();
  // Allows for the small fall during that frame.
  EXPECT_NEAR(last.y, 10.0f, 0.1f);
  press(paths::kArenaResetButton);
  // Checked with no frame after the press, so gravity has not acted and the tolerance can be tiny.
  // A last height of 10 gives 13.
  EXPECT_NEAR(car(1).position().y, last.y + 3.0f, 1e-4f);
  EXPECT_NEAR(car(1).position().x, last.x, 1e-4f);
  EXPECT_NEAR(car(1).position().z, last.z, 1e-4f);
}

TEST_F(ArenaTest, RestartWaitsBehindTheLoadingPanelAndMenuLeavesAtOnce) {
  start(1);
  press(paths::kArenaPauseButton);
  // Remembers how many events exist, so the later scan covers only what the pause and restart add.
  const size_t mark = rt.trace().events().size();
  const uint64_t loads = rt.sceneLoads();
  press(paths::kArenaRestartButton);
  EXPECT_EQ(rt.timeScale(), 1.0f);
  EXPECT_TRUE(object(paths::kArenaLoading).activeSelf());
  // At 1.9 seconds the old scene must still be there, and at 2.1 the new one must have loaded
  // once, which puts the wait at about two seconds.
  rt.runFor(1.9, HeadlessGame::kStep);
  EXPECT_EQ(rt.sceneLoads(), loads);
  rt.runFor(0.2, HeadlessGame::kStep);
  EXPECT_EQ(rt.sceneLoads(), loads + 1);
  EXPECT_EQ(rt.sceneName(), "FreeMode");

  frames(1);
  for (size_t i = mark; i < rt.trace().events().size(); ++i)
    EXPECT_NE(rt.trace().events()[i].kind, "ads.call") << rt.trace().events()[i].data;
  const size_t menuMark = rt.trace().events().size();
  press(paths::kArenaPauseButton);
  press(paths::kArenaMenuButton);
  EXPECT_EQ(rt.timeScale(), 1.0f);
  // One frame is enough here, unlike the restart with its delay.
  frames(1);
  EXPECT_EQ(rt.sceneName(), "Main Menu");
  // Not one of the arena's scene changes calls for an ad; the main menu asks for its banner.
  const auto& events = rt.trace().events();
  // Stops at the first loaded scene, because ad calls after that belong to the main menu.
  for (size_t i = menuMark; i < events.size() && events[i].kind != "scene.loaded"; ++i)
    EXPECT_NE(events[i].kind, "ads.call") << events[i].data;
}

// "Control" says whether the on-screen driving buttons show, in the arena and in a level; the
// driving panel stays up either way, so the keys still drive.
TEST_F(ArenaTest, TheSettingsToggleShowsTheDrivingButtonsInBothScenes) {
  start(1);
  // Nothing has been stored for the setting yet, so this is its default: buttons hidden, panel up.
  EXPECT_FALSE(object(paths::kArenaDrivingButtons).activeSelf());
  EXPECT_TRUE(object("HUD/Controls").activeSelf());
  ASSERT_TRUE(rt.setToggle(paths::kArenaSettingsToggle, true));
  EXPECT_EQ(progress::get(rt.prefs(), progress::Control), 1);
  EXPECT_TRUE(object(paths::kArenaDrivingButtons).activeSelf());

  // Starting again shows that both the toggle and the buttons are restored from the stored
  // setting.
  start(1);
  EXPECT_TRUE(object(paths::kArenaSettingsToggle).get<engine::Toggle>()->isOn);
  EXPECT_TRUE(object(paths::kArenaDrivingButtons).activeSelf());
  // An empty result means the choice was accepted.
  ASSERT_TRUE(game::applyLaunchChoice(rt.prefs(), 1, 1, 1).empty());
  rt.startScene("GamePlay");
  // Long enough to get past the level's countdown, after which the driving panel is up. The
  // hierarchy check needs the panel active as well as the buttons.
  rt.runFor(4.5, HeadlessGame::kStep);
  EXPECT_TRUE(object("HUD/Controls/Buttons").activeInHierarchy());

  start(1);
  ASSERT_TRUE(rt.setToggle(paths::kArenaSettingsToggle, false));
  EXPECT_EQ(progress::get(rt.prefs(), progress::Control), 0);
  EXPECT_FALSE(object(paths::kArenaDrivingButtons).activeSelf());
  // The launch choice made earlier is still in the same preferences, so it isn't applied again.
  rt.startScene("GamePlay");
  rt.runFor(4.5, HeadlessGame::kStep);
  EXPECT_TRUE(object("HUD/Controls").activeInHierarchy());
  // The panel was just found active, so the buttons' own flag alone decides whether they show.
  EXPECT_FALSE(object("HUD/Controls/Buttons").activeSelf());
}

}  // namespace
}  // namespace gameplaytest
