#pragma once
// User-interface controls, the logical half: panels, images, labels, buttons, toggles, scroll
// views and drag events as components on scene objects. Rectangles are in the reference
// layout (800x480, origin top left) relative to the nearest ancestor widget; the UI backend
// scales the layout to the window. Scripted presses and pointer presses reach the same
// handlers through Runtime::press.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/texture.hpp"

namespace engine {

inline constexpr float kReferenceWidth = 800.0f;
inline constexpr float kReferenceHeight = 480.0f;

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

class Widget : public Component {
 public:
  Rect rect;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  // A top-level widget laid out against the window's height: the reference height fills the
  // window's and the reference width spreads as far as that takes it, centred. On a window of
  // another aspect a horizontal scale of (window aspect / reference aspect) then makes it span
  // the window's width; a resolution adapter sets that scale.
  bool matchHeight = false;
  // Rectangle in reference-layout coordinates, through the ancestors' rectangles.
  Rect layoutRect() const;
  Widget* asWidget() override { return this; }
};

// A coloured background; children are drawn over it.
class Panel : public Widget {
 public:
  float rounding = 12.0f;
  GATECRASH_CLONEABLE(Panel)
};

// A coloured rectangle standing in for artwork, or a picture: drawn whole, its first row at
// the top and its aspect kept, centred in the rectangle and tinted by the colour.
class Image : public Widget {
 public:
  std::shared_ptr<const Texture> picture;
  GATECRASH_CLONEABLE(Image)
};

enum class Align { Left, Center, Right };

class Label : public Widget {
 public:
  std::string text;
  float fontSize = 24.0f;
  Align align = Align::Center;
  GATECRASH_CLONEABLE(Label)
};

class Button : public Widget {
 public:
  std::string text;
  float fontSize = 24.0f;
  bool interactable = true;
  std::function<void()> onClick;
  // The name of the handler bound to onClick, for listings of a scene's controls.
  std::string handler;
  // A button held down like a pedal holds this key while pressed (on-screen driving controls).
  std::optional<Key> holdKey;
  // Keys that press this button while it can be pressed, as a click would (Escape for a Back
  // control, P for pause).
  std::vector<Key> shortcuts;
  // False for a control reached only by its shortcuts, so Enter never presses it by surprise.
  bool takesFocus = true;
};

class Toggle : public Widget {
 public:
  std::string text;
  bool isOn = false;
  std::function<void(bool)> onValueChanged;
  // Sets the state and calls the handler when it changed.
  void setIsOn(bool on);
};

// Clips its children to its rectangle and shifts them by `scroll`.
class ScrollView : public Widget {
 public:
  Vec2 contentSize{0.0f};
  Vec2 scroll{0.0f};
  bool horizontal = true;
  bool vertical = false;
};

// Pointer drag events over this object's widget rectangle (or anywhere when it has none).
class EventTrigger : public Component {
 public:
  std::vector<std::function<void()>> onDrag;
  std::vector<std::function<void()>> onEndDrag;
  // A press on the trigger, before any drag (a seek bar jumps to where it was pressed).
  std::vector<std::function<void()>> onPointerDown;
  // The mouse wheel turned over the trigger by `wheelNotches` (positive away from the player).
  std::vector<std::function<void()>> onWheel;
  float wheelNotches = 0.0f;
  // Where the pointer pressed or dragged last across the trigger's widget: 0 at its left and
  // top edges, 1 at its right and bottom, beyond them while a drag strays outside.
  Vec2 pointer{0.0f};
  void drag();
  void endDrag();
  void pointerDown();
  void wheel(float notches);
};

// Binds a handler to a method of a component through a weak handle: once the component is
// gone the handler does nothing.
template <class T>
std::function<void()> bind(T& target, void (T::*method)()) {
  Ref<T> ref(target);
  return [ref, method] {
    if (T* t = ref.get()) (t->*method)();
  };
}

}  // namespace engine
