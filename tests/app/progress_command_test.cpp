// `gatecrash progress show` and `progress reset` on the save as the executable runs them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "child_game.hpp"
#include "engine/store/database.hpp"
#include "engine/store/sqlite_store.hpp"
#include "gameplay/record_book.hpp"
#include "progress/progress_keys.hpp"

namespace {

namespace fs = std::filesystem;
namespace progress = game::progress;
using apptest::runGame;
using apptest::snapshot;

// Gives each test a save directory named after the process id, cleared before and after. SetUp
// does not create it, because the first check of show needs it to be absent; save() creates it
// when a test wants one.
class ProgressCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("gatecrash-progress-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The store closes when this returns, so the child process started next finds the save with no
  // handle held on it here.
  void save(int coins) {
    fs::create_directories(dir);
    auto opened = engine::SqliteStore::open(dir / "progress.db");
    ASSERT_TRUE(opened.store) << opened.error;
    progress::set(*opened.store, progress::TotalEarning, coins);
  }
  apptest::GameRun command(const char* what) {
    return runGame({"progress", what, "--data-dir", dir.string()});
  }

  fs::path dir;
};

// Takes the save through four states in turn: absent, valid, overwritten with other text, and
// replaced by a FIFO. Each step builds on the directory the last one left, so their order matters.
TEST_F(ProgressCommand, ShowChangesNothingWhateverTheSave) {
  auto run = command("show");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("TotalEarning (int) = 0 (default)"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dir)) << "no directory, lock or save is created";

  save(1150);
  // A second database is in place before the snapshot, so show and notifications are both held to
  // leaving it as it was.
  ASSERT_TRUE(engine::Database::open(dir / "services.db").db);
  auto before = snapshot(dir);
  run = command("show");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("TotalEarning (int) = 1150"), std::string::npos) << run.out;
  // save() wrote TotalEarning alone, so this key is listed with its default, which is 1 and not 0.
  EXPECT_NE(run.out.find("OutcomePaid (int) = 1 (default)"), std::string::npos) << run.out;
  EXPECT_EQ(snapshot(dir), before);
  run = runGame({"notifications", "--data-dir", dir.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(snapshot(dir), before) << "listing the reminders changes nothing either";

  std::ofstream(dir / "progress.db", std::ios::trunc) << "not a save";
  // Taken again because the test itself has just changed the file; the earlier snapshot would no
  // longer match.
  before = snapshot(dir);
  run = command("show");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find((dir / "progress.db").string() + " cannot be read"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("it is left as it is"), std::string::npos) << run.err;
  EXPECT_EQ(snapshot(dir), before) << "an unreadable save is not moved by a command that shows";

  fs::remove(dir / "progress.db");
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so the
  // command has to look at the file type first. The old file is removed beforehand because mkfifo
  // fails on an existing path.
  ASSERT_EQ(::mkfifo((dir / "progress.db").c_str(), 0644), 0);
  run = command("show");
  EXPECT_EQ(run.exitCode, 1) << "a FIFO in the save's place neither hangs nor is moved";
  EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_fifo(dir / "progress.db"));
}

TEST_F(ProgressCommand, ResetMovesTheWholeSaveAsideAndTheNextGameStartsFresh) {
  save(1150);
  auto run = command("reset");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The expected text stops at "reset-" because the rest of the folder name is not known here; the
  // loop below finds the folder by the same prefix.
  const std::string moved = "The save was moved to " + (dir / "progress.db.reset-").string();
  ASSERT_NE(run.out.find(moved), std::string::npos) << run.out;
  fs::path folder;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().starts_with("progress.db.reset-")) folder = e.path();
  }
  ASSERT_FALSE(folder.empty());
  // Opened read-only, so that looking at the moved save does not write to it.
  auto aside = engine::SqliteStore::openReadOnly(folder / "progress.db");
  ASSERT_TRUE(aside.store) << aside.error;
  EXPECT_EQ(progress::get(*aside.store, progress::TotalEarning), 1150);
  // In SQLite's WAL mode committed rows can sit in the -wal file alone, so a database file is
  // complete by itself only once that log has been folded in.
  EXPECT_FALSE(fs::exists(folder / "progress.db-wal"))
      << "the log was folded into the database file";

  // With the save moved away, show falls back to the defaults, and a second reset finds no save to
  // move.
  run = command("show");
  EXPECT_NE(run.out.find("TotalEarning (int) = 0 (default)"), std::string::npos) << run.out;
  run = command("reset");
  EXPECT_NE(run.out.find("nothing to reset"), std::string::npos) << run.out;
}

// The best runs are the player's times, not progress: a reset says where they stay.
TEST_F(ProgressCommand, ResetSaysTheRecordsAndGhostsAreKept) {
  save(1150);
  std::string error;
  // Creates records.db beside the save. The returned book is not kept, so it is closed again
  // before the snapshot.
  ASSERT_TRUE(game::RecordBook::open(dir, {}, error)) << error;
  const auto before = snapshot(dir);
  const auto run = command("reset");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Records and ghosts are kept in " + (dir / "records.db").string()),
            std::string::npos)
      << run.out;
  // The presence check comes first because operator[] on the next line would quietly add an empty
  // entry for a missing file.
  EXPECT_EQ(snapshot(dir).count("records.db"), 1u);
  EXPECT_EQ(snapshot(dir)["records.db"], before.at("records.db"));
}

}  // namespace
