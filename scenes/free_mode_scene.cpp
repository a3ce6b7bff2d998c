#include "scenes/free_mode_scene.hpp"

#include <cmath>
#include <string>

#include "art/arena_meshes.hpp"
#include "art/course_looks.hpp"
#include "art/procedural_textures.hpp"
#include "engine/environment.hpp"
#include "engine/mesh.hpp"
#include "gameplay/free_mode_game_manager.hpp"
#include "gameplay/star_hunt.hpp"
#include "names/game_names.hpp"
#include "scenes/kit/hud.hpp"
#include "scenes/kit/ui.hpp"
#include "scenes/kit/vehicle_rig.hpp"
#include "scenes/shapes.hpp"
#include "vehicle/chase_camera.hpp"
#include "vehicle/dashboard_camera.hpp"
#include "vehicle/rotator.hpp"

namespace game::scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kPi = 3.14159265f;
constexpr float kArenaSize = 360.0f;
constexpr float kGroundCell = 45.0f;
constexpr float kWallHeight = 2.0f;
constexpr float kFloorDrawn = 440.0f, kFloorTile = 6.0f;
constexpr float kStandLength = 150.0f, kMastHeight = 26.0f;
constexpr int kStandRows = 6;
constexpr float kRingRadius = 120.0f;
constexpr int kRingSegments = 32;
constexpr float kRingWidth = 12.0f;
constexpr float kStarTouch = 3.0f;
const Vec3 kStartMark{0.0f, 1.0f, -60.0f};

const engine::Color kRoad = rgb(0.32f, 0.33f, 0.36f);
const engine::Color kRamp = rgb(0.85f, 0.55f, 0.15f);
const engine::Color kPipe = rgb(0.35f, 0.55f, 0.8f);
const engine::Color kStarGold = rgb(1.0f, 0.85f, 0.1f);

SceneObject& placed(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                    const Vec3& at, float yaw = 0.0f) {
  SceneObject& o = rt.createObject(name, &parent);
  o.setPosition(at);
  o.setRotation(engine::fromEuler(0.0f, yaw, 0.0f));
  return o;
}

// A quarter of a pipe `length` long along z, rising toward +x from flat to `maxAngle` degrees
// up a circle of `radius`: two of them facing each other make the half-pipe.
std::shared_ptr<engine::Mesh> quarterPipeMesh(float length, float radius, float maxAngle,
                                              int segments) {
  auto mesh = std::make_shared<engine::Mesh>();
  for (int k = 0; k <= segments; ++k) {
    const float a = maxAngle * kPi / 180.0f * static_cast<float>(k) / static_cast<float>(segments);
    const float x = radius * std::sin(a);
    const float y = radius * (1.0f - std::cos(a));
    mesh->vertices.emplace_back(x, y, 0.0f);
    mesh->vertices.emplace_back(x, y, length);
  }
  for (uint32_t k = 0; k < static_cast<uint32_t>(segments); ++k) {
    const uint32_t a = 2 * k;
    mesh->indices.insert(mesh->indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  mesh->recalculateNormals();
  mesh->recalculateBounds();
  return mesh;
}

// A five-pointed star `depth` thick, facing z, flat-shaded.
std::shared_ptr<engine::Mesh> starMesh(float outer, float inner, float depth) {
  auto mesh = std::make_shared<engine::Mesh>();
  const float h = depth * 0.5f;
  const auto point = [&](int i, float z) {
    const float a = kPi * 0.5f + kPi * static_cast<float>(i) / 5.0f;
    const float r = i % 2 == 0 ? outer : inner;
    return Vec3(r * std::cos(a), r * std::sin(a), z);
  };
  const auto tri = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
    const auto n = static_cast<uint32_t>(mesh->vertices.size());
    mesh->vertices.insert(mesh->vertices.end(), {a, b, c});
    mesh->indices.insert(mesh->indices.end(), {n, n + 1, n + 2});
  };
  for (int i = 0; i < 10; ++i) {
    const Vec3 a = point(i, h), b = point(i + 1, h);
    const Vec3 c = point(i, -h), d = point(i + 1, -h);
    tri({0.0f, 0.0f, h}, a, b);
    tri({0.0f, 0.0f, -h}, d, c);
    tri(a, c, b);
    tri(b, c, d);
  }
  mesh->recalculateNormals();
  mesh->recalculateBounds();
  return mesh;
}

void solid(SceneObject& o, std::shared_ptr<engine::Mesh> mesh, const engine::Color& color) {
  o.setTag(tags::Concrete);
  o.add<engine::MeshCollider>().mesh = mesh;
  addMesh(o, std::move(mesh), color);
}

void ramp(engine::Runtime& rt, SceneObject& arena, const std::string& name, const Vec3& at,
          float yaw, const Vec3& size) {
  solid(placed(rt, name, arena, at, yaw), rampMesh(size.x, size.z, size.y), kRamp);
}

// A kicker, a gap and a landing slope down, along +z from `at`.
void jump(engine::Runtime& rt, SceneObject& arena, const std::string& name, const Vec3& at,
          const Vec3& kicker, float gap, float landing) {
  ramp(rt, arena, name + "Kicker", at, 0.0f, kicker);
  const float top = at.z + kicker.z + gap;
  ramp(rt, arena, name + "Landing", {at.x, 0.0f, top + landing}, 180.0f,
       {kicker.x, kicker.y, landing});
}

void buildWorld(engine::Runtime& rt, SceneObject& arena) {
  arena.add<engine::Environment>().settings = art::arena::evening();
  SceneObject& ground = rt.createObject("Ground", &arena);
  ground.setTag(tags::Concrete);
  // A packed-earth floor, drawn out under the stands beyond the walls.
  addDrawnMesh(
      ground, [] { return art::zoneSurface({kFloorDrawn, 0.0f, kFloorDrawn}, kFloorTile); },
      rgb(1.0f, 1.0f, 1.0f),
      art::textures::ground({.kind = art::textures::Ground::Gravel,
                             .base = {0.55f, 0.45f, 0.33f, 1.0f},
                             .accent = {0.42f, 0.34f, 0.25f, 1.0f},
                             .seed = 11}));
  ground.get<engine::MeshRenderer>()->castShadows = false;
  // A triangle grid to drive on: wheel rays against one box this wide miss it.
  ground.add<engine::MeshCollider>().mesh =
      flatGrid(kArenaSize, static_cast<int>(kArenaSize / kGroundCell));

  const float edge = kArenaSize * 0.5f - 10.0f;
  const auto wall = art::arena::boardedWall(2.0f * edge, kWallHeight, 1.0f);
  for (int side = 0; side < 4; ++side) {
    const float yaw = 90.0f * static_cast<float>(side);
    const engine::Quat turn = engine::fromEuler(0.0f, yaw, 0.0f);
    SceneObject& o = placed(rt, "Wall" + std::to_string(side + 1), arena,
                            turn * Vec3(0.0f, 0.0f, edge), yaw);
    auto& box = o.add<engine::BoxCollider>();
    box.size = {2.0f * edge, kWallHeight, 1.0f};
    box.center = {0.0f, kWallHeight * 0.5f, 0.0f};
    addMesh(o, wall, rgb(1.0f, 1.0f, 1.0f));
  }
  // The crowd and the masts are drawn only, beyond the walls where no vehicle reaches.
  SceneObject& stands = rt.createObject("Stands", &arena);
  addDrawnMesh(
      stands, [edge] { return art::arena::stands(edge + 1.5f, kStandLength, kStandRows, 5); },
      rgb(1.0f, 1.0f, 1.0f));
  stands.get<engine::MeshRenderer>()->castShadows = false;
  SceneObject& masts = rt.createObject("Floodlights", &arena);
  addDrawnMesh(
      masts, [edge] { return art::arena::floodlights(edge + 4.0f, kMastHeight); },
      rgb(1.0f, 1.0f, 1.0f));
  masts.get<engine::MeshRenderer>()->castShadows = false;

  // The ring road: a loop round the arena, flush with the ground, with a hump on its far side.
  SceneObject& ring = rt.createObject("RingRoad", &arena);
  const float chord = 2.0f * kPi * kRingRadius / kRingSegments + 1.0f;
  for (int i = 0; i < kRingSegments; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kRingSegments;
    const Vec3 at{kRingRadius * std::sin(a), -0.14f, kRingRadius * std::cos(a)};
    SceneObject& road =
        placed(rt, "Road" + std::to_string(i + 1), ring, at, a * 180.0f / kPi + 90.0f);
    road.setTag(tags::Concrete);
    road.add<engine::BoxCollider>().size = {chord, 0.3f, kRingWidth};
    addMesh(road, boxMesh({chord, 0.3f, kRingWidth}), kRoad);
  }
  ramp(rt, ring, "HumpUp", {-14.0f, 0.0f, kRingRadius}, 90.0f, {kRingWidth, 1.5f, 12.0f});
  ramp(rt, ring, "HumpDown", {14.0f, 0.0f, kRingRadius}, -90.0f, {kRingWidth, 1.5f, 12.0f});

  SceneObject& ramps = rt.createObject("Ramps", &arena);
  ramp(rt, ramps, "Small", {-12.0f, 0.0f, -30.0f}, 0.0f, {6.0f, 1.0f, 6.0f});
  ramp(rt, ramps, "Wide", {0.0f, 0.0f, -100.0f}, 180.0f, {16.0f, 2.0f, 10.0f});
  jump(rt, ramps, "MediumJump", {-45.0f, 0.0f, -20.0f}, {8.0f, 3.0f, 12.0f}, 10.0f, 14.0f);
  jump(rt, ramps, "BigJump", {45.0f, 0.0f, -40.0f}, {10.0f, 6.0f, 20.0f}, 16.0f, 26.0f);
  ramp(rt, ramps, "Launch", {-70.0f, 0.0f, 60.0f}, 90.0f, {6.0f, 4.0f, 9.0f});

  // The half-pipe: two quarter pipes facing across a flat floor, open at both ends.
  SceneObject& pipe = rt.createObject("HalfPipe", &arena);
  constexpr float kPipeLength = 60.0f;
  constexpr float kFloorHalf = 8.0f;
  auto quarter = quarterPipeMesh(kPipeLength, 7.0f, 70.0f, 8);
  solid(placed(rt, "East", pipe, {kFloorHalf, 0.0f, 50.0f}), quarter, kPipe);
  solid(placed(rt, "West", pipe, {-kFloorHalf, 0.0f, 50.0f + kPipeLength}, 180.0f), quarter, kPipe);
}

// Props to knock over: a pyramid of crates and a slalom of cones.
void buildProps(engine::Runtime& rt, SceneObject& arena) {
  SceneObject& props = rt.createObject("Props", &arena);
  constexpr float kCrate = 1.2f;
  int n = 0;
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 4 - row; ++i) {
      const float x = -30.0f + (static_cast<float>(i) - (3 - row) * 0.5f) * (kCrate + 0.05f);
      const Vec3 at{x, kCrate * (static_cast<float>(row) + 0.5f) + 0.01f, 40.0f};
      SceneObject& crate = placed(rt, "Crate" + std::to_string(++n), props, at);
      crate.add<engine::Rigidbody>().mass = 20.0f;
      crate.add<engine::BoxCollider>().size = Vec3(kCrate);
      addMesh(crate, boxMesh(Vec3(kCrate)), rgb(0.6f, 0.4f, 0.2f));
    }
  }
  for (int i = 0; i < 10; ++i) {
    const float x = 25.0f + (i % 2 == 0 ? -2.5f : 2.5f);
    SceneObject& cone = placed(rt, "Cone" + std::to_string(i + 1), props,
                               {x, 0.02f, -70.0f + 7.0f * static_cast<float>(i)});
    cone.add<engine::Rigidbody>().mass = 5.0f;
    auto& c = cone.add<engine::CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.1f;
    c.center = {0.0f, 0.55f, 0.0f};
    addMesh(cone, cylinderMesh(0.3f, 1.1f), rgb(1.0f, 0.5f, 0.0f));
  }
}

StarHunt& buildStars(engine::Runtime& rt, SceneObject& arena, float timeLimit) {
  SceneObject& group = rt.createObject("Stars", &arena);
  group.add<engine::AudioSource>();
  auto& hunt = group.add<StarHunt>();
  hunt.timeLimit = timeLimit;
  hunt.chime = {clips::Chime};
  const Vec3 spots[] = {
      {0.0f, 0.0f, -35.0f},       {-45.0f, 0.0f, 22.0f},      {45.0f, 0.0f, 30.0f},
      {0.0f, 0.0f, 80.0f},        {13.4f, 2.5f, 95.0f},       {kRingRadius, 0.0f, 0.0f},
      {-kRingRadius, 0.0f, 0.0f}, {0.0f, 0.0f, -kRingRadius},
  };
  auto shape = starMesh(0.9f, 0.4f, 0.25f);
  int n = 0;
  for (const Vec3& at : spots) {
    SceneObject& star = placed(rt, "Star" + std::to_string(++n), group, at);
    star.setTag(tags::Star);
    addTrigger(star, Vec3(kStarTouch), {0.0f, kStarTouch * 0.5f, 0.0f});
    star.add<Star>().hunt = hunt;
    SceneObject& spin = rt.createObject("Spin", &star);
    spin.setLocalPosition({0.0f, 1.5f, 0.0f});
    auto& rotator = spin.add<Rotator>();
    rotator.curve = engine::AnimationCurve::constant(0.0f, 1.0f, 1.0f);
    rotator.speed = 2.0f;
    addMesh(rt.createObject("Shape", &spin), shape, kStarGold);
    hunt.stars.emplace_back(star);
  }
  return hunt;
}

}  // namespace

void buildFreeMode(engine::Runtime& rt, const std::vector<engine::VehicleProfile>& vehicles,
                   float timeLimit) {
  SceneObject& arena = rt.createObject("Arena");
  buildWorld(rt, arena);
  buildProps(rt, arena);
  StarHunt& hunt = buildStars(rt, arena, timeLimit);
  SceneObject& start = placed(rt, "StartMark", arena, kStartMark);

  const ArenaHud hud = buildArenaHud(rt);
  hunt.clockLabel = hud.clock;
  hunt.starsLabel = hud.stars;

  std::vector<engine::Ref<SceneObject>> cars;
  std::vector<Vec3> seats;
  for (size_t v = 0; v < vehicles.size(); ++v) {
    SceneObject& car =
        buildVehicleRig(rt, static_cast<int>(v + 1), vehicles[v], {hud.controls, hud.speed}).car;
    car.setActive(false);
    cars.emplace_back(car);
    seats.push_back(driverSeat(vehicles[v]));
  }

  // Views 1 and 2: the chase rig carries the follow step, its child the camera.
  SceneObject& outside = rt.createObject("OutSideCamera");
  outside.setPosition(kStartMark + Vec3(0.0f, 5.0f, -9.0f));
  outside.add<SmoothFollowCSharp>().vehicles = cars;
  SceneObject& mainCamera = rt.createObject("MainCamera", &outside);
  mainCamera.setTag(tags::MainCamera);
  mainCamera.add<engine::Camera>();

  // View 3: a camera in the driver's seat, looking a little down the road, with a small dark
  // instrument pod and its green gauge low on the left, clear of the road ahead.
  SceneObject& dash = rt.createObject("DashboardCamera");
  auto& seat = dash.add<DashboardCamera>();
  seat.vehicles = cars;
  seat.seats = seats;
  seat.lookDown = 17.0f;
  auto& inCar = dash.add<engine::Camera>();
  inCar.depth = 1;
  inCar.nearClip = 0.03f;
  inCar.fieldOfView = 70.0f;
  SceneObject& panel = rt.createObject("Dashboard", &dash);
  panel.setLocalPosition({-0.13f, -0.115f, 0.22f});
  panel.setLocalRotation(engine::fromEuler(-30.0f, 0.0f, 0.0f));
  addMesh(panel, boxMesh({0.06f, 0.03f, 0.01f}), rgb(0.06f, 0.06f, 0.07f));
  SceneObject& gauges = rt.createObject("Gauges", &dash);
  gauges.setLocalPosition({-0.13f, -0.113f, 0.215f});
  gauges.setLocalRotation(engine::fromEuler(-120.0f, 0.0f, 0.0f));
  addMesh(gauges, cylinderMesh(0.011f, 0.003f), rgb(0.2f, 0.9f, 0.35f));

  SceneObject& controllerObject = rt.createObject("FreeModeController");
  controllerObject.add<engine::AudioSource>();
  auto& manager = controllerObject.add<FreeModeGameManager>();
  manager.pauseMenu = hud.pause.object;
  manager.OutSideCamera = outside;
  manager.settingtoggle = hud.settings;
  manager.cameradash = dash;
  manager.maincamea = mainCamera;
  manager.greencam = gauges;
  manager.blackcam = panel;
  manager.click = {clips::Click};
  manager.Loading = hud.loading;
  manager.BicycleList = cars;
  manager.vehicles = cars;
  manager.levelstart = start;
  manager.arenaClock = hunt;
  manager.drivingButtons = hud.buttons;
  dash.setActive(false);

  using M = FreeModeGameManager;
  ui::onPress(*hud.pauseButton, manager, GATECRASH_HANDLER(FreeModeGameManager, PauseButton));
  ui::onPress(*hud.camera, manager, GATECRASH_HANDLER(FreeModeGameManager, switchCameraFunction));
  ui::onPress(*hud.reset, manager, GATECRASH_HANDLER(FreeModeGameManager, ResetCar1));
  ui::onPress(*hud.pause.resume, manager, GATECRASH_HANDLER(FreeModeGameManager, resumeFunction));
  ui::onPress(*hud.pause.restart, manager, GATECRASH_HANDLER(FreeModeGameManager, restart));
  ui::onPress(*hud.pause.menu, manager, GATECRASH_HANDLER(FreeModeGameManager, Menu));
  ui::onPress(*hud.yes, manager, GATECRASH_HANDLER(FreeModeGameManager, skipLevelyesButton));
  // The controller's skip handlers leave the confirmation panel to the scene.
  ui::onPress(*hud.skipButton, manager,
              GATECRASH_HANDLER(FreeModeGameManager, skipLevelButtonClick));
  ui::showFirst(*hud.skipButton, *hud.skip, true);
  ui::onPress(*hud.no, manager, GATECRASH_HANDLER(FreeModeGameManager, skipLevelNoButton));
  ui::showFirst(*hud.no, *hud.skip, false);
  const engine::Ref<M> m(manager);
  hud.settings->onValueChanged = [m](bool) {
    if (m) m->SettingTootgle();
  };
}

}  // namespace game::scenes
