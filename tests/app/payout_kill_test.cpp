// The whole game, as the executable runs it, is stopped at each write of a level's ending and
// payout in turn; after each, the coins of that level must be paid exactly once over this run
// and the next starts.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "engine/store/sqlite_store.hpp"
#include "progress/progress_keys.hpp"

namespace {

namespace fs = std::filesystem;
namespace progress = game::progress;

// The child's view of its commits to the save: their count, the keys of the one under way, and
// the commit at which it stops as if killed (0: never).
struct CommitWatch {
  int stopAt = 0;
  int commits = 0;
  int logFd = -1;  // where each commit's keys are reported, one line per commit
  std::string keys;
};
CommitWatch gWatch;

int onCommit(void*) {
  ++gWatch.commits;
  if (gWatch.commits == gWatch.stopAt) ::_exit(9);
  const std::string line = gWatch.keys + "\n";
  if (gWatch.logFd >= 0 && ::write(gWatch.logFd, line.data(), line.size()) < 0) ::_exit(4);
  gWatch.keys.clear();
  return 0;
}

// Notes the key of every preference write, from the statement as it runs.
int onStatement(unsigned, void*, void* statement, void*) {
  char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  if (!sql) return 0;
  const char* values = std::strstr(sql, "INSERT INTO prefs");
  if (values && (values = std::strstr(values, "VALUES('"))) {
    values += std::strlen("VALUES('");
    const char* end = std::strchr(values, '\'');
    if (end) gWatch.keys += std::string(values, end) + " ";
  }
  sqlite3_free(sql);
  return 0;
}

int watchSave(sqlite3* db, char**, const sqlite3_api_routines*) {
  const char* name = sqlite3_db_filename(db, "main");
  if (name && std::string_view(name).ends_with("progress.db")) {
    sqlite3_commit_hook(db, onCommit, nullptr);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatement, nullptr);
  }
  return SQLITE_OK;
}

struct Child {
  int status = -1;
  std::vector<std::string> commits;  // the keys of each commit, in order
};

// Runs the game in a child process on `dir`, stopping it at commit `stopAt` (0: never).
Child runGame(const app::Options& options, int stopAt = 0) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    gWatch = {stopAt, 0, fds[1], {}};
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchSave));
    ::_exit(app::run(options));
  }
  ::close(fds[1]);
  Child child;
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  ::waitpid(pid, &child.status, 0);
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    child.commits.push_back(text.substr(at, end - at));
  }
  return child;
}

int exitCode(const Child& c) {
  return WIFEXITED(c.status) ? WEXITSTATUS(c.status) : -1;
}

class PayoutKill : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("gatecrash-payout-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A player with 1000 coins whose last level was paid long ago.
  void prepareSave() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto opened = engine::SqliteStore::open(dir / "progress.db");
    ASSERT_TRUE(opened.store) << opened.error;
    auto& s = *opened.store;
    progress::set(s, progress::TotalEarning, 1000);
    progress::set(s, progress::Earning, 150);
    progress::set(s, progress::Time, 999);
    progress::set(s, progress::GameOver, progress::kLevelComplete);
    progress::set(s, progress::OutcomePaid, 1);
    progress::set(s, progress::UnlockedLevel, 3);
  }

  app::Options playLevelOne() const {
    app::Options o;
    o.headless = true;
    o.frameDt = 0.05;
    // Level 1 ends at about 38 s; the result screen pays a frame later.
    o.seconds = 40.0;
    o.level = 1;
    o.vehicle = 1;
    o.mode = 1;
    o.autopilot = true;
    o.dataDir = dir.string();
    o.configDir = (dir / "config").string();
    return o;
  }

  app::Options openResultScreen() const {
    app::Options o;
    o.headless = true;
    o.frameDt = 0.05;
    o.seconds = 0.1;
    o.scene = "Game Over";
    o.dataDir = dir.string();
    o.configDir = (dir / "config").string();
    return o;
  }

  engine::SqliteStore::Opened readSave() const {
    return engine::SqliteStore::openReadOnly(dir / "progress.db");
  }

  fs::path dir;
};

TEST_F(PayoutKill, ALevelsCoinsArePaidOnceWhereverTheGameIsKilled) {
  prepareSave();
  const Child whole = runGame(playLevelOne());
  ASSERT_EQ(exitCode(whole), 0);
  int ending = 0, payout = 0;
  for (size_t i = 0; i < whole.commits.size(); ++i) {
    const std::string& keys = whole.commits[i];
    if (!ending && keys.find("Earning ") == 0) ending = static_cast<int>(i) + 1;
    if (ending && !payout && keys.find("TotalEarning ") != std::string::npos)
      payout = static_cast<int>(i) + 1;
  }
  ASSERT_GT(ending, 0) << "the level ended";
  ASSERT_GT(payout, ending) << "and was paid";
  EXPECT_EQ(whole.commits[ending - 1], "Earning Time GameOver OutcomePaid ")
      << "the ending is one commit";
  EXPECT_EQ(whole.commits[payout - 1], "TotalEarning OutcomePaid ") << "the payout is one commit";
  int endedTime = 0;
  {
    auto saved = readSave();
    ASSERT_TRUE(saved.store) << saved.error;
    EXPECT_EQ(progress::get(*saved.store, progress::TotalEarning), 1150);
    endedTime = progress::get(*saved.store, progress::Time);
    ASSERT_NE(endedTime, 999);
  }

  // Stopped before the ending lands, before the payout lands, and just after it.
  for (int stopAt = ending; stopAt <= payout + 1; ++stopAt) {
    SCOPED_TRACE("stopped at commit " + std::to_string(stopAt) + " of " +
                 std::to_string(whole.commits.size()));
    prepareSave();
    const Child killed = runGame(playLevelOne(), stopAt);
    ASSERT_EQ(exitCode(killed), 9) << "the game was stopped there";
    for (int start = 0; start < 2; ++start) ASSERT_EQ(exitCode(runGame(openResultScreen())), 0);
    auto saved = readSave();
    ASSERT_TRUE(saved.store) << saved.error;
    const bool ended = progress::get(*saved.store, progress::Time) == endedTime;
    EXPECT_EQ(ended, stopAt > ending) << "the ending lands whole or not at all";
    EXPECT_EQ(progress::get(*saved.store, progress::TotalEarning), ended ? 1150 : 1000);
    EXPECT_EQ(progress::get(*saved.store, progress::OutcomePaid), 1);
  }
}

// An unpaid outcome whose screen is opened again and again is paid once.
TEST_F(PayoutKill, OpeningTheResultScreenThreeTimesPaysOnce) {
  prepareSave();
  {
    auto opened = engine::SqliteStore::open(dir / "progress.db");
    ASSERT_TRUE(opened.store);
    progress::set(*opened.store, progress::OutcomePaid, 0);
  }
  for (int start = 0; start < 3; ++start) ASSERT_EQ(exitCode(runGame(openResultScreen())), 0);
  auto saved = readSave();
  ASSERT_TRUE(saved.store) << saved.error;
  EXPECT_EQ(progress::get(*saved.store, progress::TotalEarning), 1150);
}

}  // namespace
