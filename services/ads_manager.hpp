#pragma once
// AdsManager: the game's one point of contact with the ad service; also starts the local
// notifications and the rating prompt, pays for rewarded videos and schedules the reminder.

#include "engine/object.hpp"
#include "platform/services.hpp"

#include <cstdint>
#include <string>

namespace game {

class AdsManager : public engine::Component {
 public:
  inline static engine::Ref<AdsManager> Instance;
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
  std::string gameName;
  std::string notificationBody;

  void onCreate() override;
  void onStart() override;

  // Interstitial waterfalls.
  void ShowAdmob_Vexa();
  void ShowVexa_Admob();
  void ShowIron_Applovin();
  void ShowFacebook_Applovin();
  void ShowApplovin_Admob();
  // Interstitials from one network.
  void AdmobInterstitial();
  void VexaInterstitial();
  void IronSourceInterstitial();
  void FacebookInterstitial();
  void ApplovinInterstitial();
  void ShowInterstitial();
  // Banners, always at the top.
  void ShowBannerAdmob();
  void ShowBannerApplovin();
  void ShowBannerIronSource();
  void HideBanner();
  // Rewarded video: 100 coins when watched to its end.
  void ShowRewardedVideo();
  void IncreaseCustomEvents();

 private:
  void InterstitialClosed(const std::string& advertiser);
  void CompleteMethod(bool completed);

  platform::Platform& services();
  // The network at a position, or nullptr (logged) when the configuration has none there.
  platform::AdNetwork* networkAt(platform::AdList list, int position);
  bool tryInterstitial(int position);
  void waterfall(const char* operation, int first, int second);
  void single(const char* operation, int position);
  void banner(const char* operation, int position);

  bool duplicate_ = false;
};

}  // namespace game
