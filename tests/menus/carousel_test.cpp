#include "menu_fixture.hpp"
#include "menus/scroll_rect_snap.hpp"

namespace menustest {
namespace {

// Width and height 2, speed 5; offsets are marker minus entry, positive to the marker's left.
TEST(Carousel, ZonesAndBlendsByOffset) {
  game::ScrollRectSnap snap;
  snap.width = 2.0f;
  snap.Height = 2.0f;
  snap.speed = 5.0f;
  const engine::Vec2 from(1.0f);
  const float step = 0.02f;  // fraction 0.1 toward centred and neighbour targets, 0.3 far
  struct Case {
    float d;
    float expected;
  };
  const float centred = 1.0f + 0.1f * (2.0f - 1.0f);
  const float neighbour = 1.0f + 0.1f * (1.5f - 1.0f);
  const float far = 0.7f * 2.0f - 0.3f;
  for (const Case c :
       {Case{0.0f, centred}, Case{-0.5f, centred}, Case{1.49f, centred}, Case{1.5f, far},
        Case{1.51f, neighbour}, Case{2.49f, neighbour}, Case{2.5f, far}, Case{-0.51f, neighbour},
        Case{-2.49f, neighbour}, Case{-2.5f, far}, Case{-7.0f, far}, Case{9.0f, far}}) {
    const engine::Vec2 next = snap.nextScale(c.d, from, step);
    EXPECT_NEAR(next.x, c.expected, 1e-5f) << "offset " << c.d;
    EXPECT_NEAR(next.y, c.expected, 1e-5f) << "offset " << c.d;
  }
  // Far entries jump, whatever their size; the others close in, at once when the step is long.
  EXPECT_NEAR(snap.nextScale(5.0f, engine::Vec2(0.1f), step).x, far, 1e-5f);
  EXPECT_NEAR(snap.nextScale(0.0f, from, 0.2f).x, 2.0f, 1e-5f);
  EXPECT_NEAR(snap.nextScale(-1.0f, from, 0.2f).x, 1.5f, 1e-5f);
  EXPECT_NEAR(snap.nextScale(5.0f, from, 0.1f).x, -1.0f, 1e-5f);
}

// On the level row: the entry at the marker swells, its right neighbour less, the rest are
// small; scrolling the next one to the marker swaps them over a few steps.
TEST_F(MenuScene, TheLevelRowSwellsTheEntryAtItsMarker) {
  toLevels();
  frame(60);
  const auto scaleOf = [&](int level) {
    return rt.find(paths::levelButtonPath(level))->localScale().x;
  };
  EXPECT_NEAR(scaleOf(1), 1.3f, 1e-3f);
  EXPECT_NEAR(scaleOf(2), 0.8f, 1e-3f);
  EXPECT_LT(scaleOf(3), 0.8f);
  EXPECT_EQ(rt.find(paths::levelButtonPath(1))->localScale().z, 0.0f);

  rt.find("Canvas/LevelSelection/Page1/Row")->get<engine::ScrollView>()->scroll.x = 160.0f;
  frame();
  EXPECT_LT(scaleOf(1), 1.3f);
  EXPECT_GT(scaleOf(2), 0.8f);
  frame(60);
  EXPECT_NEAR(scaleOf(2), 1.3f, 1e-3f);
}

}  // namespace
}  // namespace menustest
