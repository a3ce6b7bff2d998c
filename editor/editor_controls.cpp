/*
 * Turns keys, a gamepad's stick and the pointer into changes of the open course, and shows the
 * result in the scene. An update reads the input, passes it to the session's CourseEditor through
 * act or moveCursor, and ends in refresh, which sets the camera, marks, outline and texts from the
 * editor's state. The pointer callbacks share held_, dragging_ and pointerKnown_: press sets them
 * up, dragged uses them and draggedDone clears them. A held cursor key or a dragged object is one
 * gesture of the history, so a beginGesture needs its endGesture. View, tool and course belong to
 * the session, which a try-out leaves open.
 */
#include "editor/editor_controls.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/course_writer.hpp"
#include "content/player_courses.hpp"
#include "engine/atomic_file.hpp"
#include "engine/runtime.hpp"
#include "engine/ui/ui_layout.hpp"
#include "progress/launch_choice.hpp"
#include "names/game_names.hpp"

namespace game::editor {

namespace {

using engine::Key;
using engine::Vec2;
using engine::Vec3;

// Picking and the marks are both worked out from this angle and the two depths below through
// viewProjection, so they agree with the picture only while the scene's camera uses the same
// values.
constexpr float kFieldOfView = 55.0f;
constexpr float kNearest = 0.5f;
constexpr float kFarthest = 3000.0f;
// Just short of 90: straight down, the camera's offset from its focus would have no horizontal
// part left, and lookAt could not tell from it which way the yaw points.
constexpr float kTopDownPitch = 89.0f;
constexpr float kLowestPitch = 12.0f;
constexpr float kClosest = 12.0f;
constexpr float kFarthestView = 900.0f;
// One notch forward takes a distance of 100 to 85, one notch back to about 118.
constexpr float kWheelZoom = 0.85f;
constexpr float kCursorAtScale = 80.0f;  // the view distance the cursor is drawn its own size at
// A press of a cursor key moves a grid step (five with Shift); held, it repeats.
constexpr double kRepeatDelay = 0.3;
constexpr double kRepeatEvery = 1.0 / 15.0;
constexpr float kBigStep = 5.0f;
// A gamepad's stick pushed all the way moves the cursor this fast, in metres a second per
// 100 metres of view distance.
constexpr float kStickSpeed = 40.0f;
// A scripted drag of one pointer unit moves this share of the view distance.
constexpr float kDragShare = 1.0f / 40.0f;
constexpr float kOrbitPerUnit = 2.0f;  // degrees per pointer unit
constexpr float kSeedStep = 1.0f;
constexpr float kTimeStep = 5.0f;
constexpr float kMedalStep = 1.0f;
constexpr float kRoadStep = 1.0f;
constexpr float kTruckSpeedStep = 2.0f;
// Counts on Volcano being the last of the kinds and on their values running from 0 without gaps; a
// kind added after it would be left out of the cycling in act.
constexpr int kSettingCount = static_cast<int>(content::SettingKind::Volcano) + 1;
constexpr size_t kProblemTextLength = 60;
constexpr float kMarkFont = 16.0f;
const engine::Color kNumberColour{1.0f, 0.9f, 0.3f, 1.0f};
const engine::Color kProblemColour{1.0f, 0.35f, 0.3f, 1.0f};

// The camera's view and projection, in the renderer's left-handed frame (+Z forward), for a
// window of `aspect`.
engine::Mat4 viewProjection(const engine::SceneObject& camera, float aspect) {
  // The conjugate of a unit quaternion is its inverse. The translation stands on the right so that
  // it applies first: a point is moved relative to the camera, then turned into its frame.
  const engine::Mat4 view = glm::mat4_cast(glm::conjugate(camera.rotation())) *
                            glm::translate(engine::Mat4(1.0f), -camera.position());
  // The NO form gives depths from -1 to 1; groundUnder relies on that when it takes -1 as the near
  // plane and 1 as the far one.
  return glm::perspectiveLH_NO(glm::radians(kFieldOfView), aspect, kNearest, kFarthest) * view;
}

std::string seconds(float s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

// The result, dots included, has at most `most` bytes: with 22, a text of 30 becomes its first 19
// and three dots. `most` must be at least 3, since the subtraction is unsigned and would wrap.
std::string shortened(const std::string& text, size_t most) {
  return text.size() <= most ? text : text.substr(0, most - 3) + "...";
}

// The last letter of a UTF-8 text off.
void dropLastLetter(std::string& text) {
  while (!text.empty()) {
    // Bytes of the form 10xxxxxx continue a letter, so they are taken off until the byte that
    // began it has gone too. For the two bytes C3 A9, A9 goes and the loop carries on, then C3
    // goes and it stops.
    const unsigned char c = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

// Counts the bytes that begin a letter, so an accented letter of two bytes counts once.
size_t letters(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Every object of the course, a truck's waypoints before the truck.
std::vector<ObjectRef> everyObject(const content::LevelCourse& course) {
  // The order matters to objectAt: where two footprints have the same area, the one listed first
  // is kept.
  std::vector<ObjectRef> out;
  for (const KindInfo& info : objectKinds()) {
    const int n = countOf(course, info.kind);
    for (int i = 0; i < n; ++i) {
      if (info.kind == ObjectKind::Truck) {
        const int parts = static_cast<int>(course.traffic[i].route.size());
        for (int p = 0; p < parts; ++p) out.push_back({info.kind, i, p});
      }
      out.push_back({info.kind, i});
    }
  }
  return out;
}

}  // namespace

// readKeys compares the middle value with the state of Ctrl exactly, which lets Y stand here
// twice: with Ctrl it redoes, without it the autopilot tries the course. The Shift variants are
// not in the table; readKeys swaps the action for those.
const std::vector<Shortcut>& shortcuts() {
  static const std::vector<Shortcut> table = {
      {"Space", false, Action::Pick},         {"Pad x", false, Action::Pick},
      {"Tab", false, Action::NextTool},       {"Pad leftshoulder", false, Action::NextTool},
      {"Q", false, Action::TurnLeft},         {"E", false, Action::TurnRight},
      {"PageUp", false, Action::Raise},       {"PageDown", false, Action::Lower},
      {"]", false, Action::Wider},            {"[", false, Action::Narrower},
      {"=", false, Action::Longer},           {"-", false, Action::Shorter},
      {"Home", false, Action::Taller},        {"End", false, Action::Flatter},
      {"Insert", false, Action::Duplicate},   {"D", true, Action::Duplicate},
      {"Delete", false, Action::Remove},      {"Backspace", false, Action::Remove},
      {",", false, Action::GateEarlier},      {".", false, Action::GateLater},
      {"G", false, Action::GateAfter},        {"B", false, Action::AddWaypoint},
      {"Z", true, Action::Undo},              {"Y", true, Action::Redo},
      {"S", true, Action::Save},              {"N", false, Action::CycleSnap},
      {"T", false, Action::TestDrive},        {"Y", false, Action::AutopilotTry},
      {"F2", false, Action::EditName},
  };
  return table;
}

// Gives back the navigation keys that onStart took, so that the next scene does not start without
// them.
void EditorControls::onDestroy() {
  runtime().input().takeNavigation(false);
}

// The system is used without a test for null, so an EditorSession has to be registered with the
// runtime before this scene starts.
EditorSession& EditorControls::session() const {
  return *runtime().system<EditorSession>();
}

// The text stays in message_ until the next call replaces it; refresh copies it to the status
// line. The trace gets it at once, even if another message follows in the same frame.
void EditorControls::say(std::string text) {
  message_ = std::move(text);
  runtime().trace().emit("editor.message", {{"text", message_}});
}

void EditorControls::onStart() {
  auto& rt = runtime();
  EditorSession& s = session();
  // A course already open is kept, as after a try-out, which leaves the session open; only an
  // editor entered without one gets a blank course.
  if (!s.isOpen()) s.openBlank();
  rt.input().takeNavigation(true);
  if (auto* courses = rt.system<content::PlayerCourses>()) courses->clearChoice();
  // The viewport's events are the only way into press, dragged, draggedDone and wheeled; without a
  // viewport the keys and the stick still work.
  if (engine::EventTrigger* v = viewport.get()) {
    v->onPointerDown.push_back(engine::bind(*this, &EditorControls::press));
    v->onDrag.push_back(engine::bind(*this, &EditorControls::dragged));
    v->onEndDrag.push_back(engine::bind(*this, &EditorControls::draggedDone));
    v->onWheel.push_back(engine::bind(*this, &EditorControls::wheeled));
  }
  const CourseEditor& e = s.editor();
  // Stays a JSON null when nothing is selected, so the trace event has the same fields either way.
  nlohmann::json selected = nullptr;
  if (e.selection()) selected = describe(e.course(), *e.selection());
  rt.trace().emit("editor.open", {{"steps", e.steps()},
                                  {"selection", selected},
                                  {"cursor", {s.view.cursor.x, s.view.cursor.z}},
                                  {"orbit", s.view.orbit}});
  // The exchange empties the session's message, so it is told once and not again on the next
  // return to this scene. It comes before tellReport, whose verdict replaces it on the status line
  // when there is one.
  if (!s.message.empty()) say(std::exchange(s.message, {}));
  tellReport();
  refresh();
}

// Tells how the last try-out ended. Without the PlayerCourses system or a waiting report it says
// nothing, which is the usual case when the editor is entered from elsewhere.
void EditorControls::tellReport() {
  auto* courses = runtime().system<content::PlayerCourses>();
  const auto report = courses ? courses->takeReport() : std::nullopt;
  if (!report) return;
  const bool trial = report->purpose == content::CoursePurpose::Trial;
  const std::string who = trial ? "The autopilot" : "Test drive:";
  // Names the goal that was still ahead: with 2 of 5 gates passed it is "gate 3", with 5 of 5 the
  // end point.
  const std::string next = report->gatesPassed >= report->gates
                               ? std::string("the end point")
                               : "gate " + std::to_string(report->gatesPassed + 1);
  std::string text;
  // The order decides the wording: a finish comes before all else, and giving up is tested before
  // the crash and the time limit, so a report with gaveUp set reads "could not reach" whichever of
  // those its outcome names.
  if (report->outcome == "LevelComplete")
    text = who + " finished in " + seconds(static_cast<float>(report->seconds));
  else if (report->gaveUp)
    text = who + " could not reach " + next;
  else if (report->outcome == "Crash")
    text = who + " crashed on the way to " + next;
  else if (report->outcome == "TimeUp")
    text = who + " ran out of time on the way to " + next;
  else
    text = who + " left on the way to " + next;
  say(text);
  runtime().trace().emit("editor.verdict", {{"purpose", trial ? "trial" : "drive"},
                                            {"outcome", report->outcome},
                                            {"seconds", report->seconds},
                                            {"gatesPassed", report->gatesPassed},
                                            {"gates", report->gates},
                                            {"gaveUp", report->gaveUp},
                                            {"text", text}});
}

// ---- input ---------------------------------------------------------------------------------

void EditorControls::onUpdate() {
  if (!session().isOpen()) return;
  // While a name is typed the shortcuts are not read, or a T in the name would start a test drive.
  // A press that opens the typing is handled in readKeys, so typeName first runs on the following
  // update.
  if (typing_)
    typeName();
  else
    readKeys();
  const Vec2 stick = runtime().input().stick();
  if (!typing_ && glm::length(stick) > 0.0f) {
    const float dt = static_cast<float>(runtime().clock().deltaTime());
    // Speed grows with the view distance so that the cursor crosses the screen about equally fast
    // at every zoom: a full push gives 40 metres a second at distance 100 and 120 at 300.
    const Vec3 move = viewAxis(stick) * (kStickSpeed * session().view.distance / 100.0f * dt);
    EditorView& view = session().view;
    // Unlike the cursor keys, the stick leaves a selected object where it is and moves the cursor
    // alone, with the view centred on it.
    view.cursor = editor().snapped(view.cursor + move, session().tool.kind);
    view.cursor.y = 0.0f;
    view.focus = view.cursor;
  }
  refresh();
}

// Collects the new name in typed_ and touches the course only when Enter or F2 ends the typing.
// Escape, or ending with nothing typed, keeps the old name.
void EditorControls::typeName() {
  auto& in = runtime().input();
  for (char c : in.typed()) {
    // Control characters and the delete code can come in with the typed text and have no place in
    // a name; Backspace is handled by its key below.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
    if (letters(typed_) >= content::PlayerCourses::kLongestName &&
        (static_cast<unsigned char>(c) & 0xC0) != 0x80)
      continue;
    typed_ += c;
  }
  if (in.codeDown("Backspace")) dropLastLetter(typed_);
  const bool done = in.keyDown(Key::Submit) || in.codeDown("F2");
  // Tested before `done`, so Escape wins if both go down in one frame.
  if (in.keyDown(Key::Back)) {
    typing_ = false;
    say("Name left as it was");
  } else if (done && typed_.empty()) {
    typing_ = false;
    say("Name left as it was");
  } else if (done) {
    typing_ = false;
    // The name is checked in its cleaned form, the same form save uses for the file. A refused
    // name also ends the typing, and the course keeps the one it had.
    const std::string name = content::PlayerCourses::cleanName(typed_);
    if (const std::string problem = content::PlayerCourses::nameProblem(name); !problem.empty())
      say("That name will not do: " + problem);
    else if (editor().rename(name))
      say("Named \"" + name + "\"");
  }
  // Claimed on each update spent typing, the one that ends it included, because Enter and Escape
  // belong to the name here and not to placing or going back.
  in.claim(Key::Submit);
  in.claim(Key::Back);
}

void EditorControls::readKeys() {
  auto& in = runtime().input();
  // A modifier counts while held, or when it went down this frame (a quick chord).
  const auto modifier = [&](const char* left, const char* right) {
    return in.codeHeld(left) || in.codeHeld(right) || in.codeDown(left) || in.codeDown(right);
  };
  const bool ctrl = modifier("Left Ctrl", "Right Ctrl");
  const bool shift = modifier("Left Shift", "Right Shift");
  for (const Shortcut& s : shortcuts()) {
    // An exact match of Ctrl keeps a plain letter's action from firing together with its Ctrl
    // chord. The loop does not stop at a match, so several keys pressed in one frame all act.
    if (s.ctrl != ctrl || !in.codeDown(s.code)) continue;
    Action a = s.action;
    // Shift+Tab goes back through the palette, and Ctrl+Shift+Z redoes as Ctrl+Y does. For other
    // actions Shift changes nothing.
    if (shift && a == Action::NextTool) a = Action::PreviousTool;
    if (shift && a == Action::Undo) a = Action::Redo;
    act(a);
  }
  if (in.keyDown(Key::Submit)) act(Action::Place);
  if (in.keyDown(Key::Back)) act(Action::Back);
  if (in.keyDown(Key::Camera)) act(Action::ToggleView);
  // The orbit's own keys: J and L turn it, I and K tilt it, U and O come nearer and go back.
  EditorView& view = session().view;
  // Scaled by the frame time, so the speeds hold at any frame rate: 90 degrees a second of turning
  // and 60 of tilt. Opposite keys held together cancel out.
  const float dt = static_cast<float>(runtime().clock().deltaTime());
  const auto held = [&](const char* code) { return in.codeHeld(code) ? 1.0f : 0.0f; };
  view.yaw += (held("L") - held("J")) * 90.0f * dt;
  view.pitch = std::clamp(view.pitch + (held("I") - held("K")) * 60.0f * dt, kLowestPitch, 85.0f);
  // The power makes zooming even to the eye: O doubles the distance each second, from 100 to 200
  // and then to 400, and U halves it, within the limits.
  view.distance = std::clamp(view.distance * std::pow(2.0f, (held("O") - held("U")) * dt),
                             kClosest, kFarthestView);

  if (ctrl) return;
  Vec2 step(0.0f);
  bool fresh = false;
  const Key keys[] = {Key::Up, Key::Down, Key::Left, Key::Right};
  const Vec2 dirs[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  // Directions add up, so Up with Right gives a diagonal step of (1, 1), while Up with Down gives
  // zero and counts below as no key held.
  for (int i = 0; i < 4; ++i) {
    // A tap may go down and up within one frame: it still moves a step.
    if (in.keyDown(keys[i])) fresh = true;
    if (in.keyDown(keys[i]) || in.key(keys[i])) step += dirs[i];
  }
  const double now = runtime().clock().realtime();
  // Letting go closes the gesture that moveCursor opened, which makes the whole hold one step to
  // undo. keyGesture_ guards against ending a gesture that was not begun.
  if (step == Vec2(0.0f)) {
    if (keyGesture_) editor().endGesture();
    keyGesture_ = false;
    return;
  }
  // A new press moves at once and puts the first repeat 0.3 seconds off; after that a step comes
  // at most fifteen times a second. Pressing a second direction during a hold starts the wait
  // again.
  if (fresh) {
    repeatAt_ = now + kRepeatDelay;
  } else if (now >= repeatAt_) {
    repeatAt_ = now + kRepeatEvery;
  } else {
    return;
  }
  moveCursor(step * (shift ? kBigStep : 1.0f));
}

// Turns a step as seen on the screen into a direction on the ground. At yaw 0, up is +Z and right
// is +X; at yaw 90, up is +X and right is -Z. The tilt is left out, so a step is equally long from
// any height.
Vec3 EditorControls::viewAxis(Vec2 step) const {
  const float yaw = glm::radians(session().view.yaw);
  const Vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
  const Vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
  return right * step.x + forward * step.y;
}

// The cursor moves a grid step at a time; a selected object comes along, the moves of one
// hold of the keys being one step of the history.
void EditorControls::moveCursor(Vec2 step) {
  EditorView& view = session().view;
  const Vec3 by = viewAxis(step) * CourseEditor::kGridStep;
  CourseEditor& e = editor();
  if (const auto sel = e.selection()) {
    // Opened with the first move only; the repeats of the same hold go into the same gesture until
    // readKeys ends it.
    if (!keyGesture_) e.beginGesture();
    keyGesture_ = true;
    // The step starts from the object's own place and not from the cursor, which may lie elsewhere
    // on its footprint.
    const Vec3 at = positionOf(e.course(), *sel);
    e.moveTo(*sel, {at.x + by.x, 0.0f, at.z + by.z});
    // Read back after the move, since the editor may have put the object somewhere other than
    // asked; cursor and view follow where it really stands.
    const Vec3 now = positionOf(e.course(), *sel);
    view.cursor = view.focus = {now.x, 0.0f, now.z};
    return;
  }
  view.cursor = e.snapped(view.cursor + by, session().tool.kind);
  view.cursor.y = 0.0f;
  view.focus = view.cursor;
}

// ---- the pointer over the view ------------------------------------------------------------

std::optional<Vec3> EditorControls::groundUnder(Vec2 viewPoint) const {
  // Casts a ray through the view point, from the near plane to the far one, and cuts it with the
  // ground at height 0. There is no answer without a camera or where the ray does not come down to
  // the ground, as when pointing at the sky.
  const engine::SceneObject* cam = camera.get();
  if (!cam) return std::nullopt;
  const auto& screen = runtime().screen();
  // A window without a size counts as one pixel, which keeps the divisions below from dividing by
  // zero.
  const float w = static_cast<float>(std::max(1, screen.width));
  const float h = static_cast<float>(std::max(1, screen.height));
  const engine::UiTransform t = engine::uiTransform(w, h);
  // The view point is a share of the view, so it is scaled to the layout's reference size first
  // and then taken to window pixels.
  const Vec2 pixels =
      t.toWindow(viewPoint * Vec2(engine::kReferenceWidth, engine::kReferenceHeight));
  // Pixels count downwards from the top and the projection's y points up, hence the flipped second
  // term: pixel row 0 gives 1, the bottom edge -1.
  const Vec2 ndc(pixels.x / w * 2.0f - 1.0f, 1.0f - pixels.y / h * 2.0f);
  const engine::Mat4 inverse = glm::inverse(viewProjection(*cam, w / h));
  engine::Vec4 nearPoint = inverse * engine::Vec4(ndc, -1.0f, 1.0f);
  engine::Vec4 farPoint = inverse * engine::Vec4(ndc, 1.0f, 1.0f);
  // The inverse projection gives homogeneous points; they are places in the world only after the
  // division by w.
  const Vec3 a = Vec3(nearPoint) / nearPoint.w;
  const Vec3 b = Vec3(farPoint) / farPoint.w;
  // Rejects a camera at or under the ground and a ray that is level or rising. With both ruled
  // out, a.y - b.y below is above zero.
  if (a.y <= 0.0f || b.y >= a.y) return std::nullopt;
  // From height 30 down to -90, the ground lies 30 / 120, a quarter, of the way along. A ray that
  // ends above the ground is carried on past the far plane.
  const Vec3 hit = a + (b - a) * (a.y / (a.y - b.y));
  return Vec3(hit.x, 0.0f, hit.z);
}

// The reverse of groundUnder: a place in the world to layout units, or nothing when it cannot be
// seen.
std::optional<Vec2> EditorControls::onView(const Vec3& world) const {
  const engine::SceneObject* cam = camera.get();
  if (!cam) return std::nullopt;
  const auto& screen = runtime().screen();
  const float w = static_cast<float>(std::max(1, screen.width));
  const float h = static_cast<float>(std::max(1, screen.height));
  const engine::Vec4 clip = viewProjection(*cam, w / h) * engine::Vec4(world, 1.0f);
  // For this projection w is the depth in front of the camera. A point behind it has a negative w,
  // and dividing by that would mirror it onto the screen.
  if (clip.w <= kNearest) return std::nullopt;
  const Vec2 ndc = Vec2(clip) / clip.w;
  // The tenth beyond each edge lets a label whose middle is just outside still show its inner
  // half.
  if (std::abs(ndc.x) > 1.1f || std::abs(ndc.y) > 1.1f) return std::nullopt;
  const Vec2 pixels((ndc.x + 1.0f) * 0.5f * w, (1.0f - ndc.y) * 0.5f * h);
  return engine::uiTransform(w, h).toLayout(pixels);
}

// The smallest object whose ground holds the point: a waypoint before its truck's route.
std::optional<ObjectRef> EditorControls::objectAt(const Vec3& ground) const {
  const content::LevelCourse& course = session().editor().course();
  std::optional<ObjectRef> best;
  float smallest = 0.0f;
  for (const ObjectRef& ref : everyObject(course)) {
    const Footprint f = footprintOf(course, ref);
    if (!f.contains(ground)) continue;
    // A quarter of the true area, which is enough for comparing: halves of 1 by 1 win over a
    // road's 5 by 20, so a small thing standing on a large one can still be picked.
    const float area = f.half.x * f.half.y;
    if (!best || area < smallest) {
      best = ref;
      smallest = area;
    }
  }
  return best;
}

// Starts a click or a drag. What was held before is dropped first, so a press that misses the
// ground returns with nothing to drag; in that case the selection stays as it was.
void EditorControls::press() {
  const engine::EventTrigger* v = viewport.get();
  pointerKnown_ = true;
  dragging_ = false;
  held_.reset();
  const auto ground = v ? groundUnder(v->pointer) : std::nullopt;
  if (!ground) return;
  pressGround_ = *ground;
  CourseEditor& e = editor();
  held_ = objectAt(*ground);
  // A press on bare ground passes an empty reference and so clears the selection.
  e.select(held_);
  // Keeps the distance between the pressed point and the object's position, so that it does not
  // jump to the pointer when the drag begins.
  if (held_) heldOffset_ = positionOf(e.course(), *held_) - *ground;
  // The cursor goes where the pointer pressed; the view stays where it is.
  session().view.cursor = e.snapped(*ground, session().tool.kind);
  session().view.cursor.y = 0.0f;
  if (held_) say(describe(e.course(), *held_));
}

void EditorControls::dragged() {
  const engine::EventTrigger* v = viewport.get();
  if (!v) return;
  CourseEditor& e = editor();
  EditorView& view = session().view;
  // A drag the pointer did not start (a script's) takes what is selected, or the view.
  if (!pointerKnown_ && !dragging_) held_ = e.selection();
  // Begun at the first drag event and not in press, so a plain click that only selects leaves no
  // step in the history.
  if (!dragging_ && held_) e.beginGesture();
  dragging_ = true;
  const Vec2 delta = runtime().input().pointerDelta();
  const auto ground = pointerKnown_ ? groundUnder(v->pointer) : std::nullopt;
  // A shortcut may remove the held object in the middle of a drag, so the reference is tested each
  // time before it is used.
  if (held_ && exists(e.course(), *held_)) {
    // With the pointer on the ground the object follows it exactly. Otherwise it moves by the
    // pointer's travel: at a view distance of 80, one unit is 2 metres.
    Vec3 to = ground ? *ground + heldOffset_
                     : positionOf(e.course(), *held_) +
                           viewAxis(delta) * (view.distance * kDragShare);
    e.moveTo(*held_, {to.x, 0.0f, to.z});
    // Only the cursor follows here. Moving the focus as well would shift the ground under the
    // pointer, and the next event would push the object further.
    const Vec3 now = positionOf(e.course(), *held_);
    view.cursor = {now.x, 0.0f, now.z};
    return;
  }
  if (view.orbit) {
    // Ten units to the right turn the view by 20 degrees. The tilt has the same limits as the one
    // by keys in readKeys.
    view.yaw += delta.x * kOrbitPerUnit;
    view.pitch = std::clamp(view.pitch - delta.y * kOrbitPerUnit, kLowestPitch, 85.0f);
  } else if (ground) {
    // The ground pressed stays under the pointer.
    view.focus += pressGround_ - *ground;
  } else {
    // Subtracted, so that the ground seems to go along with the drag while the view goes the other
    // way.
    view.focus -= viewAxis(delta) * (view.distance * kDragShare);
  }
}

void EditorControls::draggedDone() {
  // The same two conditions under which dragged began the gesture, so the two calls stay paired.
  if (dragging_ && held_) editor().endGesture();
  dragging_ = false;
  // Until the next press, a drag counts as one the pointer did not start, and dragged then works
  // from the selection.
  pointerKnown_ = false;
  held_.reset();
}

void EditorControls::wheeled() {
  if (const engine::EventTrigger* v = viewport.get()) {
    EditorView& view = session().view;
    // Works by factors, so two notches take 100 to 72.25 and two notches back return it to 100,
    // unless a limit was reached on the way.
    view.distance =
        std::clamp(view.distance * std::pow(kWheelZoom, v->wheelNotches), kClosest, kFarthestView);
  }
}

// ---- actions -------------------------------------------------------------------------------

void EditorControls::act(Action action) {
  // Carries out one action, whether it came from a key or elsewhere. `sel` is a copy taken before
  // the change, while `c` refers to the editor's own course, so what is read from `c` after an
  // edit can differ from what was selected.
  EditorSession& s = session();
  CourseEditor& e = editor();
  const auto sel = e.selection();
  const content::LevelCourse& c = e.course();
  const auto needs = [&](const char* what) {
    if (!sel) say(std::string("Select something to ") + what + " first (click it, or Space)");
    return sel.has_value();
  };
  const auto gateIndex = [&]() { return sel && sel->kind == ObjectKind::Gate ? sel->index : -1; };
  // Gives the whole truck even when one of its waypoints is selected, because speed belongs to the
  // truck and not to a waypoint.
  const auto truck = [&]() -> std::optional<ObjectRef> {
    if (!sel || sel->kind != ObjectKind::Truck) return std::nullopt;
    return ObjectRef{ObjectKind::Truck, sel->index};
  };
  const std::vector<Tool>& tools = palette();
  const auto toolAt = std::find(tools.begin(), tools.end(), s.tool);
  // A tool that the palette does not offer counts as its first, so the next and previous tool
  // still have a place to start from.
  const size_t toolIndex = toolAt == tools.end() ? 0 : size_t(toolAt - tools.begin());
  // A copy of all three times: the medal actions change one of them and hand the set back whole.
  content::MedalTimes medals = c.medals;
  switch (action) {
    case Action::Place: {
      const ObjectRef made = e.place(s.tool, s.view.cursor);
      say("Placed " + describe(e.course(), made));
      break;
    }
    case Action::Pick: {
      const auto under = objectAt(s.view.cursor);
      // Picking what is already selected lets go of it, so Space works as a switch on one spot. An
      // empty spot clears the selection too.
      e.select(under == sel ? std::nullopt : under);
      if (e.selection()) say(describe(c, *e.selection()));
      break;
    }
    case Action::NextTool:
    case Action::PreviousTool: {
      const size_t n = tools.size();
      // Adding n - 1 is a step back that never goes below zero in unsigned numbers: from 0 in a
      // palette of 20, (0 + 19) % 20 is 19, the last.
      s.tool = tools[(toolIndex + (action == Action::NextTool ? 1 : n - 1)) % n];
      break;
    }
    case Action::TurnLeft:
    case Action::TurnRight:
      if (needs("turn"))
        e.turn(*sel, action == Action::TurnLeft ? -CourseEditor::kTurnStep
                                                : CourseEditor::kTurnStep);
      break;
    case Action::Raise:
    case Action::Lower:
      if (needs("raise or lower"))
        e.raise(*sel, action == Action::Raise ? CourseEditor::kRaiseStep
                                              : -CourseEditor::kRaiseStep);
      break;
    case Action::Wider:
    case Action::Narrower:
    case Action::Longer:
    case Action::Shorter:
    case Action::Taller:
    case Action::Flatter: {
      if (!needs("resize")) break;
      // Width is axis 0, height 1 and length 2, the order of the components in a size.
      const int axis = action == Action::Wider || action == Action::Narrower ? 0
                       : action == Action::Taller || action == Action::Flatter ? 1
                                                                                : 2;
      const bool grow =
          action == Action::Wider || action == Action::Longer || action == Action::Taller;
      if (!e.resize(*sel, axis, grow ? CourseEditor::kSizeStep : -CourseEditor::kSizeStep))
        say(describe(c, *sel) + " has no such size to change");
      break;
    }
    case Action::Duplicate:
      if (!needs("copy")) break;
      if (const auto made = e.duplicate(*sel))
        say("Copied to " + describe(e.course(), *made));
      else
        say("There is only one " + describe(c, *sel) + "; move it instead");
      break;
    case Action::Remove:
      if (!needs("remove")) break;
      // The description is taken before the removal, because afterwards the reference may point at
      // another object or at none.
      if (const std::string what = describe(c, *sel); e.remove(*sel))
        say("Removed " + what);
      else
        say("The course needs its " + what + "; move it instead");
      break;
    case Action::GateEarlier:
    case Action::GateLater: {
      const int g = gateIndex();
      if (g < 0) {
        say("Select a gate to change the order");
        break;
      }
      // For the first gate moved earlier this asks for place -1, and for the last moved later for
      // one past the end; no limits are tested here, so reorderGate has to take such values.
      e.reorderGate(g, action == Action::GateEarlier ? g - 1 : g + 1);
      break;
    }
    case Action::GateAfter: {
      const int g = gateIndex();
      // Without a selected gate the new one goes after the last. On a course with no gates that
      // comes to -1.
      if (const auto made = e.insertGateAfter(g >= 0 ? g : static_cast<int>(c.gates.size()) - 1))
        say("Added " + describe(e.course(), *made));
      break;
    }
    case Action::AddWaypoint:
      // The whole truck is not enough: `part` must name a waypoint, as the new one goes in after
      // it. The truck's start below asks for the same.
      if (sel && sel->kind == ObjectKind::Truck && sel->part >= 0)
        e.addWaypoint(*sel);
      else
        say("Select one of a truck's waypoints to add one after it");
      break;
    case Action::TruckStart:
      if (sel && sel->kind == ObjectKind::Truck && sel->part >= 0)
        e.setTruckStart(*sel);
      else
        say("Select the waypoint the truck should start at");
      break;
    case Action::Faster:
    case Action::Slower:
      if (const auto t = truck())
        e.changeTruckSpeed(*t, action == Action::Faster ? kTruckSpeedStep : -kTruckSpeedStep);
      break;
    case Action::Undo:
      if (!e.undo()) say("Nothing to undo");
      break;
    case Action::Redo:
      if (!e.redo()) say("Nothing to redo");
      break;
    case Action::Save:
      save();
      break;
    case Action::ToggleView:
      s.view.orbit = !s.view.orbit;
      break;
    case Action::CycleSnap:
      e.snap = e.snap == Snap::Grid ? Snap::Road : e.snap == Snap::Road ? Snap::Off : Snap::Grid;
      break;
    case Action::TestDrive:
    case Action::AutopilotTry:
      tryOut(action == Action::AutopilotTry);
      break;
    case Action::Back:
      // Going back is in two stages: it first lets go of the selection, and only with nothing
      // selected does it fall through to leaving the editor.
      if (sel) {
        e.select(std::nullopt);
        break;
      }
      [[fallthrough]];
    case Action::Menu:
      // Changes not saved are dropped only on a second request to leave. warnedLeave_ remembers
      // the warning, and the end of act takes it back after any action other than Menu and Back.
      if (e.modified() && !warnedLeave_) {
        warnedLeave_ = true;
        say("The course has changes not saved: save them (Ctrl+S), or leave again to drop them");
        break;
      }
      s.close();
      runtime().loadScene(scene_names::MainMenu);
      break;
    case Action::EditName:
      typing_ = true;
      // Typing starts from an empty name, not from the old one; ending it while still empty counts
      // as no change.
      typed_.clear();
      say("Type a new name for \"" + c.name + "\", then Enter (Escape keeps it)");
      break;
    case Action::SettingNext:
    case Action::SettingPrevious: {
      const int k = static_cast<int>(c.setting.kind);
      // A step back is written as a step forward by one less than the count, which keeps the
      // remainder from turning negative.
      const int by = action == Action::SettingNext ? 1 : kSettingCount - 1;
      e.setSetting(static_cast<content::SettingKind>((k + by) % kSettingCount));
      break;
    }
    case Action::SeedUp:
    case Action::SeedDown: {
      // Worked out in signed 64 bits, so a step down from 1 gives 0, which the test below refuses,
      // where an unsigned subtraction could wrap.
      const int64_t seed = int64_t(c.setting.seed) + (action == Action::SeedUp ? 1 : -1) *
                                                         static_cast<int64_t>(kSeedStep);
      if (seed >= 1) e.setSeed(static_cast<uint32_t>(seed));
      break;
    }
    case Action::TimeUp:
    case Action::TimeDown:
      // The limit does not go below one step: at 5 seconds, a step down gives 0 and is raised to 5
      // again.
      e.setTimeLimit(std::max(kTimeStep, c.timeLimit + (action == Action::TimeUp ? kTimeStep
                                                                                   : -kTimeStep)));
      break;
    case Action::GoldUp:
    case Action::GoldDown:
    case Action::SilverUp:
    case Action::SilverDown:
    case Action::BronzeUp:
    case Action::BronzeDown: {
      const bool up =
          action == Action::GoldUp || action == Action::SilverUp || action == Action::BronzeUp;
      // A reference into the copy, so the step below changes just the chosen medal before
      // setMedals gets all three. A time stops at 0.
      float& t = action == Action::GoldUp || action == Action::GoldDown       ? medals.gold
                 : action == Action::SilverUp || action == Action::SilverDown ? medals.silver
                                                                              : medals.bronze;
      t = std::max(0.0f, t + (up ? kMedalStep : -kMedalStep));
      e.setMedals(medals);
      break;
    }
    case Action::RoadWider:
    case Action::RoadNarrower:
      e.setRoadWidth(c.road.width + (action == Action::RoadWider ? kRoadStep : -kRoadStep));
      break;
  }
  if (action != Action::Menu && action != Action::Back) warnedLeave_ = false;
  // Replacing a course of the same name needs two saves with no other action between them;
  // anything else makes save ask again.
  if (action != Action::Save) confirmReplace_.clear();
}

// Starts the game scene on the course as it stands in the editor, saved or not. A course with a
// problem is not started, and the first problem is told instead.
void EditorControls::tryOut(bool autopilot) {
  CourseEditor& e = editor();
  if (!e.problems().empty()) {
    say("Fix this first: " + e.problems().front().text);
    return;
  }
  auto* courses = runtime().system<content::PlayerCourses>();
  if (!courses) return;
  // A try-out is driven through the gates: level mode, in the chosen vehicle, or the first
  // when none is chosen yet. "Level" is not touched.
  const std::string refused =
      applyLaunchChoice(runtime().prefs(), std::nullopt, std::nullopt, 1, false);
  if (!refused.empty()) {
    say("Cannot start: " + refused);
    return;
  }
  // The choice has to be made before the scene is loaded. Its purpose comes back in the report,
  // where tellReport uses it to tell the autopilot's try from the player's drive.
  courses->choose({e.course(), e.course().name,
                   autopilot ? content::CoursePurpose::Trial : content::CoursePurpose::TestDrive});
  runtime().loadScene(scene_names::GamePlay);
}

// There are two ways to save: a course opened from a file goes back to that path with no look at
// its name, any other goes into the player's courses under its cleaned name. The course is marked
// as saved only after a write that worked, so a failure keeps the warning on leaving.
void EditorControls::save() {
  auto* courses = runtime().system<content::PlayerCourses>();
  EditorSession& s = session();
  CourseEditor& e = editor();
  std::string error;
  if (!s.file.empty()) {
    if (!engine::writeFileAtomically(s.file, content::writeLevel(e.course()), error)) {
      say("Not saved: " + error);
      return;
    }
    e.markSaved();
    sayStillWrong("Saved " + s.file.string());
    return;
  }
  const std::string name = content::PlayerCourses::cleanName(e.course().name);
  if (const std::string problem = content::PlayerCourses::nameProblem(name); !problem.empty()) {
    say("Cannot save under that name: " + problem + " (F2 renames it)");
    return;
  }
  if (!courses || courses->folder().empty()) {
    say("There is no save directory to keep courses in");
    return;
  }
  // Asks only when the name belongs to a course this session did not save itself. The name asked
  // about is remembered rather than a plain yes, so agreeing to replace one course never covers
  // another.
  if (name != s.savedAs && courses->exists(name) && confirmReplace_ != name) {
    confirmReplace_ = name;
    say("A course named \"" + name + "\" is in My courses already: save again to replace it");
    return;
  }
  confirmReplace_.clear();
  if (!courses->save(name, e.course(), error)) {
    say("Not saved: " + error);
    return;
  }
  e.markSaved();
  // From here on, saving under this name replaces the file without asking.
  s.savedAs = name;
  sayStillWrong("Saved as " + std::string(content::PlayerCourses::kFolder) + "/" + name +
                ".json");
}

// An unfinished course is saved all the same, and the player told what still stops it.
void EditorControls::sayStillWrong(std::string text) {
  if (const auto& problems = editor().problems(); !problems.empty()) {
    text += "; still to fix before it can be played: " + problems.front().text;
    // Only the first problem is spelled out; with three of them the text ends in "(and 2 more)".
    if (problems.size() > 1) text += " (and " + std::to_string(problems.size() - 1) + " more)";
  }
  say(std::move(text));
}

// ---- what the scene shows ------------------------------------------------------------------

void EditorControls::placeCamera() {
  engine::SceneObject* cam = camera.get();
  if (!cam) return;
  const EditorView& view = session().view;
  const float pitch = glm::radians(view.orbit ? view.pitch : kTopDownPitch);
  const float yaw = glm::radians(view.yaw);
  // A direction of length 1 from the focus to the camera, so multiplying by the distance gives
  // exactly that distance. At yaw 0 and pitch 45 it is about (0, 0.71, -0.71): above the focus and
  // behind it.
  const Vec3 back(-std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                  -std::cos(yaw) * std::cos(pitch));
  // The position is set first, because the direction to look in depends on where the camera
  // stands.
  cam->setPosition(view.focus + back * view.distance);
  cam->lookAt(view.focus);
}

// Labels are made on demand and kept for later frames, so the pool grows to the most marks ever
// shown at once. An index past the end fills the pool up to it.
engine::Label& EditorControls::mark(size_t index) {
  while (markPool_.size() <= index) {
    engine::SceneObject& o = runtime().createObject("Mark" + std::to_string(markPool_.size()), marks.get());
    auto& label = o.add<engine::Label>();
    label.fontSize = kMarkFont;
    markPool_.emplace_back(label);
  }
  return *markPool_[index];
}

void EditorControls::showMarks() {
  const CourseEditor& e = editor();
  const content::LevelCourse& c = e.course();
  size_t used = 0;
  // A label is taken from the pool only for a place that is in view, so the ones in use are
  // numbered from 0 without gaps. The rectangle is centred on the point.
  const auto put = [&](const Vec3& at, std::string text, engine::Color colour, float width) {
    const auto p = onView(at);
    if (!p) return;
    engine::Label& l = mark(used++);
    l.text = std::move(text);
    l.color = colour;
    l.rect = {p->x - width * 0.5f, p->y - 12.0f, width, 24.0f};
    l.object().setActive(true);
  };
  put(c.spawn.position + Vec3(0, 3, 0), "Start", kNumberColour, 60.0f);
  for (size_t i = 0; i < c.gates.size(); ++i)
    put(c.gates[i].position + Vec3(0, 6, 0), std::to_string(i + 1), kNumberColour, 40.0f);
  put(c.endPoint + Vec3(0, 3, 0), "End", kNumberColour, 60.0f);
  for (const Problem& p : e.problems()) {
    // Some problems concern the course as a whole and have no place. The reference is tested as
    // well, since positionOf does not check it.
    if (!p.at || !exists(c, *p.at)) continue;
    put(positionOf(c, *p.at) + Vec3(0, 1.5f, 0), "! " + shortened(p.text, kProblemTextLength),
        kProblemColour, 320.0f);
  }
  // Hides what the last frame showed and this one did not need: with 12 shown before and 9 used
  // now, labels 9 to 11 go off. With as many or more used, the loop does nothing.
  for (size_t i = used; i < std::max(used, marksShown_); ++i)
    markPool_[i]->object().setActive(false);
  marksShown_ = used;
}

void EditorControls::refresh() {
  EditorSession& s = session();
  if (!s.isOpen()) return;
  CourseEditor& e = editor();
  const content::LevelCourse& c = e.course();
  // Building the course's scene again is left to frames in which the editor's revision has
  // changed; the rest runs each time. Until a rebuild function is set the revision is not noted,
  // so the first build is not missed.
  if (e.revision() != builtRevision_ && rebuild) {
    builtRevision_ = e.revision();
    rebuild(c);
  }
  // Must come before showMarks, which projects through this camera; the other way round the marks
  // would trail the view by a frame.
  placeCamera();
  if (engine::SceneObject* cursor = cursorMark.get()) {
    // Lifted a little so that it does not lie in the same plane as the ground and flicker; the
    // outline below is raised for the same reason.
    cursor->setPosition(e.snapped(s.view.cursor, s.tool.kind) + Vec3(0.0f, 0.05f, 0.0f));
    // The same size on the screen however far the view is.
    const float grow = std::max(1.0f, s.view.distance / kCursorAtScale);
    cursor->setLocalScale({grow, 1.0f, grow});
  }
  const auto sel = e.selection();
  if (engine::SceneObject* outline = selectionMark.get()) {
    outline->setActive(sel.has_value());
    if (sel) {
      const Footprint f = footprintOf(c, *sel);
      outline->setPosition({f.centre.x, positionOf(c, *sel).y + 0.1f, f.centre.z});
      outline->setRotation(engine::fromEuler(0.0f, f.yaw, 0.0f));
      // The footprint holds half extents, so they are doubled, and the extra metre leaves a margin
      // of half a metre on each side: a half of 2 gives 5.
      outline->setLocalScale({f.half.x * 2.0f + 1.0f, 1.0f, f.half.y * 2.0f + 1.0f});
    }
  }
  showMarks();

  // While a name is typed it takes the place of the message, with an underscore for the caret; the
  // message is kept and shows again afterwards.
  if (engine::Label* l = status.get()) l->text = typing_ ? "Name: " + typed_ + "_" : message_;
  if (engine::Label* l = toolText.get()) l->text = toolName(s.tool);
  if (engine::Button* b = viewButton.get()) b->text = s.view.orbit ? "View: orbit" : "View: top";
  if (engine::Button* b = snapButton.get())
    b->text = e.snap == Snap::Grid ? "Snap: grid" : e.snap == Snap::Road ? "Snap: road" : "Snap: off";
  if (engine::Button* b = nameButton.get()) b->text = shortened(c.name, 22);
  if (engine::Label* l = problemsText.get()) {
    const auto& problems = e.problems();
    l->text = problems.empty() ? "No problems: ready to drive (T) or let the autopilot try (Y)"
                               : std::to_string(problems.size()) +
                                     (problems.size() == 1 ? " problem: " : " problems; first: ") +
                                     shortened(problems.front().text, 90);
    l->color = problems.empty() ? engine::Color(0.6f, 1.0f, 0.6f, 1.0f) : kProblemColour;
  }
  // The two panels exclude each other: the selection's fields when something is selected, the
  // course's own settings otherwise.
  if (engine::SceneObject* p = selectionPanel.get()) p->setActive(sel.has_value());
  if (engine::SceneObject* p = coursePanel.get()) p->setActive(!sel.has_value());
  if (engine::SceneObject* p = gatePart.get()) p->setActive(sel && sel->kind == ObjectKind::Gate);
  if (engine::SceneObject* p = truckPart.get()) p->setActive(sel && sel->kind == ObjectKind::Truck);
  // Skipped without a selection, so the old text stays in the label, on a panel that has just been
  // switched off.
  if (engine::Label* l = selectionText.get(); l && sel) {
    const Vec3 at = positionOf(c, *sel);
    char where[96];
    std::snprintf(where, sizeof where, "\nx %.1f  z %.1f  height %.1f\nturned %.0f", at.x, at.z,
                  at.y, yawOf(c, *sel));
    l->text = describe(c, *sel) + where;
    if (sel->kind == ObjectKind::Truck)
      l->text += "\nspeed " + std::to_string(static_cast<int>(
                                  std::lround(c.traffic[sel->index].speedLimit))) +
                 " m/s";
  }
  // Matched to `values` by position, so the labels must be given in this order and there may be no
  // more than these seven.
  const std::string texts[] = {
      std::string(content::kPlaceNames[static_cast<size_t>(c.setting.kind)]), std::to_string(c.setting.seed),
      seconds(c.timeLimit),                      seconds(c.medals.gold),
      seconds(c.medals.silver),                  seconds(c.medals.bronze),
      std::to_string(static_cast<int>(std::lround(c.road.width))) + " m"};
  for (size_t i = 0; i < values.size(); ++i) {
    if (engine::Label* l = values[i].get()) l->text = texts[i];
  }
}

}  // namespace game::editor
