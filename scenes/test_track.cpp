/*
 * Fills a scene by code alone: buildTestTrack first places the course with its camera, then the
 * panel that controls it. The scenery goes through prop, which turns a mesh, a colour and a
 * position into a drawn object. The camera component moves itself on each update from an angle it
 * keeps. The panel's callbacks run long after the builders have returned, so they hold the
 * runtime, a checked reference or a shared counter rather than the builders' locals.
 */
#include "scenes/test_track.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/mesh_builders.hpp"
#include "engine/widgets.hpp"
#include "names/game_names.hpp"

namespace game {

namespace {

using engine::Color;
using engine::Vec3;
namespace meshes = engine::meshes;

// Circles the camera around the course, always looking at its middle.
class TrackOrbitCamera : public engine::Behaviour {
 public:
  Vec3 center{0.0f, 1.0f, 8.0f};
  float radius = 24.0f;
  float height = 9.0f;
  float degreesPerSecond = 6.0f;
  // In degrees and never wrapped back to 0, as sine and cosine repeat anyway. At 6 degrees per
  // second a full circle takes 60 seconds.
  float angle = 200.0f;
  // Written by the panel's toggle, whose starting isOn has to agree with this default.
  bool orbiting = true;

  void onUpdate() override {
    // Only the angle stops when orbiting is off; the position is still computed below, so the
    // camera holds its place and resumes from there without a jump.
    if (orbiting) angle += degreesPerSecond * runtime().clock().deltaTime();
    const float a = glm::radians(angle);
    // The height is added to the centre's own y. At the starting 200 degrees the sine is about
    // -0.34 and the cosine about -0.94, which puts the camera near (-8.2, 10, -14.6).
    object().setPosition(center + Vec3(std::sin(a) * radius, height, std::cos(a) * radius));
    object().lookAt(center);
  }
};

// The mesh is a shared pointer, so one mesh can serve several props that differ in colour, place
// and yaw, the turn about the y axis.
engine::SceneObject& prop(engine::Runtime& rt, const std::string& name,
                          std::shared_ptr<engine::Mesh> mesh, const Color& color,
                          const Vec3& position, float yaw = 0.0f) {
  engine::SceneObject& o = rt.createObject(name);
  o.setPosition(position);
  o.setEulerAngles({0.0f, yaw, 0.0f});
  o.add<engine::MeshFilter>().sharedMesh = std::move(mesh);
  o.add<engine::MeshRenderer>().color = color;
  return o;
}

void buildCourse(engine::Runtime& rt) {
  prop(rt, "Ground", meshes::ground(), Color(1.0f), Vec3(0.0f));

  const Color orange{0.95f, 0.55f, 0.15f, 1.0f};
  const Color yellow{0.98f, 0.82f, 0.22f, 1.0f};
  prop(rt, "Ramp", meshes::ramp(6.0f, 10.0f, 2.5f), orange, {0.0f, 0.0f, 6.0f});
  prop(rt, "Ramp Landing", meshes::ramp(6.0f, 8.0f, 2.0f), yellow, {0.0f, 0.0f, 30.0f}, 180.0f);
  prop(rt, "Side Ramp", meshes::ramp(4.0f, 6.0f, 1.6f), orange, {-12.0f, 0.0f, 12.0f}, 90.0f);

  const auto arch = meshes::gateArch(8.0f, 5.0f, 0.6f);
  prop(rt, "Gate", arch, Color(0.2f, 0.75f, 0.35f, 1.0f), {0.0f, 0.0f, 20.0f});
  prop(rt, "Gate 2", arch, Color(0.2f, 0.55f, 0.95f, 1.0f), {12.0f, 0.0f, 2.0f}, 90.0f);

  const auto crate = meshes::box(Vec3(1.2f));
  const Color wood{0.72f, 0.5f, 0.28f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    // Centres 1.3 apart leave gaps of 0.1 between crates 1.2 wide: x is 8.0, 9.3 and 10.6. The y
    // of 0.6 is half a crate's height.
    prop(rt, "Crate " + std::to_string(i), crate, wood, {8.0f + 1.3f * float(i), 0.6f, 16.0f});
  }
  // The upper two sit over the gaps: 8.65 is midway between 8.0 and 9.3, 9.95 between 9.3 and
  // 10.6, and 1.8 is one whole crate plus a half.
  prop(rt, "Crate 3", crate, wood, {8.65f, 1.8f, 16.0f}, 20.0f);
  prop(rt, "Crate 4", crate, wood, {9.95f, 1.8f, 16.0f}, -10.0f);

  const auto barrel = meshes::cylinder(0.5f, 1.2f, 20);
  for (int i = 0; i < 4; ++i) {
    // The remainder of i by 2 staggers the row: x alternates between -6.0 and -7.2 while z runs
    // 22.0, 23.2, 24.4, 25.6.
    prop(rt, "Barrel " + std::to_string(i), barrel, Color(0.85f, 0.15f, 0.12f, 1.0f),
         {-6.0f - 1.2f * float(i % 2), 0.0f, 22.0f + 1.2f * float(i)});
  }
  const auto ball = meshes::sphere(0.8f, 14, 28);
  prop(rt, "Ball", ball, Color(0.95f, 0.95f, 0.98f, 1.0f), {4.0f, 0.8f, -2.0f});
  prop(rt, "Ball 2", ball, Color(0.3f, 0.5f, 1.0f, 1.0f), {-4.0f, 0.8f, 2.0f});
  prop(rt, "Wall", meshes::subdividedBox({16.0f, 2.0f, 1.0f}, 4), Color(0.7f, 0.7f, 0.72f, 1.0f),
       {0.0f, 1.0f, 40.0f});

  meshes::CarBodyOptions car;
  prop(rt, "Car", meshes::carBody(car), Color(0.9f, 0.12f, 0.1f, 1.0f), {3.5f, 0.0f, 0.0f}, 25.0f);
  // Changed between the two carBody calls, so the first body is built with the default paint and
  // the second with white.
  car.paint = Color(1.0f);
  prop(rt, "Car 2", meshes::carBody(car), Color(0.2f, 0.45f, 0.95f, 1.0f), {-3.5f, 0.0f, 9.0f},
       -35.0f);

  engine::SceneObject& cam = rt.createObject("Main Camera");
  cam.setTag(tags::MainCamera);
  cam.add<engine::Camera>();
  cam.add<TrackOrbitCamera>();
}

void buildPanel(engine::Runtime& rt) {
  engine::SceneObject& canvas = rt.createObject("Canvas");
  engine::SceneObject& panelObject = rt.createObject("Panel", &canvas);
  auto& panel = panelObject.add<engine::Panel>();
  panel.rect = {20.0f, 20.0f, 260.0f, 200.0f};
  panel.color = Color(0.08f, 0.1f, 0.16f, 0.78f);
  panel.rounding = 16.0f;

  engine::SceneObject& titleObject = rt.createObject("Title", &panelObject);
  auto& title = titleObject.add<engine::Label>();
  title.rect = {10.0f, 10.0f, 240.0f, 40.0f};
  title.text = "Test Track";
  title.fontSize = 30.0f;

  engine::SceneObject& countObject = rt.createObject("Count", &panelObject);
  auto& count = countObject.add<engine::Label>();
  count.rect = {10.0f, 50.0f, 240.0f, 30.0f};
  count.text = "Press the button";
  count.fontSize = 18.0f;
  count.color = Color(0.85f, 0.9f, 1.0f, 1.0f);

  engine::SceneObject& buttonObject = rt.createObject("Press", &panelObject);
  auto& button = buttonObject.add<engine::Button>();
  button.rect = {20.0f, 88.0f, 220.0f, 56.0f};
  button.text = "PRESS ME";
  button.fontSize = 26.0f;
  button.color = Color(0.98f, 0.6f, 0.1f, 1.0f);
  engine::Ref<engine::Label> countRef(count);
  // Shared because the count must outlive this function; copies of the callback go on counting in
  // the same integer.
  auto presses = std::make_shared<int>(0);
  button.onClick = [&rt, countRef, presses] {
    ++*presses;
    // The label is looked up on each press; if it is gone, the press still counts and still
    // clicks.
    if (engine::Label* l = countRef.get()) {
      l->text = "Pressed " + std::to_string(*presses) + (*presses == 1 ? " time" : " times");
    }
    rt.audio().play({"click"}, nullptr, 1.0f, 1.0f, false);
  };

  engine::SceneObject& toggleObject = rt.createObject("Orbit", &panelObject);
  auto& toggle = toggleObject.add<engine::Toggle>();
  toggle.rect = {20.0f, 152.0f, 220.0f, 36.0f};
  toggle.text = "Circle the course";
  toggle.isOn = true;
  toggle.color = Color(0.2f, 0.7f, 0.35f, 1.0f);
  toggle.onValueChanged = [&rt](bool on) {
    // Searches for the camera at each change instead of keeping a pointer, so the toggle does
    // nothing when no such camera exists.
    if (auto* cam = rt.findObjectOfType<TrackOrbitCamera>()) cam->orbiting = on;
  };
}

}  // namespace

void buildTestTrack(engine::Runtime& rt) {
  buildCourse(rt);
  buildPanel(rt);
}

}  // namespace game
