// The whole game, as the executable runs it, is stopped at each write of a level's ending and
// its settlement in turn; after each, the coins, the score and the unlock of that level must
// count exactly once over this run and the next starts, and the garage must show them.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "engine/store/database.hpp"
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

  // A player with 1000 coins and a score of 300 whose last level was paid long ago, and who
  // never opened the level selection: "UnlockedLevel" is absent, the first level open.
  void prepareSave() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto opened = engine::SqliteStore::open(dir / "progress.db");
    ASSERT_TRUE(opened.store) << opened.error;
    auto& s = *opened.store;
    progress::set(s, progress::TotalEarning, 1000);
    progress::set(s, progress::Score, 300);
    progress::set(s, progress::Earning, 150);
    progress::set(s, progress::Time, 999);
    progress::set(s, progress::GameOver, progress::kLevelComplete);
    progress::set(s, progress::OutcomePaid, 1);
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

  // A start as a player makes it: the title card, the main menu, and Play into the garage,
  // whose balance is "TotalEarning" from then on.
  app::Options openGarage() const {
    const fs::path script = dir / "garage.txt";
    std::ofstream(script) << "wait 4\npress Canvas/MainMenu/Play\nwait 0.5\n";
    app::Options o;
    o.headless = true;
    o.frameDt = 0.05;
    o.seconds = 5.0;
    o.scriptPath = script.string();
    o.tracePath = (dir / "trace.jsonl").string();
    o.dataDir = dir.string();
    o.configDir = (dir / "config").string();
    return o;
  }

  // The trace events of the last run, in order.
  std::vector<nlohmann::json> trace() const {
    std::vector<nlohmann::json> events;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
  }

  // The leaderboard entries the game services stand-in keeps, highest first.
  std::vector<int64_t> leaderboard() const {
    std::vector<int64_t> scores;
    auto opened = engine::Database::openReadOnly(dir / "services.db");
    if (!opened.db) return scores;
    opened.db->run("SELECT score FROM leaderboard_entries ORDER BY score DESC", {},
                   [&](const engine::SqlRow& r) { scores.push_back(r.integer(0)); });
    return scores;
  }

  engine::SqliteStore::Opened readSave() const {
    return engine::SqliteStore::openReadOnly(dir / "progress.db");
  }

  fs::path dir;
};

TEST_F(PayoutKill, ALevelCountsOnceWhereverTheGameIsKilled) {
  prepareSave();
  const Child whole = runGame(playLevelOne());
  ASSERT_EQ(exitCode(whole), 0);
  int ending = 0, settled = 0;
  for (size_t i = 0; i < whole.commits.size(); ++i) {
    const std::string& keys = whole.commits[i];
    if (!ending && keys.find("Earning ") == 0) ending = static_cast<int>(i) + 1;
    if (ending && !settled && keys.find("TotalEarning ") != std::string::npos)
      settled = static_cast<int>(i) + 1;
  }
  ASSERT_GT(ending, 0) << "the level ended";
  ASSERT_GT(settled, ending) << "and was settled";
  EXPECT_EQ(whole.commits[ending - 1], "Earning Time GameOver EndedRun EndedLevel OutcomePaid ")
      << "the ending is one commit";
  EXPECT_EQ(whole.commits[settled - 1], "TotalEarning Score UnlockedLevel OutcomePaid ")
      << "the coins, the score, the unlock and the mark are one commit";
  int endedTime = 0;
  {
    auto saved = readSave();
    ASSERT_TRUE(saved.store) << saved.error;
    EXPECT_EQ(progress::get(*saved.store, progress::TotalEarning), 1150);
    endedTime = progress::get(*saved.store, progress::Time);
    ASSERT_NE(endedTime, 999);
  }

  // Stopped before the ending lands, before the settlement lands, and just after it; then
  // started twice into the garage.
  for (int stopAt = ending; stopAt <= settled + 1; ++stopAt) {
    SCOPED_TRACE("stopped at commit " + std::to_string(stopAt) + " of " +
                 std::to_string(whole.commits.size()));
    prepareSave();
    const Child killed = runGame(playLevelOne(), stopAt);
    ASSERT_EQ(exitCode(killed), 9) << "the game was stopped there";
    for (int start = 0; start < 2; ++start) {
      ASSERT_EQ(exitCode(runGame(openGarage())), 0);
      // A settlement at this start lands before the garage opens.
      size_t payout = SIZE_MAX, garage = SIZE_MAX;
      const auto events = trace();
      for (size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        if (e["kind"] == "pref.set" && e["key"] == "TotalEarning") payout = std::min(payout, i);
        if (e["kind"] == "ui.press" && e["path"] == "Canvas/MainMenu/Play") garage = i;
      }
      ASSERT_NE(garage, SIZE_MAX) << "the garage opened";
      if (payout != SIZE_MAX) {
        EXPECT_LT(payout, garage);
      }
    }
    auto saved = readSave();
    ASSERT_TRUE(saved.store) << saved.error;
    const auto& s = *saved.store;
    const bool ended = progress::get(s, progress::Time) == endedTime;
    EXPECT_EQ(ended, stopAt > ending) << "the ending lands whole or not at all";
    EXPECT_EQ(progress::get(s, progress::TotalEarning), ended ? 1150 : 1000);
    EXPECT_EQ(progress::get(s, progress::Score), ended ? 450 : 300);
    EXPECT_EQ(progress::get(s, progress::UnlockedLevel), ended ? 2 : 0);
    EXPECT_EQ(progress::get(s, progress::OutcomePaid), 1);
    // Submitted again after a stop before its commit, the same total; never one counted twice.
    const auto board = leaderboard();
    EXPECT_EQ(board.empty() ? 0 : board.front(), ended ? 450 : 0);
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
