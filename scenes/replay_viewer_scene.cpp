/*
 * Lays out the replay screen on an 800 by 480 canvas and connects it to a ReplayViewer. The
 * helpers make the parts that repeat: captioned boxes, control buttons with their keys, and
 * progress bars. The builder first makes the widgets, then the viewer, which is handed those
 * widgets along with seats, vehicle names and track lines, and last it ties the buttons to the
 * viewer's methods. That order matters, since each stage uses references made by the one before.
 */
#include "scenes/replay_viewer_scene.hpp"

#include "art/course/geometry.hpp"
#include "engine/audio.hpp"
#include "engine/particles.hpp"
#include "engine/widgets.hpp"
#include "menus/multires.hpp"
#include "replays/replay_viewer.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/shapes.hpp"
#include "scenes/ui_builders.hpp"

namespace game::scenes {

namespace {

using engine::Key;
using engine::SceneObject;
using ui::button;
using ui::label;
using ui::widget;

const engine::Color kShade{0.0f, 0.0f, 0.0f, 0.45f};
const engine::Color kFill{0.95f, 0.6f, 0.1f, 0.95f};

// The road every few metres, as the trackside posts are set out along it.
TrackLine trackOf(const content::LevelCourse& course) {
  TrackLine line;
  for (const auto& p : art::course::roadPath(course)) line.points.push_back(p.position);
  // The half width comes from the course's own road style, so it goes with the road the points
  // were taken from.
  line.halfWidth = art::roads::outerHalfWidth(art::course::roadStyle(course));
  return line;
}

// A shaded box with a caption on the left and its value on the right, as the level's HUD has.
engine::Label& readout(engine::Runtime& rt, SceneObject& parent, const std::string& name,
                       engine::Rect rect, const std::string& caption) {
  // The box takes the name with "Bg" added and the value keeps the plain one, so "Clock" ends up
  // at Canvas/Hud/ClockBg/Clock.
  auto& bg = widget<engine::Panel>(rt, name + "Bg", &parent, rect);
  bg.color = kShade;
  auto& c = label(rt, "Caption", bg.object(), {6, 0, 60, rect.h}, caption, 16.0f);
  c.align = engine::Align::Left;
  c.color = {0.85f, 0.88f, 0.95f, 1.0f};
  // Rects count from the parent's corner: in a box 140 wide the value spans 50 to 134. That
  // overlaps the caption's 6 to 66, so captions must stay short; the opposite alignments keep the
  // two texts apart.
  auto& value = label(rt, name, bg.object(), {50, 0, rect.w - 56, rect.h}, "", 22.0f);
  value.align = engine::Align::Right;
  return value;
}

// Makes one button of the bottom bar and gives it the keys that kViewerKeys lists under the same
// name. A name with no entry there still makes a button, but one without shortcuts.
engine::Button& control(engine::Runtime& rt, SceneObject& bar, const std::string& name, float x,
                        float w, const std::string& text) {
  auto& b = button(rt, name, bar, {x, 30, w, 42}, text);
  b.fontSize = 20.0f;
  for (const ViewerKey& k : kViewerKeys) {
    // `name` is a std::string, so this compares the text and not the pointers.
    if (name != k.control) continue;
    // Key::Count fills an empty second slot and must not become a shortcut: "Play" gets Brake and
    // Pause, "Step" gets Handbrake alone.
    for (Key key : {k.key, k.also})
      if (key != Key::Count) b.shortcuts.push_back(key);
  }
  // Every key of the viewer is a shortcut of its own, so Enter presses nothing by surprise.
  b.takesFocus = false;
  return b;
}

// A bar with a fill from its left edge; the fill's width is set as it moves.
engine::Panel& progressBar(engine::Runtime& rt, SceneObject& parent, const std::string& name,
                           engine::Rect rect) {
  // The fill is what the caller gets back; the bar itself is reached as the fill's parent.
  auto& bar = widget<engine::Image>(rt, name, &parent, rect);
  bar.color = {1.0f, 1.0f, 1.0f, 0.25f};
  auto& fill = widget<engine::Panel>(rt, "Fill", &bar.object(), {0, 0, 0, rect.h});
  fill.color = kFill;
  fill.rounding = 3.0f;
  return fill;
}

}  // namespace

void buildReplayViewer(engine::Runtime& rt, const std::vector<content::Course>& courses,
                       const std::vector<engine::VehicleProfile>& vehicles) {
  // Object names from here on form the paths in the header's constants, so a renamed or moved
  // object needs its constant changed too.
  SceneObject& canvas = rt.createObject("Canvas");
  // The whole picture: drags over it turn the orbiting camera.
  auto& picture = widget<engine::Image>(rt, "Picture", &canvas, {0, 0, 800, 480});
  // Zero alpha leaves the world visible through the image, which is there for its area alone.
  picture.color = {0.0f, 0.0f, 0.0f, 0.0f};
  auto& pictureDrag = picture.object().add<engine::EventTrigger>();

  auto& title = label(rt, "Title", canvas, {12, 8, 620, 30}, "", 22.0f);
  title.align = engine::Align::Left;
  auto& about = label(rt, "About", canvas, {12, 36, 620, 22}, "", 16.0f);
  about.align = engine::Align::Left;
  about.color = {0.85f, 0.88f, 0.95f, 1.0f};

  SceneObject& hud = rt.createObject("Hud", &canvas);
  engine::Label& score = readout(rt, hud, "Score", {650, 10, 140, 40}, "Score");
  engine::Label& clock = readout(rt, hud, "Clock", {650, 54, 140, 40}, "Clock");
  // The speed has no caption, so it is built by hand with its label across the whole box.
  auto& speedBg = widget<engine::Panel>(rt, "SpeedBg", &hud, {650, 98, 140, 40});
  speedBg.color = kShade;
  engine::Label& speed = label(rt, "Speed", speedBg.object(), {0, 0, 140, 40}, "", 22.0f);
  // The column's boxes are 40 high and start 44 apart (10, 54, 98), so this panel follows at 142
  // and ends at 338, clear of the control bar at 398.
  auto& trial = widget<engine::Panel>(rt, "Run", &hud, {650, 142, 140, 196});
  trial.color = kShade;
  auto& runTime = label(rt, "RunTime", trial.object(), {0, 4, 140, 34}, "", 26.0f);
  auto& recorded = label(rt, "Recorded", trial.object(), {0, 34, 140, 20}, "", 15.0f);
  auto& gates = label(rt, "Gates", trial.object(), {0, 56, 140, 22}, "", 16.0f);
  auto& splits = label(rt, "Splits", trial.object(), {12, 80, 124, 112}, "", 15.0f);
  splits.align = engine::Align::Left;

  SceneObject& controls = ui::bar<Multires>(rt, "Controls", canvas, {0, 398, 800, 82}, ui::kBar);
  engine::Panel& seekFill = progressBar(rt, controls, "SeekBar", {16, 8, 768, 14});
  // The drag trigger goes on the bar and not on the fill, which starts with no width and would
  // give the pointer nothing to hit.
  auto& seekBar = seekFill.object().parent()->add<engine::EventTrigger>();
  // The row runs from 10 to 790 with small gaps, so widening one button means moving those to its
  // right.
  auto& back = control(rt, controls, "Back", 10, 80, "Back");
  back.color = ui::kQuiet;
  auto& restart = control(rt, controls, "Restart", 96, 90, "Restart");
  auto& jumpBack = control(rt, controls, "JumpBack", 192, 56, "<<");
  // "Pause" here, like "1x" and "Chase" below, is the text at the start; the viewer is handed
  // these widgets further down.
  auto& play = control(rt, controls, "Play", 254, 96, "Pause");
  auto& step = control(rt, controls, "Step", 356, 70, "Step");
  auto& jumpForward = control(rt, controls, "JumpForward", 432, 56, ">>");
  auto& slower = control(rt, controls, "Slower", 498, 44, "-");
  auto& playSpeed = label(rt, "PlaySpeed", controls, {544, 30, 60, 42}, "1x", 22.0f);
  auto& faster = control(rt, controls, "Faster", 606, 44, "+");
  auto& camera = control(rt, controls, "Camera", 656, 134, "Chase");
  camera.color = ui::kQuiet;

  auto& busyPanel = widget<engine::Panel>(rt, "Busy", &canvas, {250, 180, 300, 96});
  busyPanel.color = {0.05f, 0.07f, 0.14f, 0.92f};
  label(rt, "Text", busyPanel.object(), {0, 12, 300, 36}, "Finding the moment...", 22.0f);
  engine::Panel& busyFill = progressBar(rt, busyPanel.object(), "Bar", {24, 60, 252, 14});
  // Built whole but switched off; the viewer receives both the panel and its fill.
  busyPanel.object().setActive(false);

  const ui::Dialog problem = ui::dialog(rt, "Problem", canvas, {160, 130, 480, 220}, "");
  auto& problemBack = ui::dialogButton(rt, problem, "Back", {165, 150, 150, 56}, "Back");
  // The bar's Back button has this key as well; both buttons call the same method, so the key
  // means the same with the dialog open.
  problemBack.shortcuts = {Key::Back};

  SceneObject& viewerObject = rt.createObject("ReplayViewer");
  viewerObject.add<engine::AudioSource>();
  auto& viewer = viewerObject.add<ReplayViewer>();
  // The viewer's world moves its particles as the level's does in a window.
  viewer.worldSetUp = [](engine::Runtime& world) {
    // `world` is the runtime passed in by the viewer, not the `rt` that holds these widgets. The
    // lambda captures nothing, so it can be called after this builder has returned.
    world.addSystem(engine::SystemSlot::Effects, std::make_unique<engine::ParticleSystem>());
    return setUpReplayWorld(world);
  };
  viewer.chaseOnly = {kChaseArrow};
  // Seats and names are filled in one loop, so an index means the same vehicle in both lists, in
  // the order of `vehicles`.
  for (const auto& v : vehicles) {
    viewer.seats.push_back(driverSeat(v));
    viewer.vehicleNames.push_back(v.name);
  }
  // The layout is dereferenced here, so each course must come with one. The road is walked once
  // per course and its points are stored with the number and name.
  for (const content::Course& c : courses)
    viewer.courses.push_back({c.number, c.name, trackOf(*c.layout)});
  viewer.titleText = title;
  viewer.aboutText = about;
  viewer.clockText = clock;
  viewer.scoreText = score;
  viewer.speedText = speed;
  viewer.runTimeText = runTime;
  viewer.gatesText = gates;
  viewer.splitsText = splits;
  viewer.recordedText = recorded;
  viewer.playSpeedText = playSpeed;
  viewer.playButton = play;
  viewer.cameraButton = camera;
  viewer.seekBar = seekBar;
  viewer.seekFill = seekFill;
  viewer.pictureDrag = pictureDrag;
  viewer.busy = busyPanel.object();
  viewer.busyFill = busyFill;
  viewer.problem = *problem.object;
  // Relies on ui::dialog naming its message label "Text".
  viewer.problemText = problem.object->find("Text")->get<engine::Label>();

  using V = ReplayViewer;
  // The string repeats the class and method by hand beside the member pointer, so a renamed method
  // needs both edited.
  ui::onPress(back, viewer, &V::Back, "ReplayViewer.Back");
  ui::onPress(problemBack, viewer, &V::Back, "ReplayViewer.Back");
  ui::onPress(restart, viewer, &V::Restart, "ReplayViewer.Restart");
  ui::onPress(jumpBack, viewer, &V::JumpBack, "ReplayViewer.JumpBack");
  ui::onPress(play, viewer, &V::PlayPause, "ReplayViewer.PlayPause");
  ui::onPress(step, viewer, &V::StepFrame, "ReplayViewer.StepFrame");
  ui::onPress(jumpForward, viewer, &V::JumpForward, "ReplayViewer.JumpForward");
  ui::onPress(slower, viewer, &V::Slower, "ReplayViewer.Slower");
  ui::onPress(faster, viewer, &V::Faster, "ReplayViewer.Faster");
  ui::onPress(camera, viewer, &V::NextCamera, "ReplayViewer.NextCamera");
}

}  // namespace game::scenes
