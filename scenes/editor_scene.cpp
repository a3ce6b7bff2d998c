/*
 * Builds the course editor's scene: a camera, the marks for cursor and selection, and an interface
 * laid out on an 800 by 480 canvas. One controls object ties it together: buttons send it an
 * action, and it is handed the texts, panels and marks made here. It also receives a rebuild
 * function, which replaces the shown course with a fresh one built from the edited data. The
 * controls object is made first, because the buttons and the later assignments refer to it.
 */
#include "scenes/editor_scene.hpp"

#include <cmath>
#include <string>

#include "editor/editor_controls.hpp"
#include "engine/environment.hpp"
#include "engine/widgets.hpp"
#include "scenes/course_builder.hpp"
#include "scenes/shapes.hpp"
#include "scenes/kit/ui.hpp"

namespace game::scenes {

namespace {

using editor::Action;
using editor::EditorControls;
using engine::SceneObject;
using engine::Vec3;
using ui::widget;

const engine::Color kBar{0.03f, 0.04f, 0.09f, 0.78f};
const engine::Color kQuiet{0.25f, 0.55f, 0.95f, 0.95f};
const engine::Color kGo{0.2f, 0.7f, 0.3f, 0.95f};
const engine::Color kOrderLine{1.0f, 0.35f, 0.85f, 1.0f};  // apart from the road's yellow line
constexpr float kLineHeight = 1.0f;
constexpr float kLineWidth = 1.6f;
// The fog starts here and ends at twice this distance, 3000, which is also the camera's far clip.
constexpr float kClearView = 1500.0f;

// Makes a button that passes its action to the controls. The click holds a Ref and looks the
// controls up each time, so it does nothing once they are gone.
engine::Button& actionButton(engine::Runtime& rt, EditorControls& controls, SceneObject& parent,
                             const std::string& name, engine::Rect at, const std::string& text,
                             Action action, float fontSize = 16.0f) {
  auto& b = ui::button(rt, name, parent, at, text);
  b.fontSize = fontSize;
  b.takesFocus = false;
  engine::Ref<EditorControls> to(controls);
  b.onClick = [to, action] {
    if (EditorControls* c = to.get()) c->act(action);
  };
  // A text made from the button's name, so the course rows all give "EditorControls.Less" or
  // "EditorControls.More"; which action runs is decided by the click above.
  b.handler = "EditorControls." + name;
  return b;
}

engine::Label& text(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                    engine::Rect at, float fontSize, engine::Align align = engine::Align::Left) {
  auto& l = widget<engine::Label>(rt, name, &parent, at);
  l.fontSize = fontSize;
  l.align = align;
  return l;
}

// Returns the panel's object, to be used as the parent of what stands on it; the children's
// positions count from the panel's corner.
SceneObject& panel(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                   engine::Rect at) {
  auto& p = widget<engine::Panel>(rt, name, &parent, at);
  p.color = kBar;
  p.rounding = 6.0f;
  return p.object();
}

// The order the course is driven in, as a line from the spawn through the gates to the end.
void addOrderLine(engine::Runtime& rt, SceneObject& group, const content::LevelCourse& course) {
  std::vector<Vec3> points{course.spawn.position};
  for (const auto& g : course.gates) points.push_back(g.position);
  // With no gates there are still two points, which make one leg from the spawn to the end.
  points.push_back(course.endPoint);
  SceneObject& line = rt.createObject("OrderLine", &group);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec3 a = points[i], b = points[i + 1];
    const Vec3 d = b - a;
    const float length = std::hypot(d.x, d.z);
    // The length is measured on the ground plane, so points that coincide or stand one above the
    // other have no heading and get no leg. The numbering then has a gap, as the name follows the
    // index.
    if (length < 0.01f) continue;
    SceneObject& part = rt.createObject("Leg" + std::to_string(i + 1), &line);
    part.setPosition({(a.x + b.x) * 0.5f, std::max(a.y, b.y) * 0.5f + kLineHeight,
                      (a.z + b.z) * 0.5f});
    // The box is long along its z axis, so the yaw is measured from +z: a leg towards +x gives
    // atan2(1, 0), 90 degrees. There is no pitch, so each leg lies level even between points of
    // different height.
    part.setRotation(engine::fromEuler(0.0f, glm::degrees(std::atan2(d.x, d.z)), 0.0f));
    addMesh(part, boxMesh({kLineWidth, 0.08f, length}), kOrderLine);
    part.get<engine::MeshRenderer>()->castShadows = false;
  }
}

}  // namespace

void buildEditor(engine::Runtime& rt, const content::Places& places) {
  SceneObject& camera = rt.createObject("EditorCamera");
  auto& cam = camera.add<engine::Camera>();
  cam.fieldOfView = 55.0f;
  cam.nearClip = 0.5f;
  cam.farClip = 3000.0f;

  SceneObject& cursor = rt.createObject("Cursor");
  addMesh(cursor, cylinderMesh(2.0f, 0.2f), {0.2f, 0.9f, 1.0f, 0.85f});
  cursor.get<engine::MeshRenderer>()->castShadows = false;
  SceneObject& outline = rt.createObject("Selection");
  addMesh(outline, boxMesh({1.0f, 0.12f, 1.0f}), {0.3f, 0.8f, 1.0f, 0.45f});
  outline.get<engine::MeshRenderer>()->castShadows = false;

  SceneObject& controlsObject = rt.createObject("EditorControls");
  auto& controls = controlsObject.add<EditorControls>();
  controls.camera = camera;
  controls.cursorMark = cursor;
  controls.selectionMark = outline;
  // The runtime and the places are captured by reference and must outlive the controls. The lambda
  // is mutable because it remembers the group it built last; on the first call that is empty and
  // nothing is removed.
  controls.rebuild = [&rt, &places, built = engine::Ref<SceneObject>()](
                         const content::LevelCourse& edited) mutable {
    // Off first, so its sky hands back before the new one's comes in.
    if (SceneObject* old = built.get()) {
      old->setActive(false);
      rt.destroy(*old);
    }
    // Works on a copy, so that fitting the course to the places leaves the edited data as it was.
    content::LevelCourse course = edited;
    content::inPlace(course, places);
    LevelInfo info = buildCourse(rt, course, 1);
    // The builder returns the level's info and not its group, so the group is reached as the end
    // point's parent.
    SceneObject& group = *info.EndPoint->parent();
    group.setName("Course");
    // The whole course is seen from high above: the setting's haze starts far beyond it.
    if (auto* sky = group.getInChildren<engine::Environment>(true)) {
      sky->settings.fogStart = kClearView;
      sky->settings.fogEnd = kClearView * 2.0f;
    }
    // The builder leaves the later gates and the end point hidden, as play needs; the editor shows
    // them all at once.
    for (auto& gate : info.checkPoints) gate->setActive(true);
    info.EndPoint->setActive(true);
    addOrderLine(rt, group, course);
    // Shown last, when the fog, the gates and the order line are already in place.
    group.setActive(true);
    built = group;
  };

  SceneObject& canvas = rt.createObject("Canvas");
  // Under everything else, so the buttons take their own presses.
  auto& view = widget<engine::Image>(rt, "Viewport", &canvas, {0, 0, 800, 480});
  // Fully transparent, so the course shows through while the image still covers the whole canvas
  // for the event trigger below.
  view.color = {0.0f, 0.0f, 0.0f, 0.0f};
  controls.viewport = view.object().add<engine::EventTrigger>();
  // Made after the viewport and before the panels, so the marks come between the two.
  controls.marks = rt.createObject("Marks", &canvas);

  // The top bar: leaving, the history, saving, the view and the snapping, trying it out.
  SceneObject& top = panel(rt, "TopBar", canvas, {0, 0, 800, 40});
  actionButton(rt, controls, top, "Menu", {4, 4, 60, 32}, "Menu", Action::Menu);
  actionButton(rt, controls, top, "Undo", {68, 4, 56, 32}, "Undo", Action::Undo);
  actionButton(rt, controls, top, "Redo", {128, 4, 56, 32}, "Redo", Action::Redo);
  actionButton(rt, controls, top, "Save", {188, 4, 56, 32}, "Save", Action::Save).color = kGo;
  controls.viewButton =
      actionButton(rt, controls, top, "View", {248, 4, 96, 32}, "View", Action::ToggleView);
  controls.viewButton->color = kQuiet;
  controls.snapButton =
      actionButton(rt, controls, top, "Snap", {348, 4, 104, 32}, "Snap", Action::CycleSnap);
  controls.snapButton->color = kQuiet;
  actionButton(rt, controls, top, "TestDrive", {456, 4, 130, 32}, "Test drive (T)",
               Action::TestDrive, 15.0f)
      .color = kGo;
  actionButton(rt, controls, top, "AutopilotTry", {590, 4, 206, 32},
               "Let the autopilot try (Y)", Action::AutopilotTry, 15.0f)
      .color = kGo;

  // The palette and what is in hand.
  SceneObject& tools = panel(rt, "Palette", canvas, {4, 44, 170, 74});
  text(rt, "Caption", tools, {8, 2, 150, 20}, 14).text = "Put down (Enter)";
  actionButton(rt, controls, tools, "PreviousTool", {4, 24, 26, 26}, "<", Action::PreviousTool);
  controls.toolText = text(rt, "Tool", tools, {32, 24, 106, 26}, 16, engine::Align::Center);
  actionButton(rt, controls, tools, "NextTool", {140, 24, 26, 26}, ">", Action::NextTool);
  actionButton(rt, controls, tools, "Place", {34, 52, 102, 20}, "Place", Action::Place, 14);

  // What is selected, and what can be done to it.
  SceneObject& selection = panel(rt, "SelectionPanel", canvas, {616, 44, 180, 300});
  controls.selectionPanel = selection;
  controls.selectionText = text(rt, "What", selection, {8, 4, 166, 70}, 15);
  struct Row {
    const char* name;
    const char* text;
    Action action;
  };
  // Each entry is a row of two buttons, left then right: the object's name, the caption and the
  // action.
  const Row pairs[][2] = {
      {{"TurnLeft", "Turn <", Action::TurnLeft}, {"TurnRight", "Turn >", Action::TurnRight}},
      {{"Raise", "Up", Action::Raise}, {"Lower", "Down", Action::Lower}},
      {{"Wider", "Wider", Action::Wider}, {"Narrower", "Narrower", Action::Narrower}},
      {{"Longer", "Longer", Action::Longer}, {"Shorter", "Shorter", Action::Shorter}},
      {{"Taller", "Taller", Action::Taller}, {"Flatter", "Flatter", Action::Flatter}},
      {{"Duplicate", "Copy", Action::Duplicate}, {"Remove", "Delete", Action::Remove}},
  };
  // Rows start at 78 and step by 30, with columns at x 6 and 92. After six rows y is 258, where
  // the gate and truck buttons below begin.
  float y = 78.0f;
  for (const auto& pair : pairs) {
    for (int i = 0; i < 2; ++i)
      actionButton(rt, controls, selection, pair[i].name, {6.0f + 86.0f * float(i), y, 82, 26},
                   pair[i].text, pair[i].action);
    y += 30.0f;
  }
  // Gate and truck buttons use the same spot, so each set has a parent of its own that the
  // controls can switch. These parents are plain objects without a rectangle, so positions still
  // count from the selection panel.
  SceneObject& gate = rt.createObject("Gate", &selection);
  controls.gatePart = gate;
  actionButton(rt, controls, gate, "GateEarlier", {6, y, 82, 26}, "Earlier", Action::GateEarlier);
  actionButton(rt, controls, gate, "GateLater", {92, y, 82, 26}, "Later", Action::GateLater);
  actionButton(rt, controls, gate, "GateAfter", {6, y + 30, 168, 26}, "New gate after (G)",
               Action::GateAfter);
  SceneObject& truck = rt.createObject("Truck", &selection);
  controls.truckPart = truck;
  actionButton(rt, controls, truck, "AddWaypoint", {6, y, 82, 26}, "Waypoint+",
               Action::AddWaypoint);
  actionButton(rt, controls, truck, "TruckStart", {92, y, 82, 26}, "Start here",
               Action::TruckStart);
  actionButton(rt, controls, truck, "Slower", {6, y + 30, 82, 26}, "Slower", Action::Slower);
  actionButton(rt, controls, truck, "Faster", {92, y + 30, 82, 26}, "Faster", Action::Faster);

  // The course as a whole, while nothing is selected.
  SceneObject& course = panel(rt, "CoursePanel", canvas, {616, 44, 180, 300});
  controls.coursePanel = course;
  controls.nameButton =
      actionButton(rt, controls, course, "Name", {6, 6, 168, 28}, "Name", Action::EditName);
  controls.nameButton->color = kQuiet;
  const struct {
    const char* name;
    const char* caption;
    Action down, up;
  } settings[] = {
      {"Place", "Place", Action::SettingPrevious, Action::SettingNext},
      {"Seed", "Scenery", Action::SeedDown, Action::SeedUp},
      {"TimeLimit", "Time limit", Action::TimeDown, Action::TimeUp},
      {"Gold", "Gold", Action::GoldDown, Action::GoldUp},
      {"Silver", "Silver", Action::SilverDown, Action::SilverUp},
      {"Bronze", "Bronze", Action::BronzeDown, Action::BronzeUp},
      {"RoadWidth", "Road width", Action::RoadNarrower, Action::RoadWider},
  };
  // Seven rows of 36 from 40 put the last at 256; its buttons end at 256 + 16 + 18 = 290, inside
  // the panel's 300. Another row would not fit.
  y = 40.0f;
  for (size_t i = 0; i < std::size(settings); ++i) {
    const auto& s = settings[i];
    // The rows reuse the names Caption, Less, Value and More, so each has a parent named after its
    // setting.
    SceneObject& row = rt.createObject(s.name, &course);
    text(rt, "Caption", row, {8, y, 164, 16}, 13).text = s.caption;
    actionButton(rt, controls, row, "Less", {6, y + 16, 26, 18}, "<", s.down, 14);
    // Values are stored by position in the table above: 0 is the place, 1 the seed, 6 the road
    // width. Reordering the table changes which text each index means.
    controls.values[i] = text(rt, "Value", row, {34, y + 16, 112, 18}, 15, engine::Align::Center);
    actionButton(rt, controls, row, "More", {148, y + 16, 26, 18}, ">", s.up, 14);
    y += 36.0f;
  }

  // The problems, and the last thing said.
  panel(rt, "BottomBar", canvas, {0, 420, 800, 60});
  controls.problemsText = text(rt, "Problems", canvas, {8, 422, 784, 26}, 15);
  controls.status = text(rt, "Status", canvas, {8, 450, 784, 26}, 15);
}

}  // namespace game::scenes
