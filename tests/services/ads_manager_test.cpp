/*
 * Drives AdsManager against fake ad, notification and rating services and reads the outcome from
 * the fakes' counters, the runtime's trace and the stored coin total. The fixture installs the
 * fakes before a manager is created, because creation itself already calls the services. A test
 * then sets which networks are ready, calls a manager method and compares counts. Work that is due
 * on the first frame, such as the reminder, shows up after a call to frame. Networks are addressed
 * by position in a list, with separate lists for interstitials, banners and rewarded videos.
 */
#include "services/ads_manager.hpp"

#include <gtest/gtest.h>

#include "platform/fakes.hpp"
#include "progress/progress_keys.hpp"

namespace game {
namespace {

using platform::FakeAdNetwork;

class AdsManagerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so rt must stay declared above fakes: the fakes are
  // installed into a runtime that already exists.
  AdsManagerTest() : fakes(platform::installFakePlatform(rt)) {}

  // The fields are filled in after add has returned, so creation can't use them. The reminder is
  // scheduled on the first frame and does see them.
  AdsManager& makeManager(const std::string& name = "AdsManager") {
    auto& m = rt.createObject(name).add<AdsManager>();
    m.hours = 1;
    m.minutes = 2;
    m.seconds = 3;
    m.gameName = "Gatecrash";
    m.notificationBody = "Come back";
    return m;
  }

  // Every interstitial network at `ready` ready, the others not.
  void interstitialsReady(std::initializer_list<int> ready) {
    // Readiness left by an earlier step is cleared first, so an empty list means that no
    // interstitial network is ready.
    for (auto& n : fakes.ads->lists[0]) n->interstitialReady = false;
    for (int p : ready) fakes.ads->interstitial(p).interstitialReady = true;
  }

  size_t logLines(const std::string& text) { return rt.trace().count("log", {{"text", text}}); }
  size_t warnings() { return rt.trace().count("warning"); }

  engine::Runtime rt;
  platform::FakePlatform fakes;
};

// One two-step fallback: the method to call and the interstitial positions it should try, in
// order.
struct Waterfall {
  const char* name;
  void (AdsManager::*op)();
  int first;
  int second;
};

// The rows fix the interstitial positions: 0 AdMob, 1 Vexa, 2 IronSource, 3 Facebook, 4 AppLovin.
// Reordering the configured list would send these methods to other networks.
const Waterfall kWaterfalls[] = {
    {"ShowAdmob_Vexa", &AdsManager::ShowAdmob_Vexa, 0, 1},
    {"ShowVexa_Admob", &AdsManager::ShowVexa_Admob, 1, 0},
    {"ShowIron_Applovin", &AdsManager::ShowIron_Applovin, 2, 4},
    {"ShowFacebook_Applovin", &AdsManager::ShowFacebook_Applovin, 3, 4},
    {"ShowApplovin_Admob", &AdsManager::ShowApplovin_Admob, 4, 0},
};

TEST_F(AdsManagerTest, EachWaterfallShowsTheFirstReadyNetworkOnly) {
  AdsManager& m = makeManager();
  for (const Waterfall& w : kWaterfalls) {
    SCOPED_TRACE(w.name);
    FakeAdNetwork& first = fakes.ads->interstitial(w.first);
    FakeAdNetwork& second = fakes.ads->interstitial(w.second);
    // Clears the counters of all interstitial networks, not just the two under test, because the
    // last step sums over the whole list.
    auto reset = [&] {
      for (auto& n : fakes.ads->lists[0]) n->interstitialAsked = n->interstitialsShown = 0;
    };

    // Both are ready, so the asked count matters as much as the shown count: it proves that the
    // method stops at the first success.
    reset();
    interstitialsReady({w.first, w.second});
    (m.*w.op)();
    EXPECT_EQ(first.interstitialsShown, 1);
    EXPECT_EQ(second.interstitialAsked, 0) << "the second network must not be asked";
    EXPECT_EQ(second.interstitialsShown, 0);

    // The first network refuses, so the same call has to fall through to the second.
    reset();
    interstitialsReady({w.second});
    (m.*w.op)();
    EXPECT_EQ(first.interstitialsShown, 0);
    EXPECT_EQ(second.interstitialsShown, 1);

    // With nothing ready both are tried once. The sum over the list would also expose a show on a
    // network outside the pair.
    reset();
    interstitialsReady({});
    (m.*w.op)();
    EXPECT_EQ(first.interstitialAsked, 1);
    EXPECT_EQ(second.interstitialAsked, 1);
    int shown = 0;
    for (auto& n : fakes.ads->lists[0]) shown += n->interstitialsShown;
    EXPECT_EQ(shown, 0);
  }
  // A network that isn't ready is a normal outcome and stays silent. Warnings are for positions
  // missing from the configuration.
  EXPECT_EQ(warnings(), 0u);
}

TEST_F(AdsManagerTest, SingleNetworkInterstitialsUseTheirPosition) {
  AdsManager& m = makeManager();
  // The index in this list is the network position the call should reach, so the order of the
  // entries is part of the test.
  const std::vector<std::function<void()>> ops = {
      [&] { m.AdmobInterstitial(); }, [&] { m.VexaInterstitial(); },
      [&] { m.IronSourceInterstitial(); }, [&] { m.FacebookInterstitial(); },
      [&] { m.ApplovinInterstitial(); }};
  for (int p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    // All five are ready, so a call that went to the wrong position would raise a counter that
    // should be 0.
    interstitialsReady({0, 1, 2, 3, 4});
    ops[p]();
    for (int q = 0; q < 5; ++q)
      EXPECT_EQ(fakes.ads->interstitial(q).interstitialsShown, q == p ? 1 : 0);
    // The loop above has just found the other counters at 0, so clearing this one is enough for
    // the next round.
    fakes.ads->interstitial(p).interstitialsShown = 0;

    interstitialsReady({});
    ops[p]();
    EXPECT_EQ(fakes.ads->interstitial(p).interstitialsShown, 0);
  }
  // The general call names no position; the fake counts it separately from the per-network shows.
  m.ShowInterstitial();
  EXPECT_EQ(fakes.ads->anyNetworkShown, 1);
}

TEST_F(AdsManagerTest, BannersComeFromTheirPositionAndHideBannerHidesAll) {
  AdsManager& m = makeManager();
  m.ShowBannerAdmob();
  m.ShowBannerApplovin();
  m.ShowBannerIronSource();
  // Banner positions differ from interstitial ones: AppLovin is 1 here and 4 there, IronSource is
  // 2 in both.
  for (int p = 0; p < 3; ++p) EXPECT_EQ(fakes.ads->banner(p).bannersShown, 1) << p;
  EXPECT_EQ(fakes.ads->hideCalls, 0) << "showing a banner hides none";

  // The count stays at 1 from the earlier call, so a banner that isn't ready isn't shown.
  fakes.ads->banner(1).bannerReady = false;
  m.ShowBannerApplovin();
  EXPECT_EQ(fakes.ads->banner(1).bannersShown, 1);

  m.HideBanner();
  EXPECT_EQ(fakes.ads->hideCalls, 1);
}

TEST_F(AdsManagerTest, ClosedInterstitialWritesItsDebugLineOnlyInDebugMode) {
  AdsManager& m = makeManager();
  // The trailing space belongs to the text, as the debug lines are compared for exact equality.
  const std::string line = "Interstitial closed from: AdMob -> Resume Game ";
  m.AdmobInterstitial();
  EXPECT_EQ(logLines(line), 0u);
  EXPECT_TRUE(fakes.ads->debugLines.empty());

  fakes.ads->debug = true;
  m.AdmobInterstitial();
  // The first show left this count at 0, so the single line comes from the second show, made in
  // debug mode.
  EXPECT_EQ(logLines(line), 1u);
  EXPECT_EQ(fakes.ads->debugLines, std::vector<std::string>{line});
  EXPECT_EQ(rt.timeScale(), 1.0f) << "closing resumes nothing";
}

TEST_F(AdsManagerTest, RewardedVideoPaysExactlyOneHundredCoinsWhenWatched) {
  AdsManager& m = makeManager();
  auto coins = [&] { return progress::get(rt.prefs(), progress::TotalEarning); };
  ASSERT_FALSE(rt.prefs().has(progress::TotalEarning.name));
  m.ShowRewardedVideo();
  EXPECT_EQ(coins(), 100) << "an absent key counts as 0";
  m.ShowRewardedVideo();
  EXPECT_EQ(coins(), 200);

  // The video still starts, which is why rewardedShown reaches 3, but payment depends on watching
  // to the end.
  fakes.ads->rewarded(0).rewardedCompletes = false;
  m.ShowRewardedVideo();
  EXPECT_EQ(coins(), 200) << "closed early pays nothing";
  EXPECT_EQ(fakes.ads->rewarded(0).rewardedShown, 3);
}

TEST_F(AdsManagerTest, RewardedVideoTriesPositionsInOrder) {
  AdsManager& m = makeManager();
  // Positions 0 to 3 refuse, so reaching position 4 takes four failed tries, one per network.
  for (int p = 0; p < 4; ++p) fakes.ads->rewarded(p).rewardedReady = false;
  m.ShowRewardedVideo();
  for (int p = 0; p < 4; ++p) EXPECT_EQ(fakes.ads->rewarded(p).rewardedAsked, 1) << p;
  EXPECT_EQ(fakes.ads->rewarded(4).rewardedShown, 1);
  EXPECT_EQ(progress::get(rt.prefs(), progress::TotalEarning), 100);

  // Now all five refuse. The shown count and the coins keep their values from the first call.
  fakes.ads->rewarded(4).rewardedReady = false;
  m.ShowRewardedVideo();
  EXPECT_EQ(fakes.ads->rewarded(4).rewardedShown, 1);
  EXPECT_EQ(progress::get(rt.prefs(), progress::TotalEarning), 100)
      << "nothing ready: nothing paid";
  EXPECT_EQ(warnings(), 0u);
}

TEST_F(AdsManagerTest, CoinsSaturateInsteadOfOverflowing) {
  AdsManager& m = makeManager();
  // Ten below the limit plus a reward of 100 would pass the int32 maximum by 90; the total must
  // stop at the maximum.
  progress::set(rt.prefs(), progress::TotalEarning, std::numeric_limits<int32_t>::max() - 10);
  m.ShowRewardedVideo();
  EXPECT_EQ(progress::get(rt.prefs(), progress::TotalEarning), std::numeric_limits<int32_t>::max());
}

TEST_F(AdsManagerTest, CreationStartsTheServicesAndSchedulesTheReminderOnce) {
  // No frame has run yet, so the checks up to the empty schedule cover creation alone.
  AdsManager& m = makeManager();
  EXPECT_EQ(AdsManager::Instance.get(), &m);
  EXPECT_EQ(fakes.ads->initialiseCalls, 1);
  EXPECT_EQ(fakes.notifications->initialised, 1);
  EXPECT_EQ(fakes.rating->asked, 1);
  EXPECT_TRUE(fakes.notifications->scheduled.empty())
      << "scheduled before the first frame, not at creation";

  rt.frame(1.0 / 60);
  ASSERT_EQ(fakes.notifications->scheduled.size(), 1u);
  const platform::Notification& n = fakes.notifications->scheduled[0];
  EXPECT_EQ(n.title, "Gatecrash");
  EXPECT_EQ(n.text, "Come back");
  // 1 hour, 2 minutes and 3 seconds from makeManager give 3723 seconds.
  EXPECT_EQ(n.dueUnixSeconds, 3600 + 120 + 3);  // the fake keeps the delay
  EXPECT_EQ(n.smallIcon, "icon_0");
  EXPECT_EQ(n.largeIcon, "icon_1");
  EXPECT_EQ(n.data, "Opened from Plinth Notification");
  // Further frames must not schedule the reminder again.
  rt.runFor(1.0);
  EXPECT_EQ(fakes.notifications->scheduled.size(), 1u);
}

TEST_F(AdsManagerTest, DuplicateManagerCancelsTheReminderAndGoesAtTheEndOfTheFrame) {
  AdsManager& first = makeManager();
  rt.frame(1.0 / 60);
  ASSERT_EQ(fakes.notifications->scheduled.size(), 1u);

  // Creating the copy starts the services a second time before it gives way, hence the counts of
  // 2, while Instance keeps pointing at the first manager.
  makeManager("AdsManager (copy)");
  EXPECT_EQ(AdsManager::Instance.get(), &first);
  EXPECT_TRUE(fakes.notifications->scheduled.empty())
      << "the copy's initialise cancels the pending reminder";
  EXPECT_EQ(fakes.ads->initialiseCalls, 2);
  EXPECT_EQ(fakes.rating->asked, 2);
  // Removal is deferred: the copy can still be found until the next frame has run.
  EXPECT_NE(rt.find("AdsManager (copy)"), nullptr);

  rt.frame(1.0 / 60);
  EXPECT_EQ(rt.find("AdsManager (copy)"), nullptr);
  EXPECT_EQ(AdsManager::Instance.get(), &first);
  // The first manager has already done its scheduling, so nothing replaces the cancelled reminder.
  rt.runFor(1.0);
  EXPECT_TRUE(fakes.notifications->scheduled.empty()) << "no second reminder in this run";
}

TEST_F(AdsManagerTest, ManagerInAReloadedSceneSurvivesAndItsCopyIsGoneBeforeTheFirstFrame) {
  // The builder runs on each load of the scene, so the reload creates a second manager beside the
  // surviving one.
  rt.registerScene("Menu", [this](engine::Runtime&) { makeManager(); });
  rt.startScene("Menu");
  AdsManager* first = AdsManager::Instance.get();
  ASSERT_NE(first, nullptr);
  rt.frame(1.0 / 60);
  rt.loadScene("Menu");
  rt.frame(1.0 / 60);
  EXPECT_EQ(AdsManager::Instance.get(), first);
  int managers = 0;
  // Counting over the root objects catches a leftover copy that a check of Instance alone would
  // miss.
  for (const auto& root : rt.roots()) managers += root->get<AdsManager>() ? 1 : 0;
  EXPECT_EQ(managers, 1);
  rt.runFor(0.5);
  EXPECT_TRUE(fakes.notifications->scheduled.empty());
}

TEST_F(AdsManagerTest, CustomEventsReachTheRatingPrompt) {
  AdsManager& m = makeManager();
  m.IncreaseCustomEvents();
  m.IncreaseCustomEvents();
  EXPECT_EQ(fakes.rating->customEvents, 2);
}

TEST_F(AdsManagerTest, PositionsBeyondTheConfiguredListsAreLoggedAndSkipped) {
  AdsManager& m = makeManager();
  // Short lists stand for a configuration with fewer networks than the methods expect: two
  // interstitials, no banners, one rewarded video.
  fakes.ads->lists[0].resize(2);  // AdMob, Vexa only
  fakes.ads->lists[1].clear();
  fakes.ads->lists[2].resize(1);
  // The only rewarded network refuses, which pushes the search past the end of its list.
  fakes.ads->rewarded(0).rewardedReady = false;

  m.ShowIron_Applovin();
  m.ApplovinInterstitial();
  m.ShowBannerIronSource();
  m.ShowRewardedVideo();
  rt.frame(1.0 / 60);
  // Four calls ran into missing positions. The bound is a minimum because one call can meet more
  // than one, as with positions 2 and 4 in ShowIron_Applovin.
  EXPECT_GE(warnings(), 4u);
  EXPECT_TRUE(rt.trace().find("warning", {{"text",
                                           "ads: no interstitial network at position 2 in the ad "
                                           "configuration; skipped"}}));
  EXPECT_EQ(progress::get(rt.prefs(), progress::TotalEarning), 0);

  interstitialsReady({1});
  m.ShowApplovin_Admob();  // 4 is missing, 0 not ready
  // Neither candidate of the previous call could show, so the count of 1 comes from Vexa here:
  // short lists don't disturb the positions that exist.
  m.ShowVexa_Admob();
  EXPECT_EQ(fakes.ads->interstitial(1).interstitialsShown, 1);
}

}  // namespace
}  // namespace game
