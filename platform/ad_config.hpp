#pragma once
// The ad mediation's configuration, read from ads.json in the save directory: the three
// ordered network lists, each network's readiness per ad type, the seed of the fill-rate
// draws and the debug flag.
//
//   {
//     "draw": false,
//     "debug": false,
//     "seed": 7,
//     "interstitial": ["AdMob", "Vexa", "IronSource", "Facebook", "AppLovin"],
//     "banner": ["AdMob", "AppLovin", "IronSource"],
//     "rewarded": ["AdMob", "IronSource", "AppLovin", "Facebook", "Vexa"],
//     "networks": { "Vexa": { "interstitial": 0.5, "banner": "never", "rewarded": "always" } }
//   }
//
// Every field is optional. A network without an entry is always ready. On the desktop no ad
// network exists, so by default the banners and interstitials cover nothing: every call is
// still made, traced and answered, and "draw": true shows their stand-ins to check where they
// fall. A rewarded video, asked for by the player, is always shown.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform {

struct Readiness {
  enum class Mode { Always, Never, FillRate };
  Mode mode = Mode::Always;
  double fillRate = 1.0;  // chance that a request finds an ad, for Mode::FillRate
};

struct NetworkReadiness {
  Readiness interstitial;
  Readiness banner;
  Readiness rewarded;
};

struct AdConfig {
  bool draw = false;
  bool debug = false;
  uint64_t seed = 1;
  std::vector<std::string> interstitial;
  std::vector<std::string> banner;
  std::vector<std::string> rewarded;
  std::map<std::string, NetworkReadiness> networks;

  // The lists that match the game's placement tables, every network always ready.
  static AdConfig defaults();
  const NetworkReadiness& readiness(const std::string& network) const;
};

struct AdConfigLoad {
  AdConfig config;
  bool fromFile = false;
  // Empty, or the one warning about a malformed file (defaults are used then).
  std::string warning;
};

// Reads `file`; a missing file gives the defaults without a warning. The file is only read.
AdConfigLoad loadAdConfig(const std::filesystem::path& file);

}  // namespace platform
