/*
 * Measures each button's horizontal offset from the marker on every fixed step and turns that
 * offset into a new scale. Near entries ease towards their target over many steps.
 */
#include "menus/scroll_rect_snap.hpp"

#include <algorithm>

#include "engine/runtime.hpp"

namespace game {

namespace {
constexpr float kFarRate = 15.0f;
}

float ScrollRectSnap::worldX(const engine::Widget& widget) {
  const engine::Rect r = widget.layoutRect();
  // A rectangle at x = 100 with a width of 200 has its centre at 200, which gives 2 units.
  return (r.x + r.w * 0.5f) / kPixelsPerUnit;
}

void ScrollRectSnap::onStart() {
  // The fixed step stops at the shorter of the two lists, so buttons added after this are left
  // alone.
  distance.assign(btn.size(), 0.0f);
}

engine::Vec2 ScrollRectSnap::nextScale(float d, engine::Vec2 current, float step) {
  userSize = {width, Height};
  // With the default sizes, d = 0 aims at 1 by 1 and d = -1 at 0.5 by 0.5. A positive d means the
  // entry lies left of the marker.
  const bool centred = d >= -0.5f && d < 1.5f;
  const bool neighbour = (d > -2.5f && d < -0.5f) || (d > 1.5f && d < 2.5f);
  if (centred || neighbour) {
    const float shrink = centred ? 0.0f : 0.5f;
    userSize = {width - shrink, Height - shrink};
    return glm::mix(current, userSize, std::clamp(step * speed, 0.0f, 1.0f));
  }
  // Far entries blend from the centred size, not their own, so they jump there at once.
  return glm::mix(engine::Vec2(width, Height), engine::Vec2(-1.0f),
                  std::clamp(step * kFarRate, 0.0f, 1.0f));
}

void ScrollRectSnap::onFixedUpdate() {
  const engine::Widget* marker = center.get();
  if (!marker) return;
  const float step = static_cast<float>(runtime().clock().fixedStep());
  const float centreX = worldX(*marker);
  for (size_t i = 0; i < btn.size() && i < distance.size(); ++i) {
    engine::Button* entry = btn[i].get();
    if (!entry) continue;
    engine::SceneObject& o = entry->object();
    oldSize = {o.localScale().x, o.localScale().y};
    distance[i] = centreX - worldX(*entry);
    const engine::Vec2 next = nextScale(distance[i], oldSize, step);
    o.setLocalScale({next.x, next.y, 0.0f});
  }
}

}  // namespace game
