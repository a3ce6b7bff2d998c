#pragma once
// The desktop ad mediation: networks configured in ads.json, each ready per ad type always,
// never or at a seeded fill rate; ads shown as overlays the player can see and close, or, unless
// ads.json asks to draw them, opened and closed without covering anything.

#include <array>
#include <random>

#include "platform/ad_config.hpp"
#include "platform/desktop_context.hpp"

namespace platform {

class DesktopAdService;

class DesktopAdNetwork : public AdNetwork {
 public:
  DesktopAdNetwork(DesktopAdService& service, std::string name, NetworkReadiness readiness,
                   uint64_t seed);

  const std::string& name() const override { return name_; }
  bool interstitialAvailable() override;
  void showInterstitial(std::function<void(const std::string& advertiser)> closed) override;
  bool bannerAvailable() override;
  void showBanner() override;
  bool rewardedAvailable() override;
  void showRewarded(std::function<void(bool completed)> completed) override;

 private:
  enum Type { kInterstitial, kBanner, kRewarded };
  // A filled request stays ready until its ad is shown, as a loaded ad does.
  bool ready(Type type);

  DesktopAdService& service_;
  std::string name_;
  std::array<Readiness, 3> readiness_;
  std::array<bool, 3> loaded_{};
  std::mt19937_64 draws_;
};

class DesktopAdService : public AdService {
 public:
  explicit DesktopAdService(std::shared_ptr<DesktopContext> context);

  void initialise() override;
  AdNetwork* network(AdList list, int position) override;
  void showInterstitialAnyNetwork() override;
  void hideBanners() override;
  bool debugMode() const override { return config_.debug; }
  void debugLog(const std::string& text) override;

  // Whether an interstitial or a rewarded video is open now (covering the window when drawn).
  bool fullscreenAdShown() const { return interstitialOpen_ || fullscreen_.get() != nullptr; }

 private:
  friend class DesktopAdNetwork;
  void openInterstitial(DesktopAdNetwork& network, std::function<void(const std::string&)> closed);
  void openBanner(DesktopAdNetwork& network);
  void openRewarded(DesktopAdNetwork& network, std::function<void(bool)> completed);

  std::shared_ptr<DesktopContext> context_;
  AdConfig config_;
  bool initialised_ = false;
  std::map<std::string, std::unique_ptr<DesktopAdNetwork>> networks_;
  std::array<std::vector<DesktopAdNetwork*>, 3> lists_;
  engine::Ref<engine::SceneObject> fullscreen_;
  bool interstitialOpen_ = false;  // one that is not drawn, until its close step
  std::map<std::string, engine::Ref<engine::SceneObject>> banners_;
  engine::Ref<engine::SceneObject> debugPanel_;
  std::vector<std::string> debugLines_;
  uint64_t shows_ = 0;
};

}  // namespace platform
