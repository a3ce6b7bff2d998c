/*
 * Exercises the level controller in a test scene: setup, countdown, clock, pause, endings, score
 * and the ways out of a level. A test starts the scene with a choice, calls the controller's
 * methods or sets its clock, and steps the runtime by frames or seconds. Results are read from the
 * scene objects, the stored preferences and the trace of events. The trace carries on across
 * starts within one test, so some tests clear it before they look for events.
 */
#include <cmath>

#include "fixture.hpp"

namespace gameplaytest {
namespace {

TEST(ClockText, SecondsBelowAMinuteMinutesFromOne) {
  // Fractions are cut off, not rounded: 59.99 stays 59Sec, and 125.7 counts as 125 s, shown as
  // 2:05. A time just below zero reads 0Sec, with no minus sign.
  const std::pair<float, const char*> cases[] = {
      {45.8f, "45Sec"}, {0.4f, "0Sec"},    {59.99f, "59Sec"},  {60.0f, "1:00"},
      {125.7f, "2:05"}, {600.0f, "10:00"}, {3599.9f, "59:59"}, {-0.5f, "0Sec"},
  };
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(game::HudCameraScript::clockText(seconds), text) << seconds;
}

using LevelController = LevelScene;

TEST_F(LevelController, SetupPlacesTheChosenVehicleAndShowsItsLevel) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    // The second vehicle and second level are chosen so that a setup which simply took the first
    // of each would fail the checks on cars[0] and courses[0].
    start(mode, 2, 2, false);
    EXPECT_EQ(game::HudCameraScript::instance.get(), hud);
    EXPECT_TRUE(car().activeSelf());
    EXPECT_FALSE(cars[0]->activeSelf());
    EXPECT_EQ(hud->target.get(), &car());
    EXPECT_EQ(hud->Loader.get(), &car());
    EXPECT_FLOAT_EQ(car().position().x, 20.0f);
    EXPECT_NEAR(car().eulerAngles().y, 90.0f, 1e-3);
    EXPECT_TRUE(courses[1].group->activeSelf());
    EXPECT_FALSE(courses[0].group->activeSelf());
    EXPECT_EQ(hud->CurrentEndPoint.get(), courses[1].endPoint);
    EXPECT_FLOAT_EQ(hud->mytime, levelTime);
    EXPECT_TRUE(car().get<engine::VehicleController>()->enabled());
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(rt.screen().neverSleep);
    EXPECT_EQ(hud->Spawnpoints.size(), 2u);
    EXPECT_TRUE(traced("ads.call", {{"op", "ShowBannerAdmob"}}));
  }
}

TEST_F(LevelController, FreeModeHidesTheBoxLevelModeKeepsIt) {
  start(1, 2, 1);
  EXPECT_TRUE(box->activeInHierarchy());
  start(2, 2, 1);
  EXPECT_FALSE(box->activeInHierarchy());
}

TEST_F(LevelController, StoredChoiceOutOfRangeGoesBackToTheMenuWithoutPlaying) {
  // Each case has one bad value: a mode outside 1 to 2, a vehicle outside 1 to 6, or a level
  // outside 1 to 10.
  const std::tuple<int, int, int> cases[] = {{0, 2, 1}, {3, 2, 1},  {1, 0, 1}, {1, 7, 1},
                                             {1, 2, 0}, {1, 2, 11}, {1, 2, -4}};
  for (const auto& [mode, vehicle, level] : cases) {
    SCOPED_TRACE(testing::Message() << mode << " " << vehicle << " " << level);
    // The checks below are per case, and the previous pass left its own warning and scene request
    // behind.
    rt.trace().clear();
    start(mode, vehicle, level, false);
    for (auto* c : cars) EXPECT_FALSE(c->activeSelf());
    EXPECT_TRUE(traced("scene.request", {{"scene", "Main Menu"}}));
    EXPECT_EQ(rt.trace().count("warning"), 1u);
    rt.frame(kFrame);
    EXPECT_EQ(rt.sceneName(), "Main Menu");
    EXPECT_FALSE(traced("pref.set", {{"key", "GameOver"}}));
  }
}

TEST_F(LevelController, ALevelTheSceneDoesNotHoldIsRefusedToo) {
  // Level 3 of ten is in range for the store but beyond this scene's two records.
  start(1, 2, 3, false);
  EXPECT_FALSE(car().activeSelf());
  run(3.0);
  EXPECT_EQ(rt.sceneName(), "Main Menu");
  EXPECT_FALSE(traced("pref.set", {{"key", "GameOver"}}));
}

TEST_F(LevelController, ClockLabelSwitchesFromMinutesToSecondsAt60) {
  start();
  // One frame from 60.05 still shows a full minute; three more bring the clock below 60 and change
  // the format.
  hud->mytime = 60.05f;
  rt.frame(kFrame);
  EXPECT_EQ(clock->text, "1:00");
  rt.frame(kFrame);
  rt.frame(kFrame);
  rt.frame(kFrame);
  EXPECT_EQ(clock->text, "59Sec");
}

TEST_F(LevelController, TimeOverOnTheFirstFrameThatBeginsBelowZero) {
  start();
  // The first step of 0.02 takes the clock to -0.01 without ending the level; the end comes in the
  // next frame, which finds it already negative.
  hud->mytime = 0.01f;
  rt.frame(0.02);
  EXPECT_LT(hud->mytime, 0.0f);
  EXPECT_FALSE(traced("pref.set", {{"key", "GameOver"}}));
  rt.frame(0.02);
  EXPECT_EQ(stored(progress::GameOver), "TimeUp");
  EXPECT_EQ(stored(progress::Earning), 0);
  EXPECT_EQ(stored(progress::Time), 0);
  EXPECT_EQ(rt.sceneName(), "Game Over");
}

// Whichever ending comes first in a frame is the run's: a crash as the finish's wait ends is a
// crash, paid nothing, with no completion written over it.
TEST_F(LevelController, ASecondEndingInTheSameFrameChangesNothing) {
  // A total that is not zero shows that the crash neither pays nor resets it.
  progress::set(rt.prefs(), progress::TotalEarning, 500);
  start();
  hud->LevelFailed();
  hud->LevelComplete();
  EXPECT_EQ(stored(progress::GameOver), "Crash");
  EXPECT_EQ(stored(progress::Earning), 0);
  EXPECT_EQ(stored(progress::OutcomePaid), 0);
  EXPECT_EQ(stored(progress::TotalEarning), 500);
  EXPECT_EQ(rt.trace().count("pref.set", {{"key", "GameOver"}}), 1u);
  rt.frame(kFrame);
  EXPECT_EQ(rt.sceneName(), "Game Over");
}

// The countdown runs on in real time under a pause, but the controls wait for the resume; a
// resume before "GO" leaves them to the countdown.
TEST_F(LevelController, CountdownRunsInRealTimeAndTheControlsWaitUnderAPause) {
  start();
  run(0.5);
  EXPECT_EQ(goText->text, "3");
  hud->pauseFunction();
  EXPECT_EQ(rt.timeScale(), 0.0f);
  EXPECT_TRUE(rt.audio().paused());
  EXPECT_TRUE(pauseMenu->activeSelf());
  EXPECT_FALSE(car().get<engine::VehicleController>()->enabled());
  // The level clock follows the time scale, so it must hold this value through the four seconds in
  // which the countdown goes on.
  const float clockAtPause = hud->mytime;
  run(1.0);
  EXPECT_EQ(goText->text, "2");
  run(1.0);
  EXPECT_EQ(goText->text, "1");
  run(1.0);
  EXPECT_EQ(goText->text, "GO");
  run(1.0);
  EXPECT_FALSE(goText->object().activeSelf());
  EXPECT_FALSE(counter->activeSelf());
  EXPECT_FALSE(controls->activeSelf()) << "not under the pause panel";
  EXPECT_FLOAT_EQ(hud->mytime, clockAtPause);

  hud->resumeFunction();
  EXPECT_EQ(rt.timeScale(), 1.0f);
  EXPECT_FALSE(rt.audio().paused());
  EXPECT_FALSE(pauseMenu->activeSelf());
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_TRUE(car().get<engine::VehicleController>()->enabled());
  run(1.0);
  EXPECT_NEAR(hud->mytime, clockAtPause - 1.0f, 0.05f);
  EXPECT_EQ(rt.trace().count("sound", {{"clip", "click"}}), 2u);

  start();
  // Pausing and resuming at 1.5 s must not show the controls early; 2.6 s more makes 4.1 s, by
  // when the countdown has handed them over.
  run(1.5);
  hud->pauseFunction();
  hud->resumeFunction();
  EXPECT_FALSE(controls->activeSelf()) << "before GO";
  run(2.6);
  EXPECT_TRUE(controls->activeSelf());
}

TEST_F(LevelController, ScoreAndResetVehicle) {
  start();
  for (int i = 0; i < 5; ++i) hud->scoreadd();
  EXPECT_EQ(scoreLabel->text, "50");
  rt.frame(kFrame);
  const engine::Vec3 at = car().position();
  // Only the first reset in a frame lifts the car, by 3. The next frame allows another, so the
  // three calls raise it by 6 in all.
  hud->ResetCar1();
  hud->ResetCar1();
  EXPECT_FLOAT_EQ(car().position().y, at.y + 3.0f);
  rt.frame(kFrame);
  hud->ResetCar1();
  EXPECT_FLOAT_EQ(car().position().y, at.y + 6.0f);
  EXPECT_EQ(rt.trace().count("sound", {{"clip", "click"}}), 0u);
}

TEST_F(LevelController, RestartAndMenuWaitTwoSecondsAlsoFromThePause) {
  for (const std::string scene : {"GamePlay", "Main Menu"}) {
    SCOPED_TRACE(scene);
    start();
    rt.trace().clear();
    hud->pauseFunction();
    if (scene == "GamePlay") {
      hud->restart();
    } else {
      hud->Menu();
    }
    EXPECT_EQ(rt.timeScale(), 1.0f);
    EXPECT_TRUE(loading->activeSelf());
    // The checks at 1.9 s and 2.1 s lie on either side of the two-second wait.
    run(1.9);
    EXPECT_FALSE(traced("scene.request", {{"scene", scene}}));
    run(0.2);
    EXPECT_TRUE(traced("scene.request", {{"scene", scene}, {"async", true}}));
  }
  // The trace was cleared early in each pass, so these two calls come from the last one, which
  // leaves for the menu.
  EXPECT_TRUE(traced("ads.call", {{"op", "ShowFacebook_Applovin"}}));
  EXPECT_TRUE(traced("ads.call", {{"op", "HideBanner"}}));
}

TEST_F(LevelController, RestartAsksForTheIronSourceAd) {
  start();
  hud->restart();
  EXPECT_TRUE(traced("ads.call", {{"op", "ShowIron_Applovin"}}));
}

}  // namespace
}  // namespace gameplaytest
