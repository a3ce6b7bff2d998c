/*
 * Shows the player's courses a page at a time and sends the chosen one to play, to the editor or
 * to the set-aside folder. refresh() reads the list anew and redraws from it, and the row actions
 * look up their entry in that same list. Paging and the delete dialog change page_ or deleting_
 * and call refresh() to show the result. Playing and editing hand the course to a system before
 * loading the scene.
 */
#include "editor/my_courses.hpp"

#include <algorithm>

#include "editor/editor_session.hpp"
#include "engine/runtime.hpp"
#include "progress/launch_choice.hpp"
#include "names/game_names.hpp"

namespace game::editor {

std::string myCoursesRowPath(int row) {
  return std::string(kMyCoursesPanel) + "/Row" + std::to_string(row);
}

content::PlayerCourses* MyCourses::courses() const {
  return runtime().system<content::PlayerCourses>();
}

const content::PlayerCourses::Listed* MyCourses::at(size_t row) const {
  // Pages count from 0: with 6 rows to a page, row 2 of page 1 is entry 8. Rows past the end of
  // the list give null.
  const size_t i = page_ * rows.size() + row;
  return i < listed_.size() ? &listed_[i] : nullptr;
}

void MyCourses::Open() {
  if (engine::SceneObject* from = levelSelection.get()) from->setActive(false);
  object().setActive(true);
  page_ = 0;
  refresh();
}

void MyCourses::Close() {
  object().setActive(false);
  if (engine::SceneObject* from = levelSelection.get()) from->setActive(true);
}

void MyCourses::refresh() {
  const content::PlayerCourses* c = courses();
  listed_ = c ? c->list() : std::vector<content::PlayerCourses::Listed>{};
  // Rounds up, so 13 courses at 6 rows make 3 pages. An empty list still counts as one page, which
  // keeps pages - 1 from wrapping below zero.
  const size_t pages = std::max<size_t>(1, (listed_.size() + rows.size() - 1) / rows.size());
  // NextPage() steps without a check and a deletion can empty the last page; both are brought back
  // into range here.
  page_ = std::min(page_, pages - 1);
  for (size_t r = 0; r < rows.size(); ++r) {
    const content::PlayerCourses::Listed* l = at(r);
    Row& row = rows[r];
    row.object->setActive(l != nullptr);
    if (!l) continue;
    row.name->text = l->name;
    row.state->text = l->problem.empty() ? "Ready to play" : l->problem;
    row.state->color = l->problem.empty() ? engine::Color(0.6f, 1.0f, 0.6f, 1.0f)
                                          : engine::Color(1.0f, 0.5f, 0.4f, 1.0f);
    row.play->interactable = l->problem.empty();
    row.edit->interactable = l->readable;
  }
  if (engine::Label* e = empty.get()) e->object().setActive(listed_.empty());
  if (engine::Label* p = pageText.get())
    p->text = "Page " + std::to_string(page_ + 1) + " of " + std::to_string(pages);
  if (engine::SceneObject* d = dialog.get()) d->setActive(!deleting_.empty());
}

void MyCourses::NextPage() {
  ++page_;
  refresh();
}

void MyCourses::PreviousPage() {
  if (page_ > 0) --page_;
  refresh();
}

void MyCourses::NewCourse() {
  if (auto* session = runtime().system<EditorSession>()) session->openBlank();
  runtime().loadScene(scene_names::Editor);
}

void MyCourses::Create() {
  auto* session = runtime().system<EditorSession>();
  // Keeps a course that is already open, where NewCourse() replaces it.
  if (session && !session->isOpen()) session->openBlank();
  runtime().loadScene(scene_names::Editor);
}

void MyCourses::play(size_t row) {
  const content::PlayerCourses::Listed* l = at(row);
  content::PlayerCourses* c = courses();
  if (!l || !c || !l->problem.empty()) return;
  // Played like a level: in level mode and the chosen vehicle; "Level" stays as it is.
  if (!applyLaunchChoice(runtime().prefs(), std::nullopt, std::nullopt, 1, false).empty()) return;
  c->choose({l->course, l->name, content::CoursePurpose::Play});
  runtime().loadScene(scene_names::GamePlay);
}

void MyCourses::edit(size_t row) {
  const content::PlayerCourses::Listed* l = at(row);
  auto* session = runtime().system<EditorSession>();
  if (!l || !l->readable || !session) return;
  session->open(l->course, l->name);
  // Set after open(), which clears the message.
  if (!l->problem.empty()) session->message = "Still to fix: " + l->problem;
  runtime().loadScene(scene_names::Editor);
}

void MyCourses::askDelete(size_t row) {
  const content::PlayerCourses::Listed* l = at(row);
  if (!l) return;
  // Kept by name, since refresh() reads the list again and the row may then hold another course.
  deleting_ = l->name;
  if (engine::Label* t = dialogText.get())
    t->text = "Delete \"" + l->name + "\"? It is moved to courses/" +
              content::PlayerCourses::kSetAsideFolder + ".";
  refresh();
}

void MyCourses::ConfirmDelete() {
  std::string error;
  if (content::PlayerCourses* c = courses(); c && !deleting_.empty()) {
    const auto to = c->setAside(deleting_, error);
    if (to.empty()) runtime().log().warn("cannot delete the course: " + error);
    runtime().trace().emit("courses.setAside",
                           {{"name", deleting_}, {"to", to.string()}, {"error", error}});
  }
  // Cleared even when the move failed, so the dialog closes and the failure goes to the log and
  // trace.
  deleting_.clear();
  refresh();
}

void MyCourses::CancelDelete() {
  deleting_.clear();
  refresh();
}

}  // namespace game::editor
