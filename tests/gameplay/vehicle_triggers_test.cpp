/*
 * Drives the car into tagged props and checks what each contact does to score, clock, scene
 * objects and stored outcome. Each test starts a level through the fixture, sends contacts with
 * enter and lets game time pass with run. Outcomes are read back from the preferences, and the
 * trace shows how often and in what order they were written. Several tests place a second event
 * inside the wait after the finish, where the outcome is still open.
 */
#include "fixture.hpp"
#include "gameplay/next_target.hpp"

namespace gameplaytest {
namespace {

using VehicleTriggers = LevelScene;

// The body is kinematic, so the prop does not fall or get pushed by physics; a later test relies
// on a hit being what changes that.
SceneObject& tagged(engine::Runtime& rt, const std::string& name, const std::string& tag) {
  SceneObject& o = rt.createObject(name);
  o.setTag(tag);
  o.add<engine::Rigidbody>().setKinematic(true);
  return o;
}

TEST_F(VehicleTriggers, GatesBallsCoinsAndBoxesScoreTenFinishFailAndBalloonsNothing) {
  const std::pair<const char*, int> cases[] = {{"CheckPoint", 10}, {"ball", 10},  {"coin", 10},
                                               {"breakbox", 10},   {"ballon", 0}, {"Untagged", 0},
                                               {"checkpoint", 0}};
  for (const auto& [tag, points] : cases) {
    SCOPED_TRACE(tag);
    // Restarts the level for each tag, so every score counts from zero. Tags are case-sensitive:
    // "checkpoint" earns nothing.
    start();
    enter(tagged(rt, "Prop", tag));
    EXPECT_EQ(hud->score(), points);
  }
  start();
  enter(tagged(rt, "Finish", "Finish"));
  EXPECT_EQ(hud->score(), 0);
}

TEST_F(VehicleTriggers, ThreeGatesGiveNinetySecondsAndShowTheEndPoint) {
  start();
  const Course& c = courses[0];
  const float before = hud->mytime;
  enter(*c.gates[0]);
  EXPECT_FALSE(c.gates[0]->activeSelf());
  EXPECT_TRUE(c.gates[1]->activeSelf());
  EXPECT_FALSE(c.gates[2]->activeSelf());
  enter(*c.gates[1]);
  EXPECT_TRUE(c.gates[2]->activeSelf());
  EXPECT_FALSE(c.endPoint->activeSelf());
  enter(*c.gates[2]);
  EXPECT_TRUE(c.endPoint->activeSelf());
  // Each gate adds 30 s. No frame runs between the contacts, so the clock has not ticked and the
  // sum is exact.
  EXPECT_FLOAT_EQ(hud->mytime, before + 90.0f);
  EXPECT_EQ(hud->score(), 30);
  EXPECT_EQ(car().get<game::checkp>()->gatesPassed(), 3);
  EXPECT_EQ(rt.trace().count("log", {{"text", "is triggerd"}}), 3u);
  EXPECT_EQ(rt.trace().count("sound", {{"clip", "chime"}}), 3u);
  // A gate beyond the record's list adds time but reveals nothing and does not fail.
  SceneObject& extra = tagged(rt, "Extra", "CheckPoint");
  enter(extra);
  EXPECT_FLOAT_EQ(hud->mytime, before + 120.0f);
}

TEST_F(VehicleTriggers, CompletionSevenSecondsAfterTheFinish) {
  start();
  run(5.0);
  enter(*courses[0].finish);
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_TRUE(endEffect->activeSelf());
  run(1.05);
  EXPECT_FALSE(car().get<engine::VehicleController>()->enabled());
  EXPECT_TRUE(car().get<engine::Rigidbody>()->isKinematic());
  EXPECT_TRUE(car().child(0).activeSelf());
  EXPECT_FALSE(mainCamera->activeSelf());
  run(5.85);
  // 1.05 + 5.85 = 6.9 s after the finish, nothing is decided; the next 0.15 s passes the
  // seven-second mark.
  EXPECT_FALSE(traced("pref.set", {{"key", "GameOver"}}));
  run(0.15);
  const size_t earning = eventIndex("pref.set", {{"key", "Earning"}, {"value", 150}});
  const size_t time = eventIndex("pref.set", {{"key", "Time"}});
  const size_t outcome = eventIndex("pref.set", {{"key", "GameOver"}, {"value", "LevelComplete"}});
  const size_t request = eventIndex("scene.request", {{"scene", "Game Over"}});
  // The results must be stored before the next scene is requested, and the outcome comes last of
  // them.
  EXPECT_LT(earning, time);
  EXPECT_LT(time, outcome);
  EXPECT_LT(outcome, request);
  // The clock ran through the wait: 100 - 12 s.
  EXPECT_EQ(stored(progress::Time), 87);
  EXPECT_EQ(rt.sceneName(), "Game Over");
}

TEST_F(VehicleTriggers, TheClockRunningOutDuringTheFinishWaitIsATimeOver) {
  start();
  // Less than the seven-second wait, so the clock reaches zero first and that outcome stands.
  hud->mytime = 3.0f;
  enter(*courses[0].finish);
  run(8.0);
  EXPECT_EQ(stored(progress::GameOver), "TimeUp");
  EXPECT_FALSE(traced("pref.set", {{"key", "GameOver"}, {"value", "LevelComplete"}}));
}

TEST_F(VehicleTriggers, AFailZoneDuringTheFinishWaitIsACrashAtOnce) {
  start();
  enter(*courses[0].finish);
  run(0.5);
  enter(tagged(rt, "Water", "Fail"));
  EXPECT_EQ(stored(progress::GameOver), "Crash");
  EXPECT_EQ(stored(progress::Earning), 0);
  EXPECT_TRUE(hud->gameOver);
  rt.frame(kFrame);
  EXPECT_EQ(rt.sceneName(), "Game Over");
  EXPECT_FALSE(traced("pref.set", {{"value", "LevelComplete"}}));
}

TEST_F(VehicleTriggers, RepeatedFinishesCompleteOnce) {
  start();
  enter(*courses[0].finish);
  run(0.5);
  enter(*courses[0].finish);
  // Long enough for a second wait, begun 0.5 s after the first, to have ended at 7.5 s and shown
  // itself.
  run(9.0);
  EXPECT_EQ(rt.trace().count("pref.set", {{"key", "GameOver"}}), 1u);
  EXPECT_EQ(rt.trace().count("scene.loaded", {{"scene", "Game Over"}}), 1u);
}

TEST_F(VehicleTriggers, ALaterBallOrBoxHitReplacesTheEarlierOne) {
  start();
  SceneObject& ball1 = tagged(rt, "Ball1", "ball");
  SceneObject& ball2 = tagged(rt, "Ball2", "ball");
  SceneObject& box1 = tagged(rt, "Box1", "breakbox");
  SceneObject& box2 = tagged(rt, "Box2", "breakbox");
  // The balls may be destroyed during the test, and a plain C++ reference would then dangle; a Ref
  // can be tested for that.
  Ref<SceneObject> b1(ball1), b2(ball2);
  enter(ball1);
  enter(box1);
  EXPECT_FALSE(ball1.get<engine::Rigidbody>()->isKinematic());
  EXPECT_TRUE(coinEffect != nullptr);
  run(1.0);
  enter(ball2);
  enter(box2);
  // By now 4.1 s have passed since the first hits and 3.1 s since the second. Ball2 is gone but
  // Ball1 remains, because the later hit took over the one pending removal.
  run(3.1);
  EXPECT_TRUE(b1);
  EXPECT_FALSE(b2);
  EXPECT_FALSE(b1->get<engine::Rigidbody>()->isKinematic());
  run(1.0);
  EXPECT_TRUE(box1.activeSelf());
  EXPECT_FALSE(box2.activeSelf());
  EXPECT_EQ(rt.trace().count("sound", {{"clip", "thud"}}), 4u);
}

TEST_F(VehicleTriggers, CoinsHideAtOnceAndTheEffectGoesAfterThreeQuarters) {
  start();
  SceneObject& coin = tagged(rt, "Coin", "coin");
  enter(coin);
  EXPECT_FALSE(coin.activeSelf());
  EXPECT_TRUE(coinEffect->activeSelf());
  run(0.7);
  EXPECT_TRUE(coinEffect->activeSelf());
  run(0.1);
  EXPECT_FALSE(coinEffect->activeSelf());
}

TEST_F(VehicleTriggers, BalloonGatesShowTheirBalloonByName) {
  start();
  const std::pair<const char*, int> cases[] = {
      {"c1b1", 0}, {"c3b3", 2}, {"c5b5", 4}, {"c6b6", -1}, {"C2B2", -1}};
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(name);
    for (auto* b : balloons) b->setActive(false);
    enter(tagged(rt, name, "ballon"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(balloons[i]->activeSelf(), i == shown);
  }
}

TEST_F(VehicleTriggers, AGameOverZoneCrashesWithTheControlsStillShown) {
  start();
  run(4.5);
  ASSERT_TRUE(controls->activeSelf());
  enter(tagged(rt, "Cliff", "GameOver"));
  EXPECT_EQ(stored(progress::GameOver), "Crash");
  EXPECT_EQ(stored(progress::Earning), 0);
  EXPECT_EQ(stored(progress::Time), 0);
  EXPECT_TRUE(controls->activeSelf());
  // Unlike a "Fail" zone, this one leaves the flag unset, though both store a crash.
  EXPECT_FALSE(hud->gameOver);
  EXPECT_TRUE(traced("log", {{"text", "okie"}}));
  rt.frame(kFrame);
  EXPECT_EQ(rt.sceneName(), "Game Over");
}

TEST_F(VehicleTriggers, NextTargetsHideThemselvesAndCountAnyEntrant) {
  start();
  progress::set(rt.prefs(), progress::NextTarget, 4);
  SceneObject& trigger = rt.createObject("NextTarget");
  trigger.add<game::NextPosition>();
  SceneObject& stray = rt.createObject("Ball");
  trigger.sendTriggerEnter(stray);
  EXPECT_FALSE(trigger.activeSelf());
  EXPECT_EQ(stored(progress::NextTarget), 5);
  EXPECT_TRUE(traced("log", {{"text", "Trigger Entered"}}));
  // Hidden, it hears nothing until something shows it again.
  trigger.sendTriggerEnter(car());
  EXPECT_EQ(stored(progress::NextTarget), 5);
  trigger.setActive(true);
  trigger.sendTriggerEnter(car());
  EXPECT_EQ(stored(progress::NextTarget), 6);
}

TEST_F(VehicleTriggers, StartingClearsACarriedPause) {
  // The pause is set before the level starts, as if left over from an earlier scene.
  rt.setTimeScale(0.0f);
  rt.audio().setPaused(true);
  start();
  rt.frame(kFrame);
  EXPECT_EQ(rt.timeScale(), 1.0f);
  EXPECT_FALSE(rt.audio().paused());
  EXPECT_FALSE(car().get<engine::Rigidbody>()->isKinematic());
}

}  // namespace
}  // namespace gameplaytest
