#pragma once
// Moving a database aside without ever splitting it from its log. The files are gathered in a
// staging folder next to the save: the log is copied in first, then the database file moves
// in with one rename, the one step that switches from "the save is in place" to "a complete
// copy is aside". A kill before that leaves the old save in place; a kill after it leaves a
// complete copy, which the next start finds and names.
//
//   progress.db.reset-20261224-101500/progress.db       the moved save
//   progress.db.reset-20261224-101500/progress.db-wal   its log, when it had one

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

struct MovedAside {
  std::filesystem::path folder;  // where the save went; empty when nothing was moved
  std::string error;             // why the move failed; the save is then still in place
};

// Called before each step that changes the file system, with the step's name; tests use it to
// stop the process there.
using MoveStepHook = std::function<void(std::string_view step)>;

// Moves `file` and its log into the folder "<file>.<label>-<date>". Nothing there is opened:
// the caller has closed every connection to it and holds the save directory.
MovedAside moveSaveAside(const std::filesystem::path& file, const std::string& label,
                         const MoveStepHook& beforeStep = {});

// Opens `file` for reading through an SQLite URI that creates nothing beside it: with no log
// there, nothing else has it open and it is read as it stands; with one, the log's index is
// needed to see the logged writes, and the reader uses it. Only a regular file is opened
// (opening a FIFO for reading would wait for a writer; a folder or a device is no database).
struct ReadOnlyOpen {
  sqlite3* db = nullptr;  // the caller's to close; null on failure
  bool notRegular = false;
  std::string error;  // SQLite's reason when the open failed
};
ReadOnlyOpen openReadOnlyFile(const std::filesystem::path& file);

// Finishes a move that was stopped after its switch, or drops the copies of one stopped
// before it. Run before the save is opened.
void settleInterruptedMoves(const std::filesystem::path& file);

}  // namespace engine
