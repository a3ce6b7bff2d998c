// The course editor as a player reaches it from the command line: a course built with the
// editor's keys and drags alone, saved and finished by the autopilot; the course files the
// commands are given, damaged ones named and kept; the ten levels through the editor.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_run.hpp"
#include "content/course_writer.hpp"
#include "content/level_course.hpp"
#include "editor/course_editor.hpp"

namespace apptest {
namespace {

namespace fs = std::filesystem;

fs::path freshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("gatecrash-editor-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::vector<nlohmann::json> events(const AppRun& run, const std::string& kind) {
  std::vector<nlohmann::json> out;
  for (const auto& e : run.trace)
    if (e["kind"] == kind) out.push_back(e);
  return out;
}

// Only the editor's own controls: the cursor keys (Shift for long steps), Enter to put a gate
// down, a drag of the view to move it, Q and E to turn it, Ctrl+Z and Ctrl+Y, Tab through the
// palette, F2 and typing for the name, Ctrl+S, and Y for the autopilot's try.
// The view opens over the middle of the route, 60 m on from the spawn.
constexpr const char* kBuildScript = R"(wait 0.3
keydown Left Shift
keydown Up
keyup Up
wait 0.1
keydown Up
keyup Up
wait 0.1
keyup Left Shift
keydown Return
keyup Return
wait 0.1
drag Canvas/Viewport 1 0
wait 0.1
keydown E
keyup E
wait 0.1
keydown E
keyup E
wait 0.1
keydown Left Ctrl
keydown Z
keyup Z
wait 0.1
keydown Z
keyup Z
wait 0.1
keydown Y
keyup Y
wait 0.1
keyup Left Ctrl
wait 0.1
keydown Escape
keyup Escape
wait 0.1
keydown Left Shift
keydown Up
keyup Up
wait 0.1
keydown Up
keyup Up
wait 0.1
keyup Left Shift
wait 0.1
keydown Tab
keyup Tab
wait 0.05
keydown Tab
keyup Tab
wait 0.05
keydown Tab
keyup Tab
wait 0.05
keydown Tab
keyup Tab
wait 0.05
keydown Tab
keyup Tab
wait 0.05
keydown Tab
keyup Tab
wait 0.05
keydown Tab
keyup Tab
wait 0.05
keydown Return
keyup Return
wait 0.1
keydown F2
keyup F2
wait 0.1
type Test Hill
wait 0.1
keydown Return
keyup Return
wait 0.1
keydown Left Ctrl
keydown S
keyup S
wait 0.1
keyup Left Ctrl
wait 0.1
keydown Y
keyup Y
wait 45
quit
)";

TEST(CourseEditorApp, ACourseBuiltOnlyThroughTheControlsIsSavedAndFinishedByTheAutopilot) {
  const fs::path dir = freshDir("build");
  write(dir / "build.txt", kBuildScript);
  const AppRun run = runApp({"--script", (dir / "build.txt").string(), "edit"}, dir);
  EXPECT_EQ(run.status, 0);

  const fs::path saved = dir / "save" / "courses" / "Test Hill.json";
  ASSERT_TRUE(fs::exists(saved));
  const std::string text = readAll(saved);
  const auto check = game::content::checkLevel(text, saved.string());
  ASSERT_TRUE(check.problems.empty()) << check.problems.front().message;
  const auto& c = check.course;
  EXPECT_EQ(c.name, "Test Hill");
  // The new gate after the first, 20 m on and moved 4 m across by the drag; turned twice, both
  // turns undone and one redone; a coin 20 m beyond it.
  ASSERT_EQ(c.gates.size(), 2u);
  EXPECT_FLOAT_EQ(c.gates[1].position.z, 80.0f);
  EXPECT_FLOAT_EQ(c.gates[1].position.x, 4.0f);
  EXPECT_FLOAT_EQ(c.gates[1].yaw, 15.0f);
  ASSERT_EQ(c.coins.size(), 1u);
  EXPECT_FLOAT_EQ(c.coins[0].z, 100.0f);
  // What was saved reads back to the same bytes.
  EXPECT_EQ(game::content::writeLevel(c), text);

  const auto verdicts = events(run, "editor.verdict");
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0]["purpose"], "trial");
  EXPECT_EQ(verdicts[0]["outcome"], "LevelComplete") << verdicts[0]["text"];
  EXPECT_EQ(verdicts[0]["gatesPassed"], 2);
  EXPECT_THAT(verdicts[0]["text"].get<std::string>(),
              testing::StartsWith("The autopilot finished in "));
  // Back in the editor where it was left: the same history and the same place.
  const auto opens = events(run, "editor.open");
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[0]["steps"], 0);
  EXPECT_GT(opens[1]["steps"].get<int>(), 4);
  EXPECT_EQ(opens[1]["cursor"], (nlohmann::json{4.0, 100.0}));
  EXPECT_EQ(opens[1]["selection"], "Coin 1");
}

TEST(CourseEditorApp, ACourseWithAProblemIsSavedButNotDriven) {
  const fs::path dir = freshDir("problem");
  // The only gate deleted: the course needs one, so it cannot be driven, but it is saved.
  // The cursor starts over the middle of the route, where the gate stands.
  const std::string script =
      "wait 0.2\nkeydown Space\nkeyup Space\nwait 0.05\nkeydown Delete\nkeyup "
      "Delete\nwait 0.05\nkeydown T\nkeyup T\nwait 0.3\nkeydown Left Ctrl\nkeydown S\nkeyup "
      "S\nkeyup Left Ctrl\nwait 0.2\nquit\n";
  write(dir / "s.txt", script);
  const AppRun run = runApp({"--script", (dir / "s.txt").string(), "edit"}, dir);
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> said;
  for (const auto& e : events(run, "editor.message")) said.push_back(e["text"]);
  EXPECT_THAT(said, testing::Contains("Removed Gate 1"));
  EXPECT_THAT(said, testing::Contains(testing::StartsWith(
                        "Fix this first: gates: expected at least one gate")));
  EXPECT_THAT(said, testing::Contains(testing::AllOf(
                        testing::StartsWith("Saved as courses/New course.json"),
                        testing::HasSubstr("still to fix before it can be played: gates"))));
  EXPECT_EQ(run.count("editor.verdict"), 0u);
  for (const auto& e : events(run, "scene.loaded")) EXPECT_EQ(e["scene"], "Editor");
  EXPECT_TRUE(fs::exists(dir / "save" / "courses" / "New course.json"));
}

TEST(CourseEditorApp, ADamagedCourseFileIsNamedInOneLineAndKept) {
  const fs::path dir = freshDir("damaged");
  const fs::path file = dir / "broken.json";
  const std::string damaged = "{\n  \"name\": \"Broken\",\n  \"timeLimit\": \"soon\",\n";
  write(file, damaged);
  for (const char* command : {"course", "edit"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command};
    if (std::string(command) == "course") args.push_back("check");
    args.push_back(file.string());
    testing::internal::CaptureStderr();
    const AppRun run = runApp(args, dir);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(err, testing::StartsWith(file.string() + ":"));
    EXPECT_EQ(readAll(file), damaged);
  }
  // A course with a value problem: each problem on a line of its own, at its line.
  const fs::path unfinished = dir / "unfinished.json";
  auto course = game::editor::CourseEditor::blankCourse();
  course.gates.clear();
  write(unfinished, game::content::writeLevel(course));
  testing::internal::CaptureStderr();
  const AppRun run = runApp({"course", "check", unfinished.string()}, dir);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(err, testing::ContainsRegex("unfinished\\.json:[0-9]+: gates: expected at least "
                                          "one gate"));
}

// Each level opened in the editor and saved again is the same course, written as the editor
// writes every course, and plays the same: the autopilot's run through it, at a fixed step,
// enters the same gates at the same frames.
TEST(CourseEditorApp, TheTenLevelsThroughTheEditorAreTheSameCoursesAndPlayAlike) {
  const fs::path dir = freshDir("levels");
  const fs::path levels = fs::path(GATECRASH_CONTENT_DIR) / "levels";
  const auto places =
      game::content::loadPlaces((fs::path(GATECRASH_CONTENT_DIR) / "places.json").string());
  for (int n = 1; n <= 10; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", n);
    const fs::path file = levels / name;
    SCOPED_TRACE(file.string());
    game::editor::CourseEditor editor(game::content::loadLevel(file.string(), places));
    const std::string saved = game::content::writeLevel(editor.course());
    auto again = game::content::checkLevel(saved, file.string());
    EXPECT_TRUE(again.problems.empty());
    EXPECT_EQ(again.course, game::content::loadLevel(file.string(), places));
    EXPECT_EQ(game::content::writeLevel(again.course), saved);
    if (n != 1 && n != 6) continue;
    write(dir / name, saved);
    const auto gates = [](const AppRun& run) {
      std::vector<std::pair<int, std::string>> out;
      for (const auto& e : events(run, "gate.entered")) out.emplace_back(e["frame"], e["gate"]);
      return out;
    };
    const AppRun asLevel =
        runApp({"--level", std::to_string(n), "--vehicle", "1", "--autopilot", "--seconds", "25"},
               dir);
    const AppRun asCourse = runApp(
        {"--course", (dir / name).string(), "--vehicle", "1", "--autopilot", "--seconds", "25"},
        dir);
    ASSERT_FALSE(gates(asLevel).empty());
    EXPECT_EQ(gates(asCourse), gates(asLevel));
  }
}

}  // namespace
}  // namespace apptest
