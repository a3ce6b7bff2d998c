#pragma once
// Scripted stand-ins for tests: every network's readiness is set by the test, every call is
// recorded, and callbacks run at once (or when the test says so).

#include "platform/services.hpp"

#include <map>
#include <optional>

namespace platform {

// An ad network that is ready for everything by default. Asking whether an ad is available is
// counted apart from showing one, so a test can check which networks were tried before one was
// used. Showing does not check readiness or change it.
class FakeAdNetwork : public AdNetwork {
 public:
  explicit FakeAdNetwork(std::string name) : name_(std::move(name)) {}
  const std::string& name() const override { return name_; }
  bool interstitialAvailable() override { ++interstitialAsked; return interstitialReady; }
  void showInterstitial(std::function<void(const std::string&)> closed) override {
    ++interstitialsShown;
    // Runs after the count went up, so a callback that reads the counter already sees this
    // showing.
    if (closed) closed(name_);
  }
  bool bannerAvailable() override { ++bannerAsked; return bannerReady; }
  void showBanner() override { ++bannersShown; }
  bool rewardedAvailable() override { ++rewardedAsked; return rewardedReady; }
  // The callback gets whatever rewardedCompletes holds at the time of the call; setting it to
  // false plays a video that was not watched to its end.
  void showRewarded(std::function<void(bool)> completed) override {
    ++rewardedShown;
    if (completed) completed(rewardedCompletes);
  }

  bool interstitialReady = true;
  bool bannerReady = true;
  bool rewardedReady = true;
  bool rewardedCompletes = true;
  int interstitialAsked = 0, interstitialsShown = 0;
  int bannerAsked = 0, bannersShown = 0;
  int rewardedAsked = 0, rewardedShown = 0;

 private:
  std::string name_;
};

class FakeAdService : public AdService {
 public:
  // Lists named as in the game's default configuration.
  FakeAdService();
  void initialise() override { ++initialiseCalls; }
  AdNetwork* network(AdList list, int position) override;
  void showInterstitialAnyNetwork() override { ++anyNetworkShown; }
  void hideBanners() override { ++hideCalls; }
  bool debugMode() const override { return debug; }
  void debugLog(const std::string& text) override { debugLines.push_back(text); }

  // These three use at(), so a wrong position throws in the test, unlike network(), which returns
  // null.
  FakeAdNetwork& interstitial(int p) { return *lists[0].at(p); }
  FakeAdNetwork& banner(int p) { return *lists[1].at(p); }
  FakeAdNetwork& rewarded(int p) { return *lists[2].at(p); }

  // Index 0 holds interstitials, 1 banners and 2 rewarded videos. The lists own separate objects:
  // "AdMob" in list 0 and "AdMob" in list 1 share a name but no flags or counters.
  std::vector<std::unique_ptr<FakeAdNetwork>> lists[3];
  bool debug = false;
  int initialiseCalls = 0, anyNetworkShown = 0, hideCalls = 0;
  std::vector<std::string> debugLines;
};

class FakeGameServices : public GameServices {
 public:
  // Counts the attempt even when it is set to fail, and reports the result at once.
  void logIn(std::function<void(bool)> result) override {
    ++logIns;
    if (result) result(loginSucceeds);
  }
  void submitAchievement(const std::string& id) override { achievements.push_back(id); }
  void submitScore(int64_t score, const std::string& board) override { scores.emplace_back(score, board); }
  void showAchievements() override { ++achievementViews; }
  void showLeaderboard(const std::string& board) override { leaderboardViews.push_back(board); }

  bool loginSucceeds = true;
  int logIns = 0, achievementViews = 0;
  std::vector<std::string> achievements;
  std::vector<std::pair<int64_t, std::string>> scores;
  std::vector<std::string> leaderboardViews;
};

class FakeRatingPrompt : public RatingPrompt {
 public:
  void showIfDue() override { ++asked; }
  void countCustomEvent() override { ++customEvents; }
  int asked = 0, customEvents = 0;
};

class FakeNotifications : public LocalNotifications {
 public:
  // As in the desktop service, only a true `cancelPending` drops what was scheduled; the call
  // itself is counted either way.
  void initialise(bool cancelPending) override {
    ++initialised;
    if (cancelPending) scheduled.clear();
  }
  void schedule(const std::string& title, const std::string& text, int64_t delaySeconds,
                const std::string& smallIcon, const std::string& largeIcon, const std::string& data) override {
    scheduled.push_back({title, text, delaySeconds, smallIcon, largeIcon, data});
  }
  // Returns a copy in the order of scheduling, not sorted by due time.
  std::vector<Notification> pending() const override { return scheduled; }
  int initialised = 0;
  std::vector<Notification> scheduled;  // dueUnixSeconds holds the delay here
};

class FakeLinks : public Links {
 public:
  // Accepts every address and reports success, so the path where a link is refused cannot be
  // reached with this fake.
  bool open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

// The fakes of a Platform, for a test to script.
struct FakePlatform {
  FakeAdService* ads;
  FakeGameServices* games;
  FakeRatingPrompt* rating;
  FakeNotifications* notifications;
  FakeLinks* links;
};
// A Platform made of fakes; `fakes`, when given, is pointed at them.
std::unique_ptr<Platform> makeFakePlatform(FakePlatform* fakes = nullptr);
// For a test's own small runtime: a Platform of fakes added to `runtime`, and its fakes.
FakePlatform installFakePlatform(engine::Runtime& runtime);

}  // namespace platform
