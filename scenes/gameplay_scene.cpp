#include "scenes/gameplay_scene.hpp"

#include "engine/audio.hpp"
#include "engine/widgets.hpp"
#include "gameplay/checkpoint_sequence.hpp"
#include "gameplay/countdown_timer.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/modal_panel.hpp"
#include "gameplay/prop_points.hpp"
#include "gameplay/vehicle_triggers.hpp"
#include "progress/game_names.hpp"
#include "scenes/course_builder.hpp"
#include "scenes/options_ui.hpp"
#include "scenes/shapes.hpp"
#include "scenes/ui_builders.hpp"
#include "vehicle/chase_camera.hpp"
#include "vehicle/direction_arrow.hpp"
#include "vehicle/engine_sound.hpp"
#include "vehicle/mesh_damage.hpp"

namespace game::scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kGroundSize = 3000.0f;
constexpr float kGroundCentreZ = 1100.0f;
constexpr float kGroundCell = 500.0f;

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
  // Both read-outs sit at the right, clear of the banner at the top centre.
  auto& clockBg = widget<engine::Panel>(rt, "ClockBg", h.root, {650, 56, 140, 40});
  clockBg.color = {0.0f, 0.0f, 0.0f, 0.45f};
  h.clockBg = &clockBg.object();
  h.clock = &widget<engine::Label>(rt, "Clock", &clockBg.object(), {0, 0, 140, 40});
  h.clock->text = "0Sec";
  auto& scoreBg = widget<engine::Panel>(rt, "ScoreBg", h.root, {650, 8, 140, 40});
  scoreBg.color = {0.0f, 0.0f, 0.0f, 0.45f};
  h.scoreBg = &scoreBg.object();
  h.score = &widget<engine::Label>(rt, "Score", &scoreBg.object(), {0, 0, 140, 40});
  h.score->text = "0";

  auto& counter = widget<engine::Panel>(rt, "Counter", h.root, {320, 170, 160, 120});
  counter.color = {0.0f, 0.0f, 0.0f, 0.5f};
  h.counter = &counter.object();
  h.go = &widget<engine::Label>(rt, "Go", h.counter, {0, 0, 160, 120});
  h.go->text = "3";
  h.go->fontSize = 64.0f;

  h.controls = &rt.createObject("Controls", h.root);
  holdButton(rt, "Left", *h.controls, {20, 360, 100, 100}, "<", engine::Key::Left);
  holdButton(rt, "Right", *h.controls, {135, 360, 100, 100}, ">", engine::Key::Right);
  holdButton(rt, "Brake", *h.controls, {560, 360, 100, 100}, "Brake", engine::Key::Down);
  holdButton(rt, "Gas", *h.controls, {680, 330, 100, 130}, "Gas", engine::Key::Up);
  h.reset = &button(rt, "Reset", *h.controls, {20, 64, 90, 40}, "Reset");
  h.controls->setActive(false);

  h.pauseButton = &button(rt, "PauseButton", *h.root, {20, 8, 90, 44}, "Pause");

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

std::shared_ptr<engine::Mesh> flatGrid(float size, int cells) {
  auto mesh = std::make_shared<engine::Mesh>();
  const float step = size / static_cast<float>(cells);
  for (int k = 0; k <= cells; ++k) {
    for (int i = 0; i <= cells; ++i) {
      mesh->vertices.emplace_back(static_cast<float>(i) * step - size * 0.5f, 0.0f,
                                  static_cast<float>(k) * step - size * 0.5f);
    }
  }
  const auto row = static_cast<uint32_t>(cells + 1);
  for (uint32_t k = 0; k < static_cast<uint32_t>(cells); ++k) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
      const uint32_t a = k * row + i;
      mesh->indices.insert(mesh->indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  }
  mesh->recalculateNormals();
  mesh->recalculateBounds();
  return mesh;
}

SceneObject& hiddenEffect(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                          const Vec3& at, const engine::Color& color, float size) {
  SceneObject& o = rt.createObject(name, &parent);
  o.setLocalPosition(at);
  addMesh(o, sphereMesh(size), color);
  o.setActive(false);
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

  SceneObject& bodyMesh = rt.createObject("Body", &car);
  bodyMesh.setLocalPosition({0.0f, -profile.chassisSize.y * 0.5f - 0.3f, 0.0f});
  addMesh(bodyMesh, carMesh(profile), profile.color);
  auto& damage = car.add<MeshDamage>();
  damage.optionalMeshList = {bodyMesh.get<engine::MeshFilter>()};
  damage.hardCrashSound = soundSource(car, "crash");
  damage.lowCrashSound = soundSource(car, "thud");
  car.add<EngineSound>().source = soundSource(car, "engine");

  const float top = profile.chassisSize.y * 0.5f + 0.9f;
  auto& handler = car.add<checkp>();
  for (int i = 0; i < 3; ++i) {
    const engine::Color c = i == 0   ? rgb(1.0f, 0.3f, 0.1f)
                            : i == 1 ? rgb(1.0f, 0.9f, 0.2f)
                                     : rgb(0.3f, 0.8f, 1.0f);
    handler.particls.emplace_back(
        hiddenEffect(rt, "Spark" + std::to_string(i + 1), car, {0.0f, top, 1.2f}, c, 0.25f));
  }
  handler.coinparticle =
      hiddenEffect(rt, "CoinBurst", car, {0.0f, top, 0.0f}, rgb(1.0f, 0.85f, 0.1f), 0.35f);
  handler.endparticle =
      hiddenEffect(rt, "Confetti", car, {0.0f, top + 0.5f, 0.0f}, rgb(0.9f, 0.2f, 0.9f), 0.5f);
  handler.ballhit = soundSource(car, "thud");
  handler.checkpoint = soundSource(car, "chime");
  handler.mainCamera = mainCamera;

  car.add<LookAtCheckPoint>();

  auto& points = car.add<GetPoints>();
  points.foot =
      hiddenEffect(rt, "FootballHit", car, {-0.6f, top, 0.8f}, rgb(1.0f, 1.0f, 1.0f), 0.3f);
  points.tri = hiddenEffect(rt, "PropHit", car, {0.6f, top, 0.8f}, rgb(0.3f, 1.0f, 0.3f), 0.3f);
  points.vlc = hiddenEffect(rt, "ConeHit", car, {0.0f, top, 0.8f}, rgb(1.0f, 0.5f, 0.0f), 0.3f);
  points.prefab = marker;
  car.setActive(false);
  return car;
}

}  // namespace

void buildGamePlay(engine::Runtime& rt, const std::vector<content::LevelCourse>& levels,
                   const std::vector<engine::VehicleProfile>& vehicles,
                   std::shared_ptr<OptionsFile> options) {
  SceneObject& ground = rt.createObject("Ground");
  ground.setTag(tags::Concrete);
  ground.setPosition({0.0f, 0.0f, kGroundCentreZ});
  // A flat triangle grid to drive on: wheel rays against a box kilometres wide miss it. Each
  // level draws its own ground in its setting.
  ground.add<engine::MeshCollider>().mesh =
      flatGrid(kGroundSize, static_cast<int>(kGroundSize / kGroundCell));

  SceneObject& camera = rt.createObject("MainCamera");
  camera.setTag(tags::MainCamera);
  camera.setPosition({0.0f, 6.0f, -10.0f});
  camera.add<engine::Camera>();
  auto& chase = camera.add<SmoothFollowCSharp>();
  // Farther back and higher than the component's defaults, so the road ahead shows over the car.
  chase.distance = 7.5f;
  chase.height = 3.0f;
  // A flat pointer tipped up toward the chase camera behind it, so it reads at a glance.
  SceneObject& arrow = rt.createObject("Arrow", &camera);
  arrow.setLocalPosition({0.0f, 0.6f, 3.0f});
  arrow.add<FollowTarget>();
  SceneObject& plate = rt.createObject("Plate", &arrow);
  plate.setLocalRotation(engine::fromEuler(-55.0f, 0.0f, 0.0f));
  const engine::Color yellow = rgb(1.0f, 0.85f, 0.1f);
  SceneObject& shaft = rt.createObject("Shaft", &plate);
  addMesh(shaft, boxMesh({0.07f, 0.03f, 0.4f}), yellow);
  const Vec3 tip{0.0f, 0.0f, 0.22f};
  for (float yaw : {40.0f, -40.0f}) {
    SceneObject& barb = rt.createObject("Barb", &plate);
    const engine::Quat turn = engine::fromEuler(0.0f, yaw, 0.0f);
    barb.setLocalRotation(turn);
    barb.setLocalPosition(tip - turn * Vec3(0.0f, 0.0f, 0.1f));
    addMesh(barb, boxMesh({0.07f, 0.03f, 0.22f}), yellow);
  }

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

  SceneObject& spawns = rt.createObject("SpawnPoints");
  std::vector<LevelInfo> records;
  for (size_t i = 0; i < levels.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    SceneObject& spawn = rt.createObject("Spawn" + std::to_string(number), &spawns);
    SceneObject& at = rt.createObject("At", &spawn);
    at.setPosition(levels[i].spawn.position);
    at.setRotation(engine::fromEuler(0.0f, levels[i].spawn.yaw, 0.0f));
    LevelInfo info = buildCourse(rt, levels[i], number);
    info.startPoint = at;
    records.push_back(std::move(info));
  }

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

  // The options cover the game while it stays paused, and hand back to the pause panel.
  OptionsPanel& optionsPanel = buildOptionsPanel(rt, *hud.root, std::move(options));
  optionsPanel.covered = {engine::Ref<SceneObject>(*hud.pause)};
  ui::onPress(*hud.options, optionsPanel, &OptionsPanel::Open, "OptionsPanel.Open");
}

}  // namespace game::scenes
