#include "scenes/gameplay_scene.hpp"

#include "art/course/dust.hpp"
#include "content/player_courses.hpp"
#include "engine/audio.hpp"
#include "engine/mesh_builders.hpp"
#include "engine/particles.hpp"
#include "engine/physics/wheel_visuals.hpp"
#include "engine/widgets.hpp"
#include "gameplay/checkpoint_sequence.hpp"
#include "gameplay/countdown_timer.hpp"
#include "gameplay/driving_buttons.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/modal_panel.hpp"
#include "gameplay/prop_points.hpp"
#include "gameplay/run_recorder.hpp"
#include "gameplay/test_drive.hpp"
#include "gameplay/vehicle_triggers.hpp"
#include "progress/game_names.hpp"
#include "scenes/course_builder.hpp"
#include "scenes/options_ui.hpp"
#include "scenes/shapes.hpp"
#include "scenes/ui_builders.hpp"
#include "vehicle/chase_camera.hpp"
#include "vehicle/crash_sparks.hpp"
#include "vehicle/direction_arrow.hpp"
#include "vehicle/engine_sound.hpp"
#include "vehicle/mesh_damage.hpp"
#include "vehicle/sinking.hpp"
#include "vehicle/speedometer.hpp"
#include "vehicle/wheel_dust.hpp"

namespace game::scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kGroundSize = 3000.0f;
constexpr float kGroundCentreZ = 1100.0f;
constexpr float kGroundCell = 500.0f;
// The top of the HUD: below the banner's strip (50 reference pixels) with a margin.
constexpr float kBelowBanner = 56.0f;

using ui::button;
using ui::widget;

// An audio source on `object` with the clip it plays.
engine::AudioSource& soundSource(SceneObject& object, const char* clip) {
  auto& source = object.add<engine::AudioSource>();
  source.clip = {clip};
  return source;
}

engine::Button& holdButton(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                           engine::Rect rect, const std::string& text, engine::Key key) {
  auto& b = button(rt, name, parent, rect, text);
  b.holdKey = key;
  b.color = {1.0f, 1.0f, 1.0f, 0.35f};
  return b;
}

struct Hud {
  SceneObject* root = nullptr;
  SceneObject* controls = nullptr;
  SceneObject* pause = nullptr;
  SceneObject* loading = nullptr;
  SceneObject* counter = nullptr;
  engine::Label* clock = nullptr;
  engine::Label* speed = nullptr;
  engine::Label* split = nullptr;
  SceneObject* splitPanel = nullptr;
  engine::Label* score = nullptr;
  engine::Label* go = nullptr;
  SceneObject* clockBg = nullptr;
  SceneObject* scoreBg = nullptr;
  engine::Button* pauseButton = nullptr;
  engine::Button* options = nullptr;
  engine::Button* resume = nullptr;
  engine::Button* restart = nullptr;
  engine::Button* menu = nullptr;
  engine::Button* reset = nullptr;
};

Hud buildHud(engine::Runtime& rt) {
  Hud h;
  h.root = &rt.createObject("HUD");
  // Everything at the top sits below the banner strip, which an ad may fill edge to edge.
  auto& scoreBg = widget<engine::Panel>(rt, "ScoreBg", h.root, {650, kBelowBanner, 140, 44});
  scoreBg.color = {0.0f, 0.0f, 0.0f, 0.45f};
  h.scoreBg = &scoreBg.object();
  auto& caption = widget<engine::Label>(rt, "Caption", &scoreBg.object(), {6, 0, 62, 44});
  caption.text = "Score";
  caption.fontSize = 16.0f;
  caption.align = engine::Align::Left;
  caption.color = {0.85f, 0.88f, 0.95f, 1.0f};
  h.score = &widget<engine::Label>(rt, "Score", &scoreBg.object(), {62, 0, 74, 44});
  h.score->text = "0";
  h.score->align = engine::Align::Right;
  auto& clockBg = widget<engine::Panel>(rt, "ClockBg", h.root, {650, kBelowBanner + 50, 140, 40});
  clockBg.color = {0.0f, 0.0f, 0.0f, 0.45f};
  h.clockBg = &clockBg.object();
  h.clock = &widget<engine::Label>(rt, "Clock", &clockBg.object(), {0, 0, 140, 40});
  h.clock->text = "0Sec";
  // The speed under the clock, beside the road rather than over it.
  auto& speedBg = widget<engine::Panel>(rt, "SpeedBg", h.root, {650, kBelowBanner + 94, 140, 40});
  speedBg.color = {0.0f, 0.0f, 0.0f, 0.45f};
  h.speed = &widget<engine::Label>(rt, "Speed", &speedBg.object(), {0, 0, 140, 40});
  h.speed->text = Speedometer::text(0.0f);
  auto& splitBg = widget<engine::Panel>(rt, "SplitBg", h.root, {505, kBelowBanner + 50, 140, 40});
  splitBg.color = {0.0f, 0.0f, 0.0f, 0.45f};
  h.split = &widget<engine::Label>(rt, "Split", &splitBg.object(), {0, 0, 140, 40});
  h.splitPanel = &splitBg.object();
  h.splitPanel->setActive(false);

  // The countdown sits high and to the left, beside the pause button: the vehicle and the road
  // ahead of it run up the middle of the view.
  auto& counter = widget<engine::Panel>(rt, "Counter", h.root, {125, kBelowBanner, 90, 70});
  counter.color = {0.0f, 0.0f, 0.0f, 0.5f};
  h.counter = &counter.object();
  h.go = &widget<engine::Label>(rt, "Go", h.counter, {0, 0, 90, 70});
  h.go->text = "3";
  h.go->fontSize = 40.0f;

  h.controls = &rt.createObject("Controls", h.root);
  // The buttons are the "Control" setting's to show; the panel alone lets keys drive.
  SceneObject& buttons = rt.createObject("Buttons", h.controls);
  holdButton(rt, "Left", buttons, {20, 360, 100, 100}, "<", engine::Key::Left);
  holdButton(rt, "Right", buttons, {135, 360, 100, 100}, ">", engine::Key::Right);
  holdButton(rt, "Brake", buttons, {560, 360, 100, 100}, "Brake", engine::Key::Down);
  holdButton(rt, "Gas", buttons, {680, 330, 100, 130}, "Gas", engine::Key::Up);
  h.controls->add<DrivingButtons>().buttons = buttons;
  h.reset = &button(rt, "Reset", *h.controls, {20, kBelowBanner + 52, 90, 40}, "Reset");
  h.controls->setActive(false);

  h.pauseButton = &button(rt, "PauseButton", *h.root, {20, kBelowBanner, 90, 44}, "Pause");

  auto& pause = widget<engine::Panel>(rt, "Pause", h.root, {250, 70, 300, 345});
  pause.color = {0.05f, 0.08f, 0.15f, 0.92f};
  h.pause = &pause.object();
  widget<engine::Label>(rt, "Title", h.pause, {0, 10, 300, 40}).text = "Paused";
  h.resume = &button(rt, "Resume", *h.pause, {50, 70, 200, 50}, "Resume");
  h.restart = &button(rt, "Restart", *h.pause, {50, 135, 200, 50}, "Restart");
  h.menu = &button(rt, "MainMenu", *h.pause, {50, 200, 200, 50}, "Main Menu");
  h.options = &button(rt, "Options", *h.pause, {50, 265, 200, 50}, "Options");
  h.pause->add<ModalPanel>();
  h.pause->setActive(false);

  auto& loading = widget<engine::Panel>(rt, "Loading", h.root, {0, 0, 800, 480});
  loading.color = {0.02f, 0.02f, 0.05f, 1.0f};
  loading.rounding = 0.0f;
  h.loading = &loading.object();
  widget<engine::Label>(rt, "Text", h.loading, {0, 200, 800, 80}).text = "Loading...";
  h.loading->add<ModalPanel>();
  h.loading->setActive(false);
  return h;
}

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
                          const Hud& hud, SceneObject& mainCamera, SceneObject& marker) {
  SceneObject& car = rt.createObject("Car" + std::to_string(number));
  car.setTag(tags::Player);
  auto& rb = car.add<engine::Rigidbody>();
  rb.mass = profile.mass;
  auto& controller = car.add<engine::VehicleController>();
  controller.profile = profile;
  controller.inputGate = hud.controls;
  controller.setEnabled(false);
  car.add<engine::BoxCollider>().size = profile.chassisSize;

  // The first child carries the view of the finish, shown when the vehicle is frozen there.
  SceneObject& view = rt.createObject("FinishView", &car);
  view.setLocalPosition({4.5f, 1.6f, 6.5f});
  view.lookAt(car.position());
  view.add<engine::Camera>().depth = 1;
  view.setActive(false);

  const VehicleModel model = addVehicleModel(rt, car, profile, size_t(number - 1));
  auto& wheels = car.add<engine::WheelVisuals>();
  for (SceneObject* w : model.wheels) wheels.wheels.emplace_back(w);
  auto& damage = car.add<MeshDamage>();
  damage.optionalMeshList = {model.body->get<engine::MeshFilter>()};
  damage.hardCrashSound = soundSource(car, "crash");
  damage.lowCrashSound = soundSource(car, "thud");
  car.add<EngineSound>().source = soundSource(car, "engine");
  car.add<Speedometer>().label = hud.speed;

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
  handler.ballhit = soundSource(car, "thud");
  handler.checkpoint = soundSource(car, "chime");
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
  sinking.splash = soundSource(car, "splash");
  sinking.sizzle = soundSource(car, "sizzle");
  auto& dust = car.add<WheelDust>();
  dust.emitters = {nullptr, nullptr, dustStream(rt, "DustLeft", car),
                   dustStream(rt, "DustRight", car)};
  car.setActive(false);
  return car;
}

// A course tried out from the editor: the back key returns to it (P still pauses).
void addTestDrive(engine::Runtime& rt, SceneObject& controller, const Hud& hud) {
  auto& drive = controller.add<TestDrive>();
  auto& back = button(rt, "BackToEditor", *hud.root, {230, kBelowBanner, 130, 44}, "< Editor");
  back.color = {0.25f, 0.55f, 0.95f, 0.95f};
  back.takesFocus = false;
  back.shortcuts = {engine::Key::Back};
  ui::onPress(back, drive, &TestDrive::BackToEditor, "TestDrive.BackToEditor");
  hud.pauseButton->shortcuts = {engine::Key::Pause};
  hud.resume->shortcuts = {engine::Key::Pause};
}

}  // namespace

void buildGamePlay(engine::Runtime& rt, const std::vector<content::LevelCourse>& levels,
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

  const Hud hud = buildHud(rt);

  std::vector<engine::Ref<SceneObject>> cars;
  for (size_t v = 0; v < vehicles.size(); ++v) {
    cars.emplace_back(buildVehicle(rt, static_cast<int>(v + 1), vehicles[v], hud, camera, marker));
  }
  chase.vehicles = cars;

  // A course of the player's own, when one is chosen, is the one course of the scene.
  const auto* courses = rt.system<content::PlayerCourses>();
  const content::ChosenCourse* chosen =
      courses && courses->chosen() ? &*courses->chosen() : nullptr;
  const std::vector<content::LevelCourse> own =
      chosen ? std::vector<content::LevelCourse>{chosen->course}
             : std::vector<content::LevelCourse>{};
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
  level.pauseMenu = hud.pause;
  level.OutSideCamera = camera;
  level.timeRemaning = hud.clock;
  level.scoreshow = hud.score;
  level.click = {"click"};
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

  using H = HudCameraScript;
  ui::onPress(*hud.pauseButton, level, &H::pauseFunction, "HudCameraScript.pauseFunction");
  ui::onPress(*hud.resume, level, &H::resumeFunction, "HudCameraScript.resumeFunction");
  ui::onPress(*hud.restart, level, &H::restart, "HudCameraScript.restart");
  ui::onPress(*hud.menu, level, &H::Menu, "HudCameraScript.Menu");
  ui::onPress(*hud.reset, level, &H::ResetCar1, "HudCameraScript.ResetCar1");
  // P or Escape pauses, and the same again resumes; R lifts the vehicle back onto its wheels.
  hud.pauseButton->shortcuts = {engine::Key::Pause, engine::Key::Back};
  // Enter or a gamepad's A at the countdown is no request to pause.
  hud.pauseButton->takesFocus = false;
  hud.resume->shortcuts = {engine::Key::Pause, engine::Key::Back};
  hud.reset->shortcuts = {engine::Key::Reset};
  if (courses && courses->tryingOut()) addTestDrive(rt, controllerObject, hud);

  // The options cover the game while it stays paused, and hand back to the pause panel.
  OptionsPanel& optionsPanel = buildOptionsPanel(rt, *hud.root, std::move(options));
  optionsPanel.covered = {engine::Ref<SceneObject>(*hud.pause)};
  ui::onPress(*hud.options, optionsPanel, &OptionsPanel::Open, "OptionsPanel.Open");
}

}  // namespace game::scenes
