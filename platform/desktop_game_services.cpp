/*
 * Plays the part of an online game service for one local player, storing achievements and scores
 * in the context's database. Submissions pass through the loggedIn check, so logIn has to succeed
 * first; until then they are traced as lost and not queued. The two views query the stored rows,
 * open a shared overlay through openView and add their labels to it. Database failures are
 * reported through storeFailed and do not stop the game.
 */
#include "platform/desktop_game_services.hpp"

#include <ctime>

#include "platform/trace_kinds.hpp"

namespace platform {

namespace {

// Formats in UTC, so the text does not depend on the machine's time zone: 90000 gives "1970-01-02
// 01:00 UTC".
std::string date(int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", &tm);
  return buf;
}

const engine::Color kViewBackdrop{0.08f, 0.12f, 0.18f, 0.97f};

}  // namespace

// The context's database must already be set, as it is dereferenced here. Existing tables and
// their rows are kept. If the first statement fails the second is not tried, and the object is
// still constructed.
DesktopGameServices::DesktopGameServices(std::shared_ptr<DesktopContext> context)
    : context_(std::move(context)) {
  auto& db = *context_->db;
  if (!db.exec("CREATE TABLE IF NOT EXISTS achievements("
               "id TEXT PRIMARY KEY NOT NULL, unlocked_at INTEGER NOT NULL)") ||
      !db.exec("CREATE TABLE IF NOT EXISTS leaderboard_entries("
               "board TEXT NOT NULL, score INTEGER NOT NULL, submitted_at INTEGER NOT NULL)")) {
    context_->storeFailed("create the game services tables");
  }
}

// The outcome comes from the settings alone. The state is stored before the callback runs, so the
// callback can already submit.
void DesktopGameServices::logIn(std::function<void(bool)> result) {
  loggedIn_ = !context_->settings().loginFails;
  context_->trace(trace_kinds::Login, {{"success", loggedIn_}});
  if (result) result(loggedIn_);
}

bool DesktopGameServices::loggedIn(const char* what, const std::string& id) {
  if (loggedIn_) return true;
  context_->trace(trace_kinds::SubmissionLost,
                  {{"what", what}, {"id", id}, {"why", "not logged in"}});
  return false;
}

void DesktopGameServices::submitAchievement(const std::string& achievementId) {
  if (!loggedIn("achievement", achievementId)) return;
  // The first unlock keeps its date; a repeated submission changes nothing.
  bool fresh = true;
  // Looks for the row before inserting, because the insert also succeeds when the id is already
  // there and could not tell the two cases apart. The answer is used for the trace only.
  context_->db->run("SELECT 1 FROM achievements WHERE id = ?1", {achievementId},
                    [&](const engine::SqlRow&) { fresh = false; });
  if (!context_->db->run(
          "INSERT INTO achievements(id, unlocked_at) VALUES(?1, ?2) ON CONFLICT(id) DO NOTHING",
          {achievementId, context_->now()})) {
    context_->storeFailed("store an achievement");
    return;
  }
  context_->trace(trace_kinds::Achievement, {{"id", achievementId}, {"newlyUnlocked", fresh}});
}

// Each submission adds a row, even for a repeated or lower score; picking the best is left to
// entries().
void DesktopGameServices::submitScore(int64_t score, const std::string& leaderboardId) {
  if (!loggedIn("score", leaderboardId)) return;
  if (!context_->db->run(
          "INSERT INTO leaderboard_entries(board, score, submitted_at) VALUES(?1, ?2, ?3)",
          {leaderboardId, score, context_->now()})) {
    context_->storeFailed("store a leaderboard entry");
    return;
  }
  context_->trace(trace_kinds::Score, {{"leaderboard", leaderboardId}, {"score", score}});
}

// The id breaks ties between equal times, which keeps the order stable. On a failed query the
// failure is reported and the rows gathered so far are returned, possibly none.
std::vector<DesktopGameServices::Unlocked> DesktopGameServices::unlocked() const {
  std::vector<Unlocked> out;
  if (!context_->db->run("SELECT id, unlocked_at FROM achievements ORDER BY unlocked_at, id", {},
                         [&](const engine::SqlRow& r) {
                           out.push_back({r.text(0), r.integer(1)});
                         })) {
    context_->storeFailed("read the achievements");
  }
  return out;
}

// Equal scores are ordered by the earlier submission: 50 at time 100, 70 at 200 and 50 at 90 come
// back as 70, then 50 from 90, then 50 from 100.
std::vector<DesktopGameServices::Entry> DesktopGameServices::entries(
    const std::string& leaderboardId, int limit) const {
  std::vector<Entry> out;
  if (!context_->db->run("SELECT score, submitted_at FROM leaderboard_entries WHERE board = ?1 "
                         "ORDER BY score DESC, submitted_at LIMIT ?2",
                         {leaderboardId, int64_t{limit}}, [&](const engine::SqlRow& r) {
                           out.push_back({r.integer(0), r.integer(1)});
                         })) {
    context_->storeFailed("read the leaderboard");
  }
  return out;
}

// Builds the frame the views have in common and returns it for the caller to fill.
engine::SceneObject& DesktopGameServices::openView(const std::string& name,
                                                   const std::string& title) {
  Overlays& ui = context_->overlays;
  engine::SceneObject& o = ui.open(name, true, kViewBackdrop);
  ui.label(o, "Title", title, {0, 24, 800, 50}, 36.0f);
  engine::Ref<engine::SceneObject> self(o);
  // Shared by the copies of close in the button and the headless timer, so the view is closed and
  // traced once.
  auto done = std::make_shared<bool>(false);
  auto close = [this, self, done, name] {
    if (*done || !self) return;
    *done = true;
    context_->overlays.close(*self);
    context_->trace(trace_kinds::ViewClosed, {{"view", name}});
  };
  ui.button(o, "Close", "Close", {676, 16, 108, 44}, close).shortcuts = {engine::Key::Back};
  if (context_->headless()) ui.afterRealtime(context_->settings().headlessDialogSeconds, close);
  // The notice is only an addition: stored rows are still listed without a login.
  if (!loggedIn_) ui.label(o, "NotSignedIn", "Not signed in", {0, 80, 800, 30}, 20.0f);
  return o;
}

void DesktopGameServices::showAchievements() {
  const auto list = unlocked();
  engine::SceneObject& o = openView("Achievements", "Achievements");
  Overlays& ui = context_->overlays;
  if (list.empty()) ui.label(o, "Empty", "No achievements unlocked yet", {0, 200, 800, 40}, 24.0f);
  float y = 120.0f;
  // Rows start at 120 and step by 40 while above 440, so at most eight are drawn, the last at 400.
  // The trace below reports the full count: with 12 unlocked, 8 are drawn and rows is 12.
  for (size_t i = 0; i < list.size() && y < 440.0f; ++i, y += 40.0f) {
    ui.label(o, "Row" + std::to_string(i), list[i].id + "   unlocked " + date(list[i].unlockedAt),
             {100, y, 600, 36}, 24.0f, engine::Align::Left);
  }
  context_->trace(trace_kinds::ViewShown, {{"view", "Achievements"}, {"rows", list.size()}});
}

void DesktopGameServices::showLeaderboard(const std::string& leaderboardId) {
  const auto list = entries(leaderboardId);
  engine::SceneObject& o = openView("Leaderboard", "Leaderboard: " + leaderboardId);
  Overlays& ui = context_->overlays;
  if (list.empty()) ui.label(o, "Empty", "No scores yet", {0, 200, 800, 40}, 24.0f);
  float y = 110.0f;
  // Needs no height check because entries() returns at most 10 rows by default: the tenth starts
  // at 110 + 9 * 34 = 416 and ends at 448. A larger limit would need one.
  for (size_t i = 0; i < list.size(); ++i, y += 34.0f) {
    ui.label(o, "Row" + std::to_string(i),
             std::to_string(i + 1) + ".  " + std::to_string(list[i].score) + "   " +
                 date(list[i].submittedAt),
             {160, y, 480, 32}, 22.0f, engine::Align::Left);
  }
  context_->trace(trace_kinds::ViewShown,
                  {{"view", "Leaderboard"}, {"leaderboard", leaderboardId}, {"rows", list.size()}});
}

}  // namespace platform
