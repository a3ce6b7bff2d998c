#include "engine/store/sqlite_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Reads every stored value; false when the file is not a save we can read.
bool readAll(sqlite3* db, std::vector<std::pair<std::string, PrefValue>>& out,
             std::vector<std::string>& warnings) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK)
    return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!k) continue;
    std::string key = k;
    switch (sqlite3_column_type(st, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(st, 1);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
          warnings.push_back("save: key \"" + key + "\" holds " + std::to_string(v) +
                             ", beyond a 32-bit integer; it reads as its default");
          break;
        }
        out.emplace_back(key, static_cast<int32_t>(v));
        break;
      }
      case SQLITE_FLOAT:
        out.emplace_back(key, static_cast<float>(sqlite3_column_double(st, 1)));
        break;
      case SQLITE_TEXT:
        out.emplace_back(key, std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                          sqlite3_column_bytes(st, 1)));
        break;
      default:
        warnings.push_back("save: key \"" + key +
                           "\" holds no int, float or string; it reads as its default");
    }
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

// Opens and checks the file; null (with the database closed) when it is not a readable save.
sqlite3* openChecked(const fs::path& file, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  const bool ok =
      exec(db, "PRAGMA journal_mode=WAL") && exec(db, "PRAGMA synchronous=FULL") &&
      exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value)");
  if (!ok) {
    error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_stmt* st = nullptr;
  bool healthy = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
                 sqlite3_step(st) == SQLITE_ROW &&
                 std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
  sqlite3_finalize(st);
  if (!healthy) {
    error = "integrity check failed";
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

}  // namespace

fs::path SqliteStore::moveAside(const fs::path& file, const std::string& label) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  fs::path target = file;
  target += "." + label + "-" + stamp();
  for (int n = 2; fs::exists(target, ec); ++n) {
    target = file;
    target += "." + label + "-" + stamp() + "-" + std::to_string(n);
  }
  fs::rename(file, target, ec);
  if (ec) return {};
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = file;
    side += suffix;
    if (!fs::exists(side, ec)) continue;
    fs::path sideTarget = target;
    sideTarget += suffix;
    fs::rename(side, sideTarget, ec);
  }
  return target;
}

SqliteStore::Opened SqliteStore::open(const fs::path& file) {
  Opened result;
  std::string error;
  std::vector<std::pair<std::string, PrefValue>> values;
  sqlite3* db = openChecked(file, error);
  if (db && !readAll(db, values, result.warnings)) {
    error = sqlite3_errmsg(db);
    sqlite3_close(db);
    db = nullptr;
  }
  if (!db) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      result.error = "cannot create the save " + file.string() + ": " + error;
      return result;
    }
    result.movedAside = moveAside(file, "unreadable");
    if (result.movedAside.empty()) {
      result.error = "the save " + file.string() + " cannot be read (" + error +
                     ") and could not be moved aside";
      return result;
    }
    values.clear();
    result.warnings.clear();
    db = openChecked(file, error);
    if (!db) {
      result.error = "cannot create the save " + file.string() + ": " + error;
      return result;
    }
  }
  sqlite3_stmt* upsert = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, &upsert, nullptr) != SQLITE_OK) {
    result.error = std::string("cannot prepare the save: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return result;
  }
  result.store.reset(new SqliteStore(db, upsert));
  for (auto& [k, v] : values) result.store->load(std::move(k), std::move(v));
  return result;
}

SqliteStore::~SqliteStore() {
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

void SqliteStore::persist(std::string_view key, const PrefValue& value) {
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  switch (value.index()) {
    case 0:
      sqlite3_bind_int(upsert_, 2, std::get<int32_t>(value));
      break;
    case 1:
      sqlite3_bind_double(upsert_, 2, std::get<float>(value));
      break;
    default: {
      const auto& s = std::get<std::string>(value);
      sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE && onWarning) {
    onWarning("save: could not store \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
  }
  sqlite3_reset(upsert_);
}

std::unique_ptr<SaveDirectoryLock> SaveDirectoryLock::acquire(const fs::path& dir,
                                                              std::string& error, bool* inUse) {
  if (inUse) *inUse = false;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot create the save directory " + dir.string() + ": " + ec.message();
    return nullptr;
  }
  const fs::path lockFile = dir / "save.lock";
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot open " + lockFile.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    error = "another game is already running on the save directory " + dir.string();
    if (inUse) *inUse = true;
    return nullptr;
  }
  return std::unique_ptr<SaveDirectoryLock>(new SaveDirectoryLock(fd));
}

SaveDirectoryLock::~SaveDirectoryLock() {
  ::close(fd_);
}

fs::path defaultSaveDirectory(std::string_view folder) {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / folder;
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / folder;
  }
  return fs::current_path() / (std::string(folder) + "-save");
}

}  // namespace engine
