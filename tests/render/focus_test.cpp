// Keyboard and gamepad focus over the same layout the UI backend draws, without a window.
#include <gtest/gtest.h>

#include "engine/runtime.hpp"
#include "engine/ui/focus_navigation.hpp"

namespace {

using engine::Key;
using engine::Rect;

// Every test starts from the same menu with focus settled on its first control. Input goes in
// through the runtime's key and stick state, and results come out as the focused object's name and
// the list of pressed buttons.
class FocusTest : public testing::Test {
 protected:
  void SetUp() override {
    rt.registerScene("Menu", [this](engine::Runtime& r) {
      engine::SceneObject& canvas = r.createObject("Canvas");
      // A 2 x 2 grid, a back control and a driving pedal that is hidden.
      add(r, canvas, "TopLeft", {100, 100, 200, 80});
      add(r, canvas, "TopRight", {500, 100, 200, 80});
      add(r, canvas, "BottomLeft", {100, 300, 200, 80});
      add(r, canvas, "BottomRight", {500, 300, 200, 80});
      // Its centre is (60, 445), below and left of the grid, so it can be reached by moving Down
      // from BottomLeft as well as by its own key.
      add(r, canvas, "Back", {10, 420, 100, 50}).shortcuts = {Key::Back};
      auto& gas = add(r, canvas, "Gas", {700, 380, 80, 80});
      gas.holdKey = Key::Up;
      // The pedal, the dialog and the scrolling row all start hidden; a test activates the one it
      // is about.
      gas.object().setActive(false);
      auto& dialog = r.createObject("Dialog", &canvas).add<engine::Panel>();
      dialog.rect = {200, 150, 400, 200};
      add(r, dialog.object(), "Ok", {150, 120, 100, 50});
      dialog.object().setActive(false);
      engine::SceneObject& row = r.createObject("Row", &canvas);
      auto& view = row.add<engine::ScrollView>();
      view.rect = {0, 200, 800, 80};
      view.contentSize = {2000, 80};
      view.object().setActive(false);
      add(r, row, "Far", {1500, 10, 100, 60});
    });
    rt.addSystem(engine::SystemSlot::Ui, std::make_unique<engine::FocusNavigation>());
    rt.startScene("Menu");
    // One frame lets the navigation pick its first control before the test looks.
    frame();
  }

  engine::Button& add(engine::Runtime& r, engine::SceneObject& parent, const char* name,
                      Rect rect) {
    auto& b = r.createObject(name, &parent).add<engine::Button>();
    b.rect = rect;
    // The lambda keeps the bare pointer, so name must outlive the button; the callers pass string
    // literals.
    b.onClick = [this, name] { pressed.push_back(name); };
    return b;
  }
  void frame() { rt.frame(1.0 / 60.0); }
  // The released frame matters: without it a second tap of the same key would look like one long
  // hold.
  void tap(Key key) {
    rt.input().setKey(key, true);
    frame();
    rt.input().setKey(key, false);
    frame();
  }
  // An empty string means that nothing has the focus.
  std::string focused() {
    engine::Widget* w = rt.system<engine::FocusNavigation>()->focused();
    return w ? w->object().name() : "";
  }

  engine::Runtime rt;
  std::vector<std::string> pressed;
};

TEST_F(FocusTest, ArrowsMoveToTheNearestControlAndEnterPressesItAsAClickWould) {
  EXPECT_EQ(focused(), "TopLeft") << "the first control drawn";
  tap(Key::Right);
  EXPECT_EQ(focused(), "TopRight");
  tap(Key::Down);
  EXPECT_EQ(focused(), "BottomRight");
  // Back is 105 lower than BottomRight but 540 to its left, centre to centre, so Down does not go
  // there. From BottomLeft it is only 140 to the left and is reached.
  tap(Key::Down);
  EXPECT_EQ(focused(), "BottomRight") << "nothing further down and to the right";
  tap(Key::Left);
  EXPECT_EQ(focused(), "BottomLeft");
  tap(Key::Down);
  EXPECT_EQ(focused(), "Back");
  tap(Key::Up);
  tap(Key::Submit);
  EXPECT_EQ(pressed, std::vector<std::string>{"BottomLeft"});
  EXPECT_TRUE(rt.trace().find("ui.press", {{"path", "Canvas/BottomLeft"}}));
  EXPECT_TRUE(rt.trace().find("ui.focus", {{"path", "Canvas/TopRight"}}));
}

TEST_F(FocusTest, HeldArrowRepeatsAndTheStickLeansTheSameWay) {
  rt.input().setKey(Key::Right, true);
  frame();
  EXPECT_EQ(focused(), "TopRight");
  rt.input().setKey(Key::Right, false);
  tap(Key::Left);
  // Stick y points up, so a negative value means Down, although y in the layout grows downwards.
  rt.input().setStick({0.0f, -0.9f});
  frame();
  EXPECT_EQ(focused(), "BottomLeft");
  rt.runFor(0.5, 1.0 / 60.0);  // past the repeat delay: on down to Back
  EXPECT_EQ(focused(), "Back");
  rt.input().setStick({0.0f, 0.0f});
}

TEST_F(FocusTest, ADialogTakesTheFocusAndGivesItBack) {
  // Moving off the default control first lets the last check tell a restored focus from one that
  // was merely reset to TopLeft.
  tap(Key::Right);
  rt.find("Canvas/Dialog")->setActive(true);
  rt.pushModal(*rt.find("Canvas/Dialog"));
  frame();
  EXPECT_EQ(focused(), "Ok");
  tap(Key::Left);
  EXPECT_EQ(focused(), "Ok") << "nothing outside the dialog can be reached";
  rt.removeModal(*rt.find("Canvas/Dialog"));
  rt.find("Canvas/Dialog")->setActive(false);
  frame();
  EXPECT_EQ(focused(), "TopRight");
}

// Unmoved, the focus is on the first control drawn, also one shown after the scene started;
// moved, it stays where the player put it.
TEST_F(FocusTest, UnmovedFocusFollowsTheFirstControlShown) {
  for (const char* name : {"TopLeft", "TopRight"})
    rt.find(std::string("Canvas/") + name)->setActive(false);
  frame();
  EXPECT_EQ(focused(), "BottomLeft");
  // TopRight is drawn before BottomLeft, and no arrow has been used yet, so the focus jumps back
  // to it.
  rt.find("Canvas/TopRight")->setActive(true);
  frame();
  EXPECT_EQ(focused(), "TopRight");
  // This move pins the focus: TopLeft, shown next, comes first in drawing order but must not take
  // it.
  tap(Key::Down);
  rt.find("Canvas/TopLeft")->setActive(true);
  frame();
  EXPECT_EQ(focused(), "BottomRight");
}

// Under a dialog the back key reaches nothing; its press is refused and traced once.
TEST_F(FocusTest, AKeyForACoveredControlIsRefusedOncePerPress) {
  rt.find("Canvas/Dialog")->setActive(true);
  rt.pushModal(*rt.find("Canvas/Dialog"));
  rt.input().setKey(Key::Back, true);
  // Ten frames with the key held are still one press and leave one trace entry.
  for (int i = 0; i < 10; ++i) frame();
  rt.input().setKey(Key::Back, false);
  frame();
  EXPECT_TRUE(pressed.empty());
  EXPECT_EQ(rt.trace().count("ui.refused", {{"path", "Canvas/Back"}}), 1u);
  tap(Key::Back);
  EXPECT_EQ(rt.trace().count("ui.refused", {{"path", "Canvas/Back"}}), 2u);
}

TEST_F(FocusTest, ShortcutKeysPressTheirButtonOnceAndMoveNothing) {
  tap(Key::Back);
  tap(Key::Back);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Back", "Back"}));
  EXPECT_EQ(focused(), "TopLeft");
  rt.find("Canvas/Back")->get<engine::Button>()->takesFocus = false;
  // From TopLeft the first Down reaches BottomLeft. The second would reach Back if it still took
  // focus, and Left finds nothing.
  for (Key k : {Key::Down, Key::Down, Key::Left}) tap(k);
  EXPECT_EQ(focused(), "BottomLeft") << "a control reached by its keys alone takes no focus";
  rt.find("Canvas/Back")->setActive(false);
  tap(Key::Back);
  EXPECT_EQ(pressed.size(), 2u) << "a hidden control takes no key";
}

TEST_F(FocusTest, APedalShownNeverTakesTheFocus) {
  rt.find("Canvas/Gas")->setActive(true);
  // With the rest hidden, the pedal is the only button on screen, so an empty focus shows it was
  // passed over and not outranked.
  for (const char* name : {"TopLeft", "TopRight", "BottomLeft", "BottomRight", "Back"})
    rt.find(std::string("Canvas/") + name)->setActive(false);
  frame();
  EXPECT_EQ(focused(), "");
  tap(Key::Submit);
  EXPECT_TRUE(pressed.empty());
}

TEST_F(FocusTest, FocusScrollsItsControlIntoTheMiddleOfItsScrollView) {
  rt.find("Canvas/Row")->setActive(true);
  for (const char* name : {"TopLeft", "TopRight", "BottomLeft", "BottomRight", "Back"})
    rt.find(std::string("Canvas/") + name)->setActive(false);
  frame();
  EXPECT_EQ(focused(), "Far");
  // The middle of Far is at 1500 + 50 = 1550 in the content, and half the view is 400, giving
  // 1150. That is below the largest scroll, 2000 - 800 = 1200, so no clamping takes part.
  EXPECT_FLOAT_EQ(rt.find("Canvas/Row")->get<engine::ScrollView>()->scroll.x, 1550.0f - 400.0f);
}

}  // namespace
