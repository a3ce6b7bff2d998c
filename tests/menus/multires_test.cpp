/*
 * Checks how the menu is stretched sideways to fit the window, from the bare factor, through the
 * components that apply it, to the finished garage layout. The factor is the window's aspect
 * divided by that of an 800 by 480 screen, and it acts on horizontal position and scale while
 * height and depth stay put. The last test opens the real garage at three window shapes and
 * measures the rectangles the layout yields.
 */
#include "menus/multires.hpp"

#include "engine/ui/ui_layout.hpp"
#include "menu_fixture.hpp"

namespace menustest {
namespace {

TEST(Multires, FactorIsTheScreensAspectOverTheReferenceAspect) {
  struct Case {
    float w, h, f;
  };
  // Scaling 1 gives back the factor itself. For 1920 by 1080 it is 1.7778 / 1.6667 = 1.0667, and
  // for the upright 480 by 800 it is 0.6 / 1.6667 = 0.36.
  for (const Case c : {Case{800, 480, 1.0f}, Case{1920, 1080, 1.0666667f}, Case{1024, 768, 0.8f},
                       Case{2340, 1080, 1.3f}, Case{480, 800, 0.36f}}) {
    EXPECT_NEAR(game::multiresScaled(1.0f, c.w, c.h), c.f, 1e-5f) << c.w << "x" << c.h;
  }
}

TEST(Multires, StretchesHorizontalScaleAndPositionOnceAndLocksLandscape) {
  // Two components are run through the same steps and must give the same results.
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole);
    engine::Runtime rt;
    rt.screen().width = 2340;
    rt.screen().height = 1080;
    engine::SceneObject* placed = nullptr;
    engine::SceneObject* centred = nullptr;
    rt.registerScene("Adapt", [&](engine::Runtime& r) {
      placed = &r.createObject("Placed");
      placed->setLocalPosition({10.0f, 4.0f, 3.0f});
      placed->setLocalScale({2.0f, 5.0f, 7.0f});
      centred = &r.createObject("Centred");
      if (whole) {
        placed->add<game::Multires>();
        centred->add<game::Multires>();
      } else {
        placed->add<game::MultiresolutionObject>();
        centred->add<game::MultiresolutionObject>();
      }
    });
    rt.startScene("Adapt");
    rt.frame(kFrame);
    // 2340 by 1080 gives a factor of 1.3, so x goes from 10 to 13 and the scale from 2 to 2.6. An
    // object centred at 0 stays there, as 0 times the factor is 0.
    EXPECT_NEAR(placed->localPosition().x, 13.0f, 1e-4f);
    EXPECT_NEAR(placed->localScale().x, 2.6f, 1e-4f);
    EXPECT_EQ(placed->localPosition().y, 4.0f);
    EXPECT_EQ(placed->localPosition().z, 3.0f);
    EXPECT_EQ(placed->localScale().y, 5.0f);
    EXPECT_EQ(placed->localScale().z, 7.0f);
    EXPECT_EQ(centred->localPosition().x, 0.0f);
    EXPECT_EQ(rt.screen().orientation, "landscapeLeft");
    // A second frame at the same size must change nothing; applying the factor again would make
    // the scale 3.38.
    rt.frame(kFrame);
    EXPECT_NEAR(placed->localScale().x, 2.6f, 1e-4f) << "once for one screen";
    // A window resized later is fitted again from the values the adapter started from.
    rt.screen().width = 800;
    rt.screen().height = 480;
    // At 800 by 480 the factor is 1, so the starting 10 and 2 come back. Fitting from the already
    // stretched values would leave 13 and 2.6.
    rt.frame(kFrame);
    EXPECT_NEAR(placed->localScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(placed->localPosition().x, 10.0f, 1e-5f);
  }
  engine::Runtime rt;
  engine::SceneObject& o = rt.createObject("Object");
  o.setLocalPosition({10.0f, 1.0f, 2.0f});
  rt.screen().width = 1024;
  rt.screen().height = 768;
  // Called on an object without the component, it moves x from 10 to 8 by the factor 0.8 and
  // leaves the scale at 1.
  game::MultiresolutionObject::MultiScaleX(o);
  EXPECT_NEAR(o.localPosition().x, 8.0f, 1e-5f);
  EXPECT_EQ(o.localScale().x, 1.0f);
}

// The adapted bars keep their end controls at the window's edges; everything else keeps the
// uniform fit, so the screens look alike at every aspect.
TEST_F(MenuScene, AdaptedBarsReachTheWindowEdgesAt16by9And4by3And21by9) {
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{1280, 720}, Case{1024, 768}, Case{2520, 1080}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // The window size is set before the scene is loaded, so the menu's first frame already fits
    // this shape.
    rt.screen().width = c.w;
    rt.screen().height = c.h;
    toGarage();
    std::vector<engine::UiItem> items;
    const engine::UiTransform t = engine::uiTransform(float(c.w), float(c.h));
    engine::collectUi(rt, t, items);
    // Finds a control's rectangle by the widget it belongs to. A control that was not laid out is
    // reported as a failure and yields an empty rectangle, so the remaining checks still run.
    const auto rectOf = [&](const std::string& path) {
      const auto* w = rt.find(path)->get<engine::Widget>();
      for (const auto& i : items) {
        if (i.widget == w) return i.rect;
      }
      ADD_FAILURE() << path << " is not laid out";
      return engine::Rect{};
    };
    const engine::Rect bar = rectOf("Canvas/Garage/BottomBar");
    EXPECT_NEAR(bar.x, 0.0f, 0.5f);
    EXPECT_NEAR(bar.w, float(c.w), 0.5f);
    // The margin stretches with the width: 16 pixels at 1280, 12.8 at 1024 and 31.5 at 2520. Next
    // must keep the same distance from the right edge as Back from the left.
    const float edge = 10.0f * float(c.w) / 800.0f;  // Back sits 10 reference pixels in
    EXPECT_NEAR(rectOf(paths::kGarageBackButton).x, edge, 0.5f);
    const engine::Rect next = rectOf(paths::kGarageNextButton);
    EXPECT_NEAR(float(c.w) - (next.x + next.w), edge, 0.5f);
    EXPECT_GE(rectOf(paths::kGarageRightButton).x + rectOf(paths::kGarageRightButton).w, 0.0f);
    EXPECT_LE(rectOf(paths::kGarageRightButton).x + rectOf(paths::kGarageRightButton).w,
              float(c.w) + 0.5f);
    // The price card in the middle keeps the fit: square to the reference layout.
    const engine::Rect price = rectOf("Canvas/Garage/Price");
    // A card of 200 by 44 keeps its proportions only if both sides are scaled alike; stretching it
    // like the bar would change the ratio.
    EXPECT_NEAR(price.w / price.h, 200.0f / 44.0f, 1e-3f);
    EXPECT_NEAR(price.x + price.w * 0.5f, float(c.w) * 0.5f, 0.5f);
  }
}

}  // namespace
}  // namespace menustest
