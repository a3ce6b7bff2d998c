#include "engine/ui/ui_layout.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/runtime.hpp"
#include "engine/trace_kinds.hpp"

namespace engine {

namespace {

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Reference-layout coordinates of one widget's own space to window pixels.
struct Frame {
  Vec2 scale{1.0f};
  Vec2 offset{0.0f};
  Vec2 apply(Vec2 p) const { return offset + p * scale; }
};

// The frame top-level widgets are laid out in: the uniform fit, or for a widget that matches
// the window's height, that height's scale across with the fit's vertical placement.
Frame topFrame(const Widget& w, const UiTransform& t) {
  if (!w.matchHeight) return {Vec2(t.scale), t.offset};
  const float across = t.window.y / kReferenceHeight;
  return {{across, t.scale}, {t.window.x * 0.5f - kReferenceWidth * 0.5f * across, t.offset.y}};
}

struct Placed {
  Rect window;  // window pixels
  Frame own;    // the frame its children are laid out in
};

// A widget's rectangle, shifted by its object's position (reference pixels, y up) and scaled
// about its centre by its own scale, in the frame of its parent widget.
Placed place(const Widget& w, const UiTransform& t, const Frame* parent, Vec2 scale) {
  const Vec3& p = w.object().localPosition();
  Rect r = w.rect;
  r.x += p.x;
  r.y -= p.y;
  Frame base = parent ? *parent : topFrame(w, t);
  const Vec2 half(r.w * 0.5f, r.h * 0.5f);
  const Vec2 centre(r.x + half.x, r.y + half.y);
  if (!parent) {
    // On a taller window, what touches the layout's top or bottom edge keeps to the window's.
    const float top = centre.y - half.y * scale.y, bottom = centre.y + half.y * scale.y;
    if (top <= 0.0f && bottom < kReferenceHeight) base.offset.y -= t.offset.y;
    if (bottom >= kReferenceHeight && top > 0.0f) base.offset.y += t.offset.y;
  }
  Placed out;
  out.own.scale = base.scale * scale;
  out.own.offset = base.apply(centre) - half * out.own.scale;
  const Vec2 p0 = out.own.apply({0.0f, 0.0f});
  const Vec2 p1 = out.own.apply({r.w, r.h});
  out.window = {p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
  if (!parent && !w.matchHeight) {
    const Vec2 lo = centre - half * scale, hi = centre + half * scale;
    if (lo.x <= 0.0f && hi.x >= kReferenceWidth) {
      out.window.x = 0.0f;
      out.window.w = t.window.x;
    }
    if (lo.y <= 0.0f && hi.y >= kReferenceHeight) {
      out.window.y = 0.0f;
      out.window.h = t.window.y;
    }
  }
  return out;
}

// `frame` is the nearest widget ancestor's (null at the top); `scale` gathers the scales of the
// objects between it and `o`, which size a widget about its own centre.
void visit(const SceneObject& o, const UiTransform& t, const Frame* frame, Vec2 scale, Rect clip,
           int depth, std::vector<UiItem>& out) {
  if (!o.activeInHierarchy() || o.destroying()) return;
  const Vec3& own = o.localScale();
  scale *= glm::abs(Vec2(own.x, own.y));
  std::optional<Frame> childFrame;
  for (const auto& c : o.components()) {
    Widget* w = c->asWidget();
    if (!w || !w->isLive()) continue;
    const Placed placed = place(*w, t, frame, scale);
    out.push_back({w, placed.window, clip, depth});
    if (childFrame) continue;
    childFrame = placed.own;
    if (auto* sv = dynamic_cast<ScrollView*>(w)) {
      clip = intersect(clip, placed.window);
      childFrame->offset -= sv->scroll * childFrame->scale;
    }
  }
  const Frame* next = childFrame ? &*childFrame : frame;
  const Vec2 carried = childFrame ? Vec2(1.0f) : scale;
  for (const auto& child : o.children()) visit(*child, t, next, carried, clip, depth + 1, out);
}

bool takesPointer(const Widget& w) {
  if (dynamic_cast<const Label*>(&w)) return false;
  if (dynamic_cast<const Button*>(&w) || dynamic_cast<const Toggle*>(&w) ||
      dynamic_cast<const ScrollView*>(&w)) {
    return true;
  }
  return w.color.a > 0.01f;  // panels and images block what lies beneath them
}

bool inside(const UiItem& item, Vec2 p) {
  return item.rect.contains(p) && item.clip.contains(p);
}

template <class T>
T* nearestUp(SceneObject* o) {
  for (; o; o = o->parent()) {
    if (T* t = o->get<T>(); t && t->isLive()) return t;
  }
  return nullptr;
}

}  // namespace

UiTransform uiTransform(float width, float height) {
  UiTransform t;
  t.window = {std::max(1.0f, width), std::max(1.0f, height)};
  t.scale = std::min(t.window.x / kReferenceWidth, t.window.y / kReferenceHeight);
  t.offset = (t.window - Vec2(kReferenceWidth, kReferenceHeight) * t.scale) * 0.5f;
  return t;
}

void collectUi(const Runtime& rt, const UiTransform& t, std::vector<UiItem>& out) {
  out.clear();
  const Rect everything{-1e6f, -1e6f, 2e6f, 2e6f};
  // The platform's overlays cover the game's own UI, wherever their tree sits.
  const SceneObject* overlay = rt.overlayRoot();
  for (const auto& root : rt.roots()) {
    if (root.get() != overlay) visit(*root, t, nullptr, Vec2(1.0f), everything, 0, out);
  }
  if (overlay) visit(*overlay, t, nullptr, Vec2(1.0f), everything, 0, out);
}

void collectTriggers(const Runtime& rt, const std::vector<UiItem>& items,
                     std::vector<UiTrigger>& out) {
  out.clear();
  std::vector<EventTrigger*> all;
  for (const auto& root : rt.roots()) root->getAllInChildren(all);
  for (EventTrigger* trigger : all) {
    if (!trigger->isLive() || !rt.reachable(trigger->object())) continue;
    UiTrigger entry{trigger, false, {}, 0};
    if (Widget* w = trigger->object().get<Widget>()) {
      auto it =
          std::find_if(items.begin(), items.end(), [w](const UiItem& i) { return i.widget == w; });
      if (it == items.end()) continue;  // its widget is not shown
      entry.hasRect = true;
      entry.rect = intersect(it->rect, it->clip);
      entry.item = size_t(it - items.begin());
    }
    out.push_back(entry);
  }
}

const UiItem* hitTest(const std::vector<UiItem>& items, Vec2 p) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (inside(*it, p) && takesPointer(*it->widget)) return &*it;
  }
  return nullptr;
}

void UiPointer::setHold(Runtime& rt, bool on) {
  Button* b = button_.get();
  if (on && b && b->holdKey && !held_) {
    held_ = b->holdKey;
    keys_->set(KeySource::Screen, *held_, true, rt.input());
  } else if (!on && held_) {
    keys_->set(KeySource::Screen, *held_, false, rt.input());
    held_.reset();
  }
}

void UiPointer::cancelPress(Runtime& rt) {
  setHold(rt, false);
  button_ = nullptr;
  toggle_ = nullptr;
}

void UiPointer::press(Runtime& rt, const UiTransform& t, const std::vector<UiItem>& items, Vec2 p) {
  move(rt, t, items, p);
  cancelPress(rt);
  down_ = true;
  dragging_ = false;
  pressAt_ = p;
  scroll_ = nullptr;
  trigger_ = nullptr;

  const UiItem* hit = hitTest(items, p);
  SceneObject* hitObject = hit ? &hit->widget->object() : nullptr;
  // Under a modal dialog or ad, what lies outside it takes no press at all; a press on a
  // covered button is traced once as refused.
  if (hitObject && !rt.reachable(*hitObject)) {
    Button* covered = dynamic_cast<Button*>(hit->widget);
    if (!covered) covered = nearestUp<Button>(hitObject);
    if (covered && covered->interactable) rt.click(*covered);
    return;
  }
  if (hit) {
    // A picture on a button (a lock mark, say) is part of it: the press goes to the button.
    Button* b = dynamic_cast<Button*>(hit->widget);
    if (!b && !dynamic_cast<Toggle*>(hit->widget)) b = nearestUp<Button>(hitObject);
    if (b && b->interactable) {
      button_ = b;
      setHold(rt, true);
    } else if (auto* tg = dynamic_cast<Toggle*>(hit->widget)) {
      toggle_ = tg;
    }
    scroll_ = nearestUp<ScrollView>(hitObject);
  }
  if (button_ || toggle_) return;

  // Drag events go to the topmost trigger under the pointer, else to one that listens anywhere.
  std::vector<UiTrigger> triggers;
  collectTriggers(rt, items, triggers);
  if (EventTrigger* own = nearestUp<EventTrigger>(hitObject)) {
    pressTrigger(own, triggers, p);
    return;
  }
  // A trigger's area counts unless something drawn over it took the press.
  const size_t hitIndex = hit ? size_t(hit - items.data()) : 0;
  EventTrigger* chosen = nullptr;
  size_t best = 0;
  for (const UiTrigger& tr : triggers) {
    if (!tr.hasRect || !tr.rect.contains(p) || (hit && tr.item < hitIndex)) continue;
    if (!chosen || tr.item >= best) {
      chosen = tr.trigger;
      best = tr.item;
    }
  }
  if (!chosen && !hit) {
    for (const UiTrigger& tr : triggers) {
      if (!tr.hasRect) {
        chosen = tr.trigger;
        break;
      }
    }
  }
  if (chosen) pressTrigger(chosen, triggers, p);
}

void UiPointer::pressTrigger(EventTrigger* trigger, const std::vector<UiTrigger>& triggers,
                             Vec2 pixels) {
  trigger_ = trigger;
  triggerRect_.reset();
  for (const UiTrigger& tr : triggers) {
    if (tr.trigger == trigger && tr.hasRect) triggerRect_ = tr.rect;
  }
  pointTrigger(pixels);
  trigger->pointerDown();
}

void UiPointer::pointTrigger(Vec2 pixels) {
  EventTrigger* tr = trigger_.get();
  if (!tr || !triggerRect_ || triggerRect_->w <= 0.0f || triggerRect_->h <= 0.0f) return;
  tr->pointer = {(pixels.x - triggerRect_->x) / triggerRect_->w,
                 (pixels.y - triggerRect_->y) / triggerRect_->h};
}

void UiPointer::move(Runtime& rt, const UiTransform& t, const std::vector<UiItem>& items, Vec2 p) {
  const Vec2 delta = haveLast_ ? (p - last_) / t.scale : Vec2(0.0f);
  last_ = p;
  haveLast_ = true;
  if (delta.x == 0.0f && delta.y == 0.0f) return;
  // Axes are positive to the right and up; window pixels grow downward.
  rt.input().addPointerDelta(delta.x * kAxisPerPixel, -delta.y * kAxisPerPixel);
  if (!down_) return;
  movedThisFrame_ = true;
  pointTrigger(p);
  if (!dragging_ && glm::length((p - pressAt_) / t.scale) >= kDragThreshold &&
      (scroll_ || trigger_)) {
    dragging_ = true;
    // A press that turns into a scroll is no longer a press on the button under it.
    if (scroll_) cancelPress(rt);
  }
  if (dragging_) {
    if (ScrollView* sv = scroll_.get()) {
      const Rect r = sv->layoutRect();
      const Vec2 maxScroll = glm::max(Vec2(0.0f), sv->contentSize - Vec2(r.w, r.h));
      if (sv->horizontal) sv->scroll.x = std::clamp(sv->scroll.x - delta.x, 0.0f, maxScroll.x);
      if (sv->vertical) sv->scroll.y = std::clamp(sv->scroll.y - delta.y, 0.0f, maxScroll.y);
    }
  }
  // A hold button lets go when the finger slides off it and takes hold again when it returns.
  if (Button* b = button_.get(); b && b->holdKey) {
    auto it =
        std::find_if(items.begin(), items.end(), [b](const UiItem& i) { return i.widget == b; });
    setHold(rt, it != items.end() && inside(*it, p));
  }
}

void UiPointer::release(Runtime& rt, const UiTransform& t, const std::vector<UiItem>& items,
                        Vec2 p) {
  move(rt, t, items, p);
  if (!down_) return;
  down_ = false;
  // Still over the control: the topmost widget under the pointer is it or a part of it.
  const auto over = [&](const Widget* w) {
    const UiItem* top = hitTest(items, p);
    if (!top) return false;
    for (const SceneObject* o = &top->widget->object(); o; o = o->parent()) {
      if (o == &w->object()) return true;
    }
    return false;
  };
  Button* b = button_.get();
  Toggle* tg = toggle_.get();
  setHold(rt, false);
  button_ = nullptr;
  toggle_ = nullptr;
  if (b && b->isLive() && b->interactable && over(b)) {
    rt.click(*b);
  } else if (tg && tg->isLive() && over(tg) && rt.reachable(tg->object())) {
    rt.trace().emit(trace_kinds::UiToggle, {{"path", tg->object().path()}, {"on", !tg->isOn}});
    tg->setIsOn(!tg->isOn);
  }
  if (EventTrigger* tr = trigger_.get(); tr && dragging_) {
    if (movedThisFrame_ && tr->isLive()) tr->drag();
    movedThisFrame_ = false;
    if (tr->isLive()) tr->endDrag();
  }
  trigger_ = nullptr;
  scroll_ = nullptr;
  dragging_ = false;
}

void UiPointer::wheel(Runtime& rt, const std::vector<UiItem>& items, Vec2 p, float notches) {
  const UiItem* hit = hitTest(items, p);
  ScrollView* sv = hit ? nearestUp<ScrollView>(&hit->widget->object()) : nullptr;
  if (!sv) {
    // Else the wheel goes where a press there would: to the trigger under the pointer.
    std::vector<UiTrigger> triggers;
    collectTriggers(rt, items, triggers);
    EventTrigger* under = hit ? nearestUp<EventTrigger>(&hit->widget->object()) : nullptr;
    for (const UiTrigger& tr : triggers) {
      if (!under && tr.hasRect && tr.rect.contains(p) && (!hit || &items[tr.item] == hit))
        under = tr.trigger;
    }
    if (under && rt.reachable(under->object())) under->wheel(notches);
    return;
  }
  const Rect r = sv->layoutRect();
  const Vec2 maxScroll = glm::max(Vec2(0.0f), sv->contentSize - Vec2(r.w, r.h));
  const float step = 40.0f * notches;
  if (sv->vertical) {
    sv->scroll.y = std::clamp(sv->scroll.y - step, 0.0f, maxScroll.y);
  } else if (sv->horizontal) {
    sv->scroll.x = std::clamp(sv->scroll.x - step, 0.0f, maxScroll.x);
  }
}

void UiPointer::endOfInput(Runtime& rt, const std::vector<UiItem>&) {
  if (Button* b = button_.get(); !b || !b->isLive()) {
    if (button_ || held_) cancelPress(rt);
  }
  if (EventTrigger* tr = trigger_.get(); tr && dragging_ && movedThisFrame_ && tr->isLive())
    tr->drag();
  movedThisFrame_ = false;
}

}  // namespace engine
