#include "engine/store/sqlite_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("gatecrash-store-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path file() const { return dir / "progress.db"; }
  std::unique_ptr<SqliteStore> open() {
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

TEST_F(StoreTest, UnreadableFileIsMovedAsideAndTheGameStartsFresh) {
  const std::string garbage = "this is not a save file, just some bytes that a crash or a user left here";
  std::ofstream(file()) << garbage;
  auto s = open();
  ASSERT_FALSE(lastMovedAside.empty());
  EXPECT_TRUE(fs::exists(lastMovedAside));
  std::ifstream moved(lastMovedAside);
  std::string kept((std::istreambuf_iterator<char>(moved)), {});
  EXPECT_EQ(kept, garbage) << "nothing is overwritten";
  EXPECT_NE(lastMovedAside.filename().string().find("progress.db.unreadable-"), std::string::npos);
  s->setInt("Level", 1);
  EXPECT_EQ(s->getInt("Level"), 1);
}

TEST_F(StoreTest, NumbersBeyondThirtyTwoBitsReadAsDefault) {
  open()->setInt("TotalEarning", 5);
  // A tampered save: the value no longer fits the game's integers.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 99999999999 WHERE key = 'TotalEarning'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto s = open();
  EXPECT_EQ(s->getInt("TotalEarning"), 0);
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
  first.reset();
  EXPECT_TRUE(SaveDirectoryLock::acquire(dir, error));
}

// Built with snprintf: GCC 12 at -O3 misreads "k" + std::to_string(n) as an overlapping copy.
std::string keyOf(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "k%d", n);
  return buf;
}

// A child writes keys in a loop and reports each write that returned; it is killed at random
// moments. Every reported write must read back afterwards.
TEST_F(StoreTest, EveryReturnedWriteSurvivesSigkill) {
  constexpr int kKeys = 16;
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
      if (!opened.store) ::_exit(3);
      for (int i = start;; ++i) {
        opened.store->setInt(keyOf(i % kKeys), i);
        if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
      }
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 40));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::vector<int> confirmed;
    for (int v; ::read(fds[0], &v, sizeof v) == sizeof v;) confirmed.push_back(v);
    ::close(fds[0]);

    auto s = open();
    EXPECT_TRUE(lastMovedAside.empty()) << "a killed writer never leaves an unreadable save";
    for (int i : confirmed) {
      const int stored = s->getInt(keyOf(i % kKeys), -1);
      // The key holds this write or a later one to the same key.
      EXPECT_GE(stored, i) << "round " << round;
      EXPECT_EQ(stored % kKeys, i % kKeys);
    }
    if (!confirmed.empty()) next = confirmed.back() + kKeys + 1;
  }
}
