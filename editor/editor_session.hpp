#pragma once
// EditorSession: the course being edited, kept while the game runs so that a test drive, a
// trial by the autopilot or a visit to the menus returns to the editor where it was left: the
// course and its whole history, the selection, the view, the cursor and the tool in hand.

#include <filesystem>
#include <optional>
#include <string>

#include "editor/course_editor.hpp"
#include "engine/math.hpp"
#include "engine/system.hpp"

namespace game::editor {

// How the editor looks at the course: straight down, or from a free orbit round the focus.
struct EditorView {
  bool orbit = false;
  engine::Vec3 focus{0.0f};   // the point the camera looks at
  engine::Vec3 cursor{0.0f};  // where the palette puts things down; the keys bring the view along
  float yaw = 0.0f;          // degrees, 0 looking along +z
  float pitch = 50.0f;       // degrees above the ground, orbit only
  float distance = 90.0f;    // metres from the focus
};

class EditorSession : public engine::System {
 public:
  // A course to edit; `name` is the course it was opened from in courses/, or empty.
  void open(content::LevelCourse course, std::string name = {});
  void openBlank() { open(CourseEditor::blankCourse()); }
  void close() { editor_.reset(); }
  bool isOpen() const { return editor_.has_value(); }
  CourseEditor& editor() { return *editor_; }
  const CourseEditor& editor() const { return *editor_; }

  // The name the course was last opened or saved under in courses/ (empty for a new one).
  std::string savedAs;
  // The file named on the command line (`gatecrash edit FILE`): saving writes it, in place of
  // courses/NAME.json.
  std::filesystem::path file;
  EditorView view;
  Tool tool;
  // A message to show when the editor opens next (why it opened as it did).
  std::string message;

 private:
  std::optional<CourseEditor> editor_;
};

}  // namespace game::editor
