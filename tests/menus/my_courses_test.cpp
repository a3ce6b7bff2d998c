// "My courses" in the level selection and "Create" on the main menu: the courses kept in
// courses/ listed with whether each can be played, Delete asking first and moving the file
// aside, a damaged file listed with its problem and kept, and the ways into the editor.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "content/course_writer.hpp"
#include "content/player_courses.hpp"
#include "editor/course_editor.hpp"
#include "editor/editor_session.hpp"
#include "editor/my_courses.hpp"
#include "menu_fixture.hpp"

namespace menustest {
namespace {

namespace fs = std::filesystem;
using game::editor::myCoursesRowPath;

class MyCoursesPage : public MenuScene {
 protected:
  fs::path folder;
  void openMenu() {
    open();
    if (shown(paths::kRateDialog)) press(paths::kMenuRateLaterButton);  // every third opening
  }
  game::content::PlayerCourses& courses() { return *rt.system<game::content::PlayerCourses>(); }

  void SetUp() override {
    MenuScene::SetUp();
    rt.registerScene(game::scene_names::Editor, [](engine::Runtime& r) { r.createObject("Ed"); });
    // A folder of each test's own: the tests run side by side, and one deletes a course.
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    folder = fs::temp_directory_path() /
             ("gatecrash-my-courses-" + test + "-" + std::to_string(::getpid())) / "courses";
    fs::remove_all(folder.parent_path());
    courses().setFolder(folder);
    std::string error;
    auto course = game::editor::CourseEditor::blankCourse();
    course.name = "Alpha";
    ASSERT_TRUE(courses().save("Alpha", course, error)) << error;
    course.name = "Beta";
    course.gates.clear();  // readable, but it cannot be played
    ASSERT_TRUE(courses().save("Beta", course, error)) << error;
    std::ofstream(folder / "Gamma.json") << "{ \"name\": ";
  }
  void TearDown() override {
    MenuScene::TearDown();
    std::error_code ec;
    fs::remove_all(folder.parent_path(), ec);
  }
};

TEST_F(MyCoursesPage, ListsEachCourseWithWhetherItCanBePlayed) {
  toLevels();
  press(game::editor::kMyCoursesButton);
  EXPECT_TRUE(shown(game::editor::kMyCoursesPanel));
  EXPECT_FALSE(shown(paths::kLevelSelectionPanel));
  EXPECT_EQ(text(myCoursesRowPath(1) + "/Name"), "Alpha");
  EXPECT_EQ(text(myCoursesRowPath(1) + "/State"), "Ready to play");
  EXPECT_EQ(text(myCoursesRowPath(2) + "/Name"), "Beta");
  EXPECT_THAT(text(myCoursesRowPath(2) + "/State"),
              testing::HasSubstr("expected at least one gate"));
  EXPECT_FALSE(rt.find(myCoursesRowPath(2) + "/Play")->get<engine::Button>()->interactable);
  EXPECT_TRUE(rt.find(myCoursesRowPath(2) + "/Edit")->get<engine::Button>()->interactable);
  // The damaged one is named with what is wrong, cannot be opened, and stays as it was.
  EXPECT_EQ(text(myCoursesRowPath(3) + "/Name"), "Gamma");
  EXPECT_FALSE(rt.find(myCoursesRowPath(3) + "/Edit")->get<engine::Button>()->interactable);
  EXPECT_TRUE(fs::exists(folder / "Gamma.json"));
  EXPECT_FALSE(shown(myCoursesRowPath(4)));
  // Escape goes back to the levels.
  rt.input().setKey(engine::Key::Back, true);
  frame();
  rt.input().setKey(engine::Key::Back, false);
  frame();
  EXPECT_TRUE(shown(paths::kLevelSelectionPanel));
  EXPECT_FALSE(shown(game::editor::kMyCoursesPanel));
}

TEST_F(MyCoursesPage, DeleteAsksFirstAndMovesTheFileAside) {
  toLevels();
  press(game::editor::kMyCoursesButton);
  press(myCoursesRowPath(1) + "/Delete");
  EXPECT_TRUE(shown(game::editor::kDeleteDialog));
  EXPECT_THAT(text(std::string(game::editor::kDeleteDialog) + "/Text"),
              testing::HasSubstr("\"Alpha\""));
  press(std::string(game::editor::kDeleteDialog) + "/No");
  EXPECT_FALSE(shown(game::editor::kDeleteDialog));
  EXPECT_TRUE(fs::exists(folder / "Alpha.json"));

  press(myCoursesRowPath(1) + "/Delete");
  press(std::string(game::editor::kDeleteDialog) + "/Yes");
  EXPECT_FALSE(fs::exists(folder / "Alpha.json"));
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(folder / "set-aside")) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_THAT(aside[0].filename().string(), testing::StartsWith("Alpha-"));
  EXPECT_EQ(text(myCoursesRowPath(1) + "/Name"), "Beta");
}

TEST_F(MyCoursesPage, PlayPlaysTheCourseAndTheMenusGiveTheLevelsBack) {
  toLevels();
  press(game::editor::kMyCoursesButton);
  press(myCoursesRowPath(1) + "/Play");
  frame();
  EXPECT_EQ(rt.sceneName(), game::scene_names::GamePlay);
  ASSERT_TRUE(courses().chosen().has_value());
  EXPECT_EQ(courses().chosen()->name, "Alpha");
  // Back at the menus, "Play" plays the levels again.
  openMenu();
  EXPECT_FALSE(courses().chosen().has_value());
}

TEST_F(MyCoursesPage, EditOpensTheCourseAndCreateANewOne) {
  toLevels();
  press(game::editor::kMyCoursesButton);
  press(myCoursesRowPath(2) + "/Edit");
  frame();
  EXPECT_EQ(rt.sceneName(), game::scene_names::Editor);
  auto& session = *rt.system<game::editor::EditorSession>();
  ASSERT_TRUE(session.isOpen());
  EXPECT_EQ(session.editor().course().name, "Beta");
  EXPECT_EQ(session.savedAs, "Beta");
  EXPECT_THAT(session.message, testing::HasSubstr("expected at least one gate"));

  // Create goes back to the course being edited; with none open, a new one.
  openMenu();
  press(game::editor::kCreateButton);
  frame();
  EXPECT_EQ(session.editor().course().name, "Beta");
  session.close();
  openMenu();
  press(game::editor::kCreateButton);
  frame();
  EXPECT_EQ(session.editor().course().name, "New course");
}

}  // namespace
}  // namespace menustest
