/*
 * Drives the garage through its buttons, its keys and a scripted drag, and compares what is shown
 * with what is stored. Tests that need a balance or an unlock flag store it before calling
 * toGarage(), because opening the garage can itself rewrite a flag; controls are then pressed by
 * path. Vehicles count from 0 in activeObjectIdx, prices() and VehicleUnlocked, but from 1 in the
 * names of the scene's objects and in the stored Vehicle.
 */
#include "content/content_error.hpp"
#include "engine/script.hpp"
#include "menu_fixture.hpp"
#include "scenes/game_content.hpp"
#include "vehicle/orbit_camera.hpp"

namespace menustest {
namespace {

// The garage's prices, as the game reads them.
const std::vector<int32_t>& prices() {
  // Loaded on the first call and kept until the program ends, so the returned reference stays
  // valid and later tests reuse the same content.
  static const auto content = game::loadGameContent(game::content::contentDirectory());
  return content->tuning.prices;
}

TEST_F(MenuScene, GarageArrowsHideAtTheEndsAndSteppingWraps) {
  toGarage();
  EXPECT_FALSE(shown(paths::kGarageLeftButton));
  EXPECT_TRUE(shown(paths::kGarageRightButton));
  for (int i = 1; i < 6; ++i) press(paths::kGarageRightButton);
  EXPECT_EQ(garage().activeObjectIdx, 5);
  EXPECT_TRUE(shown(paths::kGarageLeftButton));
  EXPECT_FALSE(shown(paths::kGarageRightButton));
  press(paths::kGarageLeftButton);
  EXPECT_TRUE(shown(paths::kGarageLeftButton) && shown(paths::kGarageRightButton));

  // Invoked past the ends, the steps wrap: one vehicle shown, with its name and price.
  garage().activeObjectIdx = 0;
  // Called directly because the left arrow is hidden at index 0, which leaves the player nothing
  // to press.
  garage().LeftFun();
  EXPECT_EQ(garage().activeObjectIdx, 5);
  garage().RightFun();
  EXPECT_EQ(garage().activeObjectIdx, 0);
  frame();
  for (int v = 1; v <= 6; ++v) {
    // Index 0 is shown as Car1 and Name1; checking all six also catches a vehicle left visible by
    // the wrap.
    EXPECT_EQ(shown("Garage3D/Car" + std::to_string(v)), v == 1);
    EXPECT_EQ(shown("Canvas/Garage/Names/Name" + std::to_string(v)), v == 1);
  }
  EXPECT_EQ(text(paths::kPriceLabel), "0");
}

TEST_F(MenuScene, VehicleOneIsNeverLockedAndTheOthersShowTheirLock) {
  // Stored as locked before the garage opens, to show that opening it writes the 1 back.
  store(progress::VehicleUnlocked[0], 0);
  store(progress::VehicleUnlocked[2], 1);
  toGarage();
  EXPECT_EQ(stored(progress::VehicleUnlocked[0]), 1);
  // Index 0 is open by rule and index 2 by the flag stored above; the other four get no flag here
  // and count as locked.
  const bool lockedAt[] = {false, true, false, true, true, true};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown(paths::kLockMark), lockedAt[i]);
    EXPECT_EQ(shown(paths::kGarageBuyButton), lockedAt[i]);
    EXPECT_EQ(text(paths::kPriceLabel), std::to_string(prices()[size_t(i)]));
    if (i < 5) press(paths::kGarageRightButton);
  }
}

// The price shown is the price charged, and holding exactly that much is enough.
TEST_F(MenuScene, NextOnALockedVehicleOffersTheUnlockWhenTheBalanceCoversThePrice) {
  const int32_t price = prices()[3];
  struct Case {
    int32_t balance;
    bool offered;
    int32_t left;
  };
  // With a price of 500, say, 499 is refused and stays 499, 500 leaves 0 and 501 leaves 1.
  for (const Case c :
       {Case{price - 1, false, price - 1}, Case{price, true, 0}, Case{price + 1, true, 1}}) {
    SCOPED_TRACE(c.balance);
    store(progress::TotalEarning, c.balance);
    // The cases share one store, and the second one buys this vehicle, so it has to be locked
    // again for the third.
    store(progress::VehicleUnlocked[3], 0);
    toGarage();
    for (int i = 0; i < 3; ++i) press(paths::kGarageRightButton);
    EXPECT_EQ(text(paths::kPriceLabel), std::to_string(price));
    press(paths::kGarageNextButton);
    EXPECT_EQ(shown(paths::kUnlockDialog), c.offered);
    EXPECT_EQ(shown(paths::kInsufficientDialog), !c.offered);
    if (c.offered) {
      press(paths::kUnlockYesButton);
      EXPECT_EQ(text(paths::kBalanceLabel), std::to_string(c.left)) << "refreshed next frame";
    } else {
      press(paths::kInsufficientOkButton);
    }
    EXPECT_EQ(stored(progress::TotalEarning), c.left);
    EXPECT_EQ(stored(progress::VehicleUnlocked[3]), c.offered ? 1 : 0);
    EXPECT_EQ(shown(paths::kLockMark), !c.offered);
    EXPECT_EQ(shown(paths::kGarageBuyButton), !c.offered);
    EXPECT_TRUE(shown(paths::kGaragePanel)) << "the player stays to take it with Next";
  }
}

TEST_F(MenuScene, FreeCoinsVideoRaisesTheBalanceOnTheNextFrameAndUnlocksNothing) {
  toGarage();
  press(paths::kGarageRightButton);
  press(paths::kFreeCoinsButton);
  ASSERT_TRUE(shown(paths::kFreeCoinsPanel));
  press(paths::kFreeCoinsCloseButton);
  // Closing the panel must ask for no video; the count rises only after the watch button below.
  EXPECT_EQ(ads("ShowRewardedVideo"), 0u);
  press(paths::kFreeCoinsButton);
  press(paths::kWatchVideoButton);
  EXPECT_FALSE(shown(paths::kFreeCoinsPanel));
  EXPECT_EQ(ads("ShowRewardedVideo"), 1u);
  EXPECT_EQ(text(paths::kBalanceLabel), "100");
  EXPECT_TRUE(shown(paths::kLockMark));
  EXPECT_EQ(stored(progress::VehicleUnlocked[1]), 0);
}

TEST_F(MenuScene, NextOnAnUnlockedVehicleStoresItAndOpensTheModeSelect) {
  store(progress::VehicleUnlocked[2], 1);
  toGarage();
  press(paths::kGarageRightButton);
  press(paths::kGarageRightButton);
  press(paths::kGarageNextButton);
  // Two steps from index 0 reach index 2, which is stored as Vehicle 3 but Texture 2.
  EXPECT_EQ(stored(progress::Vehicle), 3);
  EXPECT_EQ(stored(progress::Texture), 2);
  EXPECT_FALSE(shown(paths::kGaragePanel));
  EXPECT_FALSE(shown("Garage3D"));
  EXPECT_TRUE(shown(paths::kLevelModeButton));
  EXPECT_TRUE(camerasOn(true, false));
  EXPECT_TRUE(levels().isLive());

  // Back in the garage the same vehicle is shown again; Back leaves for the main menu.
  press(paths::kModeBackButton);
  EXPECT_EQ(garage().activeObjectIdx, 2);
  EXPECT_TRUE(shown("Garage3D/Car3"));
  press(paths::kGarageBackButton);
  EXPECT_TRUE(shown(paths::kPlayButton));
  EXPECT_TRUE(camerasOn(true, false));
  EXPECT_FALSE(shown("Garage3D"));
}

TEST_F(MenuScene, ArrowKeysStepThroughTheGarageAsTheirControlsDo) {
  toGarage();
  rt.trace().clear();
  rt.input().setKey(engine::Key::Right, true);
  frame();
  rt.input().setKey(engine::Key::Right, false);
  frame(40);  // held or not, one press is one step
  EXPECT_EQ(garage().activeObjectIdx, 1);
  EXPECT_TRUE(rt.trace().find("ui.press", {{"path", paths::kGarageRightButton}}));
  rt.input().setKey(engine::Key::Left, true);
  frame();
  rt.input().setKey(engine::Key::Left, false);
  EXPECT_EQ(garage().activeObjectIdx, 0);
}

TEST_F(MenuScene, DraggingOverTheTurntableTurnsTheViewOfTheVehicle) {
  rt.addSystem(engine::SystemSlot::Script,
               std::make_unique<engine::ScriptRunner>(engine::parseScript(
                   "wait 0.2\ndrag Canvas/Garage/Turntable 30 0\n", "drag.txt")));
  toGarage();
  auto* orbit = rt.find("VehicleCamera")->get<game::MouseOrbitScript>();
  ASSERT_NE(orbit, nullptr);
  frame(6);
  // Read before the scripted drag begins, so that the difference below holds the whole turn. Over
  // the next twelve frames the spin adds only about 12 x 0.04 = 0.48, so passing 100 needs the
  // drag.
  const float before = orbit->x;
  frame(12);
  // 30 pointer units at 250 x 0.02 a unit turn it 150 degrees; the spin alone 0.04 a frame.
  EXPECT_GT(orbit->x - before, 100.0f);
  EXPECT_FALSE(orbit->isDrag);
  EXPECT_TRUE(rt.trace().find("log", {{"text", "Drag"}}));
}

}  // namespace
}  // namespace menustest
