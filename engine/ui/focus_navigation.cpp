#include "engine/ui/focus_navigation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/physics.hpp"
#include "engine/trace_kinds.hpp"

namespace engine {

namespace {

constexpr size_t kHistory = 16;

Vec2 centre(const Rect& r) {
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

const Button* asButton(const Widget* w) {
  return dynamic_cast<const Button*>(w);
}

// Hold buttons are left out because their presence means driving, which takes the focus away in
// onInput.
bool canTakeFocus(const Widget& w) {
  if (const Button* b = asButton(&w)) return b->interactable && b->takesFocus && !b->holdKey;
  return dynamic_cast<const Toggle*>(&w) != nullptr;
}

// Scrolls the nearest enclosing scroll view so that `w` sits in its middle.
void scrollIntoView(const Widget& w) {
  for (SceneObject* p = w.object().parent(); p; p = p->parent()) {
    auto* view = p->get<ScrollView>();
    if (!view || !view->isLive()) continue;
    const Rect item = w.layoutRect();
    const Rect box = view->layoutRect();
    // Adding the scroll back turns a place in the box into a place in the content. With box.y 100,
    // box.h 200, scroll 50 and an item centred at 350, inContent.y is 300 and the wanted scroll
    // 200; content 350 high caps it at 150.
    const Vec2 inContent = centre(item) - Vec2(box.x, box.y) + view->scroll;
    // The floor of zero matters when the content is smaller than the box: std::clamp needs an
    // upper bound not below its lower one.
    const Vec2 most = glm::max(Vec2(0.0f), view->contentSize - Vec2(box.w, box.h));
    if (view->horizontal) view->scroll.x = std::clamp(inContent.x - box.w * 0.5f, 0.0f, most.x);
    if (view->vertical) view->scroll.y = std::clamp(inContent.y - box.h * 0.5f, 0.0f, most.y);
    return;
  }
}

}  // namespace

void FocusNavigation::onSceneLoaded(Runtime&) {
  // Cleared directly and not through setFocus, which would put the old scene's control into the
  // history.
  focus_ = nullptr;
  history_.clear();
  held_.reset();
  moved_ = false;
}

void FocusNavigation::layout(Runtime& rt) {
  collectUi(rt, uiTransform(float(rt.screen().width), float(rt.screen().height)), items_);
}

bool FocusNavigation::pressShortcut(Runtime& rt, Key key) {
  Button* covered = nullptr;
  // Items are in drawing order, so walking backwards meets the topmost button first. An
  // unreachable one is only remembered, and the search goes on for a reachable one below it.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    auto* b = dynamic_cast<Button*>(it->widget);
    if (!b || !b->interactable) continue;
    if (std::find(b->shortcuts.begin(), b->shortcuts.end(), key) == b->shortcuts.end()) continue;
    if (!rt.reachable(b->object())) {
      if (!covered) covered = b;
      continue;
    }
    rt.click(*b);
    return true;
  }
  // Only covered controls take the key: the press is refused, and traced once.
  if (covered) rt.click(*covered);
  // A refused key is not consumed, so an arrow or Submit can still act on the focus in the same
  // frame.
  return false;
}

void FocusNavigation::collectFocusable(Runtime& rt) {
  focusable_.clear();
  for (const UiItem& item : items_) {
    // The rectangle is tested without its clip, so a control scrolled out of sight still
    // qualifies; setFocus then scrolls it into view.
    if (item.rect.w <= 0.0f || item.rect.h <= 0.0f) continue;
    if (canTakeFocus(*item.widget) && rt.reachable(item.widget->object()))
      focusable_.push_back(&item);
  }
}

void FocusNavigation::setFocus(Runtime& rt, Widget* widget) {
  if (focus_.get() == widget) return;
  if (Widget* old = focus_.get()) {
    history_.emplace_back(*old);
    if (history_.size() > kHistory) history_.erase(history_.begin());
  }
  focus_ = widget;
  if (!widget) return;
  scrollIntoView(*widget);
  rt.trace().emit(trace_kinds::UiFocus, {{"path", widget->object().path()}});
}

void FocusNavigation::settleFocus(Runtime& rt) {
  const auto offered = [&](const Widget* w) {
    return w && std::any_of(focusable_.begin(), focusable_.end(),
                            [w](const UiItem* i) { return i->widget == w; });
  };
  Widget* first = focusable_.empty() ? nullptr : focusable_.front()->widget;
  // Until the player moves it, the focus is on the first control drawn, also one that shows
  // up after the scene started (a result screen's Next).
  if (!moved_) {
    setFocus(rt, first);
    return;
  }
  if (offered(focus_.get())) return;
  // Back to the control focused before a dialog covered it, else the first one offered.
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    if (Widget* w = it->get(); offered(w)) {
      // Emptied first so that setFocus does not record the control that has just gone away.
      focus_ = nullptr;
      setFocus(rt, w);
      return;
    }
  }
  // This records the control that was lost, which lets the loop above find it once it is offered
  // again.
  setFocus(rt, first);
}

void FocusNavigation::move(Runtime& rt, Direction direction) {
  const Widget* from = focus_.get();
  auto at = std::find_if(focusable_.begin(), focusable_.end(),
                         [from](const UiItem* i) { return i->widget == from; });
  if (at == focusable_.end()) return;
  const Vec2 origin = centre((*at)->rect);
  const Vec2 axis = direction == Direction::Up     ? Vec2(0.0f, -1.0f)
                    : direction == Direction::Down ? Vec2(0.0f, 1.0f)
                    : direction == Direction::Left ? Vec2(-1.0f, 0.0f)
                                                   : Vec2(1.0f, 0.0f);
  Widget* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const UiItem* item : focusable_) {
    if (item->widget == from) continue;
    const Vec2 d = centre(item->rect) - origin;
    const float along = glm::dot(d, axis);
    // The axis has length one, so this cross product is the sideways distance in pixels.
    const float across = std::abs(d.x * axis.y - d.y * axis.x);
    // Only what lies ahead, within a wide cone; straight ahead beats nearer but off to the side.
    if (along < 1.0f || across > 2.0f * along) continue;
    // A control 100 ahead and level scores 100; one 60 ahead but 30 aside scores 120 and loses. On
    // a tie the one drawn first stays.
    const float score = along + 2.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = item->widget;
    }
  }
  if (!best) return;
  setFocus(rt, best);
  // Set only after a real step: a press towards nothing leaves the focus following the first
  // control.
  moved_ = true;
}

void FocusNavigation::press(Runtime& rt) {
  Widget* w = focus_.get();
  if (auto* b = dynamic_cast<Button*>(w)) {
    rt.click(*b);
  } else if (auto* t = dynamic_cast<Toggle*>(w); t && rt.reachable(t->object())) {
    rt.trace().emit(trace_kinds::UiToggle, {{"path", t->object().path()}, {"on", !t->isOn}});
    t->setIsOn(!t->isOn);
  }
}

// The vertical tests come first, so a stick at (0.9, 0.6) means Up.
std::optional<FocusNavigation::Direction> FocusNavigation::heldDirection(const Input& in) const {
  const Vec2 stick = in.stick();
  if (in.key(Key::Up) || stick.y > kStickLean) return Direction::Up;
  if (in.key(Key::Down) || stick.y < -kStickLean) return Direction::Down;
  if (in.key(Key::Left) || stick.x < -kStickLean) return Direction::Left;
  if (in.key(Key::Right) || stick.x > kStickLean) return Direction::Right;
  return std::nullopt;
}

std::optional<FocusNavigation::Direction> FocusNavigation::directionThisFrame(
    Runtime& rt, const std::vector<Key>& consumed) {
  const double now = rt.clock().realtime();
  const Input& in = rt.input();
  const std::pair<Key, Direction> keys[] = {{Key::Up, Direction::Up},
                                            {Key::Down, Direction::Down},
                                            {Key::Left, Direction::Left},
                                            {Key::Right, Direction::Right}};
  for (const auto& [key, direction] : keys) {
    if (!in.keyDown(key)) continue;
    if (std::find(consumed.begin(), consumed.end(), key) != consumed.end()) {
      // With held_ empty, the check further down keeps this key from steering while it stays down.
      held_.reset();
      return std::nullopt;
    }
    held_ = direction;
    repeatAt_ = now + kRepeatAfter;
    return direction;
  }
  const auto held = heldDirection(in);
  if (!held) {
    held_.reset();
    return std::nullopt;
  }
  if (held != held_) {
    // A key pressed as a shortcut and still held is not a direction.
    if (!held_ && in.stick() == Vec2(0.0f)) return std::nullopt;
    held_ = held;
    repeatAt_ = now + kRepeatAfter;
    return held;
  }
  if (now + 1e-9 < repeatAt_) return std::nullopt;
  // Counted from this frame, not from the missed deadline, so a long frame yields one step and no
  // burst. A press at 10.00 steps at once, again from 10.45, then 0.15 after that step.
  repeatAt_ = now + kRepeatEvery;
  return held;
}

void FocusNavigation::onInput(Runtime& rt) {
  // The layout walks the whole scene: it is made only when a key or the focus needs it, so a
  // frame of driving with no key down costs nothing here.
  bool laidOut = false;
  std::vector<Key> consumed;
  for (Key key : {Key::Back, Key::Pause, Key::Reset, Key::Camera, Key::Brake, Key::Handbrake,
                  Key::Left, Key::Right, Key::Up, Key::Down, Key::Submit}) {
    if (!rt.input().keyDown(key)) continue;
    if (!laidOut) {
      layout(rt);
      laidOut = true;
    }
    if (!pressShortcut(rt, key)) continue;
    consumed.push_back(key);
    // The press stops at the button it pressed; a behaviour reading the key sees none.
    rt.input().claim(key);
    layout(rt);  // the press may have shown or hidden panels
  }

  const Physics* physics = rt.system<Physics>();
  if ((physics && physics->drivingInputTaken()) || rt.input().navigationTaken()) {
    setFocus(rt, nullptr);
    held_.reset();
    items_.clear();  // no stale widgets for the next frame to read
    return;
  }
  if (!laidOut) layout(rt);
  collectFocusable(rt);
  settleFocus(rt);
  if (auto direction = directionThisFrame(rt, consumed)) move(rt, *direction);
  const bool submit = rt.input().keyDown(Key::Submit) &&
                      std::find(consumed.begin(), consumed.end(), Key::Submit) == consumed.end();
  if (submit) press(rt);
}

}  // namespace engine
