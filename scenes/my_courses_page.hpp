#pragma once
// The main menu's ways into the course editor: "Create" on the main menu, and the "My courses"
// page of the level selection with its rows and its delete dialog.

#include "engine/runtime.hpp"

namespace game::scenes {

// Adds them to the main menu scene whose canvas is `canvas`.
void addCourseEditing(engine::Runtime& rt, engine::SceneObject& canvas);

}  // namespace game::scenes
