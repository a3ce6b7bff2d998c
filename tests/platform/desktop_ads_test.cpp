/*
 * Runs the desktop platform's ad service inside a real runtime and watches it through the overlay
 * objects in the scene, the trace events and the callbacks handed to the ads. The usual order is
 * to write ads.json, call start, which initialises the ads, take a network from a list by
 * position, show an ad, then advance time so that it can close. Settings are read at the first
 * initialise, so a file written later has no effect on that runtime. Drawn full-window ads become
 * the runtime's modal and block the game's button, while banners leave it usable.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/widgets.hpp"
#include "platform/ad_config.hpp"
#include "platform/desktop_platform.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

// Keeps one save directory for the whole test, while start can be called many times and builds a
// new runtime each time. An ads.json written earlier therefore still applies to the next start.
// The platform pointer belongs to the current runtime and is replaced with it, so references to
// networks must not be kept across a start.
class DesktopAdsTest : public ::testing::Test {
 protected:
  // A runtime with the desktop platform on a fresh save directory, and one game button.
  void start(bool headless = true, DesktopSettings settings = {}) {
    rt = std::make_unique<engine::Runtime>();
    DesktopOptions options;
    options.saveDir = dir.path();
    options.headless = headless;
    options.settings = std::move(settings);
    options.now = [] { return int64_t{1'800'000'000}; };
    p = &rt->addSystem(engine::SystemSlot::Platform, makeDesktopPlatform(*rt, options));
    auto& play = rt->createObject("Menu").add<engine::Button>();
    play.onClick = [this] { ++gamePresses; };
    p->ads->initialise();
  }

  // The temporary stream closes at the end of the statement, so the file is complete before start
  // reads it.
  void writeAds(const std::string& json) { std::ofstream(dir.path() / "ads.json") << json; }

  // For positions that exist in the list; checks past either end call network directly, because it
  // answers null there.
  AdNetwork& at(AdList list, int position) {
    AdNetwork* n = p->ads->network(list, position);
    EXPECT_NE(n, nullptr);
    return *n;
  }

  engine::Label* label(const std::string& path) {
    engine::SceneObject* o = rt->find(path);
    return o ? o->get<engine::Label>() : nullptr;
  }
  bool shown(const std::string& path) {
    engine::SceneObject* o = rt->find(path);
    return o && o->activeInHierarchy();
  }

  testing::TempDir dir;
  std::unique_ptr<engine::Runtime> rt;
  Platform* p = nullptr;
  int gamePresses = 0;
};

TEST_F(DesktopAdsTest, DefaultListsMatchThePlacementTables) {
  start();
  const std::vector<std::string> interstitial{"AdMob", "Vexa", "IronSource", "Facebook",
                                              "AppLovin"};
  const std::vector<std::string> banner{"AdMob", "AppLovin", "IronSource"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(at(AdList::Interstitial, i).name(), interstitial[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(at(AdList::Banner, i).name(), banner[i]);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(at(AdList::Rewarded, i).rewardedAvailable());
  EXPECT_EQ(p->ads->network(AdList::Banner, 3), nullptr);
  EXPECT_EQ(p->ads->network(AdList::Interstitial, -1), nullptr);
  EXPECT_FALSE(p->ads->debugMode());
}

// Where no ad network exists nothing covers the game: each interstitial and banner is asked for,
// shown and closed in the same calls and trace lines, and the game takes its presses throughout.
TEST_F(DesktopAdsTest, ByDefaultTheStandInsDrawNothingAndAnswerEveryCall) {
  // A windowed run with no ads.json, so drawing is left at its default, off.
  start(false);
  std::vector<std::string> closed;
  AdNetwork& vexa = at(AdList::Interstitial, 1);
  ASSERT_TRUE(vexa.interstitialAvailable());
  vexa.showInterstitial([&](const std::string& advertiser) { closed.push_back(advertiser); });
  at(AdList::Banner, 0).showBanner();
  EXPECT_EQ(rt->modal(), nullptr);
  EXPECT_EQ(rt->find("PlatformOverlays/Interstitial"), nullptr);
  EXPECT_FALSE(shown("PlatformOverlays/Banners/Banner AdMob"));
  EXPECT_TRUE(rt->press("Menu"));
  EXPECT_FALSE(vexa.interstitialAvailable()) << "open until its close step, as a shown one is";
  rt->frame(1.0 / 60);
  EXPECT_EQ(closed, std::vector<std::string>{"Vexa"}) << "closed at once, in a window too";
  EXPECT_TRUE(vexa.interstitialAvailable());
  const auto& trace = rt->trace();
  // The position found here is where the search for the closing event starts, so the pair is
  // checked for order as well as presence.
  const auto shownAt =
      trace.find("platform.ad.shown", {{"type", "interstitial"}, {"drawn", false}});
  ASSERT_TRUE(shownAt);
  EXPECT_TRUE(
      trace.find("platform.ad.closed", {{"type", "interstitial"}, {"network", "Vexa"}}, *shownAt));
  EXPECT_TRUE(trace.find("platform.ad.shown", {{"type", "banner"}, {"drawn", false}}));
  p->ads->hideBanners();
  EXPECT_TRUE(trace.find("platform.banners.hidden", {{"count", 1}}));
  EXPECT_TRUE(trace.find("platform.ads.initialise", {{"draw", false}}));
}

TEST_F(DesktopAdsTest, HeadlessInterstitialCoversTheGameAndClosesItselfAfterItsDelay) {
  writeAds(R"({"draw": true})");
  start();
  std::vector<std::string> closed;
  AdNetwork& vexa = at(AdList::Interstitial, 1);
  ASSERT_TRUE(vexa.interstitialAvailable());
  vexa.showInterstitial([&](const std::string& advertiser) { closed.push_back(advertiser); });

  ASSERT_TRUE(shown("PlatformOverlays/Interstitial"));
  EXPECT_EQ(label("PlatformOverlays/Interstitial/Network")->text, "Vexa");
  EXPECT_EQ(rt->modal(), rt->find("PlatformOverlays/Interstitial"));
  EXPECT_EQ(rt->overlayRoot(), rt->find("PlatformOverlays"));
  EXPECT_FALSE(rt->press("Menu")) << "the game underneath takes no presses";
  EXPECT_TRUE(rt->trace().find("ui.refused", {{"path", "Menu"}, {"why", "covered by an overlay"}}));
  rt->click(
      *rt->find("Menu")->get<engine::Button>());  // a pointer press, as the UI backend sends it
  EXPECT_EQ(gamePresses, 0);
  EXPECT_FALSE(rt->press("PlatformOverlays/Interstitial/Close")) << "not closable before its delay";
  EXPECT_FALSE(vexa.interstitialAvailable()) << "one full-window ad at a time";

  // 1.9 s and then 2.1 s in total fall on either side of a delay of about 2 s, so closing too soon
  // or too late both fail.
  rt->runFor(1.9);
  EXPECT_TRUE(closed.empty());
  rt->runFor(0.2);
  EXPECT_EQ(closed, std::vector<std::string>{"Vexa"});
  EXPECT_EQ(rt->modal(), nullptr);
  rt->frame(1.0 / 60);
  EXPECT_EQ(rt->find("PlatformOverlays/Interstitial"), nullptr);
  EXPECT_TRUE(rt->press("Menu"));
  EXPECT_EQ(gamePresses, 1);
  EXPECT_TRUE(
      rt->trace().find("platform.ad.shown", {{"type", "interstitial"}, {"network", "Vexa"}}));
  EXPECT_TRUE(
      rt->trace().find("platform.ad.closed", {{"type", "interstitial"}, {"network", "Vexa"}}));
}

TEST_F(DesktopAdsTest, WindowedInterstitialWaitsForThePlayerAcrossSceneLoadsAndPause) {
  writeAds(R"({"draw": true})");
  start(false);
  rt->registerScene("Next", [](engine::Runtime&) {});
  int closes = 0;
  at(AdList::Interstitial, 0).showInterstitial([&](const std::string&) { ++closes; });
  // Neither a zero time scale nor a scene change may close or remove the overlay. Five seconds is
  // well past the headless delay, so a window is shown to have no automatic close.
  rt->setTimeScale(0.0f);
  rt->loadScene("Next");
  rt->runFor(5.0);
  EXPECT_EQ(closes, 0);
  ASSERT_TRUE(shown("PlatformOverlays/Interstitial"));
  EXPECT_TRUE(rt->press("PlatformOverlays/Interstitial/Close"));
  EXPECT_FALSE(rt->press("PlatformOverlays/Interstitial/Close")) << "closed once";
  EXPECT_EQ(closes, 1);
}

TEST_F(DesktopAdsTest, RewardedVideoCompletesWhenWatchedAndNotWhenClosedEarly) {
  // finishedBy counts seconds after the first 1.05 s and any press on Close. For the watched rows,
  // 1.05 + 5.1 = 6.15 s passes the 5 s video; for the early headless close, 3.15 s is enough. The
  // last row keeps headlessCompletes true and still expects false, because the press on Close
  // decides it.
  struct Case {
    const char* name;
    bool headless;
    bool headlessCompletes;
    bool pressClose;
    bool expected;
    double finishedBy;
  };
  const Case cases[] = {
      {"headless, watched", true, true, false, true, 5.1},
      {"headless, setting closes early", true, false, false, false, 2.1},
      {"windowed, watched", false, true, false, true, 5.1},
      {"windowed, closed early", false, true, true, false, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopSettings s;
    s.headlessRewardedCompletes = c.headlessCompletes;
    start(c.headless, s);
    std::vector<bool> results;
    at(AdList::Rewarded, 0).showRewarded([&](bool completed) { results.push_back(completed); });
    // No ads.json is written in this test, yet the video is drawn: the default that leaves
    // interstitials and banners undrawn does not apply to rewarded ads.
    ASSERT_TRUE(shown("PlatformOverlays/RewardedVideo"));
    EXPECT_EQ(label("PlatformOverlays/RewardedVideo/Countdown")->text, "Reward in 5 s");
    // After 1.05 s, 3.95 s remain and the label reads 4, so the countdown shows whole seconds.
    rt->runFor(1.05);
    if (results.empty()) {
      EXPECT_EQ(label("PlatformOverlays/RewardedVideo/Countdown")->text, "Reward in 4 s");
    }
    if (c.pressClose) {
      EXPECT_TRUE(rt->press("PlatformOverlays/RewardedVideo/Close"));
    }
    rt->runFor(c.finishedBy);
    EXPECT_EQ(results, std::vector<bool>{c.expected});
    // Long enough to pass the full 5 s again, so a timer still running after an early close would
    // be caught by a second result.
    rt->runFor(6.0);
    EXPECT_EQ(results.size(), 1u) << "the handler runs once";
    EXPECT_EQ(rt->modal(), nullptr);
  }
}

TEST_F(DesktopAdsTest, BannersStripAtTheTopUntilHidden) {
  writeAds(R"({"draw": true})");
  start();
  at(AdList::Interstitial, 0).showInterstitial(nullptr);
  for (int i = 0; i < 3; ++i) at(AdList::Banner, i).showBanner();
  // Children draw in order: a banner shown during an interstitial stays beneath it.
  const engine::SceneObject& root = *rt->find("PlatformOverlays");
  EXPECT_EQ(root.child(0).name(), "Banners");
  EXPECT_EQ(root.child(1).name(), "Interstitial");
  // Lets the interstitial close by itself, so the modal check below concerns the banners alone.
  rt->runFor(2.1);
  for (const char* name : {"AdMob", "AppLovin", "IronSource"}) {
    engine::SceneObject* b = rt->find(std::string("PlatformOverlays/Banners/Banner ") + name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->get<engine::Panel>()->rect.y, 0.0f);
  }
  EXPECT_EQ(rt->modal(), nullptr) << "a banner covers nothing else";
  EXPECT_TRUE(rt->press("Menu"));
  p->ads->hideBanners();
  rt->frame(1.0 / 60);
  EXPECT_EQ(rt->find("PlatformOverlays/Banners/Banner AdMob"), nullptr);
  EXPECT_TRUE(rt->trace().find("platform.banners.hidden", {{"count", 3}}));
}

TEST_F(DesktopAdsTest, AdsJsonSetsListsReadinessAndDebugMode) {
  // Covers two ways to say no fill, the word "never" and the rate 0, and the difference between an
  // empty list, which leaves no networks, and an absent one.
  writeAds(R"({"debug": true, "interstitial": ["Vexa", "AdMob"], "banner": [],
               "networks": {"Vexa": {"interstitial": "never", "rewarded": 0}}})");
  start();
  EXPECT_TRUE(p->ads->debugMode());
  EXPECT_EQ(at(AdList::Interstitial, 0).name(), "Vexa");
  EXPECT_FALSE(at(AdList::Interstitial, 0).interstitialAvailable());
  EXPECT_TRUE(at(AdList::Interstitial, 1).interstitialAvailable());
  EXPECT_EQ(p->ads->network(AdList::Interstitial, 2), nullptr);
  EXPECT_EQ(p->ads->network(AdList::Banner, 0), nullptr);
  EXPECT_EQ(at(AdList::Rewarded, 4).name(), "Vexa") << "an absent list keeps its default";
  EXPECT_FALSE(at(AdList::Rewarded, 4).rewardedAvailable());

  p->ads->debugLog("Interstitial closed from: AdMob -> Resume Game ");
  ASSERT_TRUE(shown("PlatformOverlays/DebugLog"));
  EXPECT_EQ(label("PlatformOverlays/DebugLog/Lines")->text,
            "Interstitial closed from: AdMob -> Resume Game ");
  EXPECT_EQ(rt->trace().count("warning"), 0u);
}

TEST_F(DesktopAdsTest, OnlyTheFirstInitialiseHasAnEffect) {
  start();
  // Written after start has already initialised the ads, so the first entry must stay AdMob and
  // not become Facebook.
  writeAds(R"({"interstitial": ["Facebook"]})");
  p->ads->initialise();
  EXPECT_EQ(at(AdList::Interstitial, 0).name(), "AdMob");
  EXPECT_TRUE(rt->trace().find("platform.ads.initialise", {{"effect", false}}));
}

TEST_F(DesktopAdsTest, MalformedAdsJsonWarnsOnceNamingTheFieldAndKeepsTheFile) {
  struct Case {
    const char* json;
    const char* field;
  };
  // Nested keys are joined with dots and array entries carry their index from 0, so the 3 after
  // "AdMob" is interstitial[1]. Text that does not parse has no field to name.
  const Case cases[] = {
      {R"({"networks": {"AdMob": {"banner": "sometimes"}}})", "field \"networks.AdMob.banner\""},
      {R"({"networks": {"AdMob": {"rewarded": 1.5}}})", "field \"networks.AdMob.rewarded\""},
      {R"({"interstitial": ["AdMob", 3]})", "field \"interstitial[1]\""},
      {R"({"seed": -4})", "field \"seed\""},
      {R"({"debug": "yes"})", "field \"debug\""},
      {R"({"draw": 1})", "field \"draw\""},
      {R"({"banner": "AdMob"})", "field \"banner\""},
      {R"({"interstitial": [)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    writeAds(c.json);
    start();
    ASSERT_EQ(rt->trace().count("warning"), 1u);
    const std::string text = rt->trace().events()[*rt->trace().find("warning")].data["text"];
    EXPECT_NE(text.find((dir.path() / "ads.json").string()), std::string::npos) << text;
    EXPECT_NE(text.find(c.field), std::string::npos) << text;
    // The bad interstitial list has just two entries, so a fifth one proves that the whole list
    // fell back, not only the wrong element.
    EXPECT_EQ(at(AdList::Interstitial, 4).name(), "AppLovin") << "defaults used";
    std::stringstream kept;
    kept << std::ifstream(dir.path() / "ads.json").rdbuf();
    EXPECT_EQ(kept.str(), c.json) << "the file is left as it is";
  }
}

TEST_F(DesktopAdsTest, FillRatesDrawTheSameSequenceForTheSameSeed) {
  auto sequence = [&](const std::string& seed) {
    writeAds(R"({"seed": )" + seed + R"(, "networks": {"AdMob": {"interstitial": 0.5}}})");
    start();
    std::string out;
    for (int i = 0; i < 40; ++i) {
      AdNetwork& admob = at(AdList::Interstitial, 0);
      const bool ready = admob.interstitialAvailable();
      out += ready ? '1' : '0';
      // Showing uses up the fill, and the run lets the ad close, so the next ask makes a new draw.
      // Without this the first 1 would repeat for the remaining asks, as a filled request stays
      // ready.
      if (ready) {
        admob.showInterstitial(nullptr);
        rt->runFor(2.1);
      }
    }
    return out;
  };
  const std::string a = sequence("7");
  EXPECT_EQ(sequence("7"), a);
  EXPECT_NE(sequence("8"), a);
  // Both digits must occur, or equal sequences could come from a rate that is ignored.
  EXPECT_NE(a.find('0'), std::string::npos);
  EXPECT_NE(a.find('1'), std::string::npos);
}

TEST_F(DesktopAdsTest, FilledRequestStaysReadyUntilShown) {
  writeAds(R"({"draw": true, "seed": 3, "networks": {"AdMob": {"banner": 0.3}}})");
  start();
  AdNetwork& admob = at(AdList::Banner, 0);
  // Each failed ask is a new draw at 0.3. Over 100 tries the chance of no fill is 0.7^100, about
  // 3e-16, and the fixed seed repeats the same draws each run.
  int asks = 0;
  while (!admob.bannerAvailable() && asks < 100) ++asks;
  ASSERT_LT(asks, 100);
  // Five fresh draws would all succeed only about once in 400 times (0.3^5 = 0.00243), so five in
  // a row show that the fill is held.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(admob.bannerAvailable());
  admob.showBanner();
  EXPECT_TRUE(shown("PlatformOverlays/Banners/Banner AdMob"));
}

}  // namespace
}  // namespace platform
