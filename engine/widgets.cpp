/*
 * Places nested widgets in layout coordinates and runs the handlers of toggles and event triggers
 * in list order.
 */
#include "engine/widgets.hpp"

namespace engine {

Rect Widget::layoutRect() const {
  Rect r = rect;
  for (SceneObject* p = object().parent(); p; p = p->parent()) {
    if (auto* w = p->get<Widget>()) {
      const Rect pr = w->layoutRect();
      r.x += pr.x;
      r.y += pr.y;
      if (auto* sv = dynamic_cast<ScrollView*>(w)) {
        r.x -= sv->scroll.x;
        r.y -= sv->scroll.y;
      }
      // The nearest widget's layoutRect already includes its own ancestors, so climbing further
      // would add their offsets twice.
      break;
    }
  }
  return r;
}

void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  if (onValueChanged) onValueChanged(on);
}

void EventTrigger::drag() {
  for (auto& h : onDrag) h();
}

void EventTrigger::endDrag() {
  for (auto& h : onEndDrag) h();
}

void EventTrigger::pointerDown() {
  for (auto& h : onPointerDown) h();
}

void EventTrigger::wheel(float notches) {
  wheelNotches = notches;
  for (auto& h : onWheel) h();
}

}  // namespace engine
