#pragma once
// The preference store on SQLite: one table in progress.db, every write (or batch of writes)
// its own durable transaction (WAL with synchronous=FULL), so a crash loses nothing whose
// write returned.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/preference_store.hpp"
#include "engine/store/save_files.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore : public PreferenceStore {
 public:
  struct Opened {
    std::unique_ptr<SqliteStore> store;  // null when the file could not be opened at all
    std::string error;                   // why, when store is null
    std::filesystem::path movedAside;    // the folder an unreadable save was moved to, if one was
    std::vector<std::string> warnings;   // values that were skipped while loading
  };

  // Opens (or creates) the save at `file`. A file that is not a save the game can read and
  // write is moved aside under a dated name and a fresh save is started; nothing is deleted
  // or overwritten.
  static Opened open(const std::filesystem::path& file);
  // Reads an existing save and changes nothing: no file is created, repaired or moved. Its
  // writes are refused with a warning.
  static Opened openReadOnly(const std::filesystem::path& file);
  // Moves the save aside whole (its log folded into the database file first) so the next open
  // starts fresh. The caller holds the save directory and has no store open on it.
  static MovedAside reset(const std::filesystem::path& file, const MoveStepHook& beforeStep = {});

  ~SqliteStore() override;

 protected:
  void persist(const std::vector<PrefWrite>& writes) override;

 private:
  bool upsert(const PrefWrite& w);
  SqliteStore(sqlite3* db, sqlite3_stmt* upsert) : db_(db), upsert_(upsert) {}
  sqlite3* db_;
  sqlite3_stmt* upsert_;
};

// Holds a save directory for one running game; a second game on the same directory is refused.
class SaveDirectoryLock {
 public:
  // Creates the directory if needed and takes its lock; on failure returns null and sets
  // `error` to a message for the player, and `inUse` when another process holds the lock.
  static std::unique_ptr<SaveDirectoryLock> acquire(const std::filesystem::path& dir,
                                                    std::string& error, bool* inUse = nullptr);
  ~SaveDirectoryLock();
  SaveDirectoryLock(const SaveDirectoryLock&) = delete;
  SaveDirectoryLock& operator=(const SaveDirectoryLock&) = delete;

 private:
  explicit SaveDirectoryLock(int fd) : fd_(fd) {}
  int fd_;
};

// $XDG_DATA_HOME/<folder>, else ~/.local/share/<folder>, else <folder>-save in the working
// directory. The app names the folder.
std::filesystem::path defaultSaveDirectory(std::string_view folder);

}  // namespace engine
