/*
 * Ties the loaded content to the scene builders. The registration adds the gameplay systems that
 * are not yet there, reads levels, vehicles and links once, and then registers a lambda per scene
 * name. The lambdas share that read-only data through shared pointers, so it outlives the call
 * that loaded it. The main menu is put together in steps, its medals and course editing added to
 * the finished canvas. A replay world goes through the same registration, after its physics and
 * fake platform are in.
 */
#include "scenes/game_scenes.hpp"

#include <memory>

#include "content/content_error.hpp"
#include "content/level_course.hpp"
#include "content/links.hpp"
#include "content/player_courses.hpp"
#include "content/vehicle_profiles.hpp"
#include "editor/editor_session.hpp"
#include "engine/physics/bullet_physics.hpp"
#include "engine/widgets.hpp"
#include "gameplay/course_trial.hpp"
#include "gameplay/level_medals.hpp"
#include "platform/fakes.hpp"
#include "progress/game_names.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/editor_scene.hpp"
#include "scenes/free_mode_scene.hpp"
#include "scenes/game_over_scene.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/my_courses_page.hpp"
#include "scenes/records_scene.hpp"
#include "scenes/replay_viewer_scene.hpp"
#include "scenes/splash_scene.hpp"

namespace game {

namespace {
std::vector<engine::VehicleProfile> vehicleProfiles(const std::string& dir) {
  auto profiles = content::loadVehicleProfiles(dir + "/vehicles.json");
  // Too many profiles are rejected as well as too few, so the builders get exactly the expected
  // number.
  if (profiles.size() != static_cast<size_t>(progress::kVehicleCount)) {
    throw content::ContentError(dir + "/vehicles.json: vehicles: expected " +
                                std::to_string(progress::kVehicleCount) +
                                " vehicle profiles, found " + std::to_string(profiles.size()));
  }
  return profiles;
}

// The best medal of each level on its button in the level selection, above the number.
void addLevelMedals(engine::Runtime& rt, engine::SceneObject& canvas,
                    const std::vector<content::LevelCourse>& levels) {
  // The scene is still being built, so its objects are found from the canvas.
  const auto find = [&canvas](const std::string& path) {
    // Looking up from the canvas itself, the path must lose its root: "Canvas/Buttons/Restart"
    // would become "Buttons/Restart". The prefix is cut by length without a check, so a path given
    // here has to start with it.
    return canvas.find(std::string_view(path).substr(std::string_view("Canvas/").size()));
  };
  engine::SceneObject* panel = find(scenes::kLevelSelectionPanel);
  if (!panel) return;
  auto& medals = panel->add<LevelMedals>();
  for (size_t i = 0; i < levels.size(); ++i) {
    // Buttons are numbered from 1, so levels[0] belongs to button 1. A level without a button is
    // passed over.
    engine::SceneObject* button = find(scenes::levelButtonPath(static_cast<int>(i + 1)));
    if (!button) continue;
    auto& label = rt.createObject("Medal", button).add<engine::Label>();
    // The label is a child of the button, so its rect counts from the button's corner: full width,
    // from 4 to 28 down.
    const engine::Rect r = button->get<engine::Button>()->rect;
    label.rect = {0.0f, 4.0f, r.w, 24.0f};
    label.fontSize = 18.0f;
    label.object().setActive(false);
    // Label and times are pushed together, after the skip above, so that the same index in both
    // lists means the same level.
    medals.medalLabels.emplace_back(label);
    medals.medalTimes.push_back(levels[i].medals);
  }
}
}  // namespace

void registerGameScenes(engine::Runtime& rt, std::shared_ptr<OptionsFile> options) {
  // One fallback object for both lambdas that capture it: left null, buildGamePlay would make a
  // new one at each build and lose what the main menu changed.
  if (!options) options = std::make_shared<OptionsFile>();
  // The player's courses, and the autopilot for the editor's trials, in every game.
  if (!rt.system<content::PlayerCourses>())
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<content::PlayerCourses>());
  // A system that is already installed is kept, so a caller may add its own beforehand.
  if (!rt.system<editor::EditorSession>())
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<editor::EditorSession>());
  if (!rt.system<CourseTrial>())
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<CourseTrial>());
  const std::string dir = content::contentDirectory();
  // The files are read before the first registerScene, so a load that throws leaves none of these
  // scenes registered.
  auto levels = std::make_shared<const std::vector<content::LevelCourse>>(
      content::loadLevels(dir + "/levels", progress::kLevelCount));
  auto vehicles = std::make_shared<const std::vector<engine::VehicleProfile>>(vehicleProfiles(dir));
  auto links = std::make_shared<const content::Links>(content::loadLinks(dir + "/links.json"));
  rt.registerScene(scene_names::GamePlay, [levels, vehicles, options](engine::Runtime& r) {
    scenes::buildGamePlay(r, *levels, *vehicles, options);
  });
  rt.registerScene(scene_names::FreeMode,
                   [vehicles](engine::Runtime& r) { scenes::buildFreeMode(r, *vehicles); });
  rt.registerScene(scene_names::Editor, [](engine::Runtime& r) { scenes::buildEditor(r); });
  rt.registerScene(scene_names::GameOver, [](engine::Runtime& r) { scenes::buildGameOver(r); });
  rt.registerScene(scene_names::Splash,
                   [vehicles](engine::Runtime& r) { scenes::buildSplash(r, *vehicles); });
  auto courses = std::make_shared<const std::vector<content::Course>>(content::courseList(*levels));
  // The courses point into the levels, which the scenes' builders keep alive.
  rt.registerScene(scene_names::Replay, [levels, courses, vehicles](engine::Runtime& r) {
    scenes::buildReplayViewer(r, *courses, *vehicles);
  });
  rt.registerScene(scene_names::Records, [levels, courses, vehicles](engine::Runtime& r) {
    scenes::buildRecords(r, *courses, *vehicles);
  });
  rt.registerScene(scene_names::MainMenu, [levels, vehicles, links, options](engine::Runtime& r) {
    engine::SceneObject& canvas = scenes::buildMainMenu(r, *vehicles, *links, options);
    // Needs the level buttons, so it has to follow buildMainMenu.
    addLevelMedals(r, canvas, *levels);
    scenes::addCourseEditing(r, canvas);
  });
}

bool setUpReplayWorld(engine::Runtime& world) {
  world.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
  platform::installFakePlatform(world);
  try {
    // No options are passed, so this world gets an OptionsFile of its own.
    registerGameScenes(world);
  } catch (const std::exception&) {
    // Any standard exception ends here and its message is dropped. The systems added so far stay
    // in the world.
    return false;
  }
  return true;
}

}  // namespace game
