#pragma once
// Where the live widgets sit on the window, and what a pointer does to them. No drawing here:
// the drawing backend and the tests share this.
//
// The 800x480 reference layout is scaled uniformly to fit the window and centred; a top-level
// widget that spans the whole reference width (or height) stretches to the window's edges, so
// full-screen backgrounds leave no bars on a wider or taller window; a top-level widget that
// touches the layout's top (or bottom) edge keeps to the window's top (or bottom) on a taller
// window; and a top-level widget that matches the window's height (Widget::matchHeight) is laid
// out across against the height.
// A widget's rectangle is relative to its parent widget's; its object's position (x, y) shifts
// it by that many reference pixels (y up), and its object's scale (x, y) scales it about its
// centre, its child widgets with it.

#include <vector>

#include "engine/input/key_sources.hpp"
#include "engine/widgets.hpp"

namespace engine {

class Runtime;

struct UiTransform {
  float scale = 1.0f;
  Vec2 offset{0.0f};  // window pixels of the layout's top-left corner
  Vec2 window{kReferenceWidth, kReferenceHeight};

  Vec2 toWindow(Vec2 layout) const { return offset + layout * scale; }
  Vec2 toLayout(Vec2 pixels) const { return (pixels - offset) / scale; }
};

UiTransform uiTransform(float windowWidth, float windowHeight);

// One live widget, in drawing order (parents before children, siblings in order, the
// runtime's overlay tree last).
struct UiItem {
  Widget* widget = nullptr;
  Rect rect;  // window pixels
  Rect clip;  // window pixels: the intersection of enclosing scroll views (or the window)
  int depth = 0;
};

// Every live widget of the scene.
void collectUi(const Runtime& runtime, const UiTransform& transform, std::vector<UiItem>& out);

// Live event triggers, each with the window rectangle of its object's widget if it has one.
struct UiTrigger {
  EventTrigger* trigger = nullptr;
  bool hasRect = false;
  Rect rect;
  size_t item = 0;  // index of its widget among the items, when it has one
};
void collectTriggers(const Runtime& runtime, const std::vector<UiItem>& items,
                     std::vector<UiTrigger>& out);

// Pointer presses, moves and releases become button clicks, toggle flips, held keys of hold
// buttons, scroll-view drags, event-trigger drags and the pointer axes. While the runtime has a
// modal object, only what lies inside it reacts.
class UiPointer {
 public:
  // Pointer movement is reported on the axes as reference-layout pixels times this.
  static constexpr float kAxisPerPixel = 0.1f;
  // How far (reference pixels) a press must travel before it counts as a drag.
  static constexpr float kDragThreshold = 8.0f;

  void press(Runtime& rt, const UiTransform& t, const std::vector<UiItem>& items, Vec2 pixels);
  void move(Runtime& rt, const UiTransform& t, const std::vector<UiItem>& items, Vec2 pixels);
  void release(Runtime& rt, const UiTransform& t, const std::vector<UiItem>& items, Vec2 pixels);
  void wheel(Runtime& rt, const std::vector<UiItem>& items, Vec2 pixels, float notches);
  // After the frame's pointer events: delivers drag events and lets go of anything that was
  // hidden meanwhile.
  void endOfInput(Runtime& rt, const std::vector<UiItem>& items);

  bool down() const { return down_; }
  // Where the pointer was last seen, in window pixels; false before the first event.
  bool seen() const { return haveLast_; }
  Vec2 position() const { return last_; }
  // The button held down now, if any (drawn pressed).
  const Button* pressedButton() const { return button_.get(); }
  KeySources& keys() { return *keys_; }
  void setKeySources(KeySources* keys) { keys_ = keys ? keys : &ownKeys_; }

 private:
  void setHold(Runtime& rt, bool on);
  void cancelPress(Runtime& rt);
  // Takes `trigger` for this press and tells it where it was pressed.
  void pressTrigger(EventTrigger* trigger, const std::vector<UiTrigger>& triggers, Vec2 pixels);
  void pointTrigger(Vec2 pixels);

  bool down_ = false;
  bool dragging_ = false;
  bool movedThisFrame_ = false;
  Vec2 pressAt_{0.0f};  // window pixels
  Vec2 last_{0.0f};     // window pixels
  bool haveLast_ = false;
  Ref<Button> button_;
  Ref<Toggle> toggle_;
  Ref<ScrollView> scroll_;
  Ref<EventTrigger> trigger_;
  std::optional<Rect> triggerRect_;  // window pixels of the pressed trigger's widget
  std::optional<Key> held_;
  KeySources ownKeys_;
  KeySources* keys_ = &ownKeys_;
};

// The topmost live widget under `pixels` that takes pointer presses, or nullptr. Labels and
// scroll views' clipped-away parts let presses through.
const UiItem* hitTest(const std::vector<UiItem>& items, Vec2 pixels);

}  // namespace engine
