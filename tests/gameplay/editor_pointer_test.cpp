// The editor under the mouse, through the UI's own pointer handling: a press on an object
// selects it, a drag moves it under the pointer as one step of the history, a press on the
// ground puts the cursor there without moving the view, and the wheel brings the view nearer.

#include <gtest/gtest.h>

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
