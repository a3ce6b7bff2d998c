/*
 * Fills a runtime with what a run needs: systems go into their slots, and scene builders are
 * stored by name to run when a scene is loaded. The data files are read once per registration, and
 * the builders share the result. The same two steps, systems and then scenes, also make the
 * separate worlds replays are driven in. The records and replay viewer scenes receive those set-up
 * functions as callbacks, so a scene in one runtime can prepare another.
 */
#include "app/assembly.hpp"

#include "content/content_error.hpp"
#include "content/course_list.hpp"
#include "content/player_courses.hpp"
#include "editor/editor_session.hpp"
#include "platform/fakes.hpp"
#include "engine/particles.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/ui/ui_system.hpp"
#include "gameplay/course_trial.hpp"
#include "names/game_names.hpp"
#include "scenes/editor_scene.hpp"
#include "scenes/free_mode_scene.hpp"
#include "scenes/game_content.hpp"
#include "scenes/game_over_scene.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/my_courses_page.hpp"
#include "scenes/records_scene.hpp"
#include "scenes/replay_viewer_scene.hpp"
#include "scenes/splash_scene.hpp"
#include "scenes/test_track.hpp"

namespace app {

namespace scenes = game::scenes;
namespace names = game::scene_names;

void registerScenes(engine::Runtime& rt, std::shared_ptr<game::OptionsFile> options) {
  // The main menu and the levels capture this one pointer, so an option changed in one is the same
  // object's value in the other.
  if (!options) options = std::make_shared<game::OptionsFile>();
  // The builders outlive this call, so they capture this shared pointer by value; a reference
  // would dangle once the function returns.
  const auto content = game::loadGameContent(game::content::contentDirectory());
  // The player's courses, the course being edited and the autopilot for the editor's trials,
  // in every world the game's scenes are loaded in.
  if (!rt.system<game::content::PlayerCourses>())
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::content::PlayerCourses>());
  // Looking first keeps a session that is already there, with the course open in it, when the
  // runtime came with one.
  if (!rt.system<game::editor::EditorSession>())
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::editor::EditorSession>());
  if (!rt.system<game::CourseTrial>())
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::CourseTrial>());
  rt.registerScene(names::Splash, [content](engine::Runtime& r) {
    scenes::buildSplash(r, content->vehicles, content->levels);
  });
  rt.registerScene(names::MainMenu, [content, options](engine::Runtime& r) {
    scenes::addCourseEditing(r, scenes::buildMainMenu(r, *content, options));
  });
  rt.registerScene(names::GamePlay, [content, options](engine::Runtime& r) {
    scenes::buildGamePlay(r, content->levels, content->places, content->vehicles, options);
  });
  rt.registerScene(names::FreeMode, [content](engine::Runtime& r) {
    scenes::buildFreeMode(r, content->vehicles, content->tuning.arenaTimeLimit);
  });
  rt.registerScene(names::Editor,
                   [content](engine::Runtime& r) { scenes::buildEditor(r, content->places); });
  rt.registerScene(names::GameOver, scenes::buildGameOver);
  // The courses point into the levels, which the builders keep alive with the content.
  auto courses =
      std::make_shared<const std::vector<game::content::Course>>(
          game::content::courseList(content->levels));
  // The set-up function is passed on, not called. It registers these same scenes in another
  // runtime, but registering only stores builders, so the two functions naming each other do not
  // recurse.
  rt.registerScene(names::Records, [content, courses](engine::Runtime& r) {
    scenes::buildRecords(r, *courses, content->vehicles, setUpReplayWorld);
  });
  rt.registerScene(names::Replay, [content, courses](engine::Runtime& r) {
    scenes::buildReplayViewer(r, *courses, content->vehicles, setUpViewerWorld);
  });
  rt.registerScene(names::TestTrack, game::buildTestTrack);
  rt.registerScene(names::Empty, [](engine::Runtime&) {});
}

// Ownership moves from `s` into the runtime. The objects themselves stay where they are, so a raw
// pointer taken beforehand, as loadGame does with the hand-over, still points at its system
// afterwards.
void addSystems(engine::Runtime& rt, Systems s) {
  using Slot = engine::SystemSlot;
  if (s.physics) rt.addSystem(Slot::Physics, std::move(s.physics));
  if (s.script) rt.addSystem(Slot::Script, std::move(s.script));
  if (s.handOver) rt.addSystem(Slot::Gameplay, std::move(s.handOver));
  if (s.replay) rt.addSystem(Slot::Gameplay, std::move(s.replay));
  if (s.records) rt.addSystem(Slot::Gameplay, std::move(s.records));
  if (s.autopilot) rt.addSystem(Slot::Gameplay, std::move(s.autopilot));
  // Input first; drawing in this order: particles moved, the scene, then the UI over it.
  if (s.window.events) rt.addSystem(Slot::Device, std::move(s.window.events));
  if (s.window.particles) rt.addSystem(Slot::Effects, std::move(s.window.particles));
  if (s.window.renderer) rt.addSystem(Slot::Render, std::move(s.window.renderer));
  if (s.window.ui) rt.addSystem(Slot::Ui, std::move(s.window.ui));
  // After the devices and the script, so it sees this frame's keys.
  if (s.focus) rt.addSystem(Slot::Ui, std::move(s.focus));
  if (s.platform) rt.addSystem(Slot::Platform, std::move(s.platform));
}

namespace {
// Replaces any physics and platform the caller put in `systems`. On false the systems have already
// been added to `world`, so it is half set up and not fit to start a scene in.
bool setUpWorld(engine::Runtime& world, Systems systems) {
  systems.physics = std::make_unique<engine::BulletPhysics>();
  systems.platform = platform::makeFakePlatform();
  addSystems(world, std::move(systems));
  try {
    // With no options passed, each world gets its own, kept in memory, apart from the ones the
    // player's game uses.
    registerScenes(world);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}
}  // namespace

bool setUpReplayWorld(engine::Runtime& world) {
  return setUpWorld(world, {});
}

bool setUpViewerWorld(engine::Runtime& world) {
  Systems systems;
  systems.window.particles = std::make_unique<engine::ParticleSystem>();
  return setUpWorld(world, std::move(systems));
}

}  // namespace app
