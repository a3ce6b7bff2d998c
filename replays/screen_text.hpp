#pragma once
// The bits of text and bar the records screen and the replay viewer both show: a time to the
// hundredth, a label's text, and a fill bar's share of the bar it sits in.

#include <cstdio>
#include <string>

#include "engine/object.hpp"
#include "engine/widgets.hpp"

namespace game::replay_screens {

// "12.34 s".
inline std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

// Sets a label's text, leaving a label already showing it (or a missing one) alone.
inline void setText(const engine::Ref<engine::Label>& label, std::string text) {
  if (label && label->text != text) label->text = std::move(text);
}

// Widens `fill` to `share` (0 to 1) of the widget it sits in.
inline void fillBar(const engine::Ref<engine::Panel>& fill, double share) {
  if (!fill || !fill->object().parent()) return;
  if (const auto* bar = fill->object().parent()->get<engine::Widget>())
    fill->rect.w = bar->rect.w * static_cast<float>(share);
}

}  // namespace game::replay_screens
