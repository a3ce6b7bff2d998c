#pragma once
// The "GamePlay" scene builder and the object paths other code presses or reads.

#include <memory>
#include <vector>

#include "content/level_course.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "progress/options_file.hpp"

namespace game::scenes {

inline constexpr const char* kPauseButton = "HUD/PauseButton";
inline constexpr const char* kResumeButton = "HUD/Pause/Resume";
inline constexpr const char* kRestartButton = "HUD/Pause/Restart";
inline constexpr const char* kMenuButton = "HUD/Pause/MainMenu";
inline constexpr const char* kResetButton = "HUD/Controls/Reset";
// Only while a course is tried out from the editor.
inline constexpr const char* kBackToEditorButton = "HUD/BackToEditor";
// The direction arrow the chase camera carries.
inline constexpr const char* kChaseArrow = "MainCamera/Arrow";

// A course of the player's own, when PlayerCourses has one chosen, is played in place of
// `levels`, drawn in its setting from `places`.
void buildGamePlay(engine::Runtime& rt, const std::vector<content::LevelCourse>& levels,
                   const content::Places& places,
                   const std::vector<engine::VehicleProfile>& vehicles,
                   std::shared_ptr<OptionsFile> options = nullptr);

}  // namespace game::scenes
