#pragma once
// MyCourses: the "My courses" page of the level selection. It lists the courses kept in
// courses/, a page of rows at a time: each one's name and whether it can be played, with Play,
// Edit and Delete. Delete asks first, then moves the file aside (courses/set-aside/), so a
// course deleted by mistake can still be found. "New course" opens the editor on a new one.

#include <string>
#include <vector>

#include "content/player_courses.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"

namespace game::editor {

inline constexpr const char* kMyCoursesPanel = "Canvas/MyCourses";
inline constexpr const char* kMyCoursesButton = "Canvas/LevelSelection/MyCourses";
inline constexpr const char* kCreateButton = "Canvas/MainMenu/Create";
inline constexpr const char* kDeleteDialog = "Canvas/MyCourses/DeleteDialog";
// Row N (from 1) of the page: ".../Row1/Play", ".../Row1/Edit", ".../Row1/Delete".
std::string myCoursesRowPath(int row);

class MyCourses : public engine::Behaviour {
 public:
  struct Row {
    engine::Ref<engine::SceneObject> object;
    engine::Ref<engine::Label> name;
    engine::Ref<engine::Label> state;
    engine::Ref<engine::Button> play;
    engine::Ref<engine::Button> edit;
    engine::Ref<engine::Button> remove;
  };
  std::vector<Row> rows;
  engine::Ref<engine::SceneObject> levelSelection;  // the page it is reached from
  engine::Ref<engine::SceneObject> dialog;
  engine::Ref<engine::Label> dialogText;
  engine::Ref<engine::Label> empty;  // said when there are none
  engine::Ref<engine::Label> pageText;

  void Open();
  void Close();
  void NextPage();
  void PreviousPage();
  void NewCourse();
  void Create();  // the main menu's "Create": the editor, where it was left or on a new course
  void play(size_t row);
  void edit(size_t row);
  void askDelete(size_t row);
  void ConfirmDelete();
  void CancelDelete();

 private:
  content::PlayerCourses* courses() const;
  void refresh();
  const content::PlayerCourses::Listed* at(size_t row) const;

  std::vector<content::PlayerCourses::Listed> listed_;
  size_t page_ = 0;
  std::string deleting_;
};

}  // namespace game::editor
