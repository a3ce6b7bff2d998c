#pragma once
// The scenes' modal panels: a question or a title on a card, its buttons on it, shown over the
// scene and taking every press while it is up; and the loading panel a scene change waits
// behind. All start hidden.

#include <string>

#include "engine/runtime.hpp"
#include "engine/widgets.hpp"

namespace game::ui {

struct DialogLook {
  engine::Rect card;
  engine::Color color;
  std::string text;
  // Where the text sits on the card, and the name of its object.
  engine::Rect textAt;
  const char* textName = "Title";
  // Dims the whole screen behind the card: the dialog is then a veil the size of the screen,
  // with the card, the text and the buttons on it.
  bool veil = false;
};

class Dialog {
 public:
  Dialog(engine::SceneObject& object, engine::Vec2 offset) : object_(object), offset_(offset) {}
  // The panel that is shown and hidden.
  engine::SceneObject& object() const { return object_; }
  // A button at `at` on the card.
  engine::Button& button(engine::Runtime& rt, const std::string& name, engine::Rect at,
                         const std::string& text) const;

 private:
  engine::SceneObject& object_;
  engine::Vec2 offset_;
};

Dialog dialog(engine::Runtime& rt, const std::string& name, engine::SceneObject& parent,
              const DialogLook& look);

// The menus' card on a veil, its text (named "Text") across the card above its buttons.
DialogLook veiledCard(engine::Rect card, std::string text);

// "Loading..." over the whole screen, named "Loading".
engine::SceneObject& loadingPanel(engine::Runtime& rt, engine::SceneObject& parent);

}  // namespace game::ui
