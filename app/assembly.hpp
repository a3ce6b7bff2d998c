#pragma once
// Where a run of the game is put together: every scene it can load, by name, and every system
// its frames call, by slot. The game, its replays, its listings and the tests that play it
// whole assemble here, so they run what a player runs.

#include <memory>

#include "engine/physics/bullet_physics.hpp"
#include "engine/render/window.hpp"
#include "engine/runtime.hpp"
#include "engine/script.hpp"
#include "engine/ui/focus_navigation.hpp"
#include "gameplay/autopilot.hpp"
#include "gameplay/record_book.hpp"
#include "gameplay/replay_hand_over.hpp"
#include "gameplay/replay_driver.hpp"
#include "platform/services.hpp"
#include "progress/options_file.hpp"

namespace app {

// Registers every scene: the game's five, the course editor, the records and the replay
// viewer, the test track and an empty one; and adds, when the runtime has none yet, the systems
// the scenes share: the player's courses, the editor's session and the autopilot of its trials.
// Throws game::content::ContentError naming the file and the entry when a data file is
// malformed, before anything is registered. The options panels of the main menu and the levels
// change `options` (kept in memory when there is none).
void registerScenes(engine::Runtime& rt, std::shared_ptr<game::OptionsFile> options = nullptr);

// The systems of a run; one left empty is not added.
struct Systems {
  std::unique_ptr<engine::BulletPhysics> physics{};  // Physics: the bodies of the scene
  std::unique_ptr<engine::ScriptRunner> script{};    // Script: timed input from a file
  std::unique_ptr<game::ReplayHandOver> handOver{};  // Gameplay: a run to watch or race,
  std::unique_ptr<game::ReplayDriver> replay{};      // Gameplay: a recorded run driven again,
  std::unique_ptr<game::RecordBook> records{};       // or the best runs kept,
  std::unique_ptr<game::Autopilot> autopilot{};      // and a driver that plays by itself
  engine::WindowSystems window{};                    // Device, Effects, Render, Ui: the window's
  // Ui, after the window's UI: the keys move the focus and press what has it.
  std::unique_ptr<engine::FocusNavigation> focus{};
  std::unique_ptr<platform::Platform> platform{};  // Platform: the phone's services' stand-ins
};

// Adds each of `systems` in its slot.
void addSystems(engine::Runtime& rt, Systems systems);

// A replay's world of its own (replays/replay_world.hpp): the physics, the stand-in services
// and the game's scenes; false when the content cannot be read.
bool setUpReplayWorld(engine::Runtime& world);
// The same with the particles moving, as in a window: the world the replay viewer shows.
bool setUpViewerWorld(engine::Runtime& world);

}  // namespace app
