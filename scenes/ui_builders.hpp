#pragma once
// Small builders for the scenes' UI: a widget on a new object, the game's orange button, and
// binding a button to a behaviour's handler under the handler's name.

#include <string>

#include "engine/runtime.hpp"
#include "engine/widgets.hpp"

namespace game::ui {

template <class W>
W& widget(engine::Runtime& rt, const std::string& name, engine::SceneObject* parent,
          engine::Rect rect) {
  engine::SceneObject& o = rt.createObject(name, parent);
  auto& w = o.add<W>();
  w.rect = rect;
  return w;
}

inline engine::Button& button(engine::Runtime& rt, const std::string& name,
                              engine::SceneObject& parent, engine::Rect rect,
                              const std::string& text) {
  auto& b = widget<engine::Button>(rt, name, &parent, rect);
  b.text = text;
  b.color = {0.95f, 0.6f, 0.1f, 0.95f};
  return b;
}

// Binds a press of `b` to `method` of `target`; `name` is what `gatecrash tree` lists.
template <class T>
void onPress(engine::Button& b, T& target, void (T::*method)(), std::string name) {
  b.onClick = engine::bind(target, method);
  b.handler = std::move(name);
}

}  // namespace game::ui
