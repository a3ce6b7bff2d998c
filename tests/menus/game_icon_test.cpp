// The game's icon at the sizes the desktop asks for: the same picture at each, in the title
// card's colours, on a rounded square with nothing outside it.
#include "menus/game_icon.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Color;

// The picture at a point of the unit square, (0, 0) the top left.
Color at(const engine::Bitmap& icon, float x, float y) {
  return icon.get(int(x * float(icon.width)), int(y * float(icon.height)));
}

void expectNear(const Color& got, const Color& want, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 0.02f) << what << ", channel " << i;
}

TEST(GameIcon, IsTheSamePictureAtEverySizeInTheTitleCardsColours) {
  for (int size : {16, 24, 48, 64, 256}) {
    SCOPED_TRACE(size);
    const engine::Bitmap icon = game::drawGameIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    // Rounded corners, transparent beyond them; opaque within.
    EXPECT_EQ(at(icon, 0.0f, 0.0f).a, 0.0f);
    EXPECT_EQ(at(icon, 0.99f, 0.99f).a, 0.0f);
    EXPECT_EQ(at(icon, 0.5f, 0.5f).a, 1.0f);
    // The gate's bar in the title's gold over the band's night blue; the red car below it.
    expectNear(at(icon, 0.2f, 0.2f), game::kTitleCardGold, "gate");
    const Color night = game::kTitleCardBand;
    expectNear(at(icon, 0.5f, 0.4f), {night.r, night.g, night.b, 1.0f}, "band");
    const Color car = at(icon, 0.5f, 0.8f);
    EXPECT_GT(car.r, 0.8f);
    EXPECT_LT(car.g + car.b, 0.3f);
  }
}

}  // namespace
