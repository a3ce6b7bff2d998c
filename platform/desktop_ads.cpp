/*
 * Simulates ad networks on the desktop and shows their ads as overlays. initialise builds the
 * networks from the configuration and fills the three ordered lists; until then the lists are
 * empty and network() returns null. A network decides whether it has an ad, uses it up and passes
 * the request to the service, which opens the overlay, traces it and later runs the caller's
 * callback. Interstitials and rewarded videos share one full-screen slot, which the networks check
 * before showing either, while banners are independent of it.
 */
#include "platform/desktop_ads.hpp"

#include "platform/trace_kinds.hpp"

namespace platform {

namespace {

// A stable hash, so that each network's draws depend only on the seed and its name.
uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  // Reading the bytes as unsigned gives names outside ASCII the same hash whether or not the
  // platform's char is signed.
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

constexpr size_t kDebugLines = 6;
const engine::Color kAdBackdrop{0.05f, 0.05f, 0.08f, 0.97f};

}  // namespace

// The generator is seeded from the member name_, as the parameter has been moved from by then;
// this relies on name_ being declared before draws_. The order of readiness_ must match the Type
// enum that indexes it.
DesktopAdNetwork::DesktopAdNetwork(DesktopAdService& service, std::string name,
                                   NetworkReadiness readiness, uint64_t seed)
    : service_(service),
      name_(std::move(name)),
      readiness_{readiness.interstitial, readiness.banner, readiness.rewarded},
      draws_(seed ^ fnv1a(name_)) {}

// Always and Never answer without using the generator. At a fill rate, each call after a miss
// makes a new draw, so how often callers ask changes the later results for the same seed. The
// three ad types share one sequence.
bool DesktopAdNetwork::ready(Type type) {
  if (loaded_[type]) return true;
  const Readiness& r = readiness_[type];
  switch (r.mode) {
    case Readiness::Mode::Always:
      return true;
    case Readiness::Mode::Never:
      return false;
    case Readiness::Mode::FillRate: {
      // 53 random bits as a fraction in [0, 1): the same on every standard library.
      const double draw = static_cast<double>(draws_() >> 11) * 0x1.0p-53;
      // The comparison is strict and the draw stays below 1, so a rate of 0 never fills and a rate
      // of 1 fills each time. At 0.5, a draw of 0.49 fills and one of exactly 0.5 does not.
      loaded_[type] = draw < r.fillRate;
      return loaded_[type];
    }
  }
  return false;
}

bool DesktopAdNetwork::interstitialAvailable() {
  // The open-ad check comes first, so asking while an ad covers the slot uses up no draw.
  return !service_.fullscreenAdShown() && ready(kInterstitial);
}
bool DesktopAdNetwork::bannerAvailable() {
  return ready(kBanner);
}
bool DesktopAdNetwork::rewardedAvailable() {
  return !service_.fullscreenAdShown() && ready(kRewarded);
}

// Checks readiness again, which costs no second draw after a successful interstitialAvailable()
// because the fill is remembered. A refusal is traced and the callback is dropped without being
// called.
void DesktopAdNetwork::showInterstitial(std::function<void(const std::string&)> closed) {
  if (service_.fullscreenAdShown() || !ready(kInterstitial)) {
    service_.context_->trace(trace_kinds::AdRefused,
                             {{"type", "interstitial"}, {"network", name_}, {"why", "not ready"}});
    return;
  }
  // Uses up the fill before opening, so the next request has to draw again.
  loaded_[kInterstitial] = false;
  service_.openInterstitial(*this, std::move(closed));
}

void DesktopAdNetwork::showBanner() {
  if (!ready(kBanner)) {
    service_.context_->trace(trace_kinds::AdRefused,
                             {{"type", "banner"}, {"network", name_}, {"why", "not ready"}});
    return;
  }
  loaded_[kBanner] = false;
  service_.openBanner(*this);
}

void DesktopAdNetwork::showRewarded(std::function<void(bool)> completed) {
  if (service_.fullscreenAdShown() || !ready(kRewarded)) {
    service_.context_->trace(trace_kinds::AdRefused,
                             {{"type", "rewarded"}, {"network", name_}, {"why", "not ready"}});
    return;
  }
  loaded_[kRewarded] = false;
  service_.openRewarded(*this, std::move(completed));
}

DesktopAdService::DesktopAdService(std::shared_ptr<DesktopContext> context)
    : context_(std::move(context)) {}

// Takes effect once; a repeated call is traced with effect false and leaves the networks, their
// fills and their draws as they are.
void DesktopAdService::initialise() {
  if (initialised_) {
    context_->trace(trace_kinds::AdsInitialise, {{"effect", false}});
    return;
  }
  initialised_ = true;
  const auto file = context_->options.saveDir / "ads.json";
  AdConfigLoad load = loadAdConfig(file);
  if (!load.warning.empty()) context_->runtime.log().warn(load.warning);
  config_ = std::move(load.config);
  // The order fixes the indexes of lists_: showInterstitialAnyNetwork reads index 0 as the
  // interstitials, and network() uses the AdList value as the index.
  const std::vector<std::string>* lists[3] = {&config_.interstitial, &config_.banner,
                                              &config_.rewarded};
  for (int l = 0; l < 3; ++l) {
    for (const std::string& name : *lists[l]) {
      // A network named in several lists is created once and shared, so its draws and fills are
      // common to them. The raw pointers in lists_ stay valid because the map owns the networks
      // through unique_ptr and entries are not removed.
      auto& slot = networks_[name];
      if (!slot)
        slot =
            std::make_unique<DesktopAdNetwork>(*this, name, config_.readiness(name), config_.seed);
      lists_[l].push_back(slot.get());
    }
  }
  context_->trace(trace_kinds::AdsInitialise, {{"effect", true},
                                               {"source", load.fromFile ? "ads.json" : "defaults"},
                                               {"interstitial", config_.interstitial},
                                               {"banner", config_.banner},
                                               {"rewarded", config_.rewarded},
                                               {"debug", config_.debug},
                                               {"draw", config_.draw}});
}

AdNetwork* DesktopAdService::network(AdList list, int position) {
  const auto& l = lists_[static_cast<int>(list)];
  if (position < 0 || position >= static_cast<int>(l.size())) return nullptr;
  return l[static_cast<size_t>(position)];
}

// The list order is the priority: the first network with an ad gets the request, and those after
// it are not asked, so they make no draw.
void DesktopAdService::showInterstitialAnyNetwork() {
  for (DesktopAdNetwork* n : lists_[0]) {
    if (!n->interstitialAvailable()) continue;
    n->showInterstitial(nullptr);
    return;
  }
  context_->trace(trace_kinds::AdRefused,
                  {{"type", "interstitial"}, {"why", "no network has one ready"}});
}

void DesktopAdService::openInterstitial(DesktopAdNetwork& network,
                                        std::function<void(const std::string&)> closed) {
  const std::string name = network.name();
  if (!config_.draw) {
    // Nothing to look at: the interstitial opens and closes as one would that the player shut
    // at once, in the same order of calls and trace lines.
    interstitialOpen_ = true;
    context_->trace(
        trace_kinds::AdShown,
        {{"type", "interstitial"}, {"network", name}, {"show", ++shows_}, {"drawn", false}});
    // The open flag is cleared before closed runs, so the callback can ask for another full-screen
    // ad at once.
    context_->overlays.afterRealtime(0.0, [this, name, closed] {
      interstitialOpen_ = false;
      context_->trace(trace_kinds::AdClosed, {{"type", "interstitial"}, {"network", name}});
      if (closed) closed(name);
    });
    return;
  }
  Overlays& ui = context_->overlays;
  engine::SceneObject& o = ui.open("Interstitial", true, kAdBackdrop);
  fullscreen_ = &o;
  ui.label(o, "Caption", "Advertisement", {0, 120, 800, 40}, 22.0f);
  ui.label(o, "Network", name, {0, 180, 800, 80}, 56.0f);
  ui.label(o, "Text", "An interstitial from " + name, {0, 280, 800, 40}, 22.0f);
  // The flag is shared because finish is copied into both the button and the timer; whichever runs
  // first closes the ad and the other does nothing.
  auto done = std::make_shared<bool>(false);
  engine::Ref<engine::SceneObject> self(o);
  auto finish = [this, self, done, name, closed] {
    if (*done || !self) return;
    *done = true;
    context_->overlays.close(*self);
    // The slot is freed and the close traced before the callback, which may itself open the next
    // ad.
    fullscreen_ = nullptr;
    context_->trace(trace_kinds::AdClosed, {{"type", "interstitial"}, {"network", name}});
    if (closed) closed(name);
  };
  engine::Button& close = ui.button(o, "Close", "Wait", {676, 16, 108, 44}, finish);
  // The button starts disabled and reads "Wait" until the close delay has passed. In a headless
  // run the same timer then closes the ad, as nobody is there to press it.
  close.interactable = false;
  close.shortcuts = {engine::Key::Back};
  engine::Ref<engine::Button> closeRef(close);
  const bool headless = context_->headless();
  ui.afterRealtime(context_->settings().interstitialCloseDelay, [closeRef, headless, finish] {
    if (!closeRef) return;
    closeRef->interactable = true;
    closeRef->text = "Close";
    if (headless) finish();
  });
  context_->trace(
      trace_kinds::AdShown,
      {{"type", "interstitial"}, {"network", name}, {"show", ++shows_}, {"drawn", true}});
}

// Keeps one banner object per network name. Showing it again while it exists builds nothing, but
// still traces and takes the next show number, which all ad types share.
void DesktopAdService::openBanner(DesktopAdNetwork& network) {
  const std::string& name = network.name();
  auto& slot = banners_[name];
  if (!slot) {
    Overlays& ui = context_->overlays;
    engine::SceneObject& o = context_->runtime.createObject("Banner " + name, &ui.banners());
    auto& panel = o.add<engine::Panel>();
    // The standard banner size, centred at the top edge.
    panel.rect = {240, 0, 320, 50};
    panel.color = {0.15f, 0.35f, 0.75f, 0.95f};
    panel.rounding = 0.0f;
    ui.label(o, "Text", "Ad: " + name + " banner", {0, 0, 320, 50}, 20.0f);
    // Made and hidden alike whether it is drawn or not; only its drawing is left out.
    o.setActive(config_.draw);
    slot = &o;
  }
  context_->trace(
      trace_kinds::AdShown,
      {{"type", "banner"}, {"network", name}, {"show", ++shows_}, {"drawn", config_.draw}});
}

void DesktopAdService::hideBanners() {
  int hidden = 0;
  for (auto& [name, ref] : banners_) {
    // A banner whose object is already gone is skipped and not counted. Clearing the map
    // afterwards makes the next showBanner build a new one.
    if (!ref) continue;
    ref->setActive(false);
    context_->runtime.destroy(*ref);
    ++hidden;
  }
  banners_.clear();
  context_->trace(trace_kinds::BannersHidden, {{"count", hidden}});
}

// Shows the video whatever the draw setting says. It ends in one of two ways: the countdown
// reaches zero and completed gets true, or it is closed early and completed gets false.
void DesktopAdService::openRewarded(DesktopAdNetwork& network,
                                    std::function<void(bool)> completed) {
  Overlays& ui = context_->overlays;
  engine::SceneObject& o = ui.open("RewardedVideo", true, kAdBackdrop);
  fullscreen_ = &o;
  const std::string name = network.name();
  // Rounds to the nearest whole second, with a minimum of one: 2.4 gives 2, 2.6 gives 3 and 0.2
  // gives 1.
  const int seconds = std::max(1, static_cast<int>(context_->settings().rewardedSeconds + 0.5));
  ui.label(o, "Caption", "Rewarded video", {0, 120, 800, 40}, 22.0f);
  ui.label(o, "Network", name, {0, 180, 800, 80}, 56.0f);
  engine::Label& countdown = ui.label(o, "Countdown", "Reward in " + std::to_string(seconds) + " s",
                                      {0, 280, 800, 40}, 26.0f);

  auto done = std::make_shared<bool>(false);
  engine::Ref<engine::SceneObject> self(o);
  auto finish = [this, self, done, name, completed](bool watched) {
    if (*done || !self) return;
    *done = true;
    context_->overlays.close(*self);
    fullscreen_ = nullptr;
    context_->trace(trace_kinds::AdClosed,
                    {{"type", "rewarded"}, {"network", name}, {"completed", watched}});
    if (completed) completed(watched);
  };
  ui.button(o, "Close", "Close", {676, 16, 108, 44}, [finish] { finish(false); }).shortcuts = {
      engine::Key::Back};

  engine::Ref<engine::Label> label(countdown);
  auto left = std::make_shared<int>(seconds);
  auto tick = std::make_shared<std::function<void()>>();
  // The step refers to itself weakly, so the chain ends without keeping itself alive.
  std::weak_ptr<std::function<void()>> weakTick = tick;
  *tick = [this, label, left, finish, weakTick] {
    // Once the overlay is gone the label is too, and returning without scheduling another step
    // ends the countdown.
    if (!label) return;
    // With 3 seconds, the steps leave 2, then 1, then 0, so the reward comes on the third step and
    // "Reward in 0 s" is never displayed.
    if (--*left <= 0) {
      finish(true);
      return;
    }
    label->text = "Reward in " + std::to_string(*left) + " s";
    // The scheduled step holds the strong pointer that keeps the function alive until its next
    // run.
    if (auto next = weakTick.lock()) context_->overlays.afterRealtime(1.0, [next] { (*next)(); });
  };
  context_->overlays.afterRealtime(1.0, [tick] { (*tick)(); });
  // Simulates a player who leaves early. Both timers run, and the first to call finish decides the
  // result, so the close delay must be shorter than the countdown for this to report false.
  if (context_->headless() && !context_->settings().headlessRewardedCompletes) {
    ui.afterRealtime(context_->settings().interstitialCloseDelay, [finish] { finish(false); });
  }
  context_->trace(trace_kinds::AdShown,
                  {{"type", "rewarded"}, {"network", name}, {"show", ++shows_}});
}

// The text is traced in either mode, but is kept and displayed only in debug mode.
void DesktopAdService::debugLog(const std::string& text) {
  context_->trace(trace_kinds::AdsDebugLog, {{"text", text}, {"shown", config_.debug}});
  if (!config_.debug) return;
  debugLines_.push_back(text);
  // The seventh line pushes out the oldest, leaving six.
  if (debugLines_.size() > kDebugLines) debugLines_.erase(debugLines_.begin());
  Overlays& ui = context_->overlays;
  // The panel is made on first use, and again if its object is gone; the kept lines then fill the
  // new one.
  if (!debugPanel_) {
    engine::SceneObject& o = context_->runtime.createObject("DebugLog", &ui.root());
    auto& panel = o.add<engine::Panel>();
    panel.rect = {8, 330, 420, 142};
    panel.color = {0.0f, 0.0f, 0.0f, 0.6f};
    panel.rounding = 4.0f;
    ui.label(o, "Lines", "", {8, 4, 404, 134}, 16.0f, engine::Align::Left);
    debugPanel_ = &o;
  }
  std::string joined;
  for (const auto& line : debugLines_) joined += (joined.empty() ? "" : "\n") + line;
  if (auto* lines = debugPanel_->find("Lines")) lines->get<engine::Label>()->text = joined;
}

}  // namespace platform
