/*
 * Turns the game's ad calls into requests to networks found by their position in the ad
 * configuration. Each public show or hide call first traces its own name, so a request is on
 * record even when no ad follows. Interstitials meet in tryInterstitial, banners in banner, and
 * rewarded videos search the networks in order. The results come back through callbacks, and a
 * completed video adds coins to the saved earnings. Separately, onCreate starts the services and
 * onStart schedules the reminder.
 */
#include "services/ads_manager.hpp"

#include "engine/runtime.hpp"
#include "names/trace_kinds.hpp"
#include "progress/progress_keys.hpp"

namespace game {

namespace {
constexpr int32_t kRewardCoins = 100;
}

platform::Platform& AdsManager::services() { return platform::Platform::of(runtime()); }

void AdsManager::onCreate() {
  if (Instance && Instance.get() != this) {
    // Remembered for onStart, so that a second copy does not schedule the reminder again.
    duplicate_ = true;
    runtime().trace().emit(trace_kinds::AdsDuplicate, {{"object", object().path()}});
    runtime().destroy(object());
  } else {
    Instance = this;
    runtime().dontDestroyOnLoad(object());
  }
  auto& p = services();
  p.ads->initialise();
  // The flag asks for pending notifications to be cancelled, so this has to come before onStart
  // schedules the new one.
  p.notifications->initialise(true);
  runtime().trace().emit(trace_kinds::NotificationsInitialise, {{"cancelPending", true}});
  p.rating->showIfDue();
  runtime().trace().emit(trace_kinds::RatingShowIfDue, nlohmann::json::object());
}

void AdsManager::onStart() {
  if (duplicate_) return;
  // Widened to 64 bits before multiplying, since 600000 hours times 3600 would already overflow 32
  // bits. For example, 24 hours, 30 minutes and 15 seconds give 88215.
  const int64_t delay = int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds;
  services().notifications->schedule(gameName, notificationBody, delay, "icon_0", "icon_1",
                                     "Opened from Plinth Notification");
  runtime().trace().emit(
      trace_kinds::NotificationsSchedule,
      {{"title", gameName}, {"text", notificationBody}, {"delaySeconds", delay}});
}

platform::AdNetwork* AdsManager::networkAt(platform::AdList list, int position) {
  platform::AdNetwork* n = services().ads->network(list, position);
  if (!n) {
    // Indexed by the numeric value of AdList, so the order here must follow that enum; a new list
    // needs a name here too.
    static const char* names[] = {"interstitial", "banner", "rewarded"};
    runtime().log().warn(std::string("ads: no ") + names[static_cast<int>(list)] +
                         " network at position " + std::to_string(position) +
                         " in the ad configuration; skipped");
  }
  return n;
}

// True means that an ad was ready and asked to show, not that it has been seen. False, for a
// missing network or no ad ready, lets waterfall move on.
bool AdsManager::tryInterstitial(int position) {
  platform::AdNetwork* n = networkAt(platform::AdList::Interstitial, position);
  if (!n || !n->interstitialAvailable()) return false;
  runtime().trace().emit(trace_kinds::AdsInterstitial,
                         {{"network", n->name()}, {"position", position}});
  engine::Ref<AdsManager> self(this);
  n->showInterstitial([self](const std::string& advertiser) {
    if (self) self->InterstitialClosed(advertiser);
  });
  return true;
}

// The second position is tried only when the first returns false, and its own failure ends the
// call quietly. ShowIron_Applovin, for instance, tries 2 and then 4.
void AdsManager::waterfall(const char* operation, int first, int second) {
  runtime().trace().emit(trace_kinds::AdsCall, {{"op", operation}});
  if (tryInterstitial(first)) return;
  tryInterstitial(second);
}

void AdsManager::single(const char* operation, int position) {
  runtime().trace().emit(trace_kinds::AdsCall, {{"op", operation}});
  tryInterstitial(position);
}

// These numbers are positions in the interstitial list, so reordering that list in the
// configuration changes which network each method reaches.
void AdsManager::ShowAdmob_Vexa() { waterfall("ShowAdmob_Vexa", 0, 1); }
void AdsManager::ShowVexa_Admob() { waterfall("ShowVexa_Admob", 1, 0); }
void AdsManager::ShowIron_Applovin() { waterfall("ShowIron_Applovin", 2, 4); }
void AdsManager::ShowFacebook_Applovin() { waterfall("ShowFacebook_Applovin", 3, 4); }
void AdsManager::ShowApplovin_Admob() { waterfall("ShowApplovin_Admob", 4, 0); }

void AdsManager::AdmobInterstitial() { single("AdmobInterstitial", 0); }
void AdsManager::VexaInterstitial() { single("VexaInterstitial", 1); }
void AdsManager::IronSourceInterstitial() { single("IronSourceInterstitial", 2); }
void AdsManager::FacebookInterstitial() { single("FacebookInterstitial", 3); }
void AdsManager::ApplovinInterstitial() { single("ApplovinInterstitial", 4); }

void AdsManager::ShowInterstitial() {
  runtime().trace().emit(trace_kinds::AdsCall, {{"op", "ShowInterstitial"}});
  services().ads->showInterstitialAnyNetwork();
}

void AdsManager::banner(const char* operation, int position) {
  runtime().trace().emit(trace_kinds::AdsCall, {{"op", operation}});
  platform::AdNetwork* n = networkAt(platform::AdList::Banner, position);
  if (!n || !n->bannerAvailable()) return;
  runtime().trace().emit(trace_kinds::AdsBanner, {{"network", n->name()}, {"position", position}});
  n->showBanner();
}

// Banners have a list with its own numbering: ShowBannerApplovin uses 1, while
// ApplovinInterstitial uses 4.
void AdsManager::ShowBannerAdmob() { banner("ShowBannerAdmob", 0); }
void AdsManager::ShowBannerApplovin() { banner("ShowBannerApplovin", 1); }
void AdsManager::ShowBannerIronSource() { banner("ShowBannerIronSource", 2); }

void AdsManager::HideBanner() {
  runtime().trace().emit(trace_kinds::AdsCall, {{"op", "HideBanner"}});
  services().ads->hideBanners();
}

void AdsManager::InterstitialClosed(const std::string& advertiser) {
  runtime().trace().emit(trace_kinds::AdsClosed, {{"network", advertiser}});
  auto& ads = *services().ads;
  // The closing is traced in every case; the text goes to the logs only in the ad service's debug
  // mode.
  if (!ads.debugMode()) return;
  const std::string text = "Interstitial closed from: " + advertiser + " -> Resume Game ";
  runtime().log().info(text);
  ads.debugLog(text);
}

void AdsManager::ShowRewardedVideo() {
  runtime().trace().emit(trace_kinds::AdsCall, {{"op", "ShowRewardedVideo"}});
  // The first network with a video ready wins. If 0 and 1 have none and 2 has one, 2 is shown and
  // 3 and 4 are not asked. A missing network logs a warning and the search goes on; if none is
  // ready, no callback comes and nothing is paid.
  for (int position = 0; position <= 4; ++position) {
    platform::AdNetwork* n = networkAt(platform::AdList::Rewarded, position);
    if (!n || !n->rewardedAvailable()) continue;
    runtime().trace().emit(trace_kinds::AdsRewarded,
                           {{"network", n->name()}, {"position", position}});
    engine::Ref<AdsManager> self(this);
    n->showRewarded([self](bool completed) {
      if (self) self->CompleteMethod(completed);
    });
    return;
  }
}

void AdsManager::CompleteMethod(bool completed) {
  runtime().trace().emit(trace_kinds::AdsRewardedDone, {{"completed", completed}});
  // A video broken off is traced but pays nothing; each completed one adds the coins once.
  if (!completed) return;
  progress::add(runtime().prefs(), progress::TotalEarning, kRewardCoins);
}

void AdsManager::IncreaseCustomEvents() {
  runtime().trace().emit(trace_kinds::AdsCall, {{"op", "IncreaseCustomEvents"}});
  // The rating service keeps the count; this class holds none.
  services().rating->countCustomEvent();
}

}  // namespace game
