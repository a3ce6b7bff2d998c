#pragma once
// Small builders for the scenes' UI: a widget on a new object, the game's orange button, and
// binding a button to a behaviour's handler under the handler's own name.

#include <string>

#include "engine/runtime.hpp"
#include "engine/widgets.hpp"

namespace game::ui {

// The menus' colours: bars across the screen, dialog cards and quieter buttons.
inline const engine::Color kBar{0.03f, 0.04f, 0.09f, 0.72f};
inline const engine::Color kCard{0.07f, 0.09f, 0.17f, 1.0f};
inline const engine::Color kQuiet{0.25f, 0.55f, 0.95f, 0.95f};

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

inline engine::Label& label(engine::Runtime& rt, const std::string& name,
                            engine::SceneObject& parent, engine::Rect rect, const std::string& text,
                            float size = 24.0f) {
  auto& l = widget<engine::Label>(rt, name, &parent, rect);
  l.text = text;
  l.fontSize = size;
  return l;
}

// A bar across the screen whose ends stay at the window's edges at any aspect: it is laid out
// against the window's height and the resolution adapter spreads it across.
template <class Adapter>
engine::SceneObject& bar(engine::Runtime& rt, const std::string& name, engine::SceneObject& parent,
                         engine::Rect rect, engine::Color color) {
  auto& panel = widget<engine::Panel>(rt, name, &parent, rect);
  panel.color = color;
  panel.rounding = 0.0f;
  panel.matchHeight = true;
  panel.object().add<Adapter>();
  return panel.object();
}

// A behaviour's handler and the name `gatecrash tree` lists it by, made by GATECRASH_HANDLER
// from the same two words, so the listing can never name a handler the button does not call.
template <class Method>
struct Handler {
  Method method;
  const char* name;
};

#define GATECRASH_HANDLER(Class, method)          \
  ::game::ui::Handler<decltype(&Class::method)> { \
    &Class::method, #Class "." #method            \
  }

// Binds a press of `b` to `handler` of `target`, called with `args`; the listing shows the
// arguments after the handler's name. A press after `target` is gone does nothing.
template <class T, class... Params, class... Args>
void onPress(engine::Button& b, T& target, Handler<void (T::*)(Params...)> handler, Args... args) {
  engine::Ref<T> ref(target);
  const auto method = handler.method;
  b.onClick = [ref, method, args...] {
    if (T* t = ref.get()) (t->*method)(args...);
  };
  b.handler = handler.name;
  if constexpr (sizeof...(Args) > 0) {
    std::string list;
    ((list += (list.empty() ? "" : ", ") + std::to_string(args)), ...);
    b.handler += "(" + list + ")";
  }
}

// Makes a press of `b` show (or hide) `panel` before the handler it is bound to runs: the
// scene's own part of a question whose handler leaves the panel to the scene.
inline void showFirst(engine::Button& b, engine::SceneObject& panel, bool on) {
  b.onClick = [panel = engine::Ref<engine::SceneObject>(panel), on, call = std::move(b.onClick)] {
    engine::show(panel, on);
    call();
  };
}

}  // namespace game::ui
