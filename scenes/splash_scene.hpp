#pragma once
// The splash scene: the game's title card over its world, and the service singletons, made
// here as the first scene of a run.

#include <vector>

#include "content/level_course.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

// The title card's whole area: a click there goes on to the main menu.
inline constexpr const char* kSplashSkip = "Canvas/Skip";

void buildSplash(engine::Runtime& rt, const std::vector<engine::VehicleProfile>& vehicles,
                 const std::vector<content::LevelCourse>& levels);

}  // namespace game::scenes
