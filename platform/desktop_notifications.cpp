/*
 * Keeps scheduled notifications as rows in a database table and turns them into text for a person
 * to read. Scheduling stores an absolute due time worked out from a delay, and initialise() can
 * empty the table. Both pending() and describePendingNotifications() read through
 * readNotifications(), the first over the context's open database, the second over its own
 * read-only one. Failed writes are reported through the context's storeFailed() and do not reach
 * the caller.
 */
#include "platform/desktop_notifications.hpp"

#include <ctime>
#include <sstream>

#include "platform/trace_kinds.hpp"

namespace platform {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notifications("
    "id INTEGER PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL, due_at INTEGER NOT NULL, "
    "small_icon TEXT NOT NULL, large_icon TEXT NOT NULL, data TEXT NOT NULL, scheduled_at INTEGER "
    "NOT NULL)";

}  // namespace

bool readNotifications(engine::Database& db, std::vector<Notification>& out) {
  // The selected columns follow the field order of Notification, because the row is built by
  // position; a change to one needs the same change to the other. Rows with equal due times come
  // in id order. Results are appended, so `out` is not cleared first.
  return db.run(
      "SELECT title, body, due_at, small_icon, large_icon, data FROM notifications ORDER BY "
      "due_at, id",
      {}, [&](const engine::SqlRow& r) {
        out.push_back({r.text(0), r.text(1), r.integer(2), r.text(3), r.text(4), r.text(5)});
      });
}

DesktopNotifications::DesktopNotifications(std::shared_ptr<DesktopContext> context)
    : context_(std::move(context)) {
  // A failure here is reported but the object is still built; later statements then report their
  // own failures.
  if (!context_->db->exec(kSchema)) context_->storeFailed("create the notification table");
}

void DesktopNotifications::initialise(bool cancelPending) {
  if (!cancelPending) {
    context_->trace(trace_kinds::NotificationsInitialise, {{"cancelled", 0}});
    return;
  }
  // Counted before the delete, since afterwards the rows are gone and the trace entry needs their
  // number. It stays 0 if the count cannot be read.
  int64_t count = 0;
  context_->db->run("SELECT COUNT(*) FROM notifications", {},
                    [&](const engine::SqlRow& r) { count = r.integer(0); });
  if (!context_->db->run("DELETE FROM notifications"))
    context_->storeFailed("cancel the pending notifications");
  context_->trace(trace_kinds::NotificationsInitialise, {{"cancelled", count}});
}

void DesktopNotifications::schedule(const std::string& title, const std::string& text,
                                    int64_t delaySeconds, const std::string& smallIcon,
                                    const std::string& largeIcon, const std::string& data) {
  // Read once, so that due_at and scheduled_at rest on the same instant. At 1000 a delay of 60 is
  // due at 1060, and a delay of -5 at 1000; the trace still carries the -5 as given.
  const int64_t now = context_->now();
  // A negative delay cannot be honoured later than now.
  const int64_t due = now + std::max<int64_t>(0, delaySeconds);
  if (!context_->db->run("INSERT INTO notifications(title, body, due_at, small_icon, large_icon, "
                         "data, scheduled_at) "
                         "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                         {title, text, due, smallIcon, largeIcon, data, now})) {
    context_->storeFailed("schedule a notification");
    return;
  }
  context_->trace(trace_kinds::NotificationScheduled, {{"title", title},
                                                       {"text", text},
                                                       {"due", due},
                                                       {"delaySeconds", delaySeconds},
                                                       {"smallIcon", smallIcon},
                                                       {"largeIcon", largeIcon},
                                                       {"data", data}});
}

std::vector<Notification> DesktopNotifications::pending() const {
  std::vector<Notification> out;
  if (!readNotifications(*context_->db, out)) context_->storeFailed("read the notifications");
  return out;
}

namespace {

std::string utc(int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return buf;
}

// Shows hours and minutes, or seconds alone below one minute: 3725 gives "in 1 h 2 min" with the 5
// seconds dropped, 3600 gives "in 1 h 0 min", and 45 gives "in 45 s".
std::string until(int64_t seconds) {
  if (seconds <= 0) return "due already";
  const int64_t h = seconds / 3600;
  const int64_t m = (seconds % 3600) / 60;
  const int64_t s = seconds % 60;
  std::string out = "in ";
  if (h > 0) out += std::to_string(h) + " h ";
  if (h > 0 || m > 0)
    out += std::to_string(m) + " min";
  else
    out += std::to_string(s) + " s";
  return out;
}

}  // namespace

std::string describePendingNotifications(const std::filesystem::path& saveDir,
                                         int64_t nowUnixSeconds, std::string* error) {
  const auto file = saveDir / "services.db";
  std::error_code ec;
  // Checked before opening, so a save directory without a database counts as an empty schedule:
  // the text says so and `error` stays untouched. The error_code overload keeps a failed lookup
  // from throwing.
  if (!std::filesystem::exists(file, ec))
    return "No notifications are scheduled (" + file.string() + " does not exist).\n";
  auto opened = engine::Database::openReadOnly(file);
  // The message goes to one place only: into `error` with an empty text when the caller passed
  // one, otherwise into the returned text.
  if (!opened.db && error) *error = "cannot read the notification schedule: " + opened.error;
  if (!opened.db)
    return error ? "" : "Cannot read the notification schedule: " + opened.error + "\n";
  std::vector<Notification> list;
  if (!readNotifications(*opened.db, list) || list.empty())
    return "No notifications are scheduled.\n";
  std::ostringstream out;
  out << list.size() << (list.size() == 1 ? " notification" : " notifications") << " scheduled:\n";
  for (const auto& n : list) {
    out << "  \"" << n.title << "\" due " << utc(n.dueUnixSeconds) << " ("
        << until(n.dueUnixSeconds - nowUnixSeconds) << ")\n"
        << "    text:  " << n.text << "\n"
        << "    icons: " << n.smallIcon << " (small), " << n.largeIcon << " (large)\n"
        << "    data:  " << n.data << "\n";
  }
  return out.str();
}

// Takes the present from the system clock; the overload above lets the caller fix it, which makes
// the "in ..." parts repeatable.
std::string describePendingNotifications(const std::filesystem::path& saveDir, std::string* error) {
  return describePendingNotifications(saveDir, static_cast<int64_t>(std::time(nullptr)), error);
}

}  // namespace platform
