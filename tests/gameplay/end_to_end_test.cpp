#include <gtest/gtest.h>

#include "engine/widgets.hpp"
#include "gameplay/free_mode_game_manager.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/run_recorder.hpp"
#include "gameplay/star_hunt.hpp"
#include "headless_game.hpp"
#include "names/game_names.hpp"
#include "scenes/free_mode_scene.hpp"
#include "scenes/game_over_scene.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/options_ui.hpp"

namespace gameplaytest {
namespace {

namespace progress = game::progress;

TEST(EndToEnd, TheAutopilotFinishesLevelOneAndNextStartsLevelTwo) {
  HeadlessGame game;
  auto& rt = game.rt;
  // Starts with level 1 alone open, so the 2 found after the win comes from this run.
  progress::set(rt.prefs(), progress::UnlockedLevel, 1);
  const LevelResult result = game.play(1, 1, 300.0);
  ASSERT_EQ(result.outcome, "LevelComplete") << "after " << result.simulated << " s";

  const auto& trace = rt.trace();
  // Each search starts from the event the last one found, which proves the order: earning, time,
  // outcome, then the request for the result scene. The result must be stored before that scene is
  // asked for.
  const auto earning = trace.find("pref.set", {{"key", "Earning"}, {"value", 150}});
  ASSERT_TRUE(earning);
  const auto time = trace.find("pref.set", {{"key", "Time"}}, *earning);
  ASSERT_TRUE(time);
  EXPECT_GT(trace.events()[*time].data["value"].get<int>(), 0);
  const auto outcome =
      trace.find("pref.set", {{"key", "GameOver"}, {"value", "LevelComplete"}}, *time);
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(trace.find("scene.request", {{"scene", "Game Over"}}, *outcome));

  // The scene has been requested but not yet entered; one more frame brings it in.
  rt.frame(HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), "Game Over");
  EXPECT_TRUE(rt.find("Canvas/LevelComplete")->activeSelf());
  EXPECT_EQ(progress::get(rt.prefs(), progress::TotalEarning), 150);
  EXPECT_EQ(progress::get(rt.prefs(), progress::UnlockedLevel), 2);
  EXPECT_EQ(progress::get(rt.prefs(), progress::Score), 150);

  ASSERT_TRUE(rt.press(game::scenes::kNextButton));
  // A press that changes scene takes about two seconds to load, so 2.2 leaves a small margin.
  rt.runFor(2.2, HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), "GamePlay");
  ASSERT_TRUE(game::HudCameraScript::instance);
  EXPECT_EQ(game::HudCameraScript::instance->levelpref, 2);
  EXPECT_TRUE(rt.find("Level2")->activeSelf());
}

// Pass the number of events at some moment as the start, and the list holds just the calls made
// after it.
std::vector<std::string> adCalls(const engine::Trace& trace, size_t from = 0) {
  std::vector<std::string> ops;
  for (size_t i = from; i < trace.events().size(); ++i) {
    const auto& e = trace.events()[i];
    if (e.kind == "ads.call") ops.push_back(e.data["op"]);
  }
  return ops;
}

double loadedAt(const engine::Trace& trace, const std::string& scene, size_t from = 0) {
  const auto at = trace.find("scene.loaded", {{"scene", scene}}, from);
  // With no such load the result is -1, which fails the time checks: -1 - 5.5 is -6.5, far from
  // the expected 2.0.
  return at ? trace.events()[*at].time : -1.0;
}

// A new player, no options: the splash, the menus by a script's presses, level 1 on the
// autopilot, and back to the main menu from the result screen and from the pause panel.
TEST(EndToEnd, FromTheSplashThroughTheMenusToALevelAndBackToTheMainMenu) {
  namespace paths = game::scenes;
  // The waits add up to 4 + 0.5 + 0.5 + 0.5 = 5.5 seconds, the moment level 1 is pressed; the load
  // time below is measured from there. The first press at 4 comes after the main menu has loaded
  // at about 3.5.
  auto game = HeadlessGame::launch(
      "wait 4\npress Canvas/MainMenu/Play\nwait 0.5\npress Canvas/Garage/BottomBar/Next\n"
      "wait 0.5\npress Canvas/ModeSelect/LevelMode\nwait 0.5\n"
      "press Canvas/LevelSelection/Page1/Row/Level1\n");
  auto& rt = game->rt;
  const auto& trace = rt.trace();
  // The bound of 10 seconds ends the loop when a press goes wrong, so the test fails at the next
  // line instead of hanging.
  while (rt.sceneName() != "GamePlay" && rt.clock().realtime() < 10.0)
    rt.frame(HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), "GamePlay");
  EXPECT_NEAR(loadedAt(trace, "Main Menu"), 3.5, 0.05);
  EXPECT_NEAR(loadedAt(trace, "GamePlay") - 5.5, 2.0, 0.1)
      << "two seconds after level 1 was pressed";
  EXPECT_EQ(progress::get(rt.prefs(), progress::Vehicle), 1);
  EXPECT_EQ(progress::get(rt.prefs(), progress::ModeSelect), 1);
  EXPECT_EQ(progress::get(rt.prefs(), progress::Level), 1);
  const std::vector<std::string> flow{"ShowBannerIronSource", "ShowAdmob_Vexa", "HideBanner",
                                      "ShowFacebook_Applovin", "ShowBannerAdmob"};
  // Compares the whole list, so an extra, missing or swapped call fails.
  EXPECT_EQ(adCalls(trace), flow);

  const LevelResult result = game->runLevel(300.0);
  ASSERT_EQ(result.outcome, "LevelComplete") << "after " << result.simulated << " s";
  rt.frame(HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), "Game Over");
  // Marks the end of the trace so far, to leave out the calls already checked.
  size_t mark = trace.events().size();
  ASSERT_TRUE(rt.press(paths::kResultMenuButton));
  rt.runFor(2.2, HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), game::scene_names::MainMenu);
  EXPECT_TRUE(rt.find(paths::kPlayButton)->activeInHierarchy());
  EXPECT_EQ(adCalls(trace, mark), (std::vector<std::string>{"HideBanner", "ShowFacebook_Applovin",
                                                            "ShowBannerIronSource"}));

  // Level 2 is open now; from its pause panel, the main menu again.
  for (const std::string& path :
       {std::string(paths::kPlayButton), std::string(paths::kGarageNextButton),
        std::string(paths::kLevelModeButton), paths::levelButtonPath(2)}) {
    ASSERT_TRUE(rt.press(path)) << path;
    // Gives each press a frame to take effect before the next button is pressed.
    rt.frame(HeadlessGame::kStep);
  }
  rt.runFor(2.2, HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), "GamePlay");
  rt.runFor(4.5, HeadlessGame::kStep);
  mark = trace.events().size();
  ASSERT_TRUE(rt.press(paths::kPauseButton));
  ASSERT_TRUE(rt.press(paths::kMenuButton));
  rt.runFor(2.2, HeadlessGame::kStep);
  EXPECT_EQ(rt.sceneName(), game::scene_names::MainMenu);
  // Pausing sets the time scale to 0, so leaving by the pause panel must put it back to 1.
  EXPECT_EQ(rt.timeScale(), 1.0f);
  EXPECT_EQ(adCalls(trace, mark), (std::vector<std::string>{"HideBanner", "ShowFacebook_Applovin",
                                                            "ShowBannerIronSource"}));
}

// The arena from the menus with the second vehicle: its star hunt pays a level's 150; a skip
// straight after a completed level pays nothing. The stars are collected by putting the
// vehicle in each star's trigger on the real physics; the autopilot drives the level.
TEST(EndToEnd, TheArenaFromTheMenusPaysForItsStarsAndNothingForASkip) {
  namespace paths = game::scenes;
  auto game = HeadlessGame::launch(
      "wait 4\npress Canvas/MainMenu/Play\nwait 0.5\npress Canvas/Garage/Arrows/Right\n"
      "wait 0.5\npress Canvas/Garage/BottomBar/Next\nwait 0.5\npress Canvas/ModeSelect/Arena\n");
  auto& rt = game->rt;
  const auto& trace = rt.trace();
  // Set before any frame runs here, so the second vehicle is open when the script presses Next in
  // the garage. The array counts from 0, while the stored choice counts from 1: entry 1 is vehicle
  // 2.
  progress::set(rt.prefs(), progress::VehicleUnlocked[1], 1);
  while (rt.sceneName() != "FreeMode" && rt.clock().realtime() < 10.0)
    rt.frame(HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), "FreeMode");
  EXPECT_NEAR(loadedAt(trace, "FreeMode") - 5.5, 2.0, 0.1) << "two seconds after Arena";
  EXPECT_EQ(progress::get(rt.prefs(), progress::Vehicle), 2);
  rt.frame(HeadlessGame::kStep);
  ASSERT_TRUE(game::FreeModeGameManager::instance);
  EXPECT_EQ(game::FreeModeGameManager::instance->target.get(), rt.find("Car2"));
  EXPECT_TRUE(rt.find("Car2")->activeSelf());

  auto& hunt = *rt.find(paths::kArenaStars)->get<game::StarHunt>();
  for (const auto& star : hunt.stars) {
    rt.find("Car2")->setPosition(star->position() + engine::Vec3(0.0f, 1.2f, 0.0f));
    // Lets physics run for a moment at each star, so the trigger can notice the vehicle before it
    // is moved on.
    rt.runFor(0.05, HeadlessGame::kStep);
  }
  ASSERT_EQ(rt.sceneName(), "Game Over");
  EXPECT_TRUE(rt.find("Canvas/LevelComplete")->activeSelf());
  EXPECT_EQ(progress::get(rt.prefs(), progress::TotalEarning), 150);
  EXPECT_GT(progress::get(rt.prefs(), progress::Time), 0);

  // The rating dialogs come up on their own schedules (the result screen reads "Level" as for
  // a level, 0 here); the player answers later.
  const auto pressAll = [&](const std::vector<std::string>& path) {
    for (const std::string& p : path) {
      const engine::SceneObject* rating = rt.find("Canvas/RateDialog");
      if (rating && rating->activeInHierarchy()) {
        ASSERT_TRUE(rt.press("Canvas/RateDialog/Later"));
      }
      ASSERT_TRUE(rt.press(p)) << p;
      rt.frame(HeadlessGame::kStep);
    }
    rt.runFor(2.2, HeadlessGame::kStep);
  };
  // A level on the autopilot, completed and paid...
  pressAll({paths::kResultMenuButton});
  ASSERT_EQ(rt.sceneName(), game::scene_names::MainMenu);
  pressAll({paths::kPlayButton, paths::kGarageRightButton, paths::kGarageNextButton,
            paths::kLevelModeButton, paths::levelButtonPath(1)});
  ASSERT_EQ(game->runLevel(300.0).outcome, "LevelComplete");
  rt.frame(HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), "Game Over");
  // 150 from the stars and 150 from the level.
  EXPECT_EQ(progress::get(rt.prefs(), progress::TotalEarning), 300);

  // ...then the arena skipped: the result screen shows no outcome and pays nothing again.
  pressAll({paths::kResultMenuButton});
  pressAll({paths::kPlayButton, paths::kGarageRightButton, paths::kGarageNextButton,
            paths::kArenaButton});
  ASSERT_EQ(rt.sceneName(), "FreeMode");
  rt.frame(HeadlessGame::kStep);
  ASSERT_TRUE(rt.press(paths::kArenaSkipButton));
  ASSERT_TRUE(rt.press(paths::kArenaSkipYesButton));
  rt.runFor(0.5, HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), "Game Over");
  EXPECT_EQ(progress::get(rt.prefs(), progress::GameOver), "LevelSkipped");
  // A total of 450 would mean that the level's 150 had been paid a second time.
  EXPECT_EQ(progress::get(rt.prefs(), progress::TotalEarning), 300);
  for (const char* panel : {"Canvas/LevelComplete", "Canvas/TimeUp", "Canvas/Crash"})
    EXPECT_FALSE(rt.find(panel)->activeSelf()) << panel;
}

// A stored choice that names no level falls back to the real main menu.
// Level 7 has water under its bridges and lava along its first stretch. Either takes the
// controls at once, and for a moment the vehicle sinks with spray or smoke over it before the
// level ends as a crash.
TEST(EndToEnd, WaterAndLavaSinkTheVehicleBeforeTheCrash) {
  struct Case {
    const char* name;
    engine::Vec3 drop;  // above the middle of the zone
    const char* effect;
  };
  const Case cases[] = {{"water", {12.0f, 2.5f, 364.8f}, "Spray"},
                        {"lava", {25.4f, 2.5f, 112.6f}, "Smoke"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessGame game({}, false);
    auto& rt = game.rt;
    ASSERT_EQ(game::applyLaunchChoice(rt.prefs(), 7, 1, 1), "");
    progress::set(rt.prefs(), progress::GameOver, std::string("none yet"));
    rt.startScene("GamePlay");
    rt.runFor(4.5, HeadlessGame::kStep);
    const engine::Ref<engine::SceneObject> car = game::HudCameraScript::instance->target;
    car->setPosition(c.drop);
    double touched = -1.0;
    float lowest = c.drop.y;
    while (rt.clock().time() < 20.0) {
      rt.frame(HeadlessGame::kStep);
      if (rt.sceneName() != "GamePlay") break;
      if (touched < 0.0 && !rt.find("HUD/Controls")->activeInHierarchy()) {
        touched = rt.clock().time();
        EXPECT_EQ(progress::get(rt.prefs(), progress::GameOver), "none yet") << "not yet ended";
        EXPECT_TRUE(car->find(c.effect)->activeInHierarchy());
      }
      if (touched >= 0.0) lowest = std::min(lowest, car->position().y);
    }
    ASSERT_GT(touched, 0.0);
    EXPECT_EQ(progress::get(rt.prefs(), progress::GameOver), progress::kCrash);
    EXPECT_NEAR(rt.clock().time() - touched, 1.5, 0.1) << "a moment to see it go under";
    EXPECT_LT(lowest, 0.0f) << "it sank";
  }
}

// Coasting is no way to a medal: the Hauler given six seconds of throttle on level 1 rolls to a
// stop well short of the finish, let alone within the gold time.
TEST(EndToEnd, SixSecondsOfThrottleDoNotCarryTheHaulerToGold) {
  HeadlessGame game({}, false);
  auto& rt = game.rt;
  ASSERT_EQ(game::applyLaunchChoice(rt.prefs(), 1, 2, 1), "");
  rt.startScene("GamePlay");
  rt.runFor(4.1, HeadlessGame::kStep);
  ASSERT_TRUE(rt.find("HUD/Controls")->activeInHierarchy());
  const auto& level = *game::HudCameraScript::instance;
  const float gold = level.currentLevel()->medals.gold;
  ASSERT_GT(gold, 0.0f);
  rt.input().setKey(engine::Key::Up, true);
  rt.runFor(6.0, HeadlessGame::kStep);
  rt.input().setKey(engine::Key::Up, false);
  rt.runFor(gold - 6.0 + 1.0, HeadlessGame::kStep);
  EXPECT_EQ(game::RunRecorder::instance->run().steps, 0u) << "it reached the finish";
  const auto& controller = *level.target->get<engine::VehicleController>();
  EXPECT_LT(std::abs(controller.speed()), 0.5f) << "still rolling";
}

// A stored choice that names no level falls back to the real main menu.
TEST(EndToEnd, ABadStoredChoiceLandsInTheMainMenu) {
  HeadlessGame game;
  auto& rt = game.rt;
  progress::set(rt.prefs(), progress::ModeSelect, 1);
  progress::set(rt.prefs(), progress::Vehicle, 1);
  // The content has ten levels, so 42 names none, while mode and vehicle are good choices.
  progress::set(rt.prefs(), progress::Level, 42);
  rt.startScene("GamePlay");
  // Two frames are enough here; the fallback does not take the two seconds a menu press needs.
  rt.frame(HeadlessGame::kStep);
  rt.frame(HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), game::scene_names::MainMenu);
  EXPECT_TRUE(rt.find(game::scenes::kPlayButton)->activeInHierarchy());
}

// P or Escape pauses and the same again resumes; R lifts the vehicle: the HUD's own controls.
TEST(EndToEnd, PauseBackAndResetKeysPressTheHudControls) {
  namespace paths = game::scenes;
  HeadlessGame game;
  auto& rt = game.rt;
  ASSERT_TRUE(game::applyLaunchChoice(rt.prefs(), 1, 1, 1).empty());
  rt.startScene("GamePlay");
  rt.runFor(1.0, HeadlessGame::kStep);
  game.tap(engine::Key::Submit);
  EXPECT_FALSE(rt.find("HUD/Pause")->activeSelf()) << "Enter at the countdown is no pause";
  rt.runFor(3.5, HeadlessGame::kStep);
  game.tap(engine::Key::Pause);
  EXPECT_TRUE(rt.find("HUD/Pause")->activeSelf());
  EXPECT_EQ(rt.timeScale(), 0.0f);
  game.tap(engine::Key::Back);
  EXPECT_FALSE(rt.find("HUD/Pause")->activeSelf());
  EXPECT_EQ(rt.timeScale(), 1.0f);
  game.tap(engine::Key::Back);
  EXPECT_TRUE(rt.find("HUD/Pause")->activeSelf());
  game.tap(engine::Key::Pause);
  EXPECT_FALSE(rt.find("HUD/Pause")->activeSelf());
  game.tap(engine::Key::Reset);
  EXPECT_TRUE(rt.trace().find("ui.press", {{"path", paths::kResetButton}}));
}

// A pause made during the start countdown: the countdown ends under it, and the driving
// controls come up only with the resume.
TEST(EndToEnd, APauseInTheCountdownKeepsTheControlsAwayUntilTheResume) {
  HeadlessGame game({}, false);
  auto& rt = game.rt;
  ASSERT_TRUE(game::applyLaunchChoice(rt.prefs(), 1, 1, 1).empty());
  rt.startScene("GamePlay");
  rt.runFor(1.5, HeadlessGame::kStep);
  game.tap(engine::Key::Pause);
  ASSERT_TRUE(rt.find("HUD/Pause")->activeSelf());
  rt.runFor(3.0, HeadlessGame::kStep);
  EXPECT_FALSE(rt.find("HUD/Counter")->activeSelf()) << "the countdown is over";
  EXPECT_FALSE(rt.find("HUD/Controls")->activeSelf());
  game.tap(engine::Key::Pause);
  EXPECT_TRUE(rt.find("HUD/Controls")->activeInHierarchy());
}

// The options cover a paused level and hand back to the pause panel; the level stays paused
// throughout, and the engine's hum follows its volume while it plays on.
TEST(EndToEnd, OptionsOverAPausedLevelKeepItPaused) {
  namespace paths = game::scenes;
  HeadlessGame game;
  auto& rt = game.rt;
  // Put in before the scene starts, so the engine's hum is recorded from its first sound.
  rt.audio().setBackend(std::make_unique<engine::RecordingAudioBackend>());
  ASSERT_TRUE(game::applyLaunchChoice(rt.prefs(), 1, 1, 1).empty());
  rt.startScene("GamePlay");
  rt.runFor(4.5, HeadlessGame::kStep);
  const std::string panel = paths::kHudOptionsPanel;
  ASSERT_TRUE(rt.press(paths::kPauseButton));
  ASSERT_TRUE(rt.press(paths::kPauseOptionsButton));
  rt.frame(HeadlessGame::kStep);
  EXPECT_TRUE(rt.find(panel)->activeInHierarchy());
  EXPECT_FALSE(rt.find("HUD/Pause")->activeSelf());
  EXPECT_EQ(rt.timeScale(), 0.0f);
  EXPECT_FALSE(rt.press(paths::kPauseButton)) << "the panel takes every press";
  // Ten steps down bring the engine group to 0, which the voices below must show.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(rt.press(panel + paths::kOptionsEngineDown));
  ASSERT_TRUE(rt.press(panel + paths::kOptionsBack));
  rt.frame(HeadlessGame::kStep);
  EXPECT_TRUE(rt.find("HUD/Pause")->activeSelf());
  // Closing the options returns to the pause panel and must not set time going; Resume does that.
  EXPECT_EQ(rt.timeScale(), 0.0f);
  ASSERT_TRUE(rt.press(paths::kResumeButton));
  rt.runFor(0.5, HeadlessGame::kStep);
  // The cast holds because this test installed that backend itself.
  const auto& rec = static_cast<engine::RecordingAudioBackend&>(rt.audio().backend());
  int hums = 0;
  for (const auto& v : rec.voices()) {
    if (v.clip != "engine" || !v.loop || v.stopped) continue;
    ++hums;
    EXPECT_EQ(v.volume, 0.0f) << "the engine group is at 0";
  }
  // Without a live hum the loop would check nothing and still pass.
  EXPECT_GE(hums, 1);
}

}  // namespace
}  // namespace gameplaytest
