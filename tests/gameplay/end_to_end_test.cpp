#include <gtest/gtest.h>

#include "engine/widgets.hpp"
#include "gameplay/level_controller.hpp"
#include "headless_game.hpp"
#include "scenes/game_over_scene.hpp"

namespace gameplaytest {
namespace {

namespace progress = game::progress;

TEST(EndToEnd, TheAutopilotFinishesLevelOneAndNextStartsLevelTwo) {
  HeadlessGame game;
  auto& rt = game.rt;
  progress::set(rt.prefs(), progress::UnlockedLevel, 1);
  const LevelResult result = game.play(1, 1, 300.0);
  ASSERT_EQ(result.outcome, "LevelComplete") << "after " << result.simulated << " s";

  const auto& trace = rt.trace();
  const auto earning = trace.find("pref.set", {{"key", "Earning"}, {"value", 150}});
  ASSERT_TRUE(earning);
  const auto time = trace.find("pref.set", {{"key", "Time"}}, *earning);
  ASSERT_TRUE(time);
  EXPECT_GT(trace.events()[*time].data["value"].get<int>(), 0);
  const auto outcome =
      trace.find("pref.set", {{"key", "GameOver"}, {"value", "LevelComplete"}}, *time);
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(trace.find("scene.request", {{"scene", "Game Over"}}, *outcome));

  rt.frame(HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), "Game Over");
  EXPECT_TRUE(rt.find("Canvas/LevelComplete")->activeSelf());
  EXPECT_EQ(progress::get(rt.prefs(), progress::TotalEarning), 150);
  EXPECT_EQ(progress::get(rt.prefs(), progress::UnlockedLevel), 2);
  EXPECT_EQ(progress::get(rt.prefs(), progress::Score), 150);

  ASSERT_TRUE(rt.press(game::scenes::kNextButton));
  rt.runFor(2.2, HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), "GamePlay");
  ASSERT_TRUE(game::HudCameraScript::instance);
  EXPECT_EQ(game::HudCameraScript::instance->levelpref, 2);
  EXPECT_TRUE(rt.find("Level2")->activeSelf());
}

}  // namespace
}  // namespace gameplaytest
