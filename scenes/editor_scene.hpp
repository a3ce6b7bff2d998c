#pragma once
// The "Editor" scene: the course of the editor's session in its setting, seen from above or
// from an orbit, with the palette, the selection's and the course's panels, the problems and
// the buttons to save, test-drive and let the autopilot try.

#include "content/level_settings.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

// The course is drawn in its setting from `places`.
void buildEditor(engine::Runtime& rt, const content::Places& places);

}  // namespace game::scenes
