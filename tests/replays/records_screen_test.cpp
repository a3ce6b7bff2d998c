// The records screen and the ghosts of others, as a player reaches them: from the main menu,
// on a save with runs the autopilot really drove. A row with a time offers Watch, Race and
// Delete, one without says how to get one; Delete asks first and keeps the run aside; a replay
// file from anyone races on its own course, and one from another version is refused with the
// reason; the result screen's Watch comes back to a result that pays nothing twice.
#include "replays/records_screen.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../platform/temp_dir.hpp"
#include "content/content_error.hpp"
#include "engine/store/database.hpp"
#include "gameplay/replay_hand_over.hpp"
#include "headless_game.hpp"
#include "replays/replay_viewer.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/options_ui.hpp"
#include "scenes/records_scene.hpp"
#include "scenes/replay_viewer_scene.hpp"

namespace {

namespace fs = std::filesystem;
namespace paths = game::scenes;
namespace progress = game::progress;
using gameplaytest::HeadlessGame;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A save with the autopilot's best runs of levels 1 and 2 in the first vehicle, driven once
// for the suite (and removed after it) and copied for each test.
const fs::path& drivenSave() {
  struct Driven {
    fs::path dir = fs::temp_directory_path() / ("gatecrash-records-" + std::to_string(::getpid()));
    Driven() {
      fs::remove_all(dir);
      HeadlessGame game;
      game.keepRecords(dir);
      for (int level : {1, 2}) EXPECT_EQ(game.play(level, 1).outcome, progress::kLevelComplete);
    }
    ~Driven() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  };
  static const Driven driven;
  return driven.dir;
}

class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(drivenSave(), dir.path(), fs::copy_options::recursive);
    game.keepRecords(dir.path());
    // Level 3 is the next to open; the second vehicle is not unlocked.
    progress::set(rt.prefs(), progress::UnlockedLevel, 3);
    rt.startScene(game::scene_names::MainMenu);
    frames(2);
    press(paths::kRecordsButton);
    frames(2);
    ASSERT_EQ(rt.sceneName(), game::scene_names::Records);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(HeadlessGame::kStep);
  }
  void press(const std::string& path) { ASSERT_TRUE(rt.press(path)) << path; }
  std::string text(const std::string& path) {
    const engine::SceneObject* o = rt.find(path);
    return o && o->activeInHierarchy() ? o->get<engine::Label>()->text : "(hidden)";
  }
  bool shown(const std::string& path) {
    const engine::SceneObject* o = rt.find(path);
    return o && o->activeInHierarchy();
  }
  void untilScene(const char* scene) {
    for (int i = 0; i < 600 && rt.sceneName() != scene; ++i) frames(1);
    ASSERT_EQ(rt.sceneName(), scene);
  }
  game::RecordBook& book() { return *rt.system<game::RecordBook>(); }
  fs::path replayOfLevel(int level) { return book().replayPath(level, 1); }

  platform::testing::TempDir dir;
  HeadlessGame game{{}, false};
  engine::Runtime& rt = game.rt;
};

TEST_F(Records, EachVehiclesBestWithItsMedalAndGatesAndEmptyRowsSayHowToGetATime) {
  const auto best = book().best(1, 1, game::courseDataHash(1));
  ASSERT_TRUE(best);
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", best->seconds());
  EXPECT_EQ(text(paths::recordsRowPath(0, "Time")), time);
  const auto medals =
      game::content::loadLevel(game::content::contentDirectory() + "/levels/level01.json").medals;
  EXPECT_EQ(text(paths::recordsRowPath(0, "Medal")),
            game::medalName(game::medalFor(best->seconds(), medals)));
  EXPECT_EQ(text(paths::recordsRowPath(0, "Splits")).rfind("Gates  ", 0), 0u);
  for (const char* button : {"Watch", "Race", "Delete"})
    EXPECT_TRUE(shown(paths::recordsRowPath(0, button))) << button;
  EXPECT_EQ(text(paths::recordsRowPath(1, "Note")),
            "No time yet: unlock it in the garage, then finish Level 1 in Level Mode with it.");
  EXPECT_FALSE(shown(paths::recordsRowPath(1, "Watch")));

  press(paths::recordsCoursePath(2));
  EXPECT_EQ(text(paths::recordsRowPath(0, "Note")),
            "No time yet: finish Level 3 in Level Mode with it.");
  press(paths::recordsCoursePath(3));
  EXPECT_EQ(text(paths::recordsRowPath(0, "Note")),
            "Locked: finish the course before it to open this one.");
  press(paths::kRecordsBack);
  frames(1);
  EXPECT_EQ(rt.sceneName(), game::scene_names::MainMenu);
}

// Watch plays the kept replay in the viewer, which comes back to the course it left.
TEST_F(Records, WatchPlaysTheKeptRunAndBackReturnsToItsCourse) {
  press(paths::recordsCoursePath(1));
  press(paths::recordsRowPath(0, "Watch"));
  frames(2);
  ASSERT_EQ(rt.sceneName(), game::scene_names::Replay);
  auto* viewer = rt.findObjectOfType<game::ReplayViewer>();
  ASSERT_TRUE(viewer && viewer->world());
  const auto kept = game::decodeReplay(readAll(replayOfLevel(2)));
  ASSERT_TRUE(kept.value);
  EXPECT_EQ(game::encodeReplay(viewer->world()->replay()), game::encodeReplay(*kept.value));
  EXPECT_EQ(viewer->world()->replay().origin.level, 2);
  press(paths::kViewerBack);
  frames(2);
  ASSERT_EQ(rt.sceneName(), game::scene_names::Records);
  EXPECT_EQ(rt.findObjectOfType<game::RecordsScreen>()->shownCourse(), 1u);
  EXPECT_EQ(text("Canvas/Detail/Course"), "Level 2");
}

// Delete asks; "Keep it" keeps it; "Delete" moves the row to the set-aside runs and its replay
// file, byte for byte, into replays/set-aside, where the next start leaves it.
TEST_F(Records, DeleteAsksFirstAndKeepsTheRunAside) {
  const fs::path replay = replayOfLevel(1);
  const std::string bytes = readAll(replay);
  ASSERT_FALSE(bytes.empty());
  press(paths::recordsRowPath(0, "Delete"));
  ASSERT_TRUE(shown(paths::kRecordsDeleteDialog));
  EXPECT_EQ(text(std::string(paths::kRecordsDeleteDialog) + "/Text"),
            "Delete the best run of Level 1 with the Roadster? It is moved aside, not lost.");
  EXPECT_FALSE(rt.press(paths::recordsRowPath(0, "Watch"))) << "the question covers the screen";
  press(paths::kRecordsDeleteNo);
  EXPECT_TRUE(book().best(1, 1, game::courseDataHash(1)));

  press(paths::recordsRowPath(0, "Delete"));
  press(paths::kRecordsDeleteYes);
  EXPECT_FALSE(shown(paths::kRecordsDeleteDialog));
  EXPECT_FALSE(book().best(1, 1, game::courseDataHash(1)));
  EXPECT_EQ(text(paths::recordsRowPath(0, "Note")),
            "No time yet: finish Level 1 in Level Mode with it.");
  EXPECT_FALSE(fs::exists(replay));
  const fs::path aside = dir.path() / "replays" / "set-aside" / replay.filename();
  EXPECT_EQ(readAll(aside), bytes);
  int64_t rows = 0;
  auto db = engine::Database::open(dir.path() / "records.db").db;
  db->run(
      "SELECT count(*) FROM set_aside_runs WHERE level = 1 AND vehicle = 1 AND reason = "
      "'deleted by the player'",
      {}, [&](const engine::SqlRow& r) { rows = r.integer(0); });
  EXPECT_EQ(rows, 1);
  std::string error;
  EXPECT_TRUE(game::RecordBook::open(dir.path(), nullptr, error)) << error;
  EXPECT_EQ(readAll(aside), bytes) << "a start leaves the set-aside replay alone";
}

// Race the ghost: the level starts with the kept run's ghost to race, shown though the ghost
// switch is off, until the player goes back to the menus.
TEST_F(Records, RaceTheGhostStartsItsLevelAgainstIt) {
  press(paths::kRecordsBack);
  frames(2);
  press(paths::kMenuOptionsButton);
  const std::string ghostSwitch = std::string(paths::kMenuOptionsPanel) + paths::kOptionsGhost;
  press(ghostSwitch);
  ASSERT_EQ(rt.find(ghostSwitch)->get<engine::Button>()->text, "Off");
  press(std::string(paths::kMenuOptionsPanel) + paths::kOptionsBack);
  press(paths::kRecordsButton);
  frames(2);
  press(paths::recordsRowPath(0, "Race"));
  EXPECT_TRUE(shown(paths::kRecordsLoading));
  untilScene(game::scene_names::GamePlay);
  frames(30);
  const auto* recorder = game::RunRecorder::instance.get();
  ASSERT_TRUE(recorder && recorder->racingRival());
  EXPECT_TRUE(rt.find("Ghost")->activeSelf());
  EXPECT_EQ(progress::get(rt.prefs(), progress::Level), 1);
  rt.startScene(game::scene_names::MainMenu);
  EXPECT_FALSE(rt.system<game::ReplayHandOver>()->rival);
}

// Anyone's replay file in the ghosts folder: one of this version races on its own course, with
// its ghost in its own vehicle and the gaps against it; one from another version of the game,
// or of its course, is refused with the reason; a rival is raced on its own level only.
TEST_F(Records, AForeignGhostRacesOnItsOwnCourseAndIsRefusedOnAnother) {
  const auto run = game::decodeReplay(readAll(replayOfLevel(2)));
  ASSERT_TRUE(run.value);
  const fs::path ghosts = dir.path() / game::RecordsScreen::kGhostFolder;
  fs::create_directories(ghosts);
  game::Replay older = *run.value;
  older.origin.version = "0.4.0";
  game::Replay changed = *run.value;
  changed.origin.dataHash ^= 1;
  std::ofstream(ghosts / "c-older.replay", std::ios::binary) << game::encodeReplay(older);
  std::ofstream(ghosts / "b-changed.replay", std::ios::binary) << game::encodeReplay(changed);
  std::ofstream(ghosts / "a-friend.replay", std::ios::binary) << game::encodeReplay(*run.value);
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(ghosts / "c-older.replay", now - std::chrono::hours(3));
  fs::last_write_time(ghosts / "b-changed.replay", now - std::chrono::hours(2));
  fs::last_write_time(ghosts / "a-friend.replay", now - std::chrono::hours(1));

  press(paths::kRecordsImport);
  ASSERT_TRUE(shown(paths::kRecordsImportPanel));
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", run.value->steps * run.value->fixedStep);
  EXPECT_EQ(text(paths::recordsFilePath(0, "Text")),
            std::string("a-friend.replay: Level 2 - Roadster - ") + time);
  EXPECT_EQ(text(paths::recordsFilePath(1, "Text")),
            "b-changed.replay: recorded on another version of the course of level 2 (or of "
            "the vehicles)");
  EXPECT_EQ(text(paths::recordsFilePath(2, "Text")),
            "c-older.replay: recorded by Gatecrash 0.4.0, and this is " +
                std::string(game::kGameVersion));
  EXPECT_FALSE(shown(paths::recordsFilePath(1, "Race")));
  EXPECT_FALSE(shown(paths::recordsFilePath(2, "Race")));
  EXPECT_FALSE(shown(paths::recordsFilePath(3, "Text")));

  press(paths::recordsFilePath(0, "Race"));
  untilScene(game::scene_names::GamePlay);
  frames(30);
  const auto* recorder = game::RunRecorder::instance.get();
  ASSERT_TRUE(recorder && recorder->racingRival());
  EXPECT_EQ(progress::get(rt.prefs(), progress::Level), 2);
  const auto& rival = rt.system<game::ReplayHandOver>()->rival;
  ASSERT_TRUE(rival);
  EXPECT_EQ(rival->from, "a-friend.replay");
  EXPECT_EQ(rival->run.splits, run.value->splits);
  EXPECT_GE(rival->ghost.poses.size(), run.value->steps) << "a pose a step to the finish";
  EXPECT_LE(rival->ghost.poses.size(), run.value->steps + 2);

  // On another level the rival stays out of it.
  ASSERT_TRUE(game::applyLaunchChoice(rt.prefs(), 1, 1, 1).empty());
  rt.startScene(game::scene_names::GamePlay);
  frames(30);
  EXPECT_FALSE(game::RunRecorder::instance->racingRival());
}

// The result screen's Watch shows the run just finished; back on the result screen nothing is
// paid again.
TEST(ResultWatch, WatchShowsTheRunJustFinishedAndComesBackToTheResult) {
  platform::testing::TempDir dir;
  HeadlessGame game;
  auto& book = game.keepRecords(dir.path());
  auto& rt = game.rt;
  ASSERT_EQ(game.play(1, 1).outcome, progress::kLevelComplete);
  rt.frame(HeadlessGame::kStep);
  const int32_t coins = progress::get(rt.prefs(), progress::TotalEarning);
  ASSERT_TRUE(book.lastRun() && book.lastRun()->replay);
  ASSERT_TRUE(rt.press("Canvas/Buttons/Watch"));
  for (int i = 0; i < 200 && rt.sceneName() != game::scene_names::Replay; ++i)
    rt.frame(HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), game::scene_names::Replay);
  rt.frame(HeadlessGame::kStep);
  auto* viewer = rt.findObjectOfType<game::ReplayViewer>();
  ASSERT_TRUE(viewer && viewer->world());
  EXPECT_EQ(game::encodeReplay(viewer->world()->replay()),
            game::encodeReplay(*book.lastRun()->replay));
  ASSERT_TRUE(rt.press(paths::kViewerBack));
  rt.frame(HeadlessGame::kStep);
  rt.frame(HeadlessGame::kStep);
  ASSERT_EQ(rt.sceneName(), game::scene_names::GameOver);
  EXPECT_EQ(progress::get(rt.prefs(), progress::TotalEarning), coins);
  EXPECT_TRUE(rt.find("Canvas/Buttons/Watch")->activeSelf());
}

}  // namespace
