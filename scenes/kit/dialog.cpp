/*
 * Builds modal panels out of plain widgets. A dialog has a holder object, which is either the card
 * itself or a full-screen veil with the card on it, and an offset that lets callers place text and
 * buttons in card coordinates in both cases.
 */
#include "scenes/kit/dialog.hpp"

#include "gameplay/modal_panel.hpp"
#include "scenes/kit/ui.hpp"

namespace game::ui {

namespace {
constexpr engine::Rect kScreen{0, 0, engine::kReferenceWidth, engine::kReferenceHeight};
}  // namespace

engine::Button& Dialog::button(engine::Runtime& rt, const std::string& name, engine::Rect at,
                               const std::string& text) const {
  // With a veiled card at (200, 100), a button at (50, 70) lands at (250, 170); without a veil the
  // offset is zero.
  return ui::button(rt, name, object_, {offset_.x + at.x, offset_.y + at.y, at.w, at.h}, text);
}

Dialog dialog(engine::Runtime& rt, const std::string& name, engine::SceneObject& parent,
              const DialogLook& look) {
  engine::SceneObject* holder = nullptr;
  engine::Vec2 offset{0.0f};
  if (look.veil) {
    auto& veil = widget<engine::Panel>(rt, name, &parent, kScreen);
    veil.color = {0.0f, 0.0f, 0.0f, 0.45f};
    veil.rounding = 0.0f;
    widget<engine::Panel>(rt, "Card", &veil.object(), look.card).color = look.color;
    // Text and buttons become siblings of the card under the veil, hence the offset by the card's
    // corner.
    holder = &veil.object();
    offset = {look.card.x, look.card.y};
  } else {
    auto& card = widget<engine::Panel>(rt, name, &parent, look.card);
    card.color = look.color;
    holder = &card.object();
  }
  const engine::Rect& t = look.textAt;
  widget<engine::Label>(rt, look.textName, holder, {offset.x + t.x, offset.y + t.y, t.w, t.h})
      .text = look.text;
  holder->add<ModalPanel>();
  holder->setActive(false);
  return Dialog(*holder, offset);
}

DialogLook veiledCard(engine::Rect card, std::string text) {
  // A 400 by 260 card gets a 360 by 160 text area, which leaves 84 below it for buttons.
  return {card, kCard, std::move(text), {20, 16, card.w - 40, card.h - 100}, "Text", true};
}

engine::SceneObject& loadingPanel(engine::Runtime& rt, engine::SceneObject& parent) {
  auto& panel = widget<engine::Panel>(rt, "Loading", &parent, kScreen);
  // Fully opaque, unlike the veil, so the scene behind is hidden.
  panel.color = {0.02f, 0.02f, 0.05f, 1.0f};
  panel.rounding = 0.0f;
  widget<engine::Label>(rt, "Text", &panel.object(), {0, 200, 800, 80}).text = "Loading...";
  panel.object().add<ModalPanel>();
  panel.object().setActive(false);
  return panel.object();
}

}  // namespace game::ui
