#include "gameplay/level_ending.hpp"

#include <algorithm>

#include "content/player_courses.hpp"
#include "gameplay/record_book.hpp"
#include "gameplay/test_drive.hpp"
#include "names/game_names.hpp"
#include "services/achievements_leaderboard.hpp"

namespace game {

namespace {

// The levels that have an achievement, with its index in the game services' list.
constexpr int32_t kLevelAchievements[][2] = {{1, 0}, {5, 1}};

const content::ChosenCourse* chosenCourse(engine::Runtime& rt) {
  const auto* courses = rt.system<content::PlayerCourses>();
  return courses && courses->chosen() ? &*courses->chosen() : nullptr;
}

progress::RunKind kindOfRunningScene(engine::Runtime& rt) {
  if (rt.sceneName() == scene_names::FreeMode) return progress::RunKind::Arena;
  if (chosenCourse(rt)) return progress::RunKind::PlayerCourse;
  return progress::get(rt.prefs(), progress::ModeSelect) == 2 ? progress::RunKind::FreeMode
                                                              : progress::RunKind::LevelMode;
}

// Part of a completed level in level mode: the score, the level's achievement, the unlock.
void settleCompletion(engine::Runtime& rt, int32_t level) {
  auto& prefs = rt.prefs();
  auto* board = AchievementsLeaderboard::Instance.get();
  if (board) board->SubmitLeaderboard(0);
  for (const auto& [number, achievement] : kLevelAchievements) {
    if (board && level == number) board->SubmitAchievement(achievement);
  }
  const int32_t unlocked = std::max(1, progress::get(prefs, progress::UnlockedLevel));
  if (unlocked == level)
    progress::set(prefs, progress::UnlockedLevel, progress::saturatingAdd(unlocked, 1));
}

}  // namespace

EndedRun endedRun(const engine::PreferenceStore& prefs) {
  EndedRun run;
  run.kind = progress::runKindNamed(progress::get(prefs, progress::EndedRun));
  run.level = prefs.has(progress::EndedLevel.name) ? progress::get(prefs, progress::EndedLevel)
                                                   : progress::get(prefs, progress::Level);
  return run;
}

void endLevel(engine::Runtime& rt, std::string_view outcome, int32_t earning, int32_t time) {
  // The first ending of a run is the one: a second in the same frame (the clock running out as
  // the finish's wait ends) would settle the first as a stale ending and write over it.
  if (rt.pendingScene() == scene_names::GameOver) return;
  // A course tried out from the editor goes back to it: no outcome, record or payout.
  if (TestDrive* drive = TestDrive::instance.get()) {
    drive->ended(outcome);
    return;
  }
  auto& prefs = rt.prefs();
  const progress::RunKind kind = kindOfRunningScene(rt);
  // A course of the player's own pays nothing: anyone can make one that ends at its start.
  if (kind == progress::RunKind::PlayerCourse) earning = 0;
  int32_t level = progress::get(prefs, progress::Level);
  if (kind == progress::RunKind::Arena) level = 0;
  if (kind == progress::RunKind::PlayerCourse)
    level = playerCourseLevel(playerCourseDataHash(chosenCourse(rt)->course));
  prefs.batch([&] {
    settleEnding(rt);
    progress::set(prefs, progress::Earning, earning);
    progress::set(prefs, progress::Time, time);
    progress::set(prefs, progress::GameOver, outcome);
    progress::set(prefs, progress::EndedRun, progress::runKindName(kind));
    progress::set(prefs, progress::EndedLevel, level);
    progress::set(prefs, progress::OutcomePaid, 0);
  });
  rt.loadScene(scene_names::GameOver);
}

Settlement settleEnding(engine::Runtime& rt) {
  auto& prefs = rt.prefs();
  Settlement s;
  const int32_t stored = progress::get(prefs, progress::Earning);
  s.earned = std::clamp(stored, 0, progress::kLevelPays);
  s.total = progress::get(prefs, progress::TotalEarning);
  if (progress::get(prefs, progress::OutcomePaid) != 0) return s;
  if (stored != s.earned) {
    rt.log().warn("save: \"Earning\" holds " + std::to_string(stored) + ", outside 0 to " +
                  std::to_string(progress::kLevelPays) + "; the ending pays " +
                  std::to_string(s.earned));
  }
  const EndedRun run = endedRun(prefs);
  const bool completed = progress::get(prefs, progress::GameOver) == progress::kLevelComplete;
  prefs.batch([&] {
    s.total = progress::add(prefs, progress::TotalEarning, s.earned);
    if (completed && run.kind == progress::RunKind::LevelMode) settleCompletion(rt, run.level);
    progress::set(prefs, progress::OutcomePaid, 1);
  });
  s.now = true;
  return s;
}

}  // namespace game
