#pragma once
// The desktop stand-ins for the phone's services, as the app installs them: ads drawn as
// overlays from a local mediation configuration, game services and the rating prompt kept in
// services.db, local notifications kept as a schedule, and links opened with the desktop's
// opener.
//
// Overlays are engine widgets under one object, "PlatformOverlays", that survives scene
// loads; the runtime's overlayRoot() points at it so the UI backend draws it over the game.
// A full-window overlay (interstitial, rewarded video, service views, the rating dialog) is
// the runtime's modal() object while shown: presses on the game's buttons underneath,
// scripted through Runtime::press or from the pointer, are refused and traced as covered.
// Escape (the back key) closes an ad or a service view once it can be closed, and puts the
// rating question off ("Later").

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.hpp"

namespace platform {

struct DesktopSettings {
  // Game services: the log-in fails, and submissions are lost as on a phone that is offline.
  bool loginFails = false;
  // Headless, a rewarded video is watched to its end; false closes it early instead.
  bool headlessRewardedCompletes = true;
  // Real seconds before an interstitial can be closed (headless: before it closes itself).
  double interstitialCloseDelay = 2.0;
  // Real seconds a rewarded video runs.
  double rewardedSeconds = 5.0;
  // Headless, real seconds a service view or the rating dialog stays before it closes itself.
  double headlessDialogSeconds = 2.0;
  // The rating prompt shows from this launch on, once this many custom events were counted.
  int ratingMinLaunches = 3;
  int ratingMinCustomEvents = 0;
  // Opened by "Rate now": the game's store page. With none, or when it cannot be opened, the
  // answer counts as "Later".
  std::string rateAddress;
  // Address prefixes besides http:// and https:// that count as store addresses.
  std::vector<std::string> storePrefixes{"market://"};
  // When not empty, only these exact addresses are opened.
  std::vector<std::string> allowedLinks;
  // The desktop's opener, run with the address as its one argument (searched on PATH).
  std::string opener = "xdg-open";
};

struct DesktopOptions {
  std::filesystem::path saveDir;
  bool headless = false;
  DesktopSettings settings;
  // Wall-clock seconds since 1970, for notification due times; the system clock when empty.
  std::function<int64_t()> now;
  // The scenes the rating prompt may come up in; asked elsewhere, it waits for the next load
  // of one of them. Empty: anywhere.
  std::vector<std::string> ratingScenes{};
};

std::unique_ptr<Platform> makeDesktopPlatform(engine::Runtime& runtime,
                                              const DesktopOptions& options);

// The notification schedule kept in `saveDir`, for `gatecrash notifications`. Reads only;
// never creates the save directory or its database. A schedule that cannot be read is said so
// in the text, or, when `error` is given, in `error` with an empty text.
std::string describePendingNotifications(const std::filesystem::path& saveDir,
                                         std::string* error = nullptr);
std::string describePendingNotifications(const std::filesystem::path& saveDir,
                                         int64_t nowUnixSeconds, std::string* error = nullptr);

}  // namespace platform
