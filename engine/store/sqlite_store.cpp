/*
 * Keeps preferences in an SQLite file and locks the directory that holds it. Opening first settles
 * a stopped move, then loadSave checks and reads the file; one that fails is moved aside, and
 * loadSave runs again to start a fresh one. The connection and the prepared upsert then pass to
 * the store, where persist uses them until the destructor closes them. A null upsert marks a store
 * opened for reading only. Reset goes through the same loadSave to fold the log in before the
 * move.
 */
#include "engine/store/sqlite_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/store/save_files.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// SQLite reads little of a file when opening it, so damage shows up here. A sound database gives
// the single row "ok"; a file that is no database already fails at the prepare or the first step.
bool healthy(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  const bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
                  sqlite3_step(st) == SQLITE_ROW &&
                  std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
  sqlite3_finalize(st);
  return ok;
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
    // A table made elsewhere may allow a NULL key, which names no preference.
    if (!k) continue;
    std::string key = k;
    switch (sqlite3_column_type(st, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(st, 1);
        // The check runs on the 64-bit value, before the cast could change it: 3000000000 is above
        // 2147483647, so the row is skipped with a warning and stays in the file as it was.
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
        // The byte count is passed along, so a text with a zero byte inside is read whole.
        out.emplace_back(key, std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                          sqlite3_column_bytes(st, 1)));
        break;
      default:
        warnings.push_back("save: key \"" + key +
                           "\" holds no int, float or string; it reads as its default");
    }
  }
  sqlite3_finalize(st);
  // The loop also ends on an error; only SQLITE_DONE means that every row was seen, so a half-read
  // save counts as unreadable.
  return rc == SQLITE_DONE;
}

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

struct Loaded {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  std::vector<std::pair<std::string, PrefValue>> values;
  std::vector<std::string> warnings;

  // The statement goes first, because sqlite3_close refuses while one is still prepared. Both
  // calls accept null, so this works after a failure at any stage. There is no destructor: whoever
  // holds a Loaded must close it or hand its pointers on.
  void close() {
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    upsert = nullptr;
    db = nullptr;
  }
};

// Counts the schema's objects, and whether one of them is the prefs table.
bool readSchema(sqlite3* db, int& objects, bool& hasPrefs) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT type = 'table' AND name = 'prefs' FROM sqlite_schema", -1, &st,
                         nullptr) != SQLITE_OK) {
    return false;
  }
  objects = 0;
  hasPrefs = false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // Indexes count too: a save with just the prefs table gives 2, the table and the automatic
    // index of its text key.
    ++objects;
    hasPrefs = hasPrefs || sqlite3_column_int(st, 0) != 0;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

// Opens the save and reads it whole; false (with nothing left open) when it is not a save the
// game can read and write: a damaged file, a database of something else, or a prefs table that
// is a view or lacks its key. Nothing in the file changes until it has passed every check.
bool loadSave(const fs::path& file, Loaded& out, std::string& error) {
  out = {};
  // The reason arrives as a string of its own, copied before close() frees the connection that
  // sqlite3_errmsg points into.
  auto refuse = [&](std::string why) {
    error = std::move(why);
    out.close();
    return false;
  };
  if (sqlite3_open_v2(file.c_str(), &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    return refuse(out.db ? sqlite3_errmsg(out.db) : "out of memory");
  }
  // A statement that meets another connection's lock retries for up to 2000 ms before it fails as
  // busy.
  sqlite3_busy_timeout(out.db, 2000);
  if (!healthy(out.db)) return refuse("integrity check failed");
  int objects = 0;
  bool hasPrefs = false;
  if (!readSchema(out.db, objects, hasPrefs)) return refuse(sqlite3_errmsg(out.db));
  // Only an empty database is a fresh save; one that holds other things is not ours to change.
  if (!hasPrefs && objects > 0) return refuse("it holds no prefs table");
  auto makeDurable = [&] {
    return exec(out.db, "PRAGMA journal_mode=WAL") && exec(out.db, "PRAGMA synchronous=FULL");
  };
  // The value column has no declared type, so SQLite keeps what was bound: 2.0 stays a float and
  // readAll gives a float back. NOT NULL is spelled out because SQLite otherwise lets a text
  // primary key be NULL.
  if (!hasPrefs && (!makeDurable() ||
                    !exec(out.db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value)"))) {
    return refuse(sqlite3_errmsg(out.db));
  }
  // Preparing the upsert is itself a check: ON CONFLICT(key) does not compile unless key is
  // unique. An existing save is switched to WAL last, since that writes to the file and must not
  // touch one that is refused.
  if (!readAll(out.db, out.values, out.warnings) ||
      sqlite3_prepare_v2(out.db, kUpsert, -1, &out.upsert, nullptr) != SQLITE_OK ||
      (hasPrefs && !makeDurable())) {
    return refuse(sqlite3_errmsg(out.db));
  }
  return true;
}

}  // namespace

SqliteStore::Opened SqliteStore::open(const fs::path& file) {
  Opened result;
  settleInterruptedMoves(file);
  std::string error;
  Loaded loaded;
  if (!loadSave(file, loaded, error)) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      result.error = "cannot create the save " + file.string() + ": " + error;
      return result;
    }
    // The failed loadSave has closed its connection, as the move requires.
    const MovedAside moved = moveSaveAside(file, "unreadable");
    if (moved.folder.empty()) {
      result.error = "the save " + file.string() + " cannot be read (" + error +
                     ") and could not be moved aside" +
                     (moved.error.empty() ? "" : ": " + moved.error);
      return result;
    }
    // Set before the second attempt, so the caller learns where the old save went even if no fresh
    // one can be created.
    result.movedAside = moved.folder;
    if (!loadSave(file, loaded, error)) {
      result.error = "cannot create the save " + file.string() + ": " + error;
      return result;
    }
  }
  result.warnings = std::move(loaded.warnings);
  // From here the store owns both pointers; loaded must not be closed any more.
  result.store.reset(new SqliteStore(loaded.db, loaded.upsert));
  for (auto& [k, v] : loaded.values) result.store->load(std::move(k), std::move(v));
  return result;
}

SqliteStore::Opened SqliteStore::openReadOnly(const fs::path& file) {
  Opened result;
  const ReadOnlyOpen opened = openReadOnlyFile(file);
  if (opened.notRegular) {
    result.error = "the save " + file.string() + " cannot be read (not a regular file)";
    return result;
  }
  sqlite3* db = opened.db;
  if (!db) {
    result.error = "cannot read the save " + file.string() + ": " + opened.error;
    return result;
  }
  std::vector<std::pair<std::string, PrefValue>> values;
  if (!healthy(db) || !readAll(db, values, result.warnings)) {
    result.error = "the save " + file.string() + " cannot be read (" + sqlite3_errmsg(db) + ")";
    sqlite3_close(db);
    return result;
  }
  // With no upsert statement, persist turns every write away.
  result.store.reset(new SqliteStore(db, nullptr));
  for (auto& [k, v] : values) result.store->load(std::move(k), std::move(v));
  return result;
}

MovedAside SqliteStore::reset(const fs::path& file, const MoveStepHook& beforeStep) {
  settleInterruptedMoves(file);
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  // With its log folded in and switched off, the database file alone is the whole save, so
  // the copy aside is complete even before its log would have followed it.
  if (beforeStep) beforeStep("checkpoint the log");
  std::string error;
  Loaded loaded;
  // A save that cannot be loaded skips the folding and is moved as it is, together with any log.
  if (loadSave(file, loaded, error)) {
    exec(loaded.db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_finalize(loaded.upsert);
    loaded.upsert = nullptr;
    // loadSave has just put the file in WAL mode, so it is taken out again here; the checkpoint
    // before it has already brought the logged writes into the database file.
    exec(loaded.db, "PRAGMA journal_mode=DELETE");
    loaded.close();
  }
  return moveSaveAside(file, "reset", beforeStep);
}

SqliteStore::~SqliteStore() {
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

bool SqliteStore::upsert(const PrefWrite& w) {
  // SQLite rejects new bindings on a statement that has been stepped and not reset.
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_TRANSIENT);
  // The cases follow the order of the alternatives in PrefValue: int32_t, float, then string.
  // Reordering them there would make std::get throw here.
  switch (w.value.index()) {
    case 0:
      sqlite3_bind_int(upsert_, 2, std::get<int32_t>(w.value));
      break;
    case 1:
      sqlite3_bind_double(upsert_, 2, std::get<float>(w.value));
      break;
    default: {
      const auto& s = std::get<std::string>(w.value);
      sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  const bool ok = sqlite3_step(upsert_) == SQLITE_DONE;
  sqlite3_reset(upsert_);
  return ok;
}

void SqliteStore::persist(const std::vector<PrefWrite>& writes) {
  auto refuse = [&](const std::string& what) {
    if (onWarning) onWarning("save: could not store " + what + ": " + sqlite3_errmsg(db_));
  };
  if (!upsert_) {
    if (onWarning) onWarning("save: opened for reading only; nothing is stored");
    return;
  }
  // A lone write needs no BEGIN, as SQLite commits a single statement as its own transaction.
  if (writes.size() == 1) {
    if (!upsert(writes[0])) refuse("\"" + writes[0].key + "\"");
    return;
  }
  std::string keys;
  for (const PrefWrite& w : writes) keys += (keys.empty() ? "\"" : ", \"") + w.key + "\"";
  // Takes the write lock at once, so a busy database fails here before any row has changed. From
  // here on the batch is stored whole or not at all.
  if (!exec(db_, "BEGIN IMMEDIATE")) return refuse(keys);
  for (const PrefWrite& w : writes) {
    if (!upsert(w)) {
      // The warning comes before the rollback, which would replace the error text that
      // sqlite3_errmsg returns.
      refuse(keys);
      exec(db_, "ROLLBACK");
      return;
    }
  }
  if (!exec(db_, "COMMIT")) {
    refuse(keys);
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
    exec(db_, "ROLLBACK");
  }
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
  // Close-on-exec keeps a program started by the game from inheriting the descriptor, and with it
  // the lock.
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot open " + lockFile.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  // The lock belongs to this open descriptor, not to the file's existence: a save.lock left by a
  // killed game blocks nobody. A second acquire within the same process is refused as well.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    error = "another game is already running on the save directory " + dir.string();
    if (inUse) *inUse = true;
    return nullptr;
  }
  return std::unique_ptr<SaveDirectoryLock>(new SaveDirectoryLock(fd));
}

// Closing the descriptor releases the lock; the file itself stays.
SaveDirectoryLock::~SaveDirectoryLock() {
  ::close(fd_);
}

fs::path defaultSaveDirectory(std::string_view folder) {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / folder;
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / folder;
  }
  return fs::current_path() / (std::string(folder) + "-save");
}

}  // namespace engine
