/*
 * Gives the trace's event kinds as compile-time string constants, so that code which writes or
 * compares a kind names a constant, and a misspelt one stops the build instead of yielding a kind
 * no reader knows. The views point at string literals, which last for the whole run, so a view can
 * be kept without copying its text. The constants are sorted by identifier, and the dots in the
 * texts group kinds by subject.
 */
#pragma once
// The kinds of event the platform's stand-ins write to the trace, each spelt once; the texts
// are what a trace file holds and what its readers look for.

#include <string_view>

namespace platform::trace_kinds {

inline constexpr std::string_view Achievement = "platform.achievement";
inline constexpr std::string_view AdClosed = "platform.ad.closed";
inline constexpr std::string_view AdRefused = "platform.ad.refused";
inline constexpr std::string_view AdShown = "platform.ad.shown";
// The prefix differs from the three above by one letter: a search for "platform.ad" finds both
// groups, while "platform.ad." with its dot finds just the closed, refused and shown kinds.
inline constexpr std::string_view AdsDebugLog = "platform.ads.debugLog";
inline constexpr std::string_view AdsInitialise = "platform.ads.initialise";
inline constexpr std::string_view BannersHidden = "platform.banners.hidden";
inline constexpr std::string_view LinkFailed = "platform.link.failed";
inline constexpr std::string_view LinkOpened = "platform.link.opened";
inline constexpr std::string_view LinkRecorded = "platform.link.recorded";
inline constexpr std::string_view LinkRefused = "platform.link.refused";
inline constexpr std::string_view Login = "platform.login";
inline constexpr std::string_view NotificationScheduled = "platform.notification.scheduled";
inline constexpr std::string_view NotificationsInitialise = "platform.notifications.initialise";
inline constexpr std::string_view Quit = "platform.quit";
inline constexpr std::string_view RatingAnswer = "platform.rating.answer";
inline constexpr std::string_view RatingEvent = "platform.rating.event";
inline constexpr std::string_view RatingLaunch = "platform.rating.launch";
inline constexpr std::string_view RatingNotDue = "platform.rating.notDue";
inline constexpr std::string_view RatingShown = "platform.rating.shown";
inline constexpr std::string_view RatingWaiting = "platform.rating.waiting";
inline constexpr std::string_view Score = "platform.score";
inline constexpr std::string_view StoreFailed = "platform.store.failed";
inline constexpr std::string_view SubmissionLost = "platform.submission.lost";
inline constexpr std::string_view ViewClosed = "platform.view.closed";
inline constexpr std::string_view ViewShown = "platform.view.shown";

}  // namespace platform::trace_kinds
