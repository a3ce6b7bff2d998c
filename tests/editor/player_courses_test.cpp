// Courses of the player's own: a name is a file name, so one that could reach outside
// courses/ or cannot be shown is refused and nothing is written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "content/player_courses.hpp"
#include "editor/course_editor.hpp"

namespace editortest {
namespace {

namespace fs = std::filesystem;
using game::content::PlayerCourses;

TEST(PlayerCourses, ANameThatCouldNameAnotherFileIsRefusedAndNothingWritten) {
  const fs::path root = fs::temp_directory_path() / "gatecrash-course-names";
  fs::remove_all(root);
  PlayerCourses courses;
  courses.setFolder(root / "courses");
  struct Case {
    std::string name;
    const char* refusal;  // empty: kept under this name
  };
  const Case cases[] = {
      {"Hill climb", ""},
      {"  Spaces round  ", ""},
      {"Öland ridge", ""},
      {std::string(40, 'x'), ""},
      {std::string(41, 'x'), "at most 40 letters"},
      {"", "needs a name"},
      {"   ", "needs a name"},
      {"../escape", "without / or \\"},
      {"a/b", "without / or \\"},
      {"a\\b", "without / or \\"},
      {"..", "without \"..\""},
      {"up..here", "without \"..\""},
      {".hidden", "does not start with a dot"},
      {"bell\x07", "without control characters"},
      {"line\nbreak", "without control characters"},
      {"bad \xff utf", "not valid UTF-8"},
  };
  const auto course = game::editor::CourseEditor::blankCourse();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const bool saved = courses.save(c.name, course, error);
    if (*c.refusal == '\0') {
      EXPECT_TRUE(saved) << error;
      EXPECT_TRUE(courses.exists(c.name));
      EXPECT_EQ(courses.fileOf(c.name).parent_path(), root / "courses");
    } else {
      EXPECT_FALSE(saved);
      EXPECT_THAT(error, testing::HasSubstr(c.refusal));
    }
  }
  // Only the accepted names became files, all of them inside courses/.
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) {
      ++files;
      EXPECT_EQ(e.path().parent_path(), root / "courses") << e.path();
    }
  }
  EXPECT_EQ(files, 4u);
}

}  // namespace
}  // namespace editortest
