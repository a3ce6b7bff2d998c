#pragma once
// The "Replay" scene builder: the replay viewer's controls and HUD over the run's own world,
// and the object paths scripts and tests press.

#include <array>
#include <vector>

#include "content/course_list.hpp"
#include "engine/input.hpp"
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

// The viewer's controls and the game keys that press them, as the manual lists them; each key
// also has its player's other bindings (a gamepad's buttons among them).
struct ViewerKey {
  const char* control;  // the button's name under Canvas/Controls
  engine::Key key;
  engine::Key also;  // Key::Count for none
  const char* does;
};
inline constexpr std::array<ViewerKey, 9> kViewerKeys = {{
    {"Play", engine::Key::Brake, engine::Key::Pause, "play or pause"},
    {"Step", engine::Key::Handbrake, engine::Key::Count, "a frame on, paused"},
    {"JumpBack", engine::Key::Left, engine::Key::Count, "five seconds back"},
    {"JumpForward", engine::Key::Right, engine::Key::Count, "five seconds on"},
    {"Slower", engine::Key::Down, engine::Key::Count, "slower, down to a quarter"},
    {"Faster", engine::Key::Up, engine::Key::Count, "faster, up to four times"},
    {"Restart", engine::Key::Reset, engine::Key::Count, "from the start"},
    {"Camera", engine::Key::Camera, engine::Key::Count,
     "the next camera: chase, orbit, driver's seat, trackside"},
    {"Back", engine::Key::Back, engine::Key::Count, "back to where the replay was opened from"},
}};

void buildReplayViewer(engine::Runtime& rt, const std::vector<content::Course>& courses,
                       const std::vector<engine::VehicleProfile>& vehicles);

}  // namespace game::scenes
