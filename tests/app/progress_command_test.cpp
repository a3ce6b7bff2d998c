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
#include "progress/progress_keys.hpp"

namespace {

namespace fs = std::filesystem;
namespace progress = game::progress;
using apptest::runGame;

// Every file under a folder with its size and a hash of its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // A missing folder gives the same empty map as an empty one, so a test that cares about the
  // difference has to check the folder itself.
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    std::string what = e.is_directory() ? "folder" : "";
    // Only regular files are opened. Reading a FIFO would block, so such an entry keeps an empty
    // description.
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      what = std::to_string(bytes.size()) + " bytes, hash " +
             std::to_string(std::hash<std::string>{}(bytes));
    }
    // Keys are relative paths, so an added, removed or renamed entry changes the map as surely as
    // changed bytes do. Timestamps are not recorded.
    files[fs::relative(e.path(), folder).string()] = what;
  }
  return files;
}

// The process id in the name keeps test processes running at once apart. SetUp removes leftovers
// but does not create the folder, so a test starts with no data directory until save() makes one.
class ProgressCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("gatecrash-progress-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the save through the store in this process, not through the executable. A failed ASSERT
  // returns from this helper only; the calling test goes on.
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

TEST_F(ProgressCommand, ShowChangesNothingWhateverTheSave) {
  auto run = command("show");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("TotalEarning (int) = 0 (default)"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dir)) << "no directory, lock or save is created";

  save(1150);
  // Opened before the snapshot, so whatever it leaves on disk belongs to the state that both
  // commands must keep.
  ASSERT_TRUE(engine::Database::open(dir / "services.db").db);
  auto before = snapshot(dir);
  run = command("show");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("TotalEarning (int) = 1150"), std::string::npos) << run.out;
  // save() writes only TotalEarning, so this key still reports its default.
  EXPECT_NE(run.out.find("OutcomePaid (int) = 1 (default)"), std::string::npos) << run.out;
  EXPECT_EQ(snapshot(dir), before);
  run = runGame({"notifications", "--data-dir", dir.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(snapshot(dir), before) << "listing the reminders changes nothing either";

  // The temporary stream closes at the end of the statement, so the ten bytes are on disk before
  // the snapshot.
  std::ofstream(dir / "progress.db", std::ios::trunc) << "not a save";
  before = snapshot(dir);
  run = command("show");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find((dir / "progress.db").string() + " cannot be read"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("it is left as it is"), std::string::npos) << run.err;
  EXPECT_EQ(snapshot(dir), before) << "an unreadable save is not moved by a command that shows";

  fs::remove(dir / "progress.db");
  // mkfifo fails on an existing path, hence the removal first.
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
  const std::string moved = "The save was moved to " + (dir / "progress.db.reset-").string();
  ASSERT_NE(run.out.find(moved), std::string::npos) << run.out;
  fs::path folder;
  for (const auto& e : fs::directory_iterator(dir)) {
    // The rest of the name is not known here, so the folder is found by its prefix.
    if (e.path().filename().string().starts_with("progress.db.reset-")) folder = e.path();
  }
  ASSERT_FALSE(folder.empty());
  // The database keeps its own name inside the folder, so it opens as an ordinary save.
  auto aside = engine::SqliteStore::openReadOnly(folder / "progress.db");
  ASSERT_TRUE(aside.store) << aside.error;
  EXPECT_EQ(progress::get(*aside.store, progress::TotalEarning), 1150);
  EXPECT_FALSE(fs::exists(folder / "progress.db-wal"))
      << "the log was folded into the database file";

  run = command("show");
  EXPECT_NE(run.out.find("TotalEarning (int) = 0 (default)"), std::string::npos) << run.out;
  // The show before this created no save, and the folder set aside does not count as one.
  run = command("reset");
  EXPECT_NE(run.out.find("nothing to reset"), std::string::npos) << run.out;
}

}  // namespace
