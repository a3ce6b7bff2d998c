/*
 * Assembles a whole drivable arena in code: ground, walls, ring road, ramps and half-pipe, loose
 * props, stars with their hunt, an 800 by 480 HUD, one car per vehicle profile, two cameras and
 * the manager that most buttons call. The order of building matters, because later parts take
 * references to earlier ones: the cars need the HUD's control panel and speed label, and the
 * cameras and the manager need the list of cars. The Hud struct carries the widgets from where
 * they are built to where they are wired. Object names matter too, since the header's paths, such
 * as HUD/Pause/Resume, are spelled from them.
 */
#include "scenes/free_mode_scene.hpp"

#include <cmath>
#include <string>

#include "engine/audio.hpp"
#include "engine/mesh.hpp"
#include "engine/physics/wheel_visuals.hpp"
#include "engine/widgets.hpp"
#include "gameplay/driving_buttons.hpp"
#include "gameplay/free_mode_game_manager.hpp"
#include "gameplay/modal_panel.hpp"
#include "gameplay/star_hunt.hpp"
#include "progress/game_names.hpp"
#include "scenes/shapes.hpp"
#include "scenes/ui_builders.hpp"
#include "vehicle/chase_camera.hpp"
#include "vehicle/dashboard_camera.hpp"
#include "vehicle/engine_sound.hpp"
#include "vehicle/mesh_damage.hpp"
#include "vehicle/rotator.hpp"
#include "vehicle/speedometer.hpp"

namespace game::scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;
using ui::button;
using ui::widget;

constexpr float kPi = 3.14159265f;
constexpr float kArenaSize = 360.0f;
// Divides the arena evenly: 360 / 45 gives the 8 that is handed to flatGrid. The cast to int there
// drops any remainder, so keep the two sizes in a whole ratio.
constexpr float kGroundCell = 45.0f;
constexpr float kWallHeight = 2.0f;
constexpr float kRingRadius = 120.0f;
constexpr int kRingSegments = 32;
constexpr float kRingWidth = 12.0f;
constexpr float kStarTouch = 3.0f;
// Used twice: the start object stands here, and the chase rig begins at this point plus (0, 5,
// -9), which is (0, 6, -69). Moving the mark moves both.
const Vec3 kStartMark{0.0f, 1.0f, -60.0f};

const engine::Color kRoad = rgb(0.32f, 0.33f, 0.36f);
const engine::Color kRamp = rgb(0.85f, 0.55f, 0.15f);
const engine::Color kPipe = rgb(0.35f, 0.55f, 0.8f);
const engine::Color kWall = rgb(0.75f, 0.2f, 0.2f);
const engine::Color kStarGold = rgb(1.0f, 0.85f, 0.1f);

// `yaw` is in degrees. The parents passed in are the arena and its groups, which are not moved
// after they are created, so `at` can be read as arena coordinates throughout.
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
    // The loop includes k = segments, so the last row lands exactly on maxAngle. With 70 degrees
    // and 8 segments the steps are 8.75 degrees.
    const float a = maxAngle * kPi / 180.0f * static_cast<float>(k) / static_cast<float>(segments);
    // The circle's centre is straight above the origin at height `radius`, so the slope starts
    // level. For radius 7 the 70-degree edge is at x = 7 * 0.940 = 6.58 and y = 7 * (1 - 0.342) =
    // 4.61.
    const float x = radius * std::sin(a);
    const float y = radius * (1.0f - std::cos(a));
    mesh->vertices.emplace_back(x, y, 0.0f);
    mesh->vertices.emplace_back(x, y, length);
  }
  for (uint32_t k = 0; k < static_cast<uint32_t>(segments); ++k) {
    // Each step left a pair of vertices, one at z = 0 and one at z = length, so step k starts at 2
    // * k and the next pair is a + 2 and a + 3. The winding makes the surface face up and inward;
    // swapping two indices of a triangle would turn it over.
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
  // Ten points 36 degrees apart, starting straight up, with even ones on the outer radius and odd
  // ones on the inner. Point 10 falls on point 0 again, a full turn later and also even, so the
  // last side closes the outline.
  const auto point = [&](int i, float z) {
    const float a = kPi * 0.5f + kPi * static_cast<float>(i) / 5.0f;
    const float r = i % 2 == 0 ? outer : inner;
    return Vec3(r * std::cos(a), r * std::sin(a), z);
  };
  // Gives each triangle three vertices of its own, so recalculateNormals has no shared corners to
  // smooth over and the facets stay flat. `n` must be read before the insert, as it is the index
  // of the first new vertex.
  const auto tri = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
    const auto n = static_cast<uint32_t>(mesh->vertices.size());
    mesh->vertices.insert(mesh->vertices.end(), {a, b, c});
    mesh->indices.insert(mesh->indices.end(), {n, n + 1, n + 2});
  };
  // Each side of the outline makes four triangles: a front facet, a back facet wound the other way
  // so that it faces -z, and two for the rim. Ten sides give 40 triangles and 120 vertices.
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

// Collider and picture share one mesh. The collider must take its copy of the pointer first,
// because the move in the last line gives this one away.
void solid(SceneObject& o, std::shared_ptr<engine::Mesh> mesh, const engine::Color& color) {
  o.setTag(tags::Concrete);
  o.add<engine::MeshCollider>().mesh = mesh;
  addMesh(o, std::move(mesh), color);
}

// `size` holds width, height and length, while rampMesh wants the height last, hence the swapped y
// and z. `at` is the low edge, and the ramp climbs along its own +z, turned by `yaw`.
void ramp(engine::Runtime& rt, SceneObject& arena, const std::string& name, const Vec3& at,
          float yaw, const Vec3& size) {
  solid(placed(rt, name, arena, at, yaw), rampMesh(size.x, size.z, size.y), kRamp);
}

// A kicker, a gap and a landing slope down, along +z from `at`.
void jump(engine::Runtime& rt, SceneObject& arena, const std::string& name, const Vec3& at,
          const Vec3& kicker, float gap, float landing) {
  ramp(rt, arena, name + "Kicker", at, 0.0f, kicker);
  // The landing is a ramp turned round, so it is placed by its foot at the far end and climbs back
  // toward the gap. For MediumJump the high edge is at z = -20 + 12 + 10 = 2 and the foot 14
  // further on, at 16.
  const float top = at.z + kicker.z + gap;
  ramp(rt, arena, name + "Landing", {at.x, 0.0f, top + landing}, 180.0f,
       {kicker.x, kicker.y, landing});
}

// The collider and the mesh get the same size, so what is seen is what is hit. `at` is the middle
// of the box: the walls pass half their height as y to stand on the ground.
void block(engine::Runtime& rt, SceneObject& parent, const std::string& name, const Vec3& at,
           float yaw, const Vec3& size, const engine::Color& color) {
  SceneObject& o = placed(rt, name, parent, at, yaw);
  o.add<engine::BoxCollider>().size = size;
  addMesh(o, boxMesh(size), color);
}

void buildWorld(engine::Runtime& rt, SceneObject& arena) {
  SceneObject& ground = rt.createObject("Ground", &arena);
  ground.setTag(tags::Concrete);
  addMesh(ground, groundMesh(kArenaSize), rgb(1.0f, 1.0f, 1.0f));
  // A triangle grid to drive on: wheel rays against one box this wide miss it.
  ground.add<engine::MeshCollider>().mesh =
      flatGrid(kArenaSize, static_cast<int>(kArenaSize / kGroundCell));

  // The walls stand 10 inside the ground's edge: 360 / 2 - 10 = 170. Each is 2 * 170 = 340 long,
  // so neighbours meet at the corners. The +z wall's centre is turned by the same quarter turns as
  // the box itself.
  const float edge = kArenaSize * 0.5f - 10.0f;
  for (int side = 0; side < 4; ++side) {
    const float yaw = 90.0f * static_cast<float>(side);
    const engine::Quat turn = engine::fromEuler(0.0f, yaw, 0.0f);
    block(rt, arena, "Wall" + std::to_string(side + 1), turn * Vec3(0.0f, kWallHeight * 0.5f, edge),
          yaw, {2.0f * edge, kWallHeight, 1.0f}, kWall);
  }

  // The ring road: a loop round the arena, flush with the ground, with a hump on its far side.
  SceneObject& ring = rt.createObject("RingRoad", &arena);
  const float chord = 2.0f * kPi * kRingRadius / kRingSegments + 1.0f;
  for (int i = 0; i < kRingSegments; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kRingSegments;
    // With a thickness of 0.3, a centre at -0.14 puts the road's top at 0.01, just above level
    // zero, so the car rolls onto it without a step.
    const Vec3 at{kRingRadius * std::sin(a), -0.14f, kRingRadius * std::cos(a)};
    SceneObject& road =
        placed(rt, "Road" + std::to_string(i + 1), ring, at, a * 180.0f / kPi + 90.0f);
    road.setTag(tags::Concrete);
    road.add<engine::BoxCollider>().size = {chord, 0.3f, kRingWidth};
    addMesh(road, boxMesh({chord, 0.3f, kRingWidth}), kRoad);
  }
  // The two ramps climb toward each other along x, HumpUp from -14 to -2 and HumpDown from 14 to
  // 2, both to a height of 1.5.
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
  // Both sides use the same mesh. The half turn makes this one rise toward -x but also run back
  // along z, so it starts a full length further on; both sides then cover z from 50 to 110.
  solid(placed(rt, "West", pipe, {-kFloorHalf, 0.0f, 50.0f + kPipeLength}, 180.0f), quarter, kPipe);
}

// Props to knock over: a pyramid of crates and a slalom of cones.
void buildProps(engine::Runtime& rt, SceneObject& arena) {
  SceneObject& props = rt.createObject("Props", &arena);
  constexpr float kCrate = 1.2f;
  int n = 0;
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 4 - row; ++i) {
      // Centres each row on x = -30, since (3 - row) * 0.5 is the row's middle index. Row 0 has
      // four crates from -31.875 to -28.125, and row 1 has three from -31.25 to -28.75, each over
      // a joint of the row below.
      const float x = -30.0f + (static_cast<float>(i) - (3 - row) * 0.5f) * (kCrate + 0.05f);
      // Layers are exactly one crate apart, and the 0.01 lifts the whole pile clear of the ground,
      // so no crate starts inside another body. The centres are at 0.61, 1.81, 3.01 and 4.21.
      const Vec3 at{x, kCrate * (static_cast<float>(row) + 0.5f) + 0.01f, 40.0f};
      SceneObject& crate = placed(rt, "Crate" + std::to_string(++n), props, at);
      crate.add<engine::Rigidbody>().mass = 20.0f;
      crate.add<engine::BoxCollider>().size = Vec3(kCrate);
      addMesh(crate, boxMesh(Vec3(kCrate)), rgb(0.6f, 0.4f, 0.2f));
    }
  }
  for (int i = 0; i < 10; ++i) {
    // Even cones stand at x = 22.5 and odd ones at 27.5, with z going from -70 to -7 in steps of
    // 7, which makes the zigzag.
    const float x = 25.0f + (i % 2 == 0 ? -2.5f : 2.5f);
    SceneObject& cone = placed(rt, "Cone" + std::to_string(i + 1), props,
                               {x, 0.02f, -70.0f + 7.0f * static_cast<float>(i)});
    cone.add<engine::Rigidbody>().mass = 5.0f;
    auto& c = cone.add<engine::CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.1f;
    // Half the capsule's height, so its lower end is at the object's origin instead of sunk below
    // the ground.
    c.center = {0.0f, 0.55f, 0.0f};
    addMesh(cone, cylinderMesh(0.3f, 1.1f), rgb(1.0f, 0.5f, 0.0f));
  }
}

// The hunt comes back without its labels, because the HUD is built later; buildFreeMode sets
// clockLabel and starsLabel then. The links go both ways: the hunt lists the stars and each star
// refers to the hunt.
StarHunt& buildStars(engine::Runtime& rt, SceneObject& arena) {
  SceneObject& group = rt.createObject("Stars", &arena);
  group.add<engine::AudioSource>();
  auto& hunt = group.add<StarHunt>();
  hunt.timeLimit = kArenaTimeLimit;
  hunt.chime = {"chime"};
  // These are the stars' base points, so a spot on a slope needs the slope's height. The fifth
  // lies on the half-pipe's east side: x = 13.4 is 5.4 beyond the floor's edge at 8, where a
  // circle of radius 7 has risen by about 2.5. The second and third wait past the landings of the
  // two jumps, whose feet are at z = 16 and 22.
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
    // The touch cube reaches from the base point up to 3, and the shape hangs in its middle at
    // 1.5. The trigger is on the star itself and only the Spin child turns, so the touch area
    // stays still.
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

// Plain pointers into objects made through the runtime; nothing here owns them. buildHud sets
// every field and buildFreeMode uses them without a null check, so a new field must be set there
// too. `pause` and `skip` are the panels, while `pauseButton` and `skipButton` are the buttons in
// the top row.
struct Hud {
  SceneObject* controls = nullptr;
  SceneObject* buttons = nullptr;
  SceneObject* pause = nullptr;
  SceneObject* skip = nullptr;
  SceneObject* loading = nullptr;
  engine::Label* clock = nullptr;
  engine::Label* speed = nullptr;
  engine::Label* stars = nullptr;
  engine::Toggle* settings = nullptr;
  engine::Button* pauseButton = nullptr;
  engine::Button* camera = nullptr;
  engine::Button* skipButton = nullptr;
  engine::Button* reset = nullptr;
  engine::Button* resume = nullptr;
  engine::Button* restart = nullptr;
  engine::Button* menu = nullptr;
  engine::Button* yes = nullptr;
  engine::Button* no = nullptr;
};

engine::Button& holdButton(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                           engine::Rect rect, const std::string& text, engine::Key key) {
  auto& b = button(rt, name, parent, rect, text);
  b.holdKey = key;
  b.color = {1.0f, 1.0f, 1.0f, 0.35f};
  return b;
}

// Returns the label inside the dark box, not the box, so callers can update the text directly. A
// child's rectangle is relative to its parent, hence the label's 0, 0.
engine::Label& readout(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                       engine::Rect rect, const std::string& text) {
  auto& bg = widget<engine::Panel>(rt, name, &parent, rect);
  bg.color = {0.0f, 0.0f, 0.0f, 0.45f};
  auto& label = widget<engine::Label>(rt, "Value", &bg.object(), {0, 0, rect.w, rect.h});
  label.text = text;
  return label;
}

// The panel is hidden before its buttons exist; the caller adds them to the returned object, and
// they appear with it.
SceneObject& modal(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                   engine::Rect rect, const std::string& title) {
  auto& panel = widget<engine::Panel>(rt, name, &parent, rect);
  panel.color = {0.05f, 0.08f, 0.15f, 0.92f};
  widget<engine::Label>(rt, "Title", &panel.object(), {0, 10, rect.w, 40}).text = title;
  panel.object().add<ModalPanel>();
  panel.object().setActive(false);
  return panel.object();
}

Hud buildHud(engine::Runtime& rt) {
  Hud h;
  SceneObject& root = rt.createObject("HUD");
  SceneObject& top = rt.createObject("Top", &root);
  h.pauseButton = &button(rt, "Pause", top, {20, 8, 90, 44}, "Pause");
  h.camera = &button(rt, "Camera", top, {120, 8, 110, 44}, "Camera");
  h.skipButton = &button(rt, "Skip", top, {240, 8, 90, 44}, "Skip");
  h.settings = &widget<engine::Toggle>(rt, "DrivingButtons", &top, {340, 8, 210, 44});
  h.settings->text = "Driving buttons";
  h.stars = &readout(rt, "StarCount", root, {650, 8, 140, 40}, "0/0");
  h.clock = &readout(rt, "Clock", root, {650, 56, 140, 40}, "0Sec");
  h.speed = &readout(rt, "Speed", root, {650, 104, 140, 40}, Speedometer::text(0.0f));

  // The driving panel stays up: it lets the keys and a gamepad drive; the buttons on it are
  // the setting's to show.
  h.controls = &rt.createObject("Controls", &root);
  h.reset = &button(rt, "Reset", *h.controls, {20, 64, 90, 40}, "Reset");
  h.buttons = &rt.createObject("Buttons", h.controls);
  holdButton(rt, "Left", *h.buttons, {20, 360, 100, 100}, "<", engine::Key::Left);
  holdButton(rt, "Right", *h.buttons, {135, 360, 100, 100}, ">", engine::Key::Right);
  holdButton(rt, "Brake", *h.buttons, {560, 360, 100, 100}, "Brake", engine::Key::Down);
  holdButton(rt, "Gas", *h.buttons, {680, 330, 100, 130}, "Gas", engine::Key::Up);
  h.controls->add<DrivingButtons>().buttons = h.buttons;

  h.pause = &modal(rt, "Pause", root, {250, 100, 300, 280}, "Paused");
  h.resume = &button(rt, "Resume", *h.pause, {50, 70, 200, 50}, "Resume");
  h.restart = &button(rt, "Restart", *h.pause, {50, 135, 200, 50}, "Restart");
  h.menu = &button(rt, "MainMenu", *h.pause, {50, 200, 200, 50}, "Main Menu");

  h.skip = &modal(rt, "Skip", root, {250, 140, 300, 190}, "Skip this run?");
  auto& note = widget<engine::Label>(rt, "Note", h.skip, {0, 58, 300, 30});
  note.text = "A skipped run pays nothing.";
  note.fontSize = 17.0f;
  h.yes = &button(rt, "Yes", *h.skip, {30, 110, 110, 50}, "Yes");
  h.no = &button(rt, "No", *h.skip, {160, 110, 110, 50}, "No");

  // Opaque and as large as the screen, and made after the other widgets so that it covers them
  // when it is switched on.
  auto& loading = widget<engine::Panel>(rt, "Loading", &root, {0, 0, 800, 480});
  loading.color = {0.02f, 0.02f, 0.05f, 1.0f};
  loading.rounding = 0.0f;
  h.loading = &loading.object();
  widget<engine::Label>(rt, "Text", h.loading, {0, 200, 800, 80}).text = "Loading...";
  h.loading->add<ModalPanel>();
  h.loading->setActive(false);
  return h;
}

// Each call adds another source, so a car has three: crash, thud and engine. Sharing one would
// make a crash sound take the engine's clip.
engine::AudioSource& soundSource(SceneObject& object, const char* clip) {
  auto& source = object.add<engine::AudioSource>();
  source.clip = {clip};
  return source;
}

// `number` counts from 1 for the object's name and is turned back into a zero-based index for
// addVehicleModel. All cars share the HUD's one control panel as input gate and its one speed
// label.
SceneObject& buildVehicle(engine::Runtime& rt, int number, const engine::VehicleProfile& profile,
                          const Hud& hud) {
  SceneObject& car = rt.createObject("Car" + std::to_string(number));
  car.setTag(tags::Player);
  car.add<engine::Rigidbody>().mass = profile.mass;
  auto& controller = car.add<engine::VehicleController>();
  controller.profile = profile;
  controller.inputGate = hud.controls;
  car.add<engine::BoxCollider>().size = profile.chassisSize;
  const VehicleModel model = addVehicleModel(rt, car, profile, size_t(number - 1));
  auto& wheels = car.add<engine::WheelVisuals>();
  for (SceneObject* w : model.wheels) wheels.wheels.emplace_back(w);
  auto& damage = car.add<MeshDamage>();
  damage.optionalMeshList = {model.body->get<engine::MeshFilter>()};
  damage.hardCrashSound = soundSource(car, "crash");
  damage.lowCrashSound = soundSource(car, "thud");
  car.add<EngineSound>().source = soundSource(car, "engine");
  car.add<Speedometer>().label = hud.speed;
  // No car is given a place here, so all of them would stand in the same spot; they start
  // inactive, and the manager receives the whole list.
  car.setActive(false);
  return car;
}

}  // namespace

void buildFreeMode(engine::Runtime& rt, const std::vector<engine::VehicleProfile>& vehicles) {
  SceneObject& arena = rt.createObject("Arena");
  buildWorld(rt, arena);
  buildProps(rt, arena);
  StarHunt& hunt = buildStars(rt, arena);
  SceneObject& start = placed(rt, "StartMark", arena, kStartMark);

  const Hud hud = buildHud(rt);
  hunt.clockLabel = hud.clock;
  hunt.starsLabel = hud.stars;

  std::vector<engine::Ref<SceneObject>> cars;
  // Runs parallel to `cars`: entry v of both belongs to the same profile, so they must be filled
  // together and in the same order.
  std::vector<Vec3> seats;
  for (size_t v = 0; v < vehicles.size(); ++v) {
    cars.emplace_back(buildVehicle(rt, static_cast<int>(v + 1), vehicles[v], hud));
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
  // The instruments hang only about 0.22 in front of this camera, so the near plane has to be
  // closer than that or they would be cut away.
  inCar.nearClip = 0.03f;
  inCar.fieldOfView = 70.0f;
  SceneObject& panel = rt.createObject("Dashboard", &dash);
  panel.setLocalPosition({-0.13f, -0.115f, 0.22f});
  panel.setLocalRotation(engine::fromEuler(-30.0f, 0.0f, 0.0f));
  addMesh(panel, boxMesh({0.06f, 0.03f, 0.01f}), rgb(0.06f, 0.06f, 0.07f));
  SceneObject& gauges = rt.createObject("Gauges", &dash);
  gauges.setLocalPosition({-0.13f, -0.113f, 0.215f});
  // The pod's tilt of -30 degrees and another -90, which turns the flat end of the upright
  // cylinder to the front so that it shows as a round dial on the pod.
  gauges.setLocalRotation(engine::fromEuler(-120.0f, 0.0f, 0.0f));
  addMesh(gauges, cylinderMesh(0.011f, 0.003f), rgb(0.2f, 0.9f, 0.35f));

  SceneObject& controllerObject = rt.createObject("FreeModeController");
  controllerObject.add<engine::AudioSource>();
  auto& manager = controllerObject.add<FreeModeGameManager>();
  manager.pauseMenu = hud.pause;
  manager.OutSideCamera = outside;
  manager.settingtoggle = hud.settings;
  manager.cameradash = dash;
  manager.maincamea = mainCamera;
  // Despite their names, these two fields take the gauge and its pod, not cameras.
  manager.greencam = gauges;
  manager.blackcam = panel;
  manager.click = {"click"};
  manager.Loading = hud.loading;
  manager.BicycleList = cars;
  manager.vehicles = cars;
  manager.levelstart = start;
  manager.arenaClock = hunt;
  manager.drivingButtons = hud.buttons;
  // Leaves the chase camera as the only active one when the scene opens. The manager already has
  // its reference and can switch this one on.
  dash.setActive(false);

  using M = FreeModeGameManager;
  ui::onPress(*hud.pauseButton, manager, &M::PauseButton, "FreeModeGameManager.PauseButton");
  ui::onPress(*hud.camera, manager, &M::switchCameraFunction,
              "FreeModeGameManager.switchCameraFunction");
  ui::onPress(*hud.reset, manager, &M::ResetCar1, "FreeModeGameManager.ResetCar1");
  ui::onPress(*hud.resume, manager, &M::resumeFunction, "FreeModeGameManager.resumeFunction");
  ui::onPress(*hud.restart, manager, &M::restart, "FreeModeGameManager.restart");
  ui::onPress(*hud.menu, manager, &M::Menu, "FreeModeGameManager.Menu");
  ui::onPress(*hud.yes, manager, &M::skipLevelyesButton, "FreeModeGameManager.skipLevelyesButton");
  // The controller's skip handlers leave the confirmation panel to the scene.
  const engine::Ref<SceneObject> skip(hud.skip);
  // The handlers outlive this function and its local `hud`, so they capture references by value
  // and do nothing if either one is empty.
  const engine::Ref<M> m(manager);
  hud.skipButton->onClick = [skip, m] {
    if (!skip || !m) return;
    skip->setActive(true);
    m->skipLevelButtonClick();
  };
  hud.skipButton->handler = "FreeModeGameManager.skipLevelButtonClick";
  hud.no->onClick = [skip, m] {
    if (!skip || !m) return;
    skip->setActive(false);
    m->skipLevelNoButton();
  };
  hud.no->handler = "FreeModeGameManager.skipLevelNoButton";
  // The toggle's new value is ignored here; the manager is only told that it changed.
  hud.settings->onValueChanged = [m](bool) {
    if (m) m->SettingTootgle();
  };

  // Pause and Resume share both keys, and Back is also on the skip panel's No. Resume and No sit
  // in panels that start hidden, so at first only the Pause button is on show for these keys.
  hud.pauseButton->shortcuts = {engine::Key::Pause, engine::Key::Back};
  hud.resume->shortcuts = {engine::Key::Pause, engine::Key::Back};
  hud.reset->shortcuts = {engine::Key::Reset};
  hud.camera->shortcuts = {engine::Key::Camera};
  hud.no->shortcuts = {engine::Key::Back};
}

}  // namespace game::scenes
