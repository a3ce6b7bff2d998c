// A record beaten, with the game stopped at each write of the new record and its replay in
// turn: after a restart exactly one record is listed, the old one or the new one, and the
// replays folder holds its replay and nothing else, byte for byte a replay that reaches its
// time when played again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "../platform/temp_dir.hpp"
#include "child_game.hpp"
#include "engine/text_file.hpp"
#include "gameplay/record_book.hpp"
#include "kill_points.hpp"

namespace {

namespace fs = std::filesystem;
using apptest::KillRun;
using apptest::runUntilKilled;

class RecordKill : public ::testing::Test {
 protected:
  // Level 1 by the autopilot in frames of `frameDt`, to its result screen.
  app::Options playLevelOne(double frameDt) const {
    app::Options o;
    o.headless = true;
    o.frameDt = frameDt;
    o.seconds = 40.0;
    o.level = 1;
    o.vehicle = 1;
    o.mode = 1;
    o.autopilot = true;
    o.dataDir = save().string();
    o.configDir = (dir / "config").string();
    return o;
  }

  app::Options openMainMenu() const {
    app::Options o = playLevelOne(0.05);
    o.autopilot = false;
    o.level = o.vehicle = o.mode = std::nullopt;
    o.scene = "Main Menu";
    o.seconds = 0.2;
    return o;
  }

  fs::path save() const { return dir / "save"; }

  struct Kept {
    size_t rows = 0;
    std::string problem;
    uint32_t steps = 0;
    uint64_t replay = 0;          // the hash of the listed record's replay file
    std::set<std::string> files;  // every file in the replays folder
  };
  Kept kept() const {
    Kept k;
    std::string error;
    auto book = game::RecordBook::openReadOnly(save(), {}, error);
    EXPECT_TRUE(book) << error;
    if (!book) return k;
    const auto listed = book->all(game::courseDataHash);
    k.rows = listed.size();
    if (!listed.empty()) {
      k.problem = listed[0].problem;
      k.steps = listed[0].run.steps;
      k.replay =
          game::contentHash(engine::readTextFile(listed[0].replay, game::kMaxReplayFileBytes).text);
    }
    for (const auto& e : fs::directory_iterator(save() / "replays"))
      k.files.insert(e.path().filename().string());
    return k;
  }

  platform::testing::TempDir temp;
  const fs::path dir = temp.path();
};

TEST_F(RecordKill, ARecordAndItsReplayLandTogetherWhereverTheGameIsKilled) {
  // The record to beat: the same autopilot in longer frames, a few hundredths slower.
  ASSERT_EQ(runUntilKilled(playLevelOne(0.05), save()).exitCode, 0);
  const Kept old = kept();
  ASSERT_EQ(old.rows, 1u);
  ASSERT_EQ(old.problem, "");
  const fs::path before = dir / "before";
  fs::copy(save(), before, fs::copy_options::recursive);
  auto restore = [&] {
    fs::remove_all(save());
    fs::copy(before, save(), fs::copy_options::recursive);
    fs::remove(save() / "save.lock");
  };

  const KillRun whole = runUntilKilled(playLevelOne(1.0 / 60.0), save());
  ASSERT_EQ(whole.exitCode, 0);
  const Kept now = kept();
  ASSERT_EQ(now.problem, "");
  ASSERT_LT(now.steps, old.steps) << "the new run beat the old record";
  EXPECT_EQ(now.files.size(), 1u) << "the old record's replay went with it";
  // Both replays reach their times when played again; every state below holds one of them.
  const apptest::GameRun verified =
      apptest::runGame({"records", "--verify", "--data-dir", save().string()});
  EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
  EXPECT_NE(verified.out.find("  holds"), std::string::npos) << verified.out;
  restore();
  EXPECT_EQ(apptest::runGame({"records", "--verify", "--data-dir", save().string()}).exitCode, 0);

  // From the new replay's first write to the removal of the old one.
  const int first = apptest::findPoint(whole, {"replays/"});
  const int commit = apptest::findPoint(whole, {"commit records.db"}, first);
  const int last = apptest::findPoint(whole, {"remove replays/"}, commit);
  ASSERT_TRUE(first && commit && last) << "the record was written as a file, a row, a removal";
  for (int stopAt = first; stopAt <= last + 1; ++stopAt) {
    SCOPED_TRACE("stopped before point " + std::to_string(stopAt) + ", " +
                 whole.points[stopAt - 1]);
    restore();
    ASSERT_EQ(runUntilKilled(playLevelOne(1.0 / 60.0), save(), stopAt).exitCode, apptest::kKilled);
    ASSERT_EQ(runUntilKilled(openMainMenu(), save()).exitCode, 0) << "and started again";
    const Kept k = kept();
    ASSERT_EQ(k.rows, 1u);
    EXPECT_EQ(k.problem, "") << "the record listed has its replay";
    // Until the commit has gone through its flushes the old record may stand or the new one.
    const bool landed = k.steps == now.steps;
    if (stopAt <= commit) {
      EXPECT_FALSE(landed) << "not before its commit";
    }
    if (stopAt > last) {
      EXPECT_TRUE(landed) << "and for good once the old replay is gone";
    }
    EXPECT_EQ(k.steps, landed ? now.steps : old.steps);
    EXPECT_EQ(k.replay, landed ? now.replay : old.replay) << "its own replay, byte for byte";
    EXPECT_EQ(k.files, landed ? now.files : old.files) << "no stray or half-written file";
  }
}

}  // namespace
