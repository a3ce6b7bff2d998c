#pragma once
// Small builders for the scenes' UI: a widget on a new object, a label, the game's orange
// button, a bar across the screen, a dialog, and binding a button to a behaviour's handler
// under the handler's name.

#include <string>

#include "engine/runtime.hpp"
#include "engine/widgets.hpp"
#include "gameplay/modal_panel.hpp"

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

// A hidden card on a veil that dims the screen and takes every press while shown. Its
// controls sit on the veil, placed relative to the card, so their paths stay short.
struct Dialog {
  engine::SceneObject* object = nullptr;
  engine::Rect card;
};

inline Dialog dialog(engine::Runtime& rt, const std::string& name, engine::SceneObject& canvas,
                     engine::Rect card, const std::string& text) {
  auto& veil = widget<engine::Panel>(rt, name, &canvas, {0, 0, 800, 480});
  veil.color = {0.0f, 0.0f, 0.0f, 0.45f};
  veil.rounding = 0.0f;
  widget<engine::Panel>(rt, "Card", &veil.object(), card).color = kCard;
  label(rt, "Text", veil.object(), {card.x + 20, card.y + 16, card.w - 40, card.h - 100}, text);
  veil.object().add<game::ModalPanel>();
  veil.object().setActive(false);
  return {&veil.object(), card};
}

inline engine::Button& dialogButton(engine::Runtime& rt, const Dialog& d, const std::string& name,
                                    engine::Rect at, const std::string& text) {
  return button(rt, name, *d.object, {d.card.x + at.x, d.card.y + at.y, at.w, at.h}, text);
}

// A hidden screen-wide "Loading..." card, built last so that it covers every control while a
// scene change waits.
inline engine::SceneObject& loadingPanel(engine::Runtime& rt, engine::SceneObject& parent) {
  auto& loading = widget<engine::Panel>(rt, "Loading", &parent, {0, 0, 800, 480});
  loading.color = {0.02f, 0.02f, 0.05f, 1.0f};
  loading.rounding = 0.0f;
  label(rt, "Text", loading.object(), {0, 200, 800, 80}, "Loading...");
  loading.object().add<ModalPanel>();
  loading.object().setActive(false);
  return loading.object();
}

// Binds a press of `b` to `method` of `target`; `name` is what `gatecrash tree` lists.
template <class T>
void onPress(engine::Button& b, T& target, void (T::*method)(), std::string name) {
  b.onClick = engine::bind(target, method);
  b.handler = std::move(name);
}

}  // namespace game::ui
