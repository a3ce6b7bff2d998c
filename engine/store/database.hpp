#pragma once
// A small SQLite database handle for stores other than the preference store (scores, the
// notification schedule, the rating bookkeeping). Values always travel as bound parameters;
// SQL text is fixed by the caller and never built from data.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Bytes stored as a BLOB rather than as text.
struct SqlBlob {
  std::string bytes;
};

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string, SqlBlob>;

// One result row; columns count from 0.
class SqlRow {
 public:
  explicit SqlRow(sqlite3_stmt* st) : st_(st) {}
  int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  std::string blob(int column) const;
  bool isNull(int column) const;

 private:
  sqlite3_stmt* st_;
};

class Database;

// A prepared statement, reusable: bind, run, bind again.
class SqlStatement {
 public:
  SqlStatement(SqlStatement&& other) noexcept;
  SqlStatement& operator=(SqlStatement&&) = delete;
  SqlStatement(const SqlStatement&) = delete;
  ~SqlStatement();

  explicit operator bool() const { return st_ != nullptr; }
  // Binds `params` to ?1, ?2, ... and steps through every row; false (with the database's
  // lastError set) when the statement fails.
  bool run(std::initializer_list<SqlValue> params = {},
           const std::function<void(const SqlRow&)>& row = {});
  bool run(const std::vector<SqlValue>& params, const std::function<void(const SqlRow&)>& row = {});

 private:
  friend class Database;
  SqlStatement(Database& db, sqlite3_stmt* st) : db_(&db), st_(st) {}
  Database* db_;
  sqlite3_stmt* st_;
};

class Database {
 public:
  struct Opened {
    std::unique_ptr<Database> db;      // null when the file could not be opened at all
    std::string error;                 // why, when db is null
    std::filesystem::path movedAside;  // the folder an unreadable file was moved to, if one was
  };

  // Opens (or creates) the database at `file` with durable commits (WAL, synchronous=FULL).
  // A file that is not a readable database is moved aside under a dated name and a fresh one
  // is started, so nothing is deleted or overwritten.
  static Opened open(const std::filesystem::path& file);
  // Opens an existing file for reading only; never creates, repairs or moves anything.
  static Opened openReadOnly(const std::filesystem::path& file);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs fixed SQL without parameters (schema statements); false on failure.
  bool exec(std::string_view sql);
  // Prepares `sql`; the statement reads false when it does not compile (see lastError).
  SqlStatement prepare(std::string_view sql);
  // Prepares and runs once.
  bool run(std::string_view sql, std::initializer_list<SqlValue> params = {},
           const std::function<void(const SqlRow&)>& row = {});
  // Runs `body` in one transaction: committed when it returns true, rolled back when it
  // returns false or throws (the exception goes on).
  bool transaction(const std::function<bool()>& body);

  const std::string& lastError() const { return lastError_; }

 private:
  friend class SqlStatement;
  explicit Database(sqlite3* db) : db_(db) {}
  void noteError();
  sqlite3* db_;
  std::string lastError_;
};

}  // namespace engine
