/*
 * Drives the desktop platform's leaderboard, achievements, rating prompt, notifications and
 * rewarded video against a real save directory, and checks the outcome through their readers, the
 * scene tree and the trace. A test calls launch() before it touches p, games() or rating().
 * Calling launch() again stands for restarting the game: the runtime is rebuilt, while the
 * directory and the fake clock carry over. Time moves in two separate ways: the member now is the
 * wall clock that stamps records, while frames advance the runtime's own timers.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/desktop_game_services.hpp"
#include "platform/desktop_notifications.hpp"
#include "platform/desktop_platform.hpp"
#include "platform/desktop_rating.hpp"
#include "progress/progress_keys.hpp"
#include "services/achievements_leaderboard.hpp"
#include "services/ads_manager.hpp"
#include "services/service_objects.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

constexpr int64_t kNow = 1'800'000'000;  // 2027-01-15 08:00:00 UTC

// GoogleTest builds a new fixture for each test, so launch counts, scores and schedules start from
// an empty directory every time.
class DesktopServicesTest : public ::testing::Test {
 protected:
  // A new run of the game on the same save directory.
  Platform& launch(DesktopSettings settings = {}, bool headless = true,
                   std::vector<std::string> ratingScenes = {}) {
    // The platform belongs to the runtime, so the borrowed pointer is cleared before its owner is
    // destroyed.
    p = nullptr;
    // Reset first, because assigning straight away would build the new runtime while the old one
    // was still alive on the same directory.
    rt.reset();
    rt = std::make_unique<engine::Runtime>();
    DesktopOptions options;
    options.saveDir = dir.path();
    options.headless = headless;
    options.settings = std::move(settings);
    // The clock is read through the fixture at each call, so a test can move time under a running
    // platform by changing now.
    options.now = [this] { return now; };
    options.ratingScenes = std::move(ratingScenes);
    p = &rt->addSystem(engine::SystemSlot::Platform, makeDesktopPlatform(*rt, options));
    return *p;
  }
  // The casts reach readers such as entries() and answer() on the desktop classes; another
  // implementation would throw std::bad_cast here.
  DesktopGameServices& games() { return dynamic_cast<DesktopGameServices&>(*p->games); }
  DesktopRatingPrompt& rating() { return dynamic_cast<DesktopRatingPrompt&>(*p->rating); }
  // A missing object and a hidden one both count as not shown. Tests that need the object gone
  // compare find() with nullptr instead.
  bool shown(const std::string& path) {
    engine::SceneObject* o = rt->find(path);
    return o && o->activeInHierarchy();
  }

  // Members are destroyed in reverse order, so the runtime goes before the directory it writes to
  // and the clock it reads.
  testing::TempDir dir;
  int64_t now = kNow;
  std::unique_ptr<engine::Runtime> rt;
  // Borrowed from rt and replaced by each launch(); a Platform reference kept across launches
  // would dangle.
  Platform* p = nullptr;
};

TEST_F(DesktopServicesTest, LeaderboardEntriesAndAchievementsSurviveReopeningTheDatabase) {
  launch();
  bool success = false;
  p->games->logIn([&](bool ok) { success = ok; });
  EXPECT_TRUE(success);
  // The lower score goes in first, so reading back 300 before 150 cannot be plain insertion order.
  p->games->submitScore(150, "Score");
  p->games->submitScore(300, "Score");
  p->games->submitAchievement("Level1");
  // A minute passes so that a second unlock replacing the first would show as kNow + 60.
  now += 60;
  p->games->submitAchievement("Level1");

  launch();
  p->games->logIn(nullptr);
  const auto entries = games().entries("Score");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].score, 300);
  EXPECT_EQ(entries[1].score, 150);
  const auto unlocked = games().unlocked();
  ASSERT_EQ(unlocked.size(), 1u);
  EXPECT_EQ(unlocked[0].id, "Level1");
  EXPECT_EQ(unlocked[0].unlockedAt, kNow) << "a repeated unlock keeps the first date";
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "services.db"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "progress.db"))
      << "kept apart from the progress keys";
}

TEST_F(DesktopServicesTest, FailedLogInLosesSubmissions) {
  DesktopSettings s;
  s.loginFails = true;
  launch(s);
  // Starts as true, so the check below also fails if the callback is never called.
  bool success = true;
  p->games->logIn([&](bool ok) { success = ok; });
  EXPECT_FALSE(success);
  p->games->submitScore(150, "Score");
  p->games->submitAchievement("Level5");
  EXPECT_TRUE(games().entries("Score").empty());
  EXPECT_TRUE(games().unlocked().empty());
  // One lost score and one lost achievement make 2.
  EXPECT_EQ(rt->trace().count("platform.submission.lost"), 2u);
}

TEST_F(DesktopServicesTest, ViewsListWhatIsStoredAndCloseThemselvesHeadless) {
  launch();
  p->games->logIn(nullptr);
  p->games->submitAchievement("Level1");
  p->games->submitAchievement("Level5");
  p->games->submitScore(450, "Score");

  p->games->showAchievements();
  ASSERT_TRUE(shown("PlatformOverlays/Achievements"));
  EXPECT_EQ(rt->find("PlatformOverlays/Achievements/Row0")->get<engine::Label>()->text,
            "Level1   unlocked 2027-01-15 08:00 UTC");
  EXPECT_NE(rt->find("PlatformOverlays/Achievements/Row1"), nullptr);
  EXPECT_TRUE(rt->press("PlatformOverlays/Achievements/Close"));
  // The press closes the view, and a frame is run before the overlay is expected to be gone from
  // the scene tree.
  rt->frame(1.0 / 60);
  EXPECT_EQ(rt->find("PlatformOverlays/Achievements"), nullptr);

  p->games->showLeaderboard("Score");
  EXPECT_EQ(rt->find("PlatformOverlays/Leaderboard/Row0")->get<engine::Label>()->text,
            "1.  450   2027-01-15 08:00 UTC");
  // Nobody presses Close this time: within 2.1 seconds of runtime the view must go by itself and
  // leave no modal behind to block input.
  rt->runFor(2.1);
  EXPECT_EQ(rt->find("PlatformOverlays/Leaderboard"), nullptr);
  EXPECT_EQ(rt->modal(), nullptr);
}

TEST_F(DesktopServicesTest, RatingPromptShowsFromItsLaunchUntilAnswered) {
  DesktopSettings s;
  // With a minimum of 2 the seven launches run: 1 too early, 2 shown and put off, 3 waiting, 4
  // shown and refused, 5 to 7 silent.
  s.ratingMinLaunches = 2;
  launch(s, false);
  p->rating->showIfDue();
  EXPECT_FALSE(shown("PlatformOverlays/RateDialog")) << "first launch";

  launch(s, false);
  p->rating->showIfDue();
  ASSERT_TRUE(shown("PlatformOverlays/RateDialog"));
  p->rating->showIfDue();
  EXPECT_EQ(rt->trace().count("platform.rating.shown"), 1u) << "once per run";
  EXPECT_TRUE(rt->press("PlatformOverlays/RateDialog/Card/Later"));

  launch(s, false);  // launch 3: "Later" waits two more launches
  p->rating->showIfDue();
  EXPECT_FALSE(shown("PlatformOverlays/RateDialog"));
  launch(s, false);
  p->rating->showIfDue();
  ASSERT_TRUE(shown("PlatformOverlays/RateDialog"));
  EXPECT_TRUE(rt->press("PlatformOverlays/RateDialog/Card/Never"));
  EXPECT_EQ(rating().answer(), DesktopRatingPrompt::Answer::Never);

  for (int i = 0; i < 3; ++i) {
    launch(s, false);
    p->rating->showIfDue();
    EXPECT_FALSE(shown("PlatformOverlays/RateDialog")) << "never again once answered";
  }
  // Two launches up to "Later", two up to "Never" and three in the loop make 7, so counting goes
  // on after the final answer.
  EXPECT_EQ(rating().launches(), 7);
}

TEST_F(DesktopServicesTest, RatingPromptWaitsForCustomEventsAndRateNowOpensTheStorePage) {
  DesktopSettings s;
  // The first launch already meets this minimum, which leaves the custom events as the only thing
  // holding the prompt back.
  s.ratingMinLaunches = 1;
  s.ratingMinCustomEvents = 2;
  s.rateAddress = "https://example.com/store/gatecrash";
  launch(s);
  p->rating->countCustomEvent();
  p->rating->showIfDue();
  EXPECT_FALSE(shown("PlatformOverlays/RateDialog"));
  p->rating->countCustomEvent();

  // The second event came in the previous run, so the prompt is due now only if the count was kept
  // on disk.
  launch(s);
  EXPECT_EQ(rating().customEvents(), 2);
  p->rating->showIfDue();
  EXPECT_TRUE(rt->press("PlatformOverlays/RateDialog/Card/RateNow"));
  EXPECT_TRUE(rt->trace().find("platform.link.recorded",
                               {{"address", "https://example.com/store/gatecrash"}}));
  EXPECT_EQ(rating().answer(), DesktopRatingPrompt::Answer::Rated);
}

TEST_F(DesktopServicesTest, RatingPromptWaitsOutALevelAndRateNowWithNoStorePageAsksAgainLater) {
  DesktopSettings s;
  s.ratingMinLaunches = 1;
  for (const char* address : {"", "ftp://example.com/gatecrash"}) {
    SCOPED_TRACE(address);
    s.rateAddress = address;
    // The last argument lists the scenes where the prompt may appear. GamePlay is not among them,
    // so a due prompt has to wait there.
    launch(s, true, {"Splash", "Main Menu"});
    rt->registerScene("GamePlay", [](engine::Runtime& r) { r.createObject("Level"); });
    rt->registerScene("Main Menu", [](engine::Runtime& r) { r.createObject("Menu"); });
    rt->startScene("GamePlay");
    p->rating->showIfDue();
    EXPECT_FALSE(shown("PlatformOverlays/RateDialog")) << "never over a level in play";
    EXPECT_TRUE(rt->trace().find("platform.rating.waiting", {{"scene", "GamePlay"}}));
    // showIfDue() is not called again: the request made during the level is still held and is met
    // once a listed scene is up.
    rt->loadScene("Main Menu");
    rt->frame(1.0 / 60);
    ASSERT_TRUE(shown("PlatformOverlays/RateDialog"));
    EXPECT_TRUE(rt->press("PlatformOverlays/RateDialog/Card/RateNow"));
    EXPECT_TRUE(rt->trace().find("platform.rating.answer", {{"answer", "later"}}));
    // "Later" is traced but not stored as a final answer, so the second pass, on the same save
    // directory, gets the dialog again.
    EXPECT_EQ(rating().answer(), DesktopRatingPrompt::Answer::None) << "not rated: nothing opened";
  }
}

TEST_F(DesktopServicesTest, NotificationScheduleIsKeptAndCancelledOnInitialise) {
  launch();
  p->notifications->schedule("Gatecrash", "Come back", 86400, "icon_0", "icon_1", "data");
  // A restart alone must not drop the schedule; only the initialise() call further down cancels
  // it.
  launch();
  auto pending = p->notifications->pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].dueUnixSeconds, kNow + 86400);
  EXPECT_EQ(pending[0].smallIcon, "icon_0");
  EXPECT_EQ(pending[0].largeIcon, "icon_1");

  // Reads the schedule from the directory, not through the platform. Asked 60 seconds after
  // scheduling, 86400 - 60 = 86340 seconds remain, which is 23 h 59 min.
  const std::string text = describePendingNotifications(dir.path(), kNow + 60);
  EXPECT_NE(text.find("1 notification scheduled"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Gatecrash\" due 2027-01-16 08:00:00 UTC (in 23 h 59 min)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("icon_0 (small), icon_1 (large)"), std::string::npos) << text;

  p->notifications->initialise(true);
  EXPECT_TRUE(p->notifications->pending().empty());
  EXPECT_TRUE(rt->trace().find("platform.notifications.initialise", {{"cancelled", 1}}));
  EXPECT_EQ(describePendingNotifications(dir.path(), kNow), "No notifications are scheduled.\n");
}

TEST_F(DesktopServicesTest, DescribingAMissingScheduleCreatesNothing) {
  // Only the path is formed here. A reader that opened its storage in create mode would leave this
  // directory behind.
  const auto missing = dir.path() / "nobody";
  const std::string text = describePendingNotifications(missing);
  EXPECT_NE(text.find("No notifications are scheduled"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// The glue on the desktop stand-ins: one reminder per run, the duplicate's cancel included,
// and a whole rewarded video paying into the progress keys.
TEST_F(DesktopServicesTest, ServiceObjectsRunOnTheDesktopStandIns) {
  launch();
  rt->registerScene("Menu", [](engine::Runtime& r) { game::createServiceObjects(r); });
  rt->startScene("Menu");
  rt->frame(1.0 / 60);
  ASSERT_EQ(p->notifications->pending().size(), 1u);
  EXPECT_EQ(p->notifications->pending()[0].data, "Opened from Plinth Notification");
  EXPECT_TRUE(rt->trace().find("log", {{"text", "Login success: True"}}));

  // Loading the scene again creates a second set of service objects, as returning to the menu does
  // in the game.
  rt->loadScene("Menu");
  rt->frame(1.0 / 60);
  rt->runFor(0.5);
  EXPECT_TRUE(p->notifications->pending().empty()) << "the copy cancelled it; none scheduled again";

  game::AdsManager::Instance->ShowRewardedVideo();
  EXPECT_FALSE(rt->press("Menu")) << "nothing underneath while the video plays";
  // The reward is checked only after 5.1 seconds, enough for the video to play to its end.
  rt->runFor(5.1);
  EXPECT_EQ(game::progress::get(rt->prefs(), game::progress::TotalEarning), 100);

  // The argument is not the score itself: passing 0 stores 150.
  game::AchievementsLeaderboard::Instance->SubmitLeaderboard(0);
  EXPECT_EQ(games().entries("Score").at(0).score, 150);

  Platform::quit(*rt);
  EXPECT_TRUE(rt->quitRequested());
  EXPECT_TRUE(rt->trace().find("platform.quit"));
}

TEST_F(DesktopServicesTest, UnreadableServicesDbIsMovedAsideAndAFreshOneStarted) {
  {
    // The inner block ends the stream's life, so the junk is flushed and the file closed before
    // launch() opens it.
    std::ofstream junk(dir.path() / "services.db");
    junk << std::string(4096, 'x');
  }
  launch();
  p->games->logIn(nullptr);
  p->games->submitScore(150, "Score");
  EXPECT_EQ(games().entries("Score").size(), 1u);
  EXPECT_EQ(rt->trace().count("warning"), 1u);
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    // rfind with position 0 can match only at the start of the name, which makes this a prefix
    // test.
    aside += e.path().filename().string().rfind("services.db.unreadable-", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(aside, 1);
}

}  // namespace
}  // namespace platform
