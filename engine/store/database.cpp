/*
 * Wraps an SQLite connection and its prepared statements, and replaces a damaged save file with a
 * fresh one on opening. SQL goes from Database::prepare to SqlStatement::run, which binds the
 * values, steps through the rows and hands each to a callback; an SqlRow is a view of the current
 * row, good only inside that callback. Failures come back as false, with SQLite's message kept in
 * lastError_. The connection belongs to Database, and each statement to its SqlStatement.
 */
#include "engine/store/database.hpp"

#include <sqlite3.h>

#include <cstring>

#include "engine/store/save_files.hpp"

namespace engine {

namespace fs = std::filesystem;

int64_t SqlRow::integer(int column) const {
  return sqlite3_column_int64(st_, column);
}
double SqlRow::real(int column) const {
  return sqlite3_column_double(st_, column);
}
// integer() and real() give 0 for NULL, so this tells the two apart. Ask before reading the column
// as another type, since SQLite leaves the type undefined after a conversion.
bool SqlRow::isNull(int column) const {
  return sqlite3_column_type(st_, column) == SQLITE_NULL;
}

std::string SqlRow::text(int column) const {
  // The text is fetched before its length because fetching may convert it and change the byte
  // count. The copy is needed as SQLite's buffer lasts only until the next step.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
  if (!p) return {};
  return std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, column)));
}

std::string SqlRow::blob(int column) const {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(st_, column));
  if (!p) return {};
  return std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, column)));
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept : db_(other.db_), st_(other.st_) {
  // Leaves one owner to finalize the statement; finalizing null does nothing.
  other.st_ = nullptr;
}

SqlStatement::~SqlStatement() {
  sqlite3_finalize(st_);
}

bool SqlStatement::run(std::initializer_list<SqlValue> params,
                       const std::function<void(const SqlRow&)>& row) {
  return run(std::vector<SqlValue>(params), row);
}

bool SqlStatement::run(const std::vector<SqlValue>& params,
                       const std::function<void(const SqlRow&)>& row) {
  // Null after a failed prepare, which has already noted the error.
  if (!st_) return false;
  sqlite3_reset(st_);
  // A reset keeps the old bindings; without this, a run with fewer values would reuse those of the
  // run before instead of NULL.
  sqlite3_clear_bindings(st_);
  // SQLite numbers parameters from 1.
  int index = 1;
  for (const SqlValue& v : params) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<int64_t>(v)) {
      rc = sqlite3_bind_int64(st_, index, std::get<int64_t>(v));
    } else if (std::holds_alternative<double>(v)) {
      rc = sqlite3_bind_double(st_, index, std::get<double>(v));
    } else if (std::holds_alternative<std::string>(v)) {
      const auto& s = std::get<std::string>(v);
      rc = sqlite3_bind_text(st_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else if (std::holds_alternative<SqlBlob>(v)) {
      const auto& b = std::get<SqlBlob>(v).bytes;
      rc = sqlite3_bind_blob(st_, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(st_, index);
    }
    if (rc != SQLITE_OK) {
      db_->noteError();
      return false;
    }
    ++index;
  }
  int rc;
  SqlRow current(st_);
  while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
    if (row) row(current);
  }
  const bool ok = rc == SQLITE_DONE;
  if (!ok) db_->noteError();
  // Ends the read that an unfinished statement would hold open, and leaves it ready to run again.
  sqlite3_reset(st_);
  return ok;
}

namespace {

// quick_check gives a single row "ok" for a sound file. Opening reads little or nothing, so a file
// that is no database at all usually fails here first.
bool healthy(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  const bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
                  sqlite3_step(st) == SQLITE_ROW &&
                  std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
  sqlite3_finalize(st);
  return ok;
}

sqlite3* openChecked(const std::string& file, int flags, bool durable, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // The message is copied before the close because it belongs to the handle, which SQLite
    // usually supplies even when opening fails.
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  // Set before the check, so a lock held by another connection is waited out for up to 2 seconds
  // instead of making the file look damaged.
  sqlite3_busy_timeout(db, 2000);
  // Checked before the switch to write-ahead logging, which rewrites the header: a damaged
  // file is moved aside as it was found.
  if (!healthy(db)) {
    error = "integrity check failed";
    sqlite3_close(db);
    return nullptr;
  }
  if (durable &&
      (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
       sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)) {
    error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

}  // namespace

Database::Opened Database::open(const fs::path& file) {
  Opened result;
  settleInterruptedMoves(file);
  std::string error;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  sqlite3* db = openChecked(file.string(), flags, true, error);
  if (!db) {
    std::error_code ec;
    // With no file there is nothing to move aside, so the failure was in creating it. The
    // error_code overload keeps this from throwing.
    if (!fs::exists(file, ec)) {
      result.error = "cannot create " + file.string() + ": " + error;
      return result;
    }
    const MovedAside moved = moveSaveAside(file, "unreadable");
    // An empty folder means the move failed; stopping here keeps the unreadable file from being
    // opened again as a new save.
    if (moved.folder.empty()) {
      result.error = file.string() + " cannot be read (" + error +
                     ") and could not be moved aside" +
                     (moved.error.empty() ? "" : ": " + moved.error);
      return result;
    }
    result.movedAside = moved.folder;
    db = openChecked(file.string(), flags, true, error);
    if (!db) {
      result.error = "cannot create " + file.string() + ": " + error;
      return result;
    }
  }
  result.db.reset(new Database(db));
  return result;
}

Database::Opened Database::openReadOnly(const fs::path& file) {
  Opened result;
  const ReadOnlyOpen opened = openReadOnlyFile(file);
  if (opened.notRegular) {
    result.error = "cannot read " + file.string() + ": not a regular file";
    return result;
  }
  sqlite3* db = opened.db;
  if (!db) {
    result.error = "cannot read " + file.string() + ": " + opened.error;
    return result;
  }
  // Unlike open, a damaged file is only reported here and stays where it is.
  if (!healthy(db)) {
    sqlite3_close(db);
    result.error = "cannot read " + file.string() + ": integrity check failed";
    return result;
  }
  result.db.reset(new Database(db));
  return result;
}

Database::~Database() {
  // Statements must be gone by now: sqlite3_close refuses a connection that still has some.
  sqlite3_close(db_);
}

void Database::noteError() {
  lastError_ = sqlite3_errmsg(db_);
}

bool Database::exec(std::string_view sql) {
  // sqlite3_exec needs a terminating null, which a string_view does not promise; prepare passes a
  // length instead.
  const std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  noteError();
  return false;
}

SqlStatement Database::prepare(std::string_view sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr) !=
      SQLITE_OK) {
    noteError();
    sqlite3_finalize(st);
    st = nullptr;
  }
  return SqlStatement(*this, st);
}

bool Database::run(std::string_view sql, std::initializer_list<SqlValue> params,
                   const std::function<void(const SqlRow&)>& row) {
  SqlStatement st = prepare(sql);
  return st.run(params, row);
}

// Commits only if the body returns true; false or an exception rolls back. IMMEDIATE takes the
// write lock at the start, so a busy database fails before the body has run. Calls cannot be
// nested, as SQLite refuses a BEGIN inside a transaction.
bool Database::transaction(const std::function<bool()>& body) {
  if (!exec("BEGIN IMMEDIATE")) return false;
  bool ok = false;
  try {
    ok = body();
  } catch (...) {
    exec("ROLLBACK");
    throw;
  }
  if (!ok) {
    // Kept because a failing ROLLBACK would overwrite the message that explains the body's
    // failure.
    const std::string why = lastError_;
    exec("ROLLBACK");
    lastError_ = why;
    return false;
  }
  if (exec("COMMIT")) return true;
  // A COMMIT that fails can leave the transaction open, which would block the next BEGIN.
  exec("ROLLBACK");
  return false;
}

}  // namespace engine
