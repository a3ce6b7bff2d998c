#pragma once
// The "Replay" scene builder: the replay viewer's controls and HUD over the run's own world,
// and the object paths scripts and tests press.

#include <vector>

#include "content/course_list.hpp"
#include "engine/physics/vehicle_profile.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

inline constexpr const char* kViewerBack = "Canvas/Controls/Back";
inline constexpr const char* kViewerRestart = "Canvas/Controls/Restart";
inline constexpr const char* kViewerJumpBack = "Canvas/Controls/JumpBack";
inline constexpr const char* kViewerPlay = "Canvas/Controls/Play";
inline constexpr const char* kViewerStep = "Canvas/Controls/Step";
inline constexpr const char* kViewerJumpForward = "Canvas/Controls/JumpForward";
inline constexpr const char* kViewerSlower = "Canvas/Controls/Slower";
inline constexpr const char* kViewerFaster = "Canvas/Controls/Faster";
inline constexpr const char* kViewerCamera = "Canvas/Controls/Camera";
inline constexpr const char* kViewerSeekBar = "Canvas/Controls/SeekBar";
inline constexpr const char* kViewerBusy = "Canvas/Busy";
inline constexpr const char* kViewerProblem = "Canvas/Problem";
inline constexpr const char* kViewerProblemBack = "Canvas/Problem/Back";

void buildReplayViewer(engine::Runtime& rt, const std::vector<content::Course>& courses,
                       const std::vector<engine::VehicleProfile>& vehicles);

}  // namespace game::scenes
