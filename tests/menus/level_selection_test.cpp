/*
 * Takes the level selection from its first opening to a launch, through presses, keys and direct
 * calls on levels(). The stored UnlockedLevel decides which locks show: pressing an open level
 * brings up the loading panel and, two seconds later, the GamePlay scene, while a locked one ends
 * in a dialog. Tests that need more levels open store the value before toLevels() and rely on the
 * opening to set the locks.
 */
#include "menu_fixture.hpp"

namespace menustest {
namespace {

// Reads the lock's own active flag, not whether it can be seen, so levels on the page not shown
// can be checked too. The level must have a button, 1 to 10.
bool lockShown(engine::Runtime& rt, int level) {
  return rt.find(paths::levelButtonPath(level) + "/Lock")->activeSelf();
}

TEST_F(MenuScene, FirstOpeningUnlocksLevelOneAndALockedLevelOnlyOpensTheLockDialog) {
  toLevels();
  EXPECT_EQ(stored(progress::UnlockedLevel), 1);
  EXPECT_EQ(progress::get(rt.prefs(), progress::LevelSelectionOpened), "1 0");
  for (int level = 1; level <= 10; ++level) EXPECT_EQ(lockShown(rt, level), level != 1) << level;

  // Leaves only what the presses below cause, so the ad and chime counts exclude the way here.
  rt.trace().clear();
  press(paths::levelButtonPath(2));
  EXPECT_EQ(stored(progress::Level), 2) << "written before the lock test";
  EXPECT_TRUE(shown(paths::kLockDialog));
  EXPECT_FALSE(shown(paths::kMenuLoading));
  EXPECT_EQ(rt.trace().count("ads.call"), 0u);
  // Longer than the two seconds a launch takes, so one started by mistake would show.
  rt.runFor(3.0, kFrame);
  EXPECT_EQ(rt.sceneName(), game::scene_names::MainMenu);
  press(paths::kLockOkButton);
  EXPECT_FALSE(shown(paths::kLockDialog));
  EXPECT_EQ(rt.trace().count("sound", {{"clip", "chime"}}), 2u) << "the level sound plays twice";
}

TEST_F(MenuScene, AnUnlockedLevelLaunchesTwoSecondsAfterTheBannerGoesAndTheAdIsAskedFor) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    store(progress::UnlockedLevel, 3);
    toLevels(mode);
    EXPECT_EQ(stored(progress::ModeSelect), mode);
    rt.trace().clear();
    press(paths::levelButtonPath(3));
    const auto hide = rt.trace().find("ads.call", {{"op", "HideBanner"}});
    ASSERT_TRUE(hide);
    // The search starts at the HideBanner event, so it passes only if the ad is asked for after
    // the banner goes.
    EXPECT_TRUE(rt.trace().find("ads.call", {{"op", "ShowFacebook_Applovin"}}, *hide));
    EXPECT_TRUE(shown(paths::kMenuLoading));
    EXPECT_FALSE(rt.press(paths::kLevelBackButton)) << "the loading panel covers the screen";
    // 1.8 and then 0.3 seconds bracket the two-second delay: still in the menu at 1.8, in the
    // level by 2.1.
    rt.runFor(1.8, kFrame);
    EXPECT_EQ(rt.sceneName(), game::scene_names::MainMenu);
    rt.runFor(0.3, kFrame);
    EXPECT_EQ(rt.sceneName(), "GamePlay");
    EXPECT_EQ(stored(progress::Level), 3);
    EXPECT_EQ(stored(progress::ModeSelect), mode);
  }
}

TEST_F(MenuScene, LocksFollowTheUnlockedLevelWithinTheButtonsThereAre) {
  store(progress::UnlockedLevel, 25);
  toLevels();
  for (int level = 1; level <= 10; ++level) EXPECT_FALSE(lockShown(rt, level)) << level;

  store(progress::UnlockedLevel, 1);
  toLevels();
  // Each call opens one more level, 1 + 3 = 4, and the locks follow without reopening the
  // selection.
  for (int i = 0; i < 3; ++i) levels().unlocklevelbutton();
  EXPECT_EQ(stored(progress::UnlockedLevel), 4);
  EXPECT_EQ(stored(progress::UnlockLevelAdd), 1);
  for (int level = 1; level <= 10; ++level) EXPECT_EQ(lockShown(rt, level), level > 4) << level;
  press(paths::levelButtonPath(4));
  EXPECT_TRUE(shown(paths::kMenuLoading));
  for (int i = 0; i < 12; ++i) levels().unlocklevelbutton();
  EXPECT_EQ(stored(progress::UnlockedLevel), 10) << "never past the last level";
}

TEST_F(MenuScene, ALevelButtonPassingNoLevelNumberStartsNothing) {
  toLevels();
  for (int32_t number : {-1, 0, 11}) {
    levels().LoadLevel(number);
    frame();
    EXPECT_FALSE(shown(paths::kMenuLoading)) << number;
    EXPECT_FALSE(shown(paths::kLockDialog)) << number;
  }
  // A number without a button is refused before Level is written, unlike a locked level, whose
  // number is stored.
  EXPECT_EQ(stored(progress::Level), 0);
}

TEST_F(MenuScene, ReopeningTheSelectionFromTheGarageClearsTheMode) {
  toLevels(2);
  EXPECT_EQ(stored(progress::ModeSelect), 2);
  press(paths::kLevelBackButton);
  EXPECT_TRUE(shown(paths::kLevelModeButton));
  press(paths::kModeBackButton);
  EXPECT_TRUE(shown(paths::kGaragePanel));
  EXPECT_TRUE(camerasOn(true, true)) << "the vehicle camera draws over the menu camera";
  EXPECT_FALSE(levels().isLive());
  press(paths::kGarageNextButton);
  EXPECT_EQ(stored(progress::ModeSelect), 0);
}

TEST_F(MenuScene, PageControlsSwapThePagesAndThePageSurvivesReopening) {
  toLevels();
  EXPECT_TRUE(shown(paths::kNextPageButton));
  EXPECT_FALSE(shown(paths::kPreviousPageButton));
  press(paths::kNextPageButton);
  // Level 6 is on the second page and level 1 on the first, so the pair tells which page is up.
  EXPECT_TRUE(shown(paths::levelButtonPath(6)));
  EXPECT_FALSE(shown(paths::levelButtonPath(1)));
  EXPECT_TRUE(shown(paths::kPreviousPageButton));
  press(paths::kLevelBackButton);
  press(paths::kLevelModeButton);
  EXPECT_TRUE(shown(paths::levelButtonPath(6))) << "enabling does not reset the page";
  press(paths::kPreviousPageButton);
  EXPECT_TRUE(shown(paths::levelButtonPath(1)));
  EXPECT_TRUE(shown(paths::kNextPageButton));
  EXPECT_FALSE(shown(paths::kPreviousPageButton));
}

// The player's keys reach the same handlers, traced as the same presses.
TEST_F(MenuScene, KeysWalkTheWholeMenuToALaunch) {
  open();
  rt.trace().clear();
  // One frame down and one up, so that the next tap counts as a new press and not as a key still
  // held.
  const auto tap = [&](engine::Key key) {
    rt.input().setKey(key, true);
    frame();
    rt.input().setKey(key, false);
    frame();
  };
  tap(engine::Key::Submit);  // Play has the focus first
  tap(engine::Key::Submit);  // Next
  tap(engine::Key::Submit);  // Level Mode
  tap(engine::Key::Submit);  // Level 1
  EXPECT_TRUE(shown(paths::kMenuLoading));
  std::vector<std::string> pressed;
  for (const auto& e : rt.trace().events()) {
    if (e.kind == "ui.press") pressed.push_back(e.data["path"]);
  }
  const std::vector<std::string> expected{paths::kPlayButton, paths::kGarageNextButton,
                                          paths::kLevelModeButton, paths::levelButtonPath(1)};
  EXPECT_EQ(pressed, expected);
}

}  // namespace
}  // namespace menustest
