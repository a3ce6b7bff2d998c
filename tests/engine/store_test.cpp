/*
 * Checks that the SQLite-backed preference store keeps its values through reopening, bad files,
 * failed batches, killed processes and interrupted moves. Tests work in a folder of their own.
 * They typically write through a store, close it by ending its scope or resetting it, and then
 * look at the file through a fresh one, so that the answers come from disk. Where a death has to
 * be real, a forked child does the work and ends by SIGKILL or _exit, neither of which runs
 * destructors; the parent waits for it before touching the save.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "engine/store/sqlite_store.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder and a helper that keeps what the latest open reported.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("gatecrash-store-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path file() const { return dir / "progress.db"; }
  std::unique_ptr<SqliteStore> open() {
    // A failed open is recorded but the test goes on, so the result may be null. Both last fields
    // are overwritten by each call and describe the latest open only.
    auto opened = SqliteStore::open(file());
    EXPECT_TRUE(opened.store) << opened.error;
    lastMovedAside = opened.movedAside;
    lastWarnings = opened.warnings;
    return std::move(opened.store);
  }
  fs::path dir;
  fs::path lastMovedAside;
  std::vector<std::string> lastWarnings;
};

}  // namespace

TEST_F(StoreTest, ValuesOfEachTypeSurviveReopening) {
  {
    auto s = open();
    s->setInt("TotalEarning", 1150);
    s->setFloat("RemaningTime", 2.5f);
    s->setString("GameOver", "LevelComplete");
    s->setInt("TotalEarning", 1300);
  }
  auto s = open();
  EXPECT_EQ(s->getInt("TotalEarning"), 1300);
  EXPECT_FLOAT_EQ(s->getFloat("RemaningTime"), 2.5f);
  EXPECT_EQ(s->getString("GameOver"), "LevelComplete");
  EXPECT_EQ(s->getInt("Absent", 7), 7);
  EXPECT_EQ(s->getInt("gameover"), 0) << "keys are case-sensitive";
}

TEST_F(StoreTest, KeyOfAnotherTypeReadsAsDefaultLoggedOnceAndKeepsItsValue) {
  {
    auto s = open();
    s->setString("Level", "three");
  }
  auto s = open();
  std::vector<std::string> warnings;
  s->onWarning = [&](std::string_view w) { warnings.emplace_back(w); };
  EXPECT_EQ(s->getInt("Level", 0), 0);
  EXPECT_EQ(s->getInt("Level", 0), 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"Level\""), std::string::npos);
  EXPECT_EQ(s->getString("Level"), "three") << "the stored value stays";
  s->setInt("Level", 4);
  EXPECT_EQ(s->getInt("Level"), 4);
}

// Runs fixed SQL on the file as a tamperer or an older build would.
void tamper(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Whatever keeps the game from reading or writing its table counts as unreadable: the save
// is moved aside whole, and the game starts fresh on a save it can write.
TEST_F(StoreTest, UnreadableSavesAreMovedAsideAndTheGameStartsFresh) {
  struct Case {
    const char* name;
    const char* sql;  // builds the bad save; null writes garbage bytes instead
  };
  const Case cases[] = {
      {"garbage", nullptr},
      {"prefs is a view", "CREATE VIEW prefs AS SELECT 'Level' AS key, 3 AS value"},
      {"prefs lacks its key",
       "CREATE TABLE prefs(key TEXT, value); INSERT INTO prefs VALUES('Level', 3)"},
      {"prefs lacks a column", "CREATE TABLE prefs(key TEXT PRIMARY KEY)"},
  };
  const std::string garbage =
      "this is not a save file, just some bytes that a crash or a user left here";
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.sql) {
      tamper(file(), c.sql);
    } else {
      std::ofstream(file()) << garbage;
    }
    const std::string before = contents(file());
    auto s = open();
    ASSERT_TRUE(s) << c.name;
    ASSERT_FALSE(lastMovedAside.empty()) << c.name;
    EXPECT_NE(lastMovedAside.filename().string().find("progress.db.unreadable-"),
              std::string::npos);
    // Compared as a bool so that a failure doesn't print raw file bytes.
    EXPECT_TRUE(contents(lastMovedAside / "progress.db") == before)
        << c.name << ": nothing is overwritten";
    EXPECT_FALSE(s->has("Level")) << c.name;
    s->setInt("Level", 1);
    // Closes the store before the file is opened again; that open also refreshes lastMovedAside,
    // which the last check reads.
    s.reset();
    EXPECT_EQ(open()->getInt("Level"), 1) << c.name;
    EXPECT_TRUE(lastMovedAside.empty()) << c.name << ": the fresh save is readable";
  }
}

TEST_F(StoreTest, ABatchLandsWholeOrNotAtAll) {
  // The trigger makes one chosen key fail on insert, which gives a write error on demand while
  // other keys work.
  tamper(file(),
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value);"
         "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN new.key = 'Refused' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  std::vector<std::string> written, warnings;
  {
    auto s = open();
    s->onWrite = [&](std::string_view key, const PrefValue&) { written.emplace_back(key); };
    s->onWarning = [&](std::string_view w) { warnings.emplace_back(w); };
    s->batch([&] {
      s->setInt("Earning", 150);
      s->setString("GameOver", "LevelComplete");
      EXPECT_EQ(s->getInt("Earning"), 150) << "a batch reads its own writes";
      EXPECT_TRUE(written.empty()) << "observers hear of a batch once it has landed";
    });
    EXPECT_EQ(written, (std::vector<std::string>{"Earning", "GameOver"}));
    // The first write is fine by itself but shares the fate of the refused one; the single warning
    // names both keys.
    s->batch([&] {
      s->setInt("TotalEarning", 150);
      s->setInt("Refused", 1);
    });
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"TotalEarning\", \"Refused\""), std::string::npos) << warnings[0];
    // The exception passes through batch to the caller, and the write made before it is dropped.
    EXPECT_THROW(s->batch([&] {
      s->setInt("Time", 86);
      throw std::runtime_error("boom");
    }),
                 std::runtime_error);
    EXPECT_FALSE(s->has("Time")) << "a batch that throws keeps nothing";
  }
  auto s = open();
  EXPECT_EQ(s->getInt("Earning"), 150);
  EXPECT_EQ(s->getString("GameOver"), "LevelComplete");
  EXPECT_FALSE(s->has("TotalEarning")) << "one refused write rolls its whole batch back";
  EXPECT_FALSE(s->has("Time"));
}

// Every file in a folder with its size and a hash of its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  // Keyed by relative path, so comparing two snapshots also shows files that appeared or vanished,
  // such as a log beside the save.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const std::string bytes = contents(e.path());
    files[fs::relative(e.path(), folder).string()] =
        std::to_string(bytes.size()) + " bytes, hash " +
        std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

TEST_F(StoreTest, ReadingOnlyChangesNothing) {
  // The temporary store closes at the end of this statement, so the snapshot below sees the file
  // at rest.
  open()->setInt("Level", 4);
  const auto before = snapshot(dir);
  {
    auto opened = SqliteStore::openReadOnly(file());
    ASSERT_TRUE(opened.store) << opened.error;
    std::vector<std::string> warnings;
    opened.store->onWarning = [&](std::string_view w) { warnings.emplace_back(w); };
    EXPECT_EQ(opened.store->getInt("Level"), 4);
    opened.store->setInt("Level", 5);
    EXPECT_EQ(warnings.size(), 1u) << "a write is refused out loud";
  }
  EXPECT_EQ(snapshot(dir), before);

  std::ofstream(file(), std::ios::trunc) << "not a save";
  const auto damaged = snapshot(dir);
  auto opened = SqliteStore::openReadOnly(file());
  EXPECT_FALSE(opened.store);
  EXPECT_NE(opened.error.find(file().string()), std::string::npos) << opened.error;
  EXPECT_EQ(snapshot(dir), damaged) << "an unreadable save stays where it is";
}

TEST_F(StoreTest, NumbersBeyondThirtyTwoBitsReadAsDefault) {
  open()->setInt("TotalEarning", 5);
  // A tampered save: the value no longer fits the game's integers.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  // 99999999999 is far above 2147483647, the largest signed 32-bit integer, while SQLite stores
  // integers of up to 64 bits.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 99999999999 WHERE key = 'TotalEarning'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto s = open();
  EXPECT_EQ(s->getInt("TotalEarning"), 0);
  // The warning came while the store was opened, ahead of the read: open() collects it and no
  // onWarning is set here.
  ASSERT_EQ(lastWarnings.size(), 1u);
  EXPECT_NE(lastWarnings[0].find("TotalEarning"), std::string::npos);
}

TEST_F(StoreTest, SecondGameOnTheSameDirectoryIsRefused) {
  std::string error;
  auto first = SaveDirectoryLock::acquire(dir, error);
  ASSERT_TRUE(first) << error;
  // flock is per open file description, so a second acquire in this process is refused too.
  auto second = SaveDirectoryLock::acquire(dir, error);
  EXPECT_FALSE(second);
  EXPECT_NE(error.find("already running"), std::string::npos);
  // Letting go of the first lock frees the folder, and the next acquire succeeds.
  first.reset();
  EXPECT_TRUE(SaveDirectoryLock::acquire(dir, error));
}

// Built with snprintf: GCC 12 at -O3 misreads "k" + std::to_string(n) as an overlapping copy.
std::string keyOf(int n) {
  // Sixteen bytes fit the longest int: k, eleven characters for -2147483648 and the closing zero
  // make thirteen.
  char buf[16];
  std::snprintf(buf, sizeof buf, "k%d", n);
  return buf;
}

// A child writes keys in a loop and reports each write that returned; it is killed at random
// moments. Every reported write must read back afterwards.
TEST_F(StoreTest, EveryReturnedWriteSurvivesSigkill) {
  constexpr int kKeys = 16;
  // The fixed seed repeats the pauses, though where in a write the kill falls still varies.
  std::mt19937 rng(1234);
  int next = 0;
  for (int round = 0; round < 25; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int start = next;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      auto opened = SqliteStore::open(file());
      // The child leaves by _exit so that it doesn't run on into the parent's test code or its
      // cleanup.
      if (!opened.store) ::_exit(3);
      for (int i = start;; ++i) {
        opened.store->setInt(keyOf(i % kKeys), i);
        // Sent after setInt has returned, so a number in the pipe stands for a finished write. The
        // last write may have landed without being reported.
        if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
      }
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 40));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::vector<int> confirmed;
    // The loop ends at end of file, which comes because the child is dead and the parent has
    // closed its own write end; with a writer left, read would block.
    for (int v; ::read(fds[0], &v, sizeof v) == sizeof v;) confirmed.push_back(v);
    ::close(fds[0]);

    auto s = open();
    EXPECT_TRUE(lastMovedAside.empty()) << "a killed writer never leaves an unreadable save";
    for (int i : confirmed) {
      // A lost key reads as -1, which is below the reported numbers and fails the check.
      const int stored = s->getInt(keyOf(i % kKeys), -1);
      // The key holds this write or a later one to the same key.
      EXPECT_GE(stored, i) << "round " << round;
      // Numbers that share a key differ by multiples of 16: 35 and 51 both go to k3.
      EXPECT_EQ(stored % kKeys, i % kKeys);
    }
    // Starts above the reported numbers and the one write that may have gone unreported, so that
    // larger still means later: after 40 the next round begins at 57.
    if (!confirmed.empty()) next = confirmed.back() + kKeys + 1;
  }
}

namespace {

constexpr int kSavedKeys = 10;

// A save as a killed game leaves it: its latest writes are only in the log.
void leaveLoggedSave(const fs::path& file) {
  // A child writes the keys and leaves by _exit, which skips the store's destructor. A normal
  // close of the last connection would fold the log into the database and delete it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto opened = SqliteStore::open(file);
    if (!opened.store) ::_exit(3);
    for (int i = 0; i < kSavedKeys; ++i) opened.store->setInt(keyOf(i), 100 + i);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fs::path wal = file;
  wal += "-wal";
  ASSERT_TRUE(fs::exists(wal)) << "the writes are still in the log";
}

// How many of the saved keys a copy of the save in `folder` holds, read without touching it.
int savedKeysIn(const fs::path& folder, const fs::path& scratch) {
  // Works on a copy, since even opening a SQLite database with a log can create or change files
  // beside it.
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  // The log has to come along, as the writes are still in it and the main file alone could lack
  // them.
  for (const char* name : {"progress.db", "progress.db-wal"}) {
    if (fs::exists(folder / name)) fs::copy_file(folder / name, scratch / name);
  }
  if (!fs::exists(scratch / "progress.db")) return 0;
  auto opened = SqliteStore::openReadOnly(scratch / "progress.db");
  if (!opened.store) return 0;
  int found = 0;
  for (int i = 0; i < kSavedKeys; ++i) found += opened.store->getInt(keyOf(i)) == 100 + i ? 1 : 0;
  return found;
}

std::vector<fs::path> foldersAside(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_directory() && e.path().filename().string().starts_with("progress.db."))
      out.push_back(e.path());
  }
  return out;
}

}  // namespace

// The process is stopped before each file-system step of a move in turn. At that instant the
// old save is whole in place or a whole copy is aside; the next start then finds the progress
// in place, or starts fresh with one whole copy aside.
TEST_F(StoreTest, AMoveAsideStoppedAtAnyStepLosesNothing) {
  struct Case {
    const char* name;
    std::function<MovedAside(const fs::path&, const MoveStepHook&)> move;
  };
  const Case cases[] = {
      {"progress reset",
       [](const fs::path& f, const MoveStepHook& h) { return SqliteStore::reset(f, h); }},
      {"unreadable save",
       [](const fs::path& f, const MoveStepHook& h) { return moveSaveAside(f, "unreadable", h); }},
  };
  // Kept beside dir instead of in it, because dir is wiped for each round and searched for folders
  // aside.
  const fs::path scratch = dir.string() + "-scratch";
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    leaveLoggedSave(file());
    // An uninterrupted run lists the steps and shows that the finished move is whole; their number
    // sets how many stopping points follow.
    std::vector<std::string> steps;
    const MovedAside whole = c.move(file(), [&](std::string_view s) { steps.emplace_back(s); });
    ASSERT_TRUE(whole.error.empty()) << c.name << ": " << whole.error;
    ASSERT_GE(steps.size(), 3u) << c.name;
    EXPECT_EQ(savedKeysIn(whole.folder, scratch), kSavedKeys) << c.name;

    // Runs one round more than there are steps. With three steps, 0 to 2 stop before each in turn
    // and 3 lets the move finish.
    for (size_t stopAt = 0; stopAt <= steps.size(); ++stopAt) {
      const std::string at = std::string(c.name) + ", stopped before " +
                             (stopAt < steps.size() ? "\"" + steps[stopAt] + "\"" : "nothing");
      fs::remove_all(dir);
      fs::create_directories(dir);
      leaveLoggedSave(file());
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        size_t taken = 0;
        c.move(file(), [&](std::string_view) {
          // taken counts the hooks already passed: stopAt 2 lets two steps run and exits when the
          // third is announced.
          if (taken++ == stopAt) ::_exit(9);
        });
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      // Codes 9 and 0 both count as a normal exit; a crash by signal fails here.
      ASSERT_TRUE(WIFEXITED(status)) << at;

      // Looked at before the next open, which may itself move or tidy the files.
      int bestAside = 0;
      for (const fs::path& folder : foldersAside(dir))
        bestAside = std::max(bestAside, savedKeysIn(folder, scratch));
      const int inPlace = savedKeysIn(dir, scratch);
      EXPECT_TRUE(inPlace == kSavedKeys || bestAside == kSavedKeys)
          << at << ": " << inPlace << " keys in place, " << bestAside << " aside";

      auto next = open();
      ASSERT_TRUE(next) << at;
      const bool fresh = !next->has(keyOf(0));
      // Closed before the files are copied for counting.
      next.reset();
      const auto aside = foldersAside(dir);
      if (fresh) {
        ASSERT_EQ(aside.size(), 1u) << at << ": one copy aside";
        EXPECT_FALSE(aside[0].string().ends_with(".moving")) << at << ": the copy is named";
        EXPECT_EQ(savedKeysIn(aside[0], scratch), kSavedKeys) << at;
      } else {
        EXPECT_EQ(savedKeysIn(dir, scratch), kSavedKeys) << at;
        EXPECT_TRUE(aside.empty()) << at << ": no half copy is left behind";
      }
    }
  }
  fs::remove_all(scratch);
}
