#pragma once
// Keyboard and gamepad in menus. One control has the focus and is drawn with a ring; the
// arrows, the d-pad or the left stick move it to the nearest control in that direction, and
// Enter or A presses it. Until the player moves it, the focus is on the first control drawn
// (a dialog's first answer while one is up). A key listed in a button's shortcuts presses that
// button (the topmost one that can be pressed), before the key moves anything. Every press goes
// through Runtime::click, as a pointer's does, so it is refused under a modal panel and traced
// alike. While a vehicle takes the driving input (its driving controls panel is up, whether or
// not its on-screen pedals are shown), the arrows, Enter and A belong to driving and no control
// has the focus; shortcuts (pause, reset, camera) still work; the same while the scene takes
// them (Input::takeNavigation). Works headless: it reads the same
// layout the UI backend draws.

#include <optional>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/ui/ui_layout.hpp"

namespace engine {

class FocusNavigation : public System {
 public:
  // A held direction repeats after this long, then every kRepeatEvery seconds (real time).
  static constexpr double kRepeatAfter = 0.45;
  static constexpr double kRepeatEvery = 0.15;
  // How far the stick must lean to count as a direction.
  static constexpr float kStickLean = 0.5f;

  void onInput(Runtime& rt) override;
  void onSceneLoaded(Runtime& rt) override;

  // The focused control, or nullptr.
  Widget* focused() const { return focus_.get(); }

 private:
  enum class Direction { Up, Down, Left, Right };

  void layout(Runtime& rt);
  bool pressShortcut(Runtime& rt, Key key);
  void collectFocusable(Runtime& rt);
  void settleFocus(Runtime& rt);
  void setFocus(Runtime& rt, Widget* widget);
  void move(Runtime& rt, Direction direction);
  void press(Runtime& rt);
  std::optional<Direction> heldDirection(const Input& in) const;
  std::optional<Direction> directionThisFrame(Runtime& rt, const std::vector<Key>& consumed);

  std::vector<UiItem> items_;
  std::vector<const UiItem*> focusable_;
  Ref<Widget> focus_;
  std::vector<Ref<Widget>> history_;
  std::optional<Direction> held_;
  bool moved_ = false;  // the player moved the focus in this scene
  double repeatAt_ = 0.0;
};

}  // namespace engine
