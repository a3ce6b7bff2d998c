// `gatecrash records --verify` and `gatecrash replay FILE` as a player runs them: a record
// holds when its replay, played again, reaches its time; a forged one is named as not holding
// and never keeps a real run out; a replay touches nothing of the save it comes from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../platform/temp_dir.hpp"
#include "child_game.hpp"
#include "engine/compress.hpp"
#include "engine/store/database.hpp"
#include "engine/store/sqlite_store.hpp"
#include "gameplay/record_book.hpp"

namespace {

namespace fs = std::filesystem;
using apptest::runGame;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class RecordsCommand : public ::testing::Test {
 protected:
  apptest::GameRun play(int level) {
    return runGame({"--headless", "--frame-dt", "0.05", "--seconds", "50", "--autopilot", "--level",
                    std::to_string(level), "--vehicle", "1", "--mode", "1", "--data-dir",
                    save().string(), "--config-dir", (dir / "config").string()});
  }
  apptest::GameRun records(bool verify) {
    std::vector<std::string> args = {"records", "--data-dir", save().string()};
    if (verify) args.insert(args.begin() + 1, "--verify");
    return runGame(args);
  }
  fs::path save() const { return dir / "save"; }

  // What anyone can write: a 1.00 s record of level 2 with a checksum worked out as the game
  // works it out, and a replay file of a run that never happened, named as the game names it.
  void forgeLevelTwo() {
    game::Replay fake;
    fake.origin = {std::string(game::kGameVersion), game::courseDataHash(2), 2, 1};
    fake.steps = 60;
    fake.splits = {20, 40, 50};
    fake.inputs.assign(600, {0.0f, 1.0f, 0.0f, false});
    const std::string bytes = game::encodeReplay(fake);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(game::contentHash(bytes)));
    std::ofstream(save() / "replays" / ("level02-vehicle1-" + std::string(hash) + ".replay"),
                  std::ios::binary)
        << bytes;
    char dataHash[17], step[17];
    std::snprintf(dataHash, sizeof dataHash, "%016llx",
                  static_cast<unsigned long long>(fake.origin.dataHash));
    std::snprintf(step, sizeof step, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<uint64_t>(fake.fixedStep)));
    const std::string when = "2026-01-01 00:00:00";
    const std::string line = "2|1|60|" + std::string(step) + "|20,40,50|" + when + "|" +
                             std::string(game::kGameVersion) + "|" + dataHash;
    auto db = engine::Database::open(save() / "records.db").db;
    ASSERT_TRUE(db);
    ASSERT_TRUE(
        db->run("INSERT INTO best_runs(level, vehicle, steps, fixed_step, splits, "
                "recorded_at, version, data_hash, checksum, replay) VALUES(2, 1, 60, ?1, "
                "'20,40,50', ?2, ?3, ?4, ?5, ?6)",
                {fake.fixedStep, when, std::string(game::kGameVersion), std::string(dataHash),
                 int64_t{engine::crc32Of(line)}, std::string(hash)}))
        << db->lastError();
  }

  platform::testing::TempDir temp;
  const fs::path dir = temp.path();
};

TEST_F(RecordsCommand, VerifyNamesAForgedRecordAndARealRunReplacesIt) {
  ASSERT_EQ(play(1).exitCode, 0);
  forgeLevelTwo();
  auto listed = records(false);
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("level  2  vehicle 1      1.00 s"), std::string::npos) << listed.out;

  auto verified = records(true);
  EXPECT_EQ(verified.exitCode, 1) << "not every record holds";
  EXPECT_NE(verified.out.find("level  1  vehicle 1"), std::string::npos) << verified.out;
  const size_t two = verified.out.find("level  2  vehicle 1");
  ASSERT_NE(two, std::string::npos) << verified.out;
  EXPECT_NE(verified.out.substr(0, two).find("  holds\n"), std::string::npos) << verified.out;
  EXPECT_NE(verified.out.find("does not hold: its replay does not reach the finish (recorded "
                              "1.00 s)",
                              two),
            std::string::npos)
      << verified.out;

  // A real run of level 2, thirty times slower than the forged time, takes its place.
  ASSERT_EQ(play(2).exitCode, 0);
  listed = records(false);
  EXPECT_EQ(listed.out.find("level  2  vehicle 1      1.00 s"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("level  2  vehicle 1     31."), std::string::npos) << listed.out;
  verified = records(true);
  EXPECT_EQ(verified.exitCode, 0) << verified.out;
  int64_t setAside = 0;
  auto db = engine::Database::open(save() / "records.db").db;
  db->run("SELECT count(*) FROM set_aside_runs WHERE steps = 60", {},
          [&](const engine::SqlRow& r) { setAside = r.integer(0); });
  EXPECT_EQ(setAside, 1) << "the forged row is set aside, not lost";
}

// A replay runs on a save of its own: even with a game holding the save directory, it plays to
// the last bit and leaves every file there as it was.
TEST_F(RecordsCommand, AReplayPlaysARecordAgainAndTouchesNothingOfTheSave) {
  ASSERT_EQ(play(1).exitCode, 0);
  fs::path replay;
  for (const auto& e : fs::directory_iterator(save() / "replays")) replay = e.path();
  ASSERT_FALSE(replay.empty());
  std::string error;
  const auto running = engine::SaveDirectoryLock::acquire(save(), error);
  ASSERT_TRUE(running) << error;
  const auto before = apptest::snapshot(save());
  const auto run =
      runGame({"replay", replay.string(), "--headless", "--data-dir", save().string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("the same run to the last bit"), std::string::npos) << run.out;
  EXPECT_EQ(apptest::snapshot(save()), before);
}

// Anyone's replay file races on the course it was recorded on, recorded as the player's own run;
// one from another version of the game, or played against another version of its course, is
// refused in one line that says which, and nothing starts.
TEST_F(RecordsCommand, AReplayFileRacesOnItsOwnCourseAndIsRefusedFromAnotherVersion) {
  ASSERT_EQ(play(2).exitCode, 0);
  fs::path replay;
  for (const auto& e : fs::directory_iterator(save() / "replays"))
    if (e.path().filename().string().starts_with("level02")) replay = e.path();
  ASSERT_FALSE(replay.empty());
  const fs::path friendSave = dir / "friend";
  const std::vector<std::string> race = {"replay",
                                         replay.string(),
                                         "--race",
                                         "--headless",
                                         "--frame-dt",
                                         "0.05",
                                         "--seconds",
                                         "50",
                                         "--autopilot",
                                         "--data-dir",
                                         friendSave.string(),
                                         "--config-dir",
                                         (dir / "config").string()};

  // Another version of the game.
  auto older = game::decodeReplay(readAll(replay));
  ASSERT_TRUE(older.value);
  older.value->origin.version = "0.4.0";
  const fs::path olderFile = dir / "older.replay";
  std::ofstream(olderFile, std::ios::binary) << game::encodeReplay(*older.value);
  std::vector<std::string> args = race;
  args[1] = olderFile.string();
  auto refused = runGame(args);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "gatecrash: the replay " + olderFile.string() +
                             " was recorded by Gatecrash 0.4.0, and this is " +
                             std::string(game::kGameVersion) + "; its ghost cannot race here\n");

  // Another version of its course.
  const fs::path content = dir / "content";
  fs::copy(GATECRASH_CONTENT_DIR, content, fs::copy_options::recursive);
  std::string course = readAll(content / "levels" / "level02.json");
  course.replace(course.find("\"timeLimit\": 40"), 16, "\"timeLimit\": 41");
  std::ofstream(content / "levels" / "level02.json", std::ios::binary) << course;
  refused = runGame(race, content);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("was recorded on another version of the course of level 2 (or of the "
                             "vehicles); its ghost cannot race here"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(friendSave / "records.db")) << "nothing started";

  const auto raced = runGame(race);
  EXPECT_EQ(raced.exitCode, 0) << raced.err;
  EXPECT_NE(raced.out.find("Playing the run of " + replay.string() + " again for its ghost"),
            std::string::npos);
  const auto listed = runGame({"records", "--data-dir", friendSave.string()});
  EXPECT_NE(listed.out.find("level  2  vehicle 1"), std::string::npos)
      << "the race is the player's own run: " << listed.out;
}

}  // namespace
