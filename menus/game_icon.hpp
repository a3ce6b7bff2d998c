#pragma once
// The game's icon, drawn from its title card: the card's night-blue and gold, a checkpoint gate
// over the road and the red car driving through it, on a rounded square. The same pixels are
// the title card's picture, the window's icon and the icons the desktop's menus show.

#include "engine/math.hpp"
#include "engine/texture.hpp"

namespace game {

// The title card's colours, which the icon is painted in.
inline constexpr engine::Color kTitleCardBand{0.04f, 0.05f, 0.1f, 0.72f};
inline constexpr engine::Color kTitleCardGold{1.0f, 0.78f, 0.2f, 1.0f};

// A size x size picture, its first row at the top, transparent outside the rounded square.
engine::Bitmap drawGameIcon(int size);

}  // namespace game
