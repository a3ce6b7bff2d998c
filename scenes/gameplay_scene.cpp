#include "scenes/gameplay_scene.hpp"

#include "art/course/dust.hpp"
#include "content/player_courses.hpp"
#include "engine/mesh_builders.hpp"
#include "engine/particles.hpp"
#include "gameplay/checkpoint_sequence.hpp"
#include "gameplay/countdown_timer.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/prop_points.hpp"
#include "gameplay/run_recorder.hpp"
#include "gameplay/test_drive.hpp"
#include "gameplay/vehicle_triggers.hpp"
#include "names/game_names.hpp"
#include "scenes/course_builder.hpp"
#include "scenes/kit/hud.hpp"
#include "scenes/kit/ui.hpp"
#include "scenes/kit/vehicle_rig.hpp"
#include "scenes/options_ui.hpp"
#include "scenes/shapes.hpp"
#include "vehicle/chase_camera.hpp"
#include "vehicle/crash_sparks.hpp"
#include "vehicle/direction_arrow.hpp"
#include "vehicle/sinking.hpp"
#include "vehicle/wheel_dust.hpp"

namespace game::scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kGroundSize = 3000.0f;
constexpr float kGroundCentreZ = 1100.0f;
constexpr float kGroundCell = 500.0f;
// A hidden effect object: shown, it sets its particles off, and once they have played out it
// hides itself again, so the next showing plays it again.
engine::ParticleEmitter& hiddenEffect(engine::Runtime& rt, const std::string& name,
                                      SceneObject& parent, const Vec3& at) {
  SceneObject& o = rt.createObject(name, &parent);
  o.setLocalPosition(at);
  auto& e = o.add<engine::ParticleEmitter>();
  e.hideWhenDone = true;
  o.setActive(false);
  return e;
}

// Sparks off a ball struck by the bumper, thrown forward and up.
SceneObject& ballSparks(engine::Runtime& rt, const std::string& name, SceneObject& car,
                        const Vec3& at, const engine::Color& color) {
  auto& e = hiddenEffect(rt, name, car, at);
  e.burst = 48;
  e.direction = {0.0f, 1.0f, 0.8f};
  e.spread = 60.0f;
  e.speed = 6.5f;
  e.lifetime = 0.8f;
  e.gravity = 1.2f;
  e.radius = 0.3f;
  e.size = 0.22f;
  e.endSize = 0.06f;
  e.palette = {color, engine::Color(1.0f, 1.0f, 0.85f, 1.0f)};
  return e.object();
}

// Sparks and pieces flung from a prop the vehicle crashed into: the pieces in shades of
// `body` until a handler gives them the colour of what was struck.
SceneObject& crashDebris(engine::Runtime& rt, const std::string& name, SceneObject& car,
                         const Vec3& at, const engine::Color& body) {
  auto& e = hiddenEffect(rt, name, car, at);
  e.burst = 56;
  e.direction = {0.0f, 1.0f, 0.7f};
  e.spread = 70.0f;
  e.speed = 7.5f;
  e.lifetime = 0.9f;
  e.gravity = 1.4f;
  e.drag = 0.3f;
  e.radius = 0.3f;
  e.size = 0.24f;
  e.endSize = 0.08f;
  e.sizeSpread = 0.6f;
  e.tumble = 2.5f;
  // Solid to the end: pieces shrink away rather than fade into dark smudges.
  e.endColor.a = 1.0f;
  e.palette = {engine::Color(1.0f, 0.85f, 0.3f, 1.0f), engine::Color(1.0f, 0.55f, 0.1f, 1.0f),
               engine::Color(glm::min(Vec3(body) * 1.2f, Vec3(1.0f)), 1.0f), body,
               engine::Color(Vec3(body) * 0.8f, 1.0f)};
  e.piecesFrom = 2;
  return e.object();
}

// Water thrown up round a vehicle going under, for as long as it is shown.
SceneObject& sinkSpray(engine::Runtime& rt, SceneObject& car) {
  auto& e = hiddenEffect(rt, "Spray", car, Vec3(0.0f));
  e.hideWhenDone = false;
  e.burst = 140;
  e.rate = 80.0f;
  e.direction = {0.0f, 1.0f, 0.0f};
  e.spread = 55.0f;
  e.speed = 6.5f;
  e.radius = 1.2f;
  e.lifetime = 0.9f;
  e.gravity = 1.0f;
  e.drag = 0.6f;
  e.size = 0.4f;
  e.endSize = 0.15f;
  e.palette = {rgb(0.92f, 0.97f, 1.0f), rgb(0.7f, 0.85f, 0.95f), rgb(0.55f, 0.75f, 0.9f)};
  return e.object();
}

// Smoke and embers off lava round a vehicle going under it.
SceneObject& sinkSmoke(engine::Runtime& rt, SceneObject& car) {
  auto& e = hiddenEffect(rt, "Smoke", car, Vec3(0.0f));
  e.hideWhenDone = false;
  e.burst = 30;
  e.rate = 45.0f;
  e.direction = {0.0f, 1.0f, 0.0f};
  e.spread = 30.0f;
  e.speed = 2.2f;
  e.radius = 1.0f;
  e.lifetime = 1.6f;
  e.gravity = -0.08f;
  e.drag = 0.9f;
  e.size = 0.5f;
  e.endSize = 1.8f;
  e.palette = {rgb(0.22f, 0.2f, 0.2f), rgb(0.35f, 0.33f, 0.32f), rgb(0.15f, 0.14f, 0.14f),
               rgb(1.0f, 0.45f, 0.1f)};
  return e.object();
}

// Dust from under one wheel, streaming while the wheel dust behaviour asks for it.
SceneObject& dustStream(engine::Runtime& rt, const std::string& name, SceneObject& car) {
  SceneObject& o = rt.createObject(name, &car);
  auto& e = o.add<engine::ParticleEmitter>();
  e.burst = 0;
  e.emitting = false;
  e.direction = {0.0f, 1.0f, -0.6f};
  e.spread = 40.0f;
  e.speed = 1.6f;
  e.speedSpread = 0.6f;
  e.radius = 0.25f;
  e.lifetime = 0.8f;
  e.gravity = -0.05f;
  e.drag = 1.5f;
  e.size = 0.3f;
  e.endSize = 1.2f;
  return o;
}

SceneObject& buildVehicle(engine::Runtime& rt, int number, const engine::VehicleProfile& profile,
                          const LevelHud& hud, SceneObject& mainCamera, SceneObject& marker) {
  SceneObject& car =
      buildVehicleRig(rt, number, profile, {hud.controls, hud.speed, true, true}).car;

  const float top = roofAboveChassis(profile);
  // Where the bumper strikes, raised a little so the chase camera sees it over the bonnet.
  const Vec3 nose{0.0f, profile.chassisSize.y * 0.5f, profile.chassisSize.z * 0.5f + 0.2f};
  auto& handler = car.add<checkp>();
  for (int i = 0; i < 3; ++i) {
    const engine::Color c = i == 0   ? rgb(1.0f, 0.35f, 0.1f)
                            : i == 1 ? rgb(1.0f, 0.85f, 0.2f)
                                     : rgb(0.35f, 0.8f, 1.0f);
    handler.particls.emplace_back(ballSparks(rt, "Spark" + std::to_string(i + 1), car, nose, c));
  }
  auto& coins = hiddenEffect(rt, "CoinBurst", car, {0.0f, top, 0.0f});
  coins.burst = 40;
  coins.spread = 55.0f;
  coins.speed = 4.0f;
  coins.lifetime = 0.6f;
  coins.lifetimeSpread = 0.2f;
  coins.gravity = 0.4f;
  coins.drag = 1.5f;
  coins.size = 0.2f;
  coins.palette = {rgb(1.0f, 0.85f, 0.15f), rgb(1.0f, 0.95f, 0.55f), rgb(1.6f, 1.4f, 0.6f)};
  handler.coinparticle = coins.object();
  // The finish: a fountain of confetti for as long as it is shown.
  auto& confetti = hiddenEffect(rt, "Confetti", car, {0.0f, top + 0.5f, 0.0f});
  confetti.hideWhenDone = false;
  confetti.burst = 120;
  confetti.rate = 70.0f;
  confetti.spread = 35.0f;
  confetti.speed = 9.0f;
  confetti.lifetime = 2.2f;
  confetti.gravity = 0.5f;
  confetti.drag = 1.2f;
  confetti.radius = 0.4f;
  confetti.size = 0.2f;
  confetti.endSize = 0.16f;
  confetti.palette = {rgb(1.0f, 0.2f, 0.3f), rgb(1.0f, 0.85f, 0.1f), rgb(0.2f, 0.8f, 0.3f),
                      rgb(0.25f, 0.5f, 1.0f), rgb(0.9f, 0.3f, 0.9f)};
  handler.endparticle = confetti.object();
  handler.ballhit = soundSource(car, clips::Thud);
  handler.checkpoint = soundSource(car, clips::Chime);
  handler.mainCamera = mainCamera;

  car.add<LookAtCheckPoint>();

  auto& points = car.add<GetPoints>();
  points.foot = crashDebris(rt, "FootballHit", car, nose, rgb(0.95f, 0.95f, 0.95f));
  points.tri = crashDebris(rt, "PropHit", car, nose, rgb(0.6f, 0.42f, 0.22f));
  points.vlc = crashDebris(rt, "ConeHit", car, nose, rgb(1.0f, 0.5f, 0.05f));
  points.prefab = marker;

  car.add<CrashSparks>().effect = crashDebris(rt, "CrashSparks", car, nose, rgb(0.5f, 0.5f, 0.52f));
  auto& sinking = car.add<Sinking>();
  sinking.spray = sinkSpray(rt, car);
  sinking.smoke = sinkSmoke(rt, car);
  sinking.splash = soundSource(car, clips::Splash);
  sinking.sizzle = soundSource(car, clips::Sizzle);
  auto& dust = car.add<WheelDust>();
  dust.emitters = {nullptr, nullptr, dustStream(rt, "DustLeft", car),
                   dustStream(rt, "DustRight", car)};
  car.setActive(false);
  return car;
}

// A course tried out from the editor: the back key returns to it (P still pauses).
void addTestDrive(engine::Runtime& rt, SceneObject& controller, const LevelHud& hud) {
  auto& drive = controller.add<TestDrive>();
  auto& back = ui::button(rt, "BackToEditor", *hud.root, {230, hud.pauseButton->rect.y, 130, 44},
                          "< Editor");
  back.color = {0.25f, 0.55f, 0.95f, 0.95f};
  back.takesFocus = false;
  back.shortcuts = {engine::Key::Back};
  ui::onPress(back, drive, GATECRASH_HANDLER(TestDrive, BackToEditor));
  hud.pauseButton->shortcuts = {engine::Key::Pause};
  hud.pause.resume->shortcuts = {engine::Key::Pause};
}

}  // namespace

void buildGamePlay(engine::Runtime& rt, const std::vector<content::LevelCourse>& levels,
                   const content::Places& places,
                   const std::vector<engine::VehicleProfile>& vehicles,
                   std::shared_ptr<OptionsFile> options) {
  // The recorder reads the ghost switch the pause menu's options write.
  if (!options) options = std::make_shared<OptionsFile>();
  SceneObject& ground = rt.createObject("Ground");
  ground.setTag(tags::Concrete);
  ground.setPosition({0.0f, 0.0f, kGroundCentreZ});
  ground.add<LooseGround>().dust = {0.72f, 0.66f, 0.5f, 0.32f};
  // A flat triangle grid to drive on: wheel rays against a box kilometres wide miss it. Each
  // level draws its own ground in its setting.
  ground.add<engine::MeshCollider>().mesh =
      flatGrid(kGroundSize, static_cast<int>(kGroundSize / kGroundCell));

  SceneObject& camera = rt.createObject("MainCamera");
  camera.setTag(tags::MainCamera);
  camera.setPosition({0.0f, 6.0f, -10.0f});
  camera.add<engine::Camera>();
  auto& chase = camera.add<SmoothFollowCSharp>();
  // Farther back and higher than the component's defaults, and more so for a bigger body, so
  // the road ahead shows over every vehicle.
  for (const engine::VehicleProfile& p : vehicles) {
    chase.framings.push_back(
        chaseFramingFor(p.chassisSize.z, roofAboveChassis(p), groundBelowChassis(p)));
  }
  // A round arrow, the same from every side, tipped up toward the chase camera behind it so
  // that it reads at a glance even while it points straight ahead.
  SceneObject& arrow = rt.createObject("Arrow", &camera);
  arrow.setLocalPosition({0.0f, 0.6f, 3.0f});
  arrow.add<FollowTarget>();
  SceneObject& plate = rt.createObject("Plate", &arrow);
  plate.setLocalRotation(engine::fromEuler(-40.0f, 0.0f, 0.0f));
  SceneObject& solid = rt.createObject("Solid", &plate);
  solid.setLocalPosition({0.0f, 0.0f, -0.22f});
  addMesh(solid, engine::meshes::arrow(0.46f, 0.035f, 0.09f, 0.18f), rgb(1.0f, 0.82f, 0.1f));
  solid.get<engine::MeshRenderer>()->shine = 0.5f;
  solid.get<engine::MeshRenderer>()->castShadows = false;

  // A hit on a target leaves a copy of this marker where the target stood.
  SceneObject& marker = rt.createObject("TargetMarker");
  marker.setPosition({0.0f, -20.0f, 0.0f});
  addMesh(marker, cylinderMesh(0.15f, 2.5f), rgb(1.0f, 1.0f, 1.0f));

  const LevelHud hud = buildLevelHud(rt);

  std::vector<engine::Ref<SceneObject>> cars;
  for (size_t v = 0; v < vehicles.size(); ++v) {
    cars.emplace_back(buildVehicle(rt, static_cast<int>(v + 1), vehicles[v], hud, camera, marker));
  }
  chase.vehicles = cars;

  // A course of the player's own, when one is chosen, is the one course of the scene.
  const auto* courses = rt.system<content::PlayerCourses>();
  const content::ChosenCourse* chosen =
      courses && courses->chosen() ? &*courses->chosen() : nullptr;
  std::vector<content::LevelCourse> own = chosen ? std::vector<content::LevelCourse>{chosen->course}
                                                 : std::vector<content::LevelCourse>{};
  for (content::LevelCourse& c : own) content::inPlace(c, places);
  const std::vector<content::LevelCourse>& played = chosen ? own : levels;
  SceneObject& spawns = rt.createObject("SpawnPoints");
  std::vector<LevelInfo> records;
  std::vector<art::course::LevelDust> dusts;
  for (size_t i = 0; i < played.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    SceneObject& spawn = rt.createObject("Spawn" + std::to_string(number), &spawns);
    SceneObject& at = rt.createObject("At", &spawn);
    at.setPosition(played[i].spawn.position);
    at.setRotation(engine::fromEuler(0.0f, played[i].spawn.yaw, 0.0f));
    LevelInfo info = buildCourse(rt, played[i], number);
    info.startPoint = at;
    info.medals = played[i].medals;
    dusts.push_back(art::course::levelDust(played[i], *info.EndPoint->parent()));
    records.push_back(std::move(info));
  }
  auto& loose = *ground.get<LooseGround>();
  loose.dustAt = [dusts = std::move(dusts), otherwise = loose.dust](const Vec3& p) {
    return art::course::dustAt(dusts, p, otherwise);
  };

  rt.createObject("Timer").add<Timer>();

  SceneObject& controllerObject = rt.createObject("LevelController");
  controllerObject.add<engine::AudioSource>();
  auto& level = controllerObject.add<HudCameraScript>();
  level.pauseMenu = hud.pause.object;
  level.OutSideCamera = camera;
  level.timeRemaning = hud.clock;
  level.scoreshow = hud.score;
  level.click = {clips::Click};
  level.Loading = hud.loading;
  level.loaderspawnobj = spawns;
  level.Cars = cars;
  level.levels = std::move(records);
  level.controls = hud.controls;
  level.counter = hud.counter;
  level.GoText = hud.go;
  level.timebg = hud.clockBg;
  level.coinbg = hud.scoreBg;
  if (chosen) level.courseSlot = 1;

  // The best run's ghost: a see-through model per vehicle, with nothing to collide with.
  SceneObject& ghost = rt.createObject("Ghost");
  for (size_t v = 0; v < vehicles.size(); ++v) {
    SceneObject& holder = rt.createObject("Body" + std::to_string(v + 1), &ghost);
    const VehicleModel model = addVehicleModel(rt, holder, vehicles[v], v);
    std::vector<SceneObject*> parts(model.wheels.begin(), model.wheels.end());
    parts.push_back(model.body);
    for (SceneObject* part : parts) {
      auto* look = part->get<engine::MeshRenderer>();
      look->color.a = 0.35f;
      look->castShadows = false;
    }
  }
  ghost.setActive(false);
  auto& recorder = controllerObject.add<RunRecorder>();
  recorder.ghost = ghost;
  recorder.splitText = hud.split;
  recorder.splitPanel = hud.splitPanel;
  recorder.options = options;

  ui::onPress(*hud.pauseButton, level, GATECRASH_HANDLER(HudCameraScript, pauseFunction));
  ui::onPress(*hud.pause.resume, level, GATECRASH_HANDLER(HudCameraScript, resumeFunction));
  ui::onPress(*hud.pause.restart, level, GATECRASH_HANDLER(HudCameraScript, restart));
  ui::onPress(*hud.pause.menu, level, GATECRASH_HANDLER(HudCameraScript, Menu));
  ui::onPress(*hud.reset, level, GATECRASH_HANDLER(HudCameraScript, ResetCar1));
  if (courses && courses->tryingOut()) addTestDrive(rt, controllerObject, hud);

  // The options cover the game while it stays paused, and hand back to the pause panel.
  OptionsPanel& optionsPanel = buildOptionsPanel(rt, *hud.root, std::move(options));
  optionsPanel.covered = {engine::Ref<SceneObject>(*hud.pause.object)};
  ui::onPress(*hud.options, optionsPanel, GATECRASH_HANDLER(OptionsPanel, Open));
}

}  // namespace game::scenes
