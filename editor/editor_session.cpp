#include "editor/editor_session.hpp"

namespace game::editor {

void EditorSession::open(content::LevelCourse course, std::string name) {
  const engine::Vec3 spawn = course.spawn.position;
  editor_.emplace(std::move(course));
  savedAs = std::move(name);
  file.clear();
  view = {};
  view.focus = {spawn.x, 0.0f, spawn.z + 30.0f};
  tool = {};
  message.clear();
}

}  // namespace game::editor
