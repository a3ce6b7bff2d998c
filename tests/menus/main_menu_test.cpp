#include "art/course/geometry.hpp"
#include "art/course_looks.hpp"
#include "content/content_error.hpp"
#include "content/level_course.hpp"
#include "content/level_settings.hpp"
#include "content/links.hpp"
#include "menu_fixture.hpp"
#include "menus/splash_controller.hpp"
#include "scenes/game_content.hpp"
#include "scenes/splash_scene.hpp"
#include "scenes/options_ui.hpp"
#include "services/ads_manager.hpp"

namespace menustest {
namespace {

TEST(Splash, MakesTheServicesAndGivesWayToTheMainMenuAfterThreeAndAHalfSeconds) {
  engine::Runtime rt;
  platform::installFakePlatform(rt);
  app::registerScenes(rt);
  rt.startScene(game::scene_names::Splash);
  ASSERT_TRUE(game::AdsManager::Instance);
  engine::SceneObject* services = &game::AdsManager::Instance->object();
  rt.runFor(3.45, kFrame);
  EXPECT_EQ(rt.sceneName(), game::scene_names::Splash);
  EXPECT_TRUE(rt.screen().neverSleep);
  EXPECT_FALSE(rt.trace().find("scene.request"));
  rt.runFor(0.15, kFrame);
  EXPECT_EQ(rt.sceneName(), game::scene_names::MainMenu);
  const auto request = rt.trace().find("scene.request", {{"scene", "Main Menu"}});
  ASSERT_TRUE(request);
  // 3.5 seconds after the splash's first frame, within the frame that reaches it.
  const double at = rt.trace().events()[*request].time - kFrame;
  EXPECT_GE(at, game::SplashController::kSplashSeconds - 1e-9);
  EXPECT_LT(at, game::SplashController::kSplashSeconds + kFrame + 1e-9);
  EXPECT_EQ(&game::AdsManager::Instance->object(), services) << "the singletons outlive the splash";
}

// A key, a gamepad button or a click on the title card goes on at once; left alone it waits
// its 3.5 seconds (above). Fullscreen is no request to go on.
TEST(Splash, AKeyAButtonOrAClickGoesOnToTheMainMenuAtOnce) {
  enum class Way { Key, PadButton, Click, Fullscreen };
  for (Way way : {Way::Key, Way::PadButton, Way::Click, Way::Fullscreen}) {
    SCOPED_TRACE(static_cast<int>(way));
    engine::Runtime rt;
    platform::installFakePlatform(rt);
    app::registerScenes(rt);
    rt.startScene(game::scene_names::Splash);
    rt.runFor(0.5, kFrame);
    switch (way) {
      case Way::Key:
        rt.input().setKey(engine::Key::Brake, true);
        break;
      case Way::PadButton:
        rt.input().pressCode("Pad a", true);
        break;
      case Way::Click:
        ASSERT_TRUE(rt.press(game::scenes::kSplashSkip));
        break;
      case Way::Fullscreen:
        rt.input().setKey(engine::Key::Fullscreen, true);
        break;
    }
    rt.runFor(3 * kFrame, kFrame);
    EXPECT_EQ(rt.sceneName() == game::scene_names::MainMenu, way != Way::Fullscreen);
    EXPECT_TRUE(game::AdsManager::Instance) << "the services came with the splash";
  }
}

// The menu's backdrop is the place of the level played last, under its own sky, with the
// garage's turntable on its road; before any level, the first one's.
TEST_F(MenuScene, TheBackdropIsThePlaceOfTheLevelPlayedLast) {
  const auto content = game::loadGameContent(game::content::contentDirectory());
  const auto& levels = content->levels;
  for (const int level : {0, 9, 4}) {
    SCOPED_TRACE(level);
    if (level > 0) progress::set(rt.prefs(), progress::Level, level);
    open();
    const auto& place = levels[static_cast<size_t>(std::max(level, 1) - 1)];
    const engine::RenderSettings expected =
        game::art::renderSettingsOf(place.setting.place);
    EXPECT_EQ(rt.renderSettings().skyTop, expected.skyTop);
    EXPECT_EQ(rt.renderSettings().fogEnd, expected.fogEnd);
    const game::art::roads::Path road = game::art::course::roadPath(place);
    EXPECT_LT(game::art::roads::distanceTo(road, rt.find("Garage3D")->position()), 0.5f);
    // The car drives that road.
    frame(120);
    EXPECT_LT(game::art::roads::distanceTo(road, rt.find("World/Car")->position()), 3.0f);
  }
}

// Escape on a dialog over the main menu answers it and goes no further, held or not: no quit
// question comes up under it; on the quit question itself it is "No".
TEST_F(MenuScene, EscapeOnADialogStopsThere) {
  const auto back = [&](bool down, int frames) {
    rt.input().setKey(engine::Key::Back, down);
    frame(frames);
  };
  store(progress::ShowRateDialog, 3);
  open();
  ASSERT_TRUE(shown(paths::kRateDialog));
  back(true, 5);
  EXPECT_FALSE(shown(paths::kRateDialog)) << "Later";
  EXPECT_FALSE(shown(paths::kExitDialog));
  back(false, 1);
  EXPECT_FALSE(shown(paths::kExitDialog));

  back(true, 1);
  ASSERT_TRUE(shown(paths::kExitDialog)) << "the main menu's own back key";
  back(false, 1);
  back(true, 5);
  EXPECT_FALSE(shown(paths::kExitDialog));
  back(false, 1);
  EXPECT_FALSE(shown(paths::kExitDialog));
  EXPECT_FALSE(rt.quitRequested());
}

// Each load of the scene is an opening: a banner, and the rate dialog at every third, with
// "Later" leaving the count alone. The garage and the options handing back to the main menu
// are no new opening.
TEST_F(MenuScene, RateDialogComesAtEveryThirdOpeningAndReturnsToTheMenuAreNone) {
  int openings = 0;
  const auto opened = [&] {
    ++openings;
    SCOPED_TRACE(openings);
    EXPECT_EQ(shown(paths::kRateDialog), openings % 3 == 0);
    EXPECT_EQ(ads("ShowBannerIronSource"), static_cast<size_t>(openings));
    if (shown(paths::kRateDialog)) press(paths::kMenuRateLaterButton);
  };
  open();
  opened();
  for (int i = 0; i < 3; ++i) {
    press(paths::kPlayButton);
    press(paths::kGarageBackButton);
    press(paths::kMenuOptionsButton);
    press(std::string(paths::kMenuOptionsPanel) + paths::kOptionsBack);
    ASSERT_TRUE(shown(paths::kPlayButton));
  }
  EXPECT_EQ(ads("ShowBannerIronSource"), 1u);
  EXPECT_EQ(stored(progress::ShowRateDialog), 2);
  open();
  opened();
  open();
  opened();
  open();
  opened();
  EXPECT_EQ(stored(progress::ShowRateDialog), 5);
  EXPECT_EQ(stored(progress::AlreadyRated), 0);
}

TEST_F(MenuScene, RatingEndsTheDialogForGoodButTheCountGoesOn) {
  const std::string page =
      game::content::loadLinks(game::content::contentDirectory() + "/links.json").gameStorePage;
  store(progress::ShowRateDialog, 3);
  open();
  ASSERT_TRUE(shown(paths::kRateDialog));
  press(paths::kMenuRateNowButton);
  EXPECT_FALSE(shown(paths::kRateDialog));
  EXPECT_EQ(stored(progress::AlreadyRated), 1);
  ASSERT_EQ(fakes.links->opened, std::vector<std::string>{page});
  for (int i = 0; i < 4; ++i) {
    open();
    EXPECT_FALSE(shown(paths::kRateDialog));
  }
  EXPECT_EQ(stored(progress::ShowRateDialog), 8);

  // The menu's own rate control opens the page without a dialog.
  fakes.links->opened.clear();
  store(progress::AlreadyRated, 0);
  press(paths::kRateButton);
  EXPECT_EQ(fakes.links->opened, std::vector<std::string>{page});
  EXPECT_EQ(stored(progress::AlreadyRated), 1);
}

TEST_F(MenuScene, BackKeyAsksBeforeQuittingOnlyInTheMainMenu) {
  open();
  rt.input().setKey(engine::Key::Back, true);
  frame();
  rt.input().setKey(engine::Key::Back, false);
  ASSERT_TRUE(shown(paths::kExitDialog));
  frame(30);
  EXPECT_TRUE(shown(paths::kExitDialog)) << "it stays until answered";
  press(paths::kExitNoButton);
  EXPECT_FALSE(shown(paths::kExitDialog));
  EXPECT_FALSE(rt.quitRequested());

  // Escape in the garage is its Back: one step back, and no question on arrival.
  press(paths::kPlayButton);
  rt.input().setKey(engine::Key::Back, true);
  // The first frame takes the key as the garage's Back; in the other two it is still held while
  // the main menu is up, and must not bring the question.
  frame(3);
  EXPECT_TRUE(shown(paths::kPlayButton));
  EXPECT_FALSE(shown(paths::kExitDialog)) << "a back key held from the garage is not a new press";
  rt.input().setKey(engine::Key::Back, false);
  // The release needs a frame to be seen; without it the next press would look like the same hold.
  frame();
  rt.input().setKey(engine::Key::Back, true);
  frame();
  ASSERT_TRUE(shown(paths::kExitDialog));
  press(paths::kExitYesButton);
  EXPECT_TRUE(rt.quitRequested());
  EXPECT_TRUE(rt.trace().find("platform.quit"));
}

TEST_F(MenuScene, PlayAsksForTheInterstitialThenOpensTheGarageWhetherOrNotOneShows) {
  for (bool ready : {true, false}) {
    SCOPED_TRACE(ready);
    // Both interstitial sources are set alike, so the first pass has an advertisement ready at
    // either and the second at neither.
    fakes.ads->interstitial(0).interstitialReady = ready;
    fakes.ads->interstitial(1).interstitialReady = ready;
    rt.trace().clear();
    toGarage();
    const auto ad = rt.trace().find("ads.call", {{"op", "ShowAdmob_Vexa"}});
    const auto clickSound = rt.trace().find("sound", {{"clip", "click"}});
    ASSERT_TRUE(ad && clickSound);
    // Trace positions give the order: the advertisement is asked for before the click is heard,
    // ready or not.
    EXPECT_LT(*ad, *clickSound);
    EXPECT_TRUE(shown(paths::kGaragePanel));
    EXPECT_FALSE(shown(paths::kPlayButton));
    EXPECT_TRUE(camerasOn(false, true));
    EXPECT_TRUE(shown("Garage3D/Car1"));
  }
}

TEST_F(MenuScene, StoreLinksComeFromTheConfiguration) {
  const auto links = game::content::loadLinks(game::content::contentDirectory() + "/links.json");
  // Three entries are indexed below, so a wrong size has to end the test here.
  ASSERT_EQ(links.crossPromotion.size(), 3u);
  open();
  press(paths::kMoreGamesButton);
  press(paths::kInHouseAdButton);
  press(paths::kPlayButton);
  press(paths::kGarageNextButton);
  press(paths::kModeCrossPromoButton);
  press(paths::kLevelModeButton);
  press(paths::kLevelCrossPromoButton);
  // In the order of the presses: the maker's page, then one promotion each from the main menu, the
  // mode select and the level selection. Comparing the whole list also catches a link opened by
  // Play or Next.
  const std::vector<std::string> expected{links.makerStorePage, links.crossPromotion[0],
                                          links.crossPromotion[1], links.crossPromotion[2]};
  EXPECT_EQ(fakes.links->opened, expected);
}

TEST_F(MenuScene, LeaderboardAndAchievementsOpenTheGameServicesViewsSilently) {
  open();
  // Clearing the trace leaves the two presses as the only possible source of a sound.
  rt.trace().clear();
  press(paths::kLeaderboardButton);
  press(paths::kAchievementsButton);
  EXPECT_EQ(fakes.games->leaderboardViews.size(), 1u);
  EXPECT_EQ(fakes.games->achievementViews, 1);
  EXPECT_EQ(rt.trace().count("sound"), 0u);
}

}  // namespace
}  // namespace menustest
