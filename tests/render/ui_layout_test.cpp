// Pointer handling and layout without a window: the same code the UI backend runs.
#include "engine/ui/ui_layout.hpp"

#include <gtest/gtest.h>

#include "engine/runtime.hpp"

namespace {

using engine::Rect;
using engine::Vec2;

// Feeds presses, moves and releases to the pointer code by hand and checks which widgets react,
// and checks the rectangles the layout gives them. The fixture builds a small scene, and its
// layout helper turns a window size into a transform and a flat list of items in drawing order.
// Every pointer call works on that transform and list, so a test that moves, hides or adds widgets
// has to lay out again before the pointer can see the change. Points are written in the 800x480
// reference layout and converted to window pixels.
class UiPointerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The builder runs again whenever the scene is loaded, and captures the fixture, so the
    // buttons of a reloaded scene still count into the same clicks.
    rt.registerScene("Ui", [this](engine::Runtime& r) {
      engine::SceneObject& canvas = r.createObject("Canvas");
      engine::SceneObject& panel = r.createObject("Menu", &canvas);
      auto& p = panel.add<engine::Panel>();
      p.rect = {100, 100, 400, 200};
      engine::SceneObject& play = r.createObject("Play", &panel);
      auto& b = play.add<engine::Button>();
      b.rect = {20, 20, 160, 60};  // layout (120, 120)-(280, 180)
      b.onClick = [this] { ++clicks; };
      engine::SceneObject& gas = r.createObject("Gas", &canvas);
      auto& g = gas.add<engine::Button>();
      g.rect = {700, 380, 80, 80};
      g.holdKey = engine::Key::Up;
    });
    rt.startScene("Ui");
    rt.frame(1.0 / 60.0);
    // Collecting comes last because it lists the widgets that the started scene has created by
    // then.
    layout(800, 480);
  }

  void layout(float w, float h) {
    t = engine::uiTransform(w, h);
    engine::collectUi(rt, t, items);
  }
  // Reference-layout point to window pixels.
  Vec2 at(float x, float y) const { return t.toWindow({x, y}); }
  // Both halves use the same list, with no layout or end of input between them. Tests that need
  // something to happen in between call press and release themselves.
  void click(Vec2 p) {
    pointer.press(rt, t, items, p);
    pointer.release(rt, t, items, p);
  }
  // The path must name an existing object that carries a Button, since both results are
  // dereferenced directly.
  engine::Button& button(const char* path) { return *rt.find(path)->get<engine::Button>(); }

  engine::Runtime rt;
  engine::UiTransform t;
  // In the scene as built, index 0 is the Menu panel, 1 is Play and 2 is Gas. Objects created
  // later as new roots come after these, which is why tests look for them at the back.
  std::vector<engine::UiItem> items;
  engine::UiPointer pointer;
  int clicks = 0;
};

TEST_F(UiPointerTest, LayoutScalesUniformlyAndCentres) {
  struct Case {
    float w, h, scale, ox, oy;
  } cases[] = {
      {800, 480, 1, 0, 0}, {1600, 960, 2, 0, 0}, {1280, 720, 1.5f, 40, 0}, {800, 800, 1, 0, 160}};
  for (const Case& c : cases) {
    layout(c.w, c.h);
    EXPECT_FLOAT_EQ(t.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(t.offset.x, c.ox);
    EXPECT_FLOAT_EQ(t.offset.y, c.oy);
    const Rect r = items[1].rect;  // the Play button
    EXPECT_FLOAT_EQ(r.x, c.ox + 120 * c.scale);
    EXPECT_FLOAT_EQ(r.w, 160 * c.scale);
  }
}

TEST_F(UiPointerTest, FullWidthBackgroundStretchesToTheWindowEdges) {
  engine::SceneObject& bg = rt.createObject("Background");
  bg.add<engine::Panel>().rect = {0, 0, 800, 480};
  layout(1280, 720);
  // Scaled like other widgets it would run from 40 to 1240; spanning the full layout width makes
  // it reach both window edges instead.
  const Rect r = items.back().rect;
  EXPECT_FLOAT_EQ(r.x, 0);
  EXPECT_FLOAT_EQ(r.w, 1280);
  EXPECT_FLOAT_EQ(r.h, 720);
}

TEST_F(UiPointerTest, PressAndReleaseOnAButtonClicksItOnceAndTracesIt) {
  click(at(200, 150));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rt.trace().count("ui.press", {{"path", "Canvas/Menu/Play"}}), 1u);
  // Sliding off before letting go is no click; nor is a press beside the button.
  pointer.press(rt, t, items, at(200, 150));
  // Play ends at x = 280, so a release at 400 is off the button though still on the Menu panel.
  pointer.release(rt, t, items, at(400, 150));
  click(at(50, 50));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, HiddenOrNotInteractableButtonsDoNotReact) {
  rt.find("Canvas/Menu")->setActive(false);
  layout(800, 480);
  click(at(200, 150));
  EXPECT_EQ(clicks, 0);

  rt.find("Canvas/Menu")->setActive(true);
  button("Canvas/Menu/Play").interactable = false;
  // Showing the menu and laying out again brings Play back into the list, so this time it is the
  // interactable flag that stops the click.
  layout(800, 480);
  click(at(200, 150));
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiPointerTest, PanelHiddenBetweenPressAndReleaseCancelsTheClick) {
  pointer.press(rt, t, items, at(200, 150));
  rt.find("Canvas/Menu")->setActive(false);
  // The press was made on a list that held Play, the release gets one without it. A click needs
  // the button at both ends.
  layout(800, 480);
  pointer.release(rt, t, items, at(200, 150));
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiPointerTest, TopmostWidgetTakesThePress) {
  // A dialog drawn over the menu swallows presses on the button beneath it.
  engine::SceneObject& dialog = rt.createObject("Dialog");
  auto& d = dialog.add<engine::Panel>();
  // Covers (150, 110) to (450, 260), and so the pressed point (200, 150) on Play.
  d.rect = {150, 110, 300, 150};
  d.color = {0, 0, 0, 0.8f};
  layout(800, 480);
  click(at(200, 150));
  EXPECT_EQ(clicks, 0);
  // A see-through label does not.
  d.color.a = 0.0f;
  // The label covers the whole layout and the dialog panel now has zero alpha, so the press has to
  // pass through both to reach Play.
  dialog.add<engine::Label>().rect = {0, 0, 800, 480};
  layout(800, 480);
  click(at(200, 150));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, HoldButtonHoldsItsKeyWhilePressedAndOver) {
  auto& input = rt.input();
  pointer.press(rt, t, items, at(740, 420));
  EXPECT_TRUE(input.key(engine::Key::Up));
  EXPECT_TRUE(input.keyDown(engine::Key::Up));
  pointer.move(rt, t, items, at(600, 420));  // slid off
  EXPECT_FALSE(input.key(engine::Key::Up));
  pointer.move(rt, t, items, at(750, 430));  // back on
  EXPECT_TRUE(input.key(engine::Key::Up));
  pointer.release(rt, t, items, at(750, 430));
  EXPECT_FALSE(input.key(engine::Key::Up));
}

TEST_F(UiPointerTest, HoldKeyIsReleasedWhenItsButtonIsHidden) {
  pointer.press(rt, t, items, at(740, 420));
  ASSERT_TRUE(rt.input().key(engine::Key::Up));
  rt.find("Canvas/Gas")->setActive(false);
  layout(800, 480);
  // No move or release arrives here, so the end of input has to notice that the held button has
  // left the list and let its key go.
  pointer.endOfInput(rt, items);
  EXPECT_FALSE(rt.input().key(engine::Key::Up));
}

TEST_F(UiPointerTest, KeyHeldByAnotherDeviceSurvivesReleasingTheScreenButton) {
  engine::KeySources keys;
  pointer.setKeySources(&keys);
  // Two sources now hold the same key. It stays down until the last of them lets go, so the screen
  // button's release alone must not clear it.
  keys.set(engine::KeySource::Keyboard, engine::Key::Up, true, rt.input());
  pointer.press(rt, t, items, at(740, 420));
  pointer.release(rt, t, items, at(740, 420));
  EXPECT_TRUE(rt.input().key(engine::Key::Up));
  keys.set(engine::KeySource::Keyboard, engine::Key::Up, false, rt.input());
  EXPECT_FALSE(rt.input().key(engine::Key::Up));
}

TEST_F(UiPointerTest, ToggleFlipsOnClickAndTraces) {
  engine::SceneObject& o = rt.createObject("Sound");
  auto& toggle = o.add<engine::Toggle>();
  toggle.rect = {600, 20, 180, 40};
  std::vector<bool> seen;
  toggle.onValueChanged = [&](bool on) { seen.push_back(on); };
  layout(800, 480);
  click(at(650, 40));
  click(at(650, 40));
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(rt.trace().count("ui.toggle", {{"path", "Sound"}, {"on", true}}), 1u);
}

TEST_F(UiPointerTest, DragScrollsAScrollViewWithinItsContentAndCancelsTheButtonUnderIt) {
  engine::SceneObject& row = rt.createObject("Row");
  auto& sv = row.add<engine::ScrollView>();
  sv.rect = {0, 300, 400, 100};
  // The content is 1000 wide in a view of 400, so the scroll can run from 0 to 1000 - 400 = 600.
  sv.contentSize = {1000, 100};
  engine::SceneObject& item = rt.createObject("Item", &row);
  auto& b = item.add<engine::Button>();
  b.rect = {10, 10, 100, 80};
  b.onClick = [this] { ++clicks; };
  layout(800, 480);

  // The press lands on the item, which covers x 10 to 110. Going from 50 to -100 drags the content
  // 150 to the left, and having scrolled, the release no longer counts as a click.
  pointer.press(rt, t, items, at(50, 350));
  pointer.move(rt, t, items, at(20, 350));
  pointer.move(rt, t, items, at(-100, 350));
  pointer.release(rt, t, items, at(-100, 350));
  EXPECT_FLOAT_EQ(sv.scroll.x, 150.0f);
  EXPECT_EQ(clicks, 0);
  // Children move with the content, and the clip hides what scrolled out.
  layout(800, 480);
  const engine::UiItem* hit = engine::hitTest(items, at(5, 350));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->widget, &sv);
  click(at(5, 350));
  EXPECT_EQ(clicks, 0);  // the button now sits at x = -140..-40, outside the view

  pointer.press(rt, t, items, at(300, 350));
  // A drag of 2300 on top of the earlier 150 would give 2450; it is held at 600.
  pointer.move(rt, t, items, at(-2000, 350));
  pointer.release(rt, t, items, at(-2000, 350));
  EXPECT_FLOAT_EQ(sv.scroll.x, 600.0f);  // no further than the content's end
}

TEST_F(UiPointerTest, DragOverAnEventTriggerRaisesDragAndEndDragAndFeedsPointerAxes) {
  engine::SceneObject& stage = rt.createObject("Stage");
  auto& trigger = stage.add<engine::EventTrigger>();  // no widget: listens anywhere
  int drags = 0, ends = 0;
  trigger.onDrag.push_back([&] { ++drags; });
  trigger.onEndDrag.push_back([&] { ++ends; });
  layout(1600, 960);

  pointer.move(rt, t, items, at(600, 100));
  // Clears the axes, so the jump to the starting point is not counted in the movement measured
  // below.
  rt.input().endFrame();
  pointer.press(rt, t, items, at(600, 100));
  pointer.move(rt, t, items, at(650, 80));
  // At this window size the scale is 2, so the pointer really moved 100 window pixels. The axes
  // count in layout units and do not depend on the window size.
  EXPECT_FLOAT_EQ(rt.input().axis("Mouse X"), 5.0f);  // 50 reference pixels at 0.1 each
  EXPECT_FLOAT_EQ(rt.input().axis("Mouse Y"), 2.0f);  // moved up
  // Drags are raised here rather than in move: one for a frame in which the pointer moved, however
  // many moves it had.
  pointer.endOfInput(rt, items);
  pointer.move(rt, t, items, at(700, 80));
  pointer.endOfInput(rt, items);
  pointer.endOfInput(rt, items);  // a frame without movement raises no drag
  EXPECT_EQ(drags, 2);
  EXPECT_EQ(ends, 0);
  pointer.release(rt, t, items, at(700, 80));
  EXPECT_EQ(ends, 1);

  // A press on a button is not a drag of the stage.
  pointer.press(rt, t, items, at(200, 150));
  pointer.move(rt, t, items, at(260, 150));
  pointer.endOfInput(rt, items);
  pointer.release(rt, t, items, at(260, 150));
  EXPECT_EQ(drags, 2);
  EXPECT_EQ(ends, 1);
}

// A seek bar: a press says where along the trigger's widget it fell, and a drag follows it,
// also past the ends.
TEST_F(UiPointerTest, AnEventTriggerWithAnAreaIsToldWhereItIsPressedAndDragged) {
  engine::SceneObject& bar = rt.createObject("Bar");
  bar.add<engine::Image>().rect = {100, 400, 600, 20};
  auto& trigger = bar.add<engine::EventTrigger>();
  std::vector<Vec2> pressed;
  // The handler reads the pointer field while it runs, so the position must be stored before the
  // handlers are called.
  trigger.onPointerDown.push_back([&] { pressed.push_back(trigger.pointer); });
  rt.frame(1.0 / 60.0);
  layout(1280, 720);
  pointer.press(rt, t, items, at(250, 405));
  ASSERT_EQ(pressed.size(), 1u);
  // A fraction of the widget's rectangle: (250 - 100) / 600 across and (405 - 400) / 20 down. The
  // later drag to 760 gives 660 / 600 = 1.1, which is not clamped.
  EXPECT_NEAR(pressed[0].x, 0.25f, 1e-4f);
  EXPECT_NEAR(pressed[0].y, 0.25f, 1e-4f);
  pointer.move(rt, t, items, at(760, 410));
  EXPECT_NEAR(trigger.pointer.x, 1.1f, 1e-4f);
  pointer.release(rt, t, items, at(760, 410));
  EXPECT_EQ(pressed.size(), 1u) << "a drag is no second press";
}

TEST_F(UiPointerTest, OverlayTreeDrawsLastAndAModalBlocksEverythingOutsideIt) {
  engine::SceneObject& overlay = rt.createObject("Overlays");
  auto& cover = rt.createObject("Ad", &overlay).add<engine::Panel>();
  cover.rect = {0, 0, 800, 480};
  cover.color = {0, 0, 0, 0.5f};
  auto& close = rt.createObject("Close", &overlay).add<engine::Button>();
  close.rect = {700, 10, 90, 40};
  int closes = 0;
  close.onClick = [&] { ++closes; };
  // Surviving a scene load puts the overlay tree first among the roots.
  rt.dontDestroyOnLoad(overlay);
  rt.loadScene("Ui");
  rt.frame(1.0 / 60.0);
  ASSERT_EQ(rt.roots().front().get(), &overlay);
  engine::SceneObject& stage = rt.createObject("Stage");
  int drags = 0;
  stage.add<engine::EventTrigger>().onDrag.push_back([&] { ++drags; });
  // As the first root the overlay would be drawn beneath the scene; naming it the overlay root
  // moves its widgets to the end of the list.
  rt.setOverlayRoot(&overlay);
  rt.pushModal(overlay);
  layout(800, 480);
  EXPECT_EQ(items.back().widget, &close);

  click(at(740, 30));
  EXPECT_EQ(closes, 1);
  cover.color.a = 0.0f;  // even a see-through cover keeps the game's buttons from presses
  layout(800, 480);
  click(at(200, 150));
  pointer.press(rt, t, items, at(740, 420));
  EXPECT_FALSE(rt.input().key(engine::Key::Up));
  pointer.release(rt, t, items, at(740, 420));
  pointer.press(rt, t, items, at(600, 100));
  pointer.move(rt, t, items, at(650, 100));
  pointer.endOfInput(rt, items);
  pointer.release(rt, t, items, at(650, 100));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(drags, 0);

  rt.removeModal(overlay);
  // No new layout is needed after the modal is removed: the same list now lets the press through
  // the see-through cover to Play.
  click(at(200, 150));
  EXPECT_EQ(clicks, 1);
}

// Beside a dialog, a press on a covered button is refused and traced once per press.
TEST_F(UiPointerTest, APressOnAButtonBesideADialogIsRefusedOnce) {
  auto& dialog = rt.createObject("Dialog").add<engine::Panel>();
  // The dialog starts at x = 550 and Play ends at 280, so it is the modal, not an overlap, that
  // refuses the press.
  dialog.rect = {550, 100, 200, 150};
  rt.pushModal(dialog.object());
  layout(800, 480);
  for (int n = 1; n <= 2; ++n) {
    pointer.press(rt, t, items, at(200, 150));
    // Several frames pass while the pointer is held, and they must not add to the trace.
    for (int frame = 0; frame < 5; ++frame) pointer.endOfInput(rt, items);
    pointer.release(rt, t, items, at(200, 150));
    EXPECT_EQ(rt.trace().count("ui.refused",
                               {{"path", "Canvas/Menu/Play"}, {"why", "covered by an overlay"}}),
              static_cast<size_t>(n));
  }
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiPointerTest, TriggerWithAnAreaTakesDragsThereUnlessCoveredEvenWhenSeeThrough) {
  engine::SceneObject& pad = rt.createObject("DragPad");
  auto& area = pad.add<engine::Image>();
  area.rect = {0, 300, 400, 180};
  area.color.a = 0.0f;  // invisible, as a drag area usually is
  int drags = 0;
  pad.add<engine::EventTrigger>().onDrag.push_back([&] { ++drags; });
  engine::SceneObject& cover = rt.createObject("Cover");
  auto& card = cover.add<engine::Panel>();
  card.rect = {0, 400, 400, 80};
  card.color = {0, 0, 0, 1};
  layout(800, 480);
  const auto drag = [&](float y) {
    pointer.press(rt, t, items, at(100, y));
    pointer.move(rt, t, items, at(150, y));
    pointer.endOfInput(rt, items);
    pointer.release(rt, t, items, at(150, y));
  };
  drag(350);
  EXPECT_EQ(drags, 1);
  drag(450);  // on the card drawn over the area
  EXPECT_EQ(drags, 1);
  drag(100);  // outside the area
  EXPECT_EQ(drags, 1);
}

TEST_F(UiPointerTest, ObjectScaleScalesTheWidgetAboutItsCentre) {
  rt.find("Canvas/Menu/Play")->setLocalScale({1.5f, 0.5f, 0.0f});
  layout(800, 480);
  const Rect r = items[1].rect;
  // Play's centre is (200, 150). Its width becomes 160 * 1.5 = 240 and its height 60 * 0.5 = 30,
  // half of each on either side of the centre.
  EXPECT_FLOAT_EQ(r.x, 200 - 120);
  EXPECT_FLOAT_EQ(r.w, 240);
  EXPECT_FLOAT_EQ(r.y, 150 - 15);
  EXPECT_FLOAT_EQ(r.h, 30);
}

TEST_F(UiPointerTest, ScaleAndPositionCarryTheChildWidgetsWithThem) {
  engine::SceneObject& menu = *rt.find("Canvas/Menu");
  menu.setLocalScale({2.0f, 1.0f, 1.0f});  // the panel (100..500) doubles about its centre x 300
  menu.setLocalPosition({10.0f, 20.0f, 0.0f});  // then moves right 10 and up 20
  layout(800, 480);
  const Rect panel = items[0].rect;
  EXPECT_FLOAT_EQ(panel.x, 300 - 400 + 10);
  EXPECT_FLOAT_EQ(panel.w, 800);
  EXPECT_FLOAT_EQ(panel.y, 100 - 20);
  const Rect play = items[1].rect;
  EXPECT_FLOAT_EQ(play.x, panel.x + 20 * 2);
  EXPECT_FLOAT_EQ(play.w, 160 * 2);
  EXPECT_FLOAT_EQ(play.y, panel.y + 20);
  // This is (-45, 105), left of and above the button's unscaled place, so only the transformed
  // rectangle can catch it.
  click({play.x + 5, play.y + 5});
  EXPECT_EQ(clicks, 1) << "presses follow the drawn rectangle";
}

TEST_F(UiPointerTest, AWidgetMatchingTheHeightSpansTheWindowOnceStretchedByTheAspectRatio) {
  auto& bar = rt.createObject("Bar").add<engine::Panel>();
  bar.rect = {0, 400, 800, 80};
  bar.matchHeight = true;
  auto& end = rt.createObject("End", &bar.object()).add<engine::Button>();
  end.rect = {700, 10, 90, 60};
  struct Case {
    float w, h;
  };
  for (const Case c : {Case{1280, 720}, Case{1024, 768}, Case{2520, 1080}, Case{800, 480}}) {
    // The window's shape relative to 800:480. For 1024x768 it is 0.8, and matching the height
    // gives 768 / 480 = 1.6, so the width is 800 * 1.6 * 0.8 = 1024.
    const float aspect = (c.w / c.h) / (800.0f / 480.0f);
    bar.object().setLocalScale({aspect, 1.0f, 1.0f});
    layout(c.w, c.h);
    const Rect r = items[items.size() - 2].rect;
    EXPECT_NEAR(r.x, 0.0f, 1e-3f) << c.w;
    EXPECT_NEAR(r.w, c.w, 1e-3f) << c.w;
    const Rect e = items.back().rect;
    EXPECT_NEAR(c.w - (e.x + e.w), 10.0f * c.w / 800.0f, 1e-3f)
        << "the end control keeps to the edge";
    // Vertically the uniform scale still applies: the button ends at 70 of the bar's 80 units,
    // which leaves 10 units below it.
    EXPECT_NEAR(e.y + e.h, c.h - 10.0f * t.scale, 1e-3f) << "and the bar to the bottom";
  }
}

TEST_F(UiPointerTest, WidgetsTouchingTheTopOrBottomKeepToTheWindowsEdges) {
  auto& top = rt.createObject("Top").add<engine::Panel>();
  top.rect = {0, 0, 800, 50};
  auto& bottom = rt.createObject("Bottom").add<engine::Panel>();
  bottom.rect = {300, 430, 200, 50};
  layout(800, 800);  // 160 pixels spare above and below the layout
  EXPECT_FLOAT_EQ(items[items.size() - 2].rect.y, 0.0f);
  // Centred with the rest, the panel would end at 160 + 480 = 640. Touching the layout's bottom is
  // enough to move it, though it is only 200 wide.
  EXPECT_FLOAT_EQ(items.back().rect.y + items.back().rect.h, 800.0f);
  EXPECT_FLOAT_EQ(items[1].rect.y, 160 + 120) << "the rest stays centred";
}

TEST_F(UiPointerTest, APictureOnAButtonPassesThePressToIt) {
  // The picture is a child of the button, covers it fully and is visible, yet the press goes to
  // the button, unlike with the separate dialog panel above.
  auto& mark = rt.createObject("Lock", rt.find("Canvas/Menu/Play")).add<engine::Image>();
  mark.rect = {0, 0, 160, 60};
  mark.color = {0, 0, 0, 0.6f};
  layout(800, 480);
  click(at(150, 130));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
