#pragma once
// The kinds of event the game itself writes to the trace: the run's start and end, what the
// service glue asks of the platform, and the gates a vehicle passes. Each is spelt once; the
// texts are what a trace file holds and what its readers look for.

#include <string_view>

namespace game::trace_kinds {

inline constexpr std::string_view AppStart = "app.start";
inline constexpr std::string_view AppStop = "app.stop";
// A scene's first frame shown in the window, with the wall-clock seconds since launch.
inline constexpr std::string_view SceneDrawn = "scene.drawn";

inline constexpr std::string_view GateEntered = "gate.entered";

inline constexpr std::string_view AdsCall = "ads.call";
inline constexpr std::string_view AdsDuplicate = "ads.duplicate";
inline constexpr std::string_view AdsInterstitial = "ads.interstitial";
inline constexpr std::string_view AdsBanner = "ads.banner";
inline constexpr std::string_view AdsClosed = "ads.closed";
inline constexpr std::string_view AdsRewarded = "ads.rewarded";
inline constexpr std::string_view AdsRewardedDone = "ads.rewarded.done";
inline constexpr std::string_view NotificationsInitialise = "notifications.initialise";
inline constexpr std::string_view NotificationsSchedule = "notifications.schedule";
inline constexpr std::string_view RatingShowIfDue = "rating.showIfDue";

inline constexpr std::string_view GamesDuplicate = "games.duplicate";
inline constexpr std::string_view GamesLogin = "games.login";
inline constexpr std::string_view GamesAchievement = "games.achievement";
inline constexpr std::string_view GamesScore = "games.score";
inline constexpr std::string_view GamesShowAchievements = "games.showAchievements";
inline constexpr std::string_view GamesShowLeaderboard = "games.showLeaderboard";

}  // namespace game::trace_kinds
