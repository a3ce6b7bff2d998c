// The editor under the mouse, through the UI's own pointer handling: a press on an object
// selects it, a drag moves it under the pointer as one step of the history, a press on the
// ground puts the cursor there without moving the view, and the wheel brings the view nearer.

#include <gtest/gtest.h>

#include <functional>

#include "editor/editor_session.hpp"
#include "engine/ui/ui_layout.hpp"
#include "headless_game.hpp"

namespace gameplaytest {
namespace {

using game::editor::ObjectKind;
using game::editor::ObjectRef;

TEST(EditorPointer, PressSelectsDragMovesAsOneStepAndTheWheelZooms) {
  HeadlessGame game({}, false);
  auto& rt = game.rt;
  auto& session = *rt.system<game::editor::EditorSession>();
  session.openBlank();  // its gate stands where the view looks, in the middle of the window
  rt.startScene(game::scene_names::Editor);
  for (int i = 0; i < 3; ++i) rt.frame(HeadlessGame::kStep);
  auto& editor = session.editor();

  const engine::UiTransform t = engine::uiTransform(800.0f, 480.0f);
  engine::UiPointer pointer;
  std::vector<engine::UiItem> items;
  const auto step = [&](auto&& event) {
    engine::collectUi(rt, t, items);
    event();
    pointer.endOfInput(rt, items);
    rt.frame(HeadlessGame::kStep);
  };
  const ObjectRef gate{ObjectKind::Gate, 0};
  step([&] { pointer.press(rt, t, items, {400.0f, 240.0f}); });
  ASSERT_EQ(editor.selection(), gate);
  for (float x : {420.0f, 440.0f, 460.0f})
    step([&] { pointer.move(rt, t, items, {x, 240.0f}); });
  step([&] { pointer.release(rt, t, items, {460.0f, 240.0f}); });
  // 60 pixels to the right, some 19 m across from above, on the 2 m grid.
  const auto& moved = editor.course().gates[0].position;
  EXPECT_GE(moved.x, 16.0f);
  EXPECT_LE(moved.x, 22.0f);
  EXPECT_FLOAT_EQ(moved.z, 60.0f);
  EXPECT_EQ(editor.steps(), 1u);
  EXPECT_TRUE(editor.undo());
  EXPECT_FLOAT_EQ(editor.course().gates[0].position.x, 0.0f);

  // The ground: nothing selected, the cursor there, the view where it was.
  const engine::Vec3 focus = session.view.focus;
  step([&] { pointer.press(rt, t, items, {400.0f, 120.0f}); });
  step([&] { pointer.release(rt, t, items, {400.0f, 120.0f}); });
  EXPECT_FALSE(editor.selection().has_value());
  EXPECT_GT(session.view.cursor.z, 90.0f);
  EXPECT_EQ(session.view.focus, focus);

  const float distance = session.view.distance;
  step([&] { pointer.wheel(rt, items, {400.0f, 240.0f}, 2.0f); });
  EXPECT_NEAR(session.view.distance, distance * 0.85f * 0.85f, 0.01f);
}

}  // namespace
}  // namespace gameplaytest

namespace gameplaytest {
namespace {

// Each key the README gives the editor, pressed as a player presses it, and what it did.
TEST(EditorKeys, EachKeyDoesWhatTheReadmeSays) {
  using game::editor::CourseEditor;
  using game::editor::Snap;
  using game::editor::Tool;
  HeadlessGame game({}, false);
  auto& rt = game.rt;
  auto& session = *rt.system<game::editor::EditorSession>();
  const ObjectRef gate{ObjectKind::Gate, 0};
  struct Case {
    const char* code;
    bool ctrl;
    std::function<void(CourseEditor&)> before;
    // What the key did, given the course as it was before.
    std::function<void(const CourseEditor&, const game::editor::EditorSession&,
                       const game::content::LevelCourse&)>
        check;
  };
  const auto onGate = [&](CourseEditor& e) { e.select(gate); };
  const auto onRamp = [&](CourseEditor& e) { e.place(Tool{ObjectKind::Ramp}, {30, 0, 30}); };
  const auto& c = [](const CourseEditor& e) -> const game::content::LevelCourse& {
    return e.course();
  };
  const Case cases[] = {
      {"Q", false, onGate, [&](auto& e, auto&, auto&) { EXPECT_FLOAT_EQ(c(e).gates[0].yaw, -15.0f); }},
      {"E", false, onGate, [&](auto& e, auto&, auto&) { EXPECT_FLOAT_EQ(c(e).gates[0].yaw, 15.0f); }},
      {"PageUp", false, onGate,
       [&](auto& e, auto&, auto&) { EXPECT_FLOAT_EQ(c(e).gates[0].position.y, 0.5f); }},
      {"]", false, onGate, [&](auto& e, auto&, auto&) { EXPECT_FLOAT_EQ(c(e).gates[0].width, 13.0f); }},
      {"[", false, onGate, [&](auto& e, auto&, auto&) { EXPECT_FLOAT_EQ(c(e).gates[0].width, 11.0f); }},
      {"=", false, onRamp,
       [&](auto& e, auto&, auto& was) {
         EXPECT_FLOAT_EQ(c(e).ramps[0].size.z, was.ramps[0].size.z + 1.0f);
       }},
      {"Home", false, onRamp,
       [&](auto& e, auto&, auto& was) {
         EXPECT_FLOAT_EQ(c(e).ramps[0].size.y, was.ramps[0].size.y + 1.0f);
       }},
      {"Insert", false, onRamp, [&](auto& e, auto&, auto&) { EXPECT_EQ(c(e).ramps.size(), 2u); }},
      {"D", true, onRamp, [&](auto& e, auto&, auto&) { EXPECT_EQ(c(e).ramps.size(), 2u); }},
      {"Delete", false, onRamp, [&](auto& e, auto&, auto&) { EXPECT_TRUE(c(e).ramps.empty()); }},
      {"G", false, onGate, [&](auto& e, auto&, auto&) { EXPECT_EQ(c(e).gates.size(), 2u); }},
      {".", false,
       [&](CourseEditor& e) {
         e.insertGateAfter(0);
         e.select(gate);
       },
       [&](auto& e, auto&, auto&) { EXPECT_FLOAT_EQ(c(e).gates[1].position.z, 60.0f); }},
      {"N", false, nullptr, [&](auto& e, auto&, auto&) { EXPECT_EQ(e.snap, Snap::Road); }},
      {"Tab", false, nullptr,
       [&](auto&, auto& s, auto&) { EXPECT_EQ(s.tool.kind, ObjectKind::EndPoint); }},
      {"C", false, nullptr, [&](auto&, auto& s, auto&) { EXPECT_TRUE(s.view.orbit); }},
      {"L", false, nullptr, [&](auto&, auto& s, auto&) { EXPECT_GT(s.view.yaw, 0.0f); }},
      {"U", false, nullptr, [&](auto&, auto& s, auto&) { EXPECT_LT(s.view.distance, 144.0f); }},
      {"B", false,
       [&](CourseEditor& e) {
         e.place(Tool{ObjectKind::Truck}, {100, 0, 0});
         e.select(ObjectRef{ObjectKind::Truck, 0, 0});
       },
       [&](auto& e, auto&, auto&) { EXPECT_EQ(c(e).traffic[0].route.size(), 5u); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    session.openBlank();
    rt.startScene(game::scene_names::Editor);
    rt.frame(HeadlessGame::kStep);
    CourseEditor& e = session.editor();
    if (k.before) k.before(e);
    const size_t steps = e.steps();
    const game::content::LevelCourse was = e.course();
    if (k.ctrl) rt.input().pressCode("Left Ctrl", true);
    rt.input().pressCode(k.code, true);
    rt.frame(HeadlessGame::kStep);
    rt.input().pressCode(k.code, false);
    if (k.ctrl) rt.input().pressCode("Left Ctrl", false);
    rt.frame(HeadlessGame::kStep);
    k.check(e, session, was);
    // Every edit is one step that undoes.
    if (e.steps() > steps) {
      EXPECT_EQ(e.steps(), steps + 1);
    }
  }
}

// The course panel's buttons, pressed: the place, the time limit and a medal.
TEST(EditorKeys, TheCoursePanelChangesTheCourse) {
  HeadlessGame game({}, false);
  auto& rt = game.rt;
  auto& session = *rt.system<game::editor::EditorSession>();
  session.openBlank();
  rt.startScene(game::scene_names::Editor);
  rt.frame(HeadlessGame::kStep);
  for (const char* path : {"Canvas/CoursePanel/Place/More", "Canvas/CoursePanel/TimeLimit/More",
                           "Canvas/CoursePanel/Gold/More", "Canvas/CoursePanel/RoadWidth/Less"}) {
    EXPECT_TRUE(rt.press(path)) << path;
    rt.frame(HeadlessGame::kStep);
  }
  const auto& course = session.editor().course();
  EXPECT_EQ(course.setting.kind, game::content::SettingKind::Harbour);
  EXPECT_FLOAT_EQ(course.timeLimit, 65.0f);
  EXPECT_FLOAT_EQ(course.medals.gold, 1.0f);
  EXPECT_FLOAT_EQ(course.road.width, 9.0f);
  EXPECT_EQ(session.editor().steps(), 4u);
  EXPECT_EQ(rt.find("Canvas/CoursePanel/Place/Value")->get<engine::Label>()->text, "harbour");
}

}  // namespace
}  // namespace gameplaytest
