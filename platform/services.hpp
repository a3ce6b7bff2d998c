#pragma once
// The phone's services, as the game relies on them: ad mediation over several networks, game
// services (log-in, achievements, leaderboards), the rating prompt, local notifications,
// opening links and quitting. Each is an interface; the desktop stand-ins and the scripted
// fakes for tests implement them. All callbacks run on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.hpp"

namespace platform {

// One ad network adapter in one of the mediation lists.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual const std::string& name() const = 0;
  virtual bool interstitialAvailable() = 0;
  virtual void showInterstitial(std::function<void(const std::string& advertiser)> closed) = 0;
  virtual bool bannerAvailable() = 0;
  // Always at the top of the screen in the standard banner size; the result is not reported.
  virtual void showBanner() = 0;
  virtual bool rewardedAvailable() = 0;
  // Calls `completed` once: true when the video was watched to its end.
  virtual void showRewarded(std::function<void(bool completed)> completed) = 0;
};

enum class AdList { Interstitial, Banner, Rewarded };

class AdService {
 public:
  virtual ~AdService() = default;
  // Fills the three lists from configuration; only the first call in a process has an effect.
  virtual void initialise() = 0;
  // The network at `position` of a list, or nullptr beyond its end.
  virtual AdNetwork* network(AdList list, int position) = 0;
  // An interstitial from whichever network the service picks; no closed handler.
  virtual void showInterstitialAnyNetwork() = 0;
  virtual void hideBanners() = 0;
  virtual bool debugMode() const = 0;
  // Shows a line on screen while debug mode is on.
  virtual void debugLog(const std::string& text) = 0;
};

class GameServices {
 public:
  virtual ~GameServices() = default;
  virtual void logIn(std::function<void(bool success)> result) = 0;
  virtual void submitAchievement(const std::string& achievementId) = 0;
  virtual void submitScore(int64_t score, const std::string& leaderboardId) = 0;
  virtual void showAchievements() = 0;
  virtual void showLeaderboard(const std::string& leaderboardId) = 0;
};

class RatingPrompt {
 public:
  virtual ~RatingPrompt() = default;
  // Shows the prompt only when its own display conditions are met.
  virtual void showIfDue() = 0;
  virtual void countCustomEvent() = 0;
  // A new scene is live; a prompt held back for a better moment may come up now.
  virtual void sceneLoaded(const std::string& /*scene*/) {}
};

struct Notification {
  std::string title;
  std::string text;
  int64_t dueUnixSeconds = 0;
  std::string smallIcon;
  std::string largeIcon;
  std::string data;
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  // With cancelPending, every notification the game scheduled or posted is cancelled.
  virtual void initialise(bool cancelPending) = 0;
  // Schedules one notification `delaySeconds` from now.
  virtual void schedule(const std::string& title, const std::string& text, int64_t delaySeconds,
                        const std::string& smallIcon, const std::string& largeIcon,
                        const std::string& data) = 0;
  virtual std::vector<Notification> pending() const = 0;
};

class Links {
 public:
  virtual ~Links() = default;
  // Opens an address from configuration in the desktop's browser; false (and logged) when
  // the address is refused or cannot be opened.
  virtual bool open(const std::string& address) = 0;
};

// The services of one run, reached by the game through `Platform::of(runtime)`.
class Platform : public engine::System {
 public:
  std::unique_ptr<AdService> ads;
  std::unique_ptr<GameServices> games;
  std::unique_ptr<RatingPrompt> rating;
  std::unique_ptr<LocalNotifications> notifications;
  std::unique_ptr<Links> links;

  void onSceneLoaded(engine::Runtime& runtime) override;

  // The runtime's platform; every runtime that runs game code has one.
  static Platform& of(engine::Runtime& runtime);
  // Ends the game at the end of this frame, as the phone's quit does; menus call it.
  static void quit(engine::Runtime& runtime);
};

}  // namespace platform
