/*
 * Exercises what a time trial leaves behind: ghost and replay encodings, medal limits, the record
 * book on disk, deterministic playback, and the ghost, gaps and medals shown in the running game.
 * Small builders make a run, ghost and replay that agree with one another, because the record book
 * checks them against each other. The record book tests work in a scratch directory, close one
 * book and open the next on the same files, so what they read back has come from disk. The last
 * tests store a known record first, then let a headless game open that directory and read its
 * scene objects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "engine/store/database.hpp"
#include "gameplay/record_book.hpp"
#include "gameplay/replay_driver.hpp"
#include "gameplay/run_recorder.hpp"
#include "headless_game.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/options_ui.hpp"

namespace gameplaytest {
namespace {

namespace fs = std::filesystem;
using game::Ghost;
using game::Pose;
using game::Replay;
using game::RunRecord;

// A scratch directory named after the running test and the process, so test processes running side
// by side do not share one. Two alive at once in one test would have the same path, and the second
// would wipe the first, so loops create theirs inside the body. Declare it before any Book on it:
// destruction runs in reverse, so the book closes before its files are removed.
class Dir {
 public:
  Dir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("gatecrash-tt-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // Clears what a killed earlier process with the same id may have left; a missing path is no
    // error here.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Dir() {
    // The error_code overload keeps the destructor from throwing; a directory that cannot be
    // removed is simply left.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string,
// which the decoders refuse.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The course-data hash that the sample runs, ghosts and replays carry. Lookups have to pass the
// same value to find them; kHash + 1 plays the part of changed course data.
constexpr uint64_t kHash = 0x1234;

// Ten seconds of smooth weaving at 60 poses a second. Neighbouring poses differ little, which is
// what lets the deltas compress, and the height 0.51234 is no whole number of millimetres, so
// quantising has something to round.
Ghost sampleGhost(int level = 1, int vehicle = 1) {
  Ghost g;
  g.origin = {std::string(game::kGameVersion), kHash, level, vehicle};
  for (int k = 0; k < 600; ++k) {
    const float t = static_cast<float>(k) / 60.0f;
    g.poses.push_back({{3.0f * std::sin(t), 0.51234f, 17.0f * t},
                       engine::fromEuler(2.0f * std::sin(t), 40.0f * t, 0.5f)});
  }
  return g;
}

// A replay that keeps the rules the decoder enforces: 240 steps before the start plus 360 of the
// run make exactly the 600 inputs, the gates are in order before the finish at 360, and the reset
// at step 300 lies inside the input. The range tests each break one of these values.
Replay sampleReplay() {
  Replay r;
  r.origin = {std::string(game::kGameVersion), kHash, 1, 1};
  r.startStep = 240;
  r.steps = 360;
  r.splits = {100, 250};
  for (int k = 0; k < 600; ++k)
    r.inputs.push_back({0.1f * static_cast<float>(k % 7), 1.0f, 0.0f, k % 50 == 0});
  r.resets = {{300, {1.0f, 4.0f, 2.0f}}};
  r.finalPose = {{0.1f, 0.2f, 0.3f}, engine::fromEuler(1.0f, 2.0f, 3.0f)};
  // Frame lengths vary by a few microseconds around a 60th of a second, in nanoseconds, and frames
  // 0, 90, 180 and 270 have a time scale of 0, so stopped frames are stored too.
  for (int k = 0; k < 300; ++k)
    r.frames.push_back({16666667 + 1000 * (k % 5), k % 90 ? 1.0f : 0.0f});
  return r;
}

// Places the two gates at one and two thirds of the run with integer division: 1900 steps give
// gates at 633 and 1266. The gates therefore stay in order and before the finish for the step
// counts used here.
RunRecord sampleRun(uint32_t steps, int level = 1, int vehicle = 1) {
  RunRecord r;
  r.level = level;
  r.vehicle = vehicle;
  r.steps = steps;
  r.splits = {steps / 3, 2 * steps / 3};
  r.recordedAt = "2026-12-24 03:00:00";
  r.dataHash = kHash;
  return r;
}

// A replay of `run`, as the run recorder hands it over with it.
Replay replayOf(const RunRecord& run, Replay r = sampleReplay()) {
  r.origin = {std::string(game::kGameVersion), run.dataHash, run.level, run.vehicle};
  r.fixedStep = run.fixedStep;
  r.steps = run.steps;
  r.splits = run.splits;
  // Keeps the inputs exactly as long as the lead-in plus the run, cutting or padding with default
  // inputs. A run of 2000 steps gets 240 + 2000 = 2240 inputs; one of 60 keeps 300, which puts the
  // sample's reset at step 300 right at their end.
  r.inputs.resize(r.startStep + run.steps);
  return r;
}

// Opens a record book on a directory and collects its warnings for counting. The callback holds
// `this`, so a Book must stay where it was constructed. The error text is dropped; a test that
// cares checks the pointer.
struct Book {
  explicit Book(const fs::path& dir) {
    std::string error;
    book = game::RecordBook::open(
        dir, [this](const std::string& l) { warnings.push_back(l); }, error);
  }
  std::unique_ptr<game::RecordBook> book;
  std::vector<std::string> warnings;
};

TEST(RunFiles, GhostPoseAtEveryStepIsTheRecordedOneToTheMillimetre) {
  const Ghost g = sampleGhost();
  const std::string bytes = game::encodeGhost(g);
  auto decoded = game::decodeGhost(bytes);
  ASSERT_TRUE(decoded.value) << decoded.problem;
  ASSERT_EQ(decoded.value->poses.size(), g.poses.size());
  for (size_t k : {size_t{0}, size_t{1}, size_t{299}, size_t{599}}) {
    // Compared exactly with the quantised original, so rounding must not build up along the
    // deltas: pose 599 has to be as exact as pose 0.
    EXPECT_EQ(decoded.value->poses[k], game::quantisePose(g.poses[k])) << "step " << k;
    EXPECT_NEAR(glm::length(decoded.value->poses[k].position - g.poses[k].position), 0.0f, 0.001f);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_GT(std::abs(glm::dot(decoded.value->poses[k].rotation, g.poses[k].rotation)), 0.9999f);
  }
  // The ghost holds its last pose after the run it came from.
  EXPECT_EQ(game::RunRecorder::ghostPose(*decoded.value, 10000), decoded.value->poses.back());
  // 28 bytes is a pose as seven plain floats, three for position and four for rotation, so 600
  // poses have to fit in less than 8400 bytes.
  EXPECT_LT(bytes.size(), g.poses.size() * 28 / 2) << "deltas deflate to under half";
}

// Floats are compared with plain equality on purpose: playback is expected to repeat a run bit for
// bit, so unlike a ghost, a replay may not be rounded when stored.
TEST(RunFiles, ReplayComesBackBitForBit) {
  const Replay r = sampleReplay();
  auto decoded = game::decodeReplay(game::encodeReplay(r));
  ASSERT_TRUE(decoded.value) << decoded.problem;
  const Replay& d = *decoded.value;
  EXPECT_EQ(d.steps, r.steps);
  EXPECT_EQ(d.startStep, r.startStep);
  EXPECT_EQ(d.splits, r.splits);
  EXPECT_EQ(d.resets, r.resets);
  EXPECT_EQ(d.finalPose, r.finalPose);
  EXPECT_EQ(d.frames, r.frames);
  ASSERT_EQ(d.inputs.size(), r.inputs.size());
  for (size_t k = 0; k < r.inputs.size(); ++k) {
    EXPECT_EQ(d.inputs[k].steer, r.inputs[k].steer);
    EXPECT_EQ(d.inputs[k].handbrake, r.inputs[k].handbrake);
  }
}

// Every way a stored file goes bad, for both kinds: refused with a reason, never a crash.
TEST(RunFiles, DamagedFilesAreRefused) {
  const std::string ghost = game::encodeGhost(sampleGhost());
  const std::string replay = game::encodeReplay(sampleReplay());
  struct Case {
    const char* what;
    // Takes the bytes by value, so each damage starts from an intact file.
    std::function<std::string(std::string)> damage;
  };
  const std::vector<Case> cases = {
      {"empty", [](std::string) { return std::string(); }},
      {"cut after the magic", [](std::string s) { return s.substr(0, 10); }},
      {"cut in half", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"last byte gone", [](std::string s) { return s.substr(0, s.size() - 1); }},
      {"one bit flipped",
       [](std::string s) {
         s[s.size() / 2] ^= 0x10;
         return s;
       }},
      {"other magic",
       [](std::string s) {
         s[0] = 'X';
         return s;
       }},
      {"bytes appended", [](std::string s) { return s + "junk"; }},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(game::decodeGhost(c.damage(ghost)).value) << "ghost: " << c.what;
    EXPECT_FALSE(game::decodeReplay(c.damage(replay)).value) << "replay: " << c.what;
    // The reason has to be filled in as well, since it is what a caller can report.
    EXPECT_FALSE(game::decodeReplay(c.damage(replay)).problem.empty()) << c.what;
  }
  // A replay and a ghost are not mistaken for each other.
  EXPECT_FALSE(game::decodeGhost(replay).value);
  EXPECT_FALSE(game::decodeReplay(ghost).value);
}

// A whole file with a good checksum can still hold numbers no run of ours could: each is
// refused, so a replay never steps at 1e-300 s or steers by NaN.
TEST(RunFiles, ReplaysWithNumbersOutOfRangeAreRefused) {
  // The sample's own numbers explain the cases: the run ends at step 360, so a gate at 400 is
  // after the finish; there are 600 inputs, so 100000 steps or a reset at 5000 run past them. The
  // damage is done before encoding, so the file itself is whole.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<const char*, std::function<void(Replay&)>>> cases = {
      {"a step of 1e-300", [](Replay& r) { r.fixedStep = 1e-300; }},
      {"a step of NaN", [](Replay& r) { r.fixedStep = std::nan(""); }},
      {"a step of 2 s", [](Replay& r) { r.fixedStep = 2.0; }},
      {"a finish past the input", [](Replay& r) { r.steps = 100000; }},
      {"a gate after the finish",
       [](Replay& r) {
         r.splits = {100, 400};
       }},
      {"gates out of order",
       [](Replay& r) {
         r.splits = {250, 100};
       }},
      {"steering by NaN", [nan](Replay& r) { r.inputs[10].steer = nan; }},
      {"full throttle twice over", [](Replay& r) { r.inputs[10].throttle = 2.0f; }},
      {"a reset to infinity", [inf](Replay& r) { r.resets[0].position.x = inf; }},
      {"a reset after the input", [](Replay& r) { r.resets[0].step = 5000; }},
      {"a final pose far away", [](Replay& r) { r.finalPose.position.y = 1e9f; }},
      {"a frame of a negative length", [](Replay& r) { r.frames[3].realTicks = -1; }},
      {"a frame of a day", [](Replay& r) { r.frames[3].realTicks = 86400000000000; }},
      {"time a thousand times faster", [](Replay& r) { r.frames[3].timeScale = 1000.0f; }},
  };
  for (const auto& [what, damage] : cases) {
    Replay r = sampleReplay();
    damage(r);
    const auto decoded = game::decodeReplay(game::encodeReplay(r));
    EXPECT_FALSE(decoded.value) << what;
    // The exact text matters: it shows that the range check refused the file, and not the checksum
    // or the framing.
    EXPECT_EQ(decoded.problem, "damaged (a number out of range)") << what;
  }
}

TEST(RunFiles, AnotherVersionOrOtherDataIsNotTrusted) {
  game::RunOrigin origin{std::string(game::kGameVersion), kHash, 1, 1};
  EXPECT_EQ(game::originProblem(origin, kHash), "");
  EXPECT_NE(game::originProblem(origin, kHash + 1), "");
  origin.version = "0.0.1";
  // The message has to name the version the file came from, not just say that it differs.
  EXPECT_NE(game::originProblem(origin, kHash).find("0.0.1"), std::string::npos);
  // Both pairs join to "abc", so the hash must also depend on where one part ends and the next
  // begins. Otherwise text moved between two data parts would go unnoticed.
  EXPECT_NE(game::dataHash("a", "bc"), game::dataHash("ab", "c"));
}

// The limits are inclusive: exactly 30 s is still gold, and a single 60th of a second more is
// silver. 30, 36 and 45 are exact as floats, so comparing them with a double has no rounding at
// the edge.
TEST(Medals, WonAtTheirBoundaries) {
  const game::content::MedalTimes t{30.0f, 36.0f, 45.0f};
  struct Case {
    double seconds;
    game::Medal medal;
  };
  for (const Case& c : std::vector<Case>{{12.0, game::Medal::Gold},
                                         {30.0, game::Medal::Gold},
                                         {30.0 + 1.0 / 60.0, game::Medal::Silver},
                                         {36.0, game::Medal::Silver},
                                         {36.001, game::Medal::Bronze},
                                         {45.0, game::Medal::Bronze},
                                         {45.01, game::Medal::None}}) {
    EXPECT_EQ(game::medalFor(c.seconds, t), c.medal) << c.seconds;
  }
  EXPECT_EQ(game::medalFor(1.0, {}), game::Medal::None) << "a course without medal times";
}

// submit returns true only when the run becomes the best for its level and vehicle, so the return
// value is checked along with what best gives back.
TEST(RecordBook, KeepsTheBestRunAndNotASlowerOne) {
  Dir dir;
  Book b(dir.path());
  ASSERT_TRUE(b.book);
  EXPECT_TRUE(b.book->submit(sampleRun(2000), sampleGhost(), replayOf(sampleRun(2000))));
  EXPECT_FALSE(b.book->submit(sampleRun(2100), sampleGhost(), replayOf(sampleRun(2100))));
  EXPECT_FALSE(b.book->submit(sampleRun(2000), sampleGhost(), replayOf(sampleRun(2000))))
      << "a tie is no new best";
  ASSERT_TRUE(b.book->best(1, 1, kHash));
  EXPECT_EQ(b.book->best(1, 1, kHash)->steps, 2000u);
  EXPECT_TRUE(b.book->submit(sampleRun(1900), sampleGhost(), replayOf(sampleRun(1900))));
  EXPECT_TRUE(
      b.book->submit(sampleRun(2500, 1, 2), sampleGhost(1, 2), replayOf(sampleRun(2500, 1, 2))))
      << "each vehicle has its own best";
  // Closes the first book, so the checks below see what was written to disk and not what it held
  // in memory.
  b.book.reset();

  Book reopened(dir.path());
  const auto best = reopened.book->best(1, 1, kHash);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->steps, 1900u);
  EXPECT_EQ(best->splits, (std::vector<uint32_t>{633, 1266}));
  EXPECT_EQ(best->version, game::kGameVersion);
  EXPECT_EQ(reopened.book->best(1, 2, kHash)->steps, 2500u);
  EXPECT_TRUE(reopened.book->ghost(1, 1, kHash));
  EXPECT_TRUE(fs::exists(reopened.book->replayPath(1, 1)));
  // Three runs were accepted, 2000 and 1900 steps with vehicle 1 and 2500 with vehicle 2. Two
  // files may remain, as 1900 replaced 2000.
  int replays = 0;
  for (const auto& e : fs::directory_iterator(dir.path() / "replays")) replays += !e.is_directory();
  EXPECT_EQ(replays, 2) << "the replaced record's replay went with it";
  EXPECT_TRUE(reopened.warnings.empty());
}

TEST(RecordBook, ARecordOfOtherCourseDataIsRefused) {
  Dir dir;
  Book b(dir.path());
  ASSERT_TRUE(b.book->submit(sampleRun(2000), sampleGhost(), replayOf(sampleRun(2000))));
  EXPECT_FALSE(b.book->best(1, 1, kHash + 1));
  EXPECT_FALSE(b.book->ghost(1, 1, kHash + 1));
  // best and ghost were both turned down over the same row, yet they share one warning. A lookup
  // repeated by the game must not fill the log.
  ASSERT_EQ(b.warnings.size(), 1u) << "one line, once";
  EXPECT_NE(b.warnings[0].find("records.db"), std::string::npos);
}

// A damaged record, ghost or replay is ignored with one line naming it, and stays as it is
// until a run replaces it (the replaced record is set aside, not lost). A record without the
// replay that reaches its time is no record: any real run replaces it.
TEST(RecordBook, DamagedRecordsGhostsAndReplaysAreIgnoredAndKept) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir, const fs::path& replay)> damage;
    // Whether the time still counts after the damage. It does when only the ghost is bad, because
    // the replay still backs the time; damage to the row's other columns or to the replay file
    // voids it.
    bool recordStands;
  };
  // Builds a damage step that edits the row through a connection of its own. It runs after the
  // block that wrote the record has closed its Book.
  const auto sql = [](const char* statement) {
    return [statement](const fs::path& dir, const fs::path&) {
      auto db = engine::Database::open(dir / "records.db").db;
      ASSERT_TRUE(db->exec(statement)) << db->lastError();
    };
  };
  const std::vector<Case> cases = {
      {"time edited", sql("UPDATE best_runs SET steps = 10"), false},
      {"gate times edited", sql("UPDATE best_runs SET splits = '1,2'"), false},
      {"splits unreadable", sql("UPDATE best_runs SET splits = 'x,,'"), false},
      {"hash unreadable", sql("UPDATE best_runs SET data_hash = 'zz'"), false},
      {"another version", sql("UPDATE best_runs SET version = '0.0.1'"), false},
      {"another replay named", sql("UPDATE best_runs SET replay = '0123456789abcdef'"), false},
      {"no replay named", sql("UPDATE best_runs SET replay = NULL"), false},
      {"ghost truncated", sql("UPDATE best_runs SET ghost = substr(ghost, 1, 20)"), true},
      {"ghost missing", sql("UPDATE best_runs SET ghost = NULL"), true},
      {"replay file truncated",
       [](const fs::path&, const fs::path& replay) {
         // Read before the next statement, which empties the file as it opens it.
         const std::string bytes = readAll(replay);
         std::ofstream(replay, std::ios::binary | std::ios::trunc) << bytes.substr(0, 30);
       },
       false},
      {"replay file missing", [](const fs::path&, const fs::path& replay) { fs::remove(replay); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Dir dir;
    fs::path replayFile;
    {
      Book b(dir.path());
      ASSERT_TRUE(b.book->submit(sampleRun(2000), sampleGhost(), replayOf(sampleRun(2000))));
      // Asked of the book while it is open, because the file name has a part after the level and
      // vehicle that the test does not know beforehand.
      replayFile = b.book->replayPath(1, 1);
    }
    ASSERT_TRUE(fs::exists(replayFile));
    c.damage(dir.path(), replayFile);

    Book b(dir.path());
    const bool ghostDamage = std::string(c.what).starts_with("ghost");
    EXPECT_EQ(b.book->best(1, 1, kHash).has_value(), c.recordStands);
    // The ghost is looked up in every case, so that a ghost problem gives its warning, but the
    // result is judged only where the damage was to something else.
    EXPECT_FALSE(b.book->ghost(1, 1, kHash) && !ghostDamage) << "no ghost from a damaged row";
    // Looks the record up a second time, so that the count below also shows that a repeated lookup
    // stays quiet.
    b.book->best(1, 1, kHash);
    ASSERT_EQ(b.warnings.size(), 1u) << "one line, once";
    EXPECT_NE(b.warnings[0].find("records.db"), std::string::npos);
    // A slower run leaves a standing record alone, and replaces one that does not stand.
    EXPECT_EQ(b.book->submit(sampleRun(2100), sampleGhost(), replayOf(sampleRun(2100))),
              !c.recordStands);
    EXPECT_EQ(b.book->best(1, 1, kHash)->steps, c.recordStands ? 2000u : 2100u);
    // 1800 steps beat both possible holders, 2000 and 2100, so a faster run must get in whatever
    // the damage was.
    EXPECT_TRUE(b.book->submit(sampleRun(1800), sampleGhost(), replayOf(sampleRun(1800))));
    EXPECT_EQ(b.book->best(1, 1, kHash)->steps, 1800u);
    EXPECT_TRUE(game::decodeReplay(readAll(b.book->replayPath(1, 1))).value);
    // Only a record that did not stand is set aside. The plain replacement by the 1800-step run
    // adds no row, which is why the count is 0 or 1 and never 2.
    int64_t setAside = 0;
    auto db = engine::Database::open(dir.path() / "records.db").db;
    db->run("SELECT count(*) FROM set_aside_runs", {},
            [&](const engine::SqlRow& r) { setAside = r.integer(0); });
    EXPECT_EQ(setAside, c.recordStands ? 0 : 1);
  }
}

// Anyone can write a row with a time of 1 s and a replay file to go with it. A run slower than
// the kept one has the kept one played again first: one that does not reach its time is set
// aside for the slower real run, one that does keeps its place. Each is played once.
TEST(RecordBook, AKeptRunThatDoesNotHoldWhenPlayedAgainNeverBlocksARealRun) {
  for (const bool holds : {false, true}) {
    SCOPED_TRACE(holds ? "a real record" : "a forged record");
    Dir dir;
    Book b(dir.path());
    int played = 0;
    // Takes the place of playing the replay in a real game: it returns the same replay, with 1500
    // steps more when the record is meant to be forged, and counts its calls.
    b.book->setReplayer([&](const Replay& r) -> std::optional<Replay> {
      ++played;
      Replay out = r;
      if (!holds) out.steps = r.steps + 1500;
      return out;
    });
    ASSERT_TRUE(b.book->submit(sampleRun(60), sampleGhost(), replayOf(sampleRun(60))));
    EXPECT_EQ(played, 0) << "a run the game just drove is not played again";
    b.book.reset();

    // Only a record read back from disk counts as kept and open to doubt, so the book has to be
    // opened anew before the replayer matters.
    Book again(dir.path());
    again.book->setReplayer([&](const Replay& r) -> std::optional<Replay> {
      ++played;
      Replay out = r;
      if (!holds) out.steps = r.steps + 1500;
      return out;
    });
    // This is the one playback. The forged run ends after 60 + 1500 = 1560 steps, which at 60 a
    // second is 26 s against the 1 s claimed.
    EXPECT_EQ(again.book->verify(1, 1, kHash),
              holds ? "" : "its replay finishes in 26.00 s, not in 1.00 s");
    EXPECT_EQ(again.book->submit(sampleRun(2000), sampleGhost(), replayOf(sampleRun(2000))),
              !holds);
    // 2100 steps lose either way: to the 60 that held, or to the 2000 that just took the forged
    // record's place. Neither calls for another playback, so the count stays at 1.
    EXPECT_EQ(again.book->submit(sampleRun(2100), sampleGhost(), replayOf(sampleRun(2100))), false);
    EXPECT_EQ(played, 1) << "a kept run is played again once";
    EXPECT_EQ(again.book->best(1, 1, kHash)->steps, holds ? 60u : 2000u);
  }
}

// A start finds the files of a record apart from its row only as a kill leaves them: a replay
// no row names, or a temporary file. It removes them. A save from before rows named their
// replays (one file per level and vehicle) is read as it is, and named anew at the next start.
TEST(RecordBook, AStartRemovesStrayReplayFilesAndNamesOldOnes) {
  Dir dir;
  {
    Book b(dir.path());
    ASSERT_TRUE(b.book->submit(sampleRun(2000), sampleGhost(), replayOf(sampleRun(2000))));
    ASSERT_TRUE(
        b.book->submit(sampleRun(2500, 2, 1), sampleGhost(2, 1), replayOf(sampleRun(2500, 2, 1))));
  }
  const fs::path replays = dir.path() / "replays";
  // Cuts each name at its last dash, which turns level01-vehicle1 plus its suffix into
  // level01-vehicle1.replay, the older naming.
  for (const auto& e : fs::directory_iterator(replays)) {
    const std::string name = e.path().filename().string();
    fs::rename(e.path(), replays / (name.substr(0, name.rfind('-')) + ".replay"));
  }
  {
    auto db = engine::Database::open(dir.path() / "records.db").db;
    // Without these columns the tables have their older shape too, so the next start has to add
    // what is missing as well as rename the files.
    ASSERT_TRUE(db->exec("ALTER TABLE best_runs DROP COLUMN replay"));
    ASSERT_TRUE(db->exec("ALTER TABLE set_aside_runs DROP COLUMN replay"));
  }
  // Three files no row refers to: a complete replay, a half-written temporary and a file that is
  // not the game's. The first two have to go, the third has to stay.
  std::ofstream(replays / "level01-vehicle1-00000000deadbeef.replay") << "a run never committed";
  std::ofstream(replays / "level01-vehicle1-0123.replay.tmp-a1B2c3") << "half a file";
  std::ofstream(replays / "notes.txt") << "the player's own";

  std::string error;
  // The read-only opening has to cope with the old shape as it finds it. `all` asks the callback
  // for the current data hash of a level, so a row can be judged without loading the game.
  auto listed = game::RecordBook::openReadOnly(dir.path(), {}, error);
  ASSERT_TRUE(listed) << error;
  ASSERT_EQ(listed->all([](int32_t) { return kHash; }).size(), 2u);
  for (const auto& row : listed->all([](int32_t) { return kHash; }))
    EXPECT_EQ(row.problem, "") << "level " << row.run.level << ", before the start names it";
  listed.reset();

  // This ordinary opening is the start that renames and cleans up. The listing was released first,
  // so nothing else has the files open.
  Book b(dir.path());
  EXPECT_TRUE(b.book->best(1, 1, kHash));
  EXPECT_TRUE(b.book->best(2, 1, kHash));
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(replays)) left.insert(e.path().filename().string());
  EXPECT_EQ(left,
            (std::set<std::string>{b.book->replayPath(1, 1).filename().string(),
                                   b.book->replayPath(2, 1).filename().string(), "notes.txt"}));
  EXPECT_NE(b.book->replayPath(1, 1).filename().string(), "level01-vehicle1.replay");
  EXPECT_TRUE(b.warnings.empty());
  EXPECT_TRUE(b.book->submit(sampleRun(1900), sampleGhost(), replayOf(sampleRun(1900))))
      << "an old file takes new runs";
}

TEST(RecordBook, AnUnreadableRecordsFileIsMovedAsideNotLost) {
  Dir dir;
  // 4096 bytes of 'x' are no database, so opening has to fail on the content although the file
  // exists and can be read.
  std::ofstream(dir.path() / "records.db", std::ios::binary) << std::string(4096, 'x');
  Book b(dir.path());
  ASSERT_TRUE(b.book);
  ASSERT_EQ(b.warnings.size(), 1u);
  EXPECT_NE(b.warnings[0].find("records.db"), std::string::npos);
  int others = 0;
  // The dot at the end of the prefix keeps records.db itself out of the count; a copy moved aside
  // has more after it.
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().find("records.db.") == 0) ++others;
  EXPECT_GE(others, 1);
}

// Played on a slow, uneven machine (frames of one to three steps, and some between) and
// replayed on a fresh game: the frames come back with the input, so whatever moves by the
// frame (the trucks of level 6, the timed steps) is where it was, and the run is the same.
TEST(Replay, TheAutopilotsRunPlaysBackBitForBitWhateverItsFrames) {
  // Measured in 60ths of a second these are 1, 3, 2, 1.26 and two thirds of a step, so some frames
  // leave a remainder for the next and the steps per frame keep changing.
  const std::vector<double> uneven = {1.0 / 60.0, 0.05, 1.0 / 30.0, 0.021, 1.0 / 90.0};
  for (int level : {2, 6}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const Replay recorded = recordAutopilotRun(level, uneven);
    ASSERT_GT(recorded.steps, 0u) << "the autopilot did not finish";
    EXPECT_GT(recorded.frames.size(), 100u);
    auto stored = game::decodeReplay(game::encodeReplay(recorded));
    ASSERT_TRUE(stored.value) << stored.problem;
    EXPECT_EQ(stored.value->frames, recorded.frames);

    HeadlessGame replayGame({}, false);
    // Plays the decoded copy rather than the recorded object, so anything lost in storage would
    // show up as a different run.
    const auto played = game::playReplay(replayGame.rt, *stored.value);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->steps, recorded.steps);
    EXPECT_EQ(played->splits, recorded.splits);
    EXPECT_EQ(played->finalPose, recorded.finalPose) << "the final pose, bit for bit";
    EXPECT_EQ(game::replayDifference(recorded, &*played), "");
  }
}

// Two runs of level 1: the first becomes the best, the second races its ghost and sees its
// gap at each gate against it.
TEST(TimeTrial, SplitsGhostAndResultAgainstAKnownBest) {
  Dir dir;
  // A known best: the autopilot's own run, made slower by a known amount at each gate.
  const Replay first = recordAutopilotRun(1);
  ASSERT_GT(first.steps, 0u);
  RunRecord known;
  known.level = 1;
  known.vehicle = 1;
  // Two seconds slower than the autopilot at 60 steps a second, so driving the same run again is
  // sure to beat it.
  known.steps = first.steps + 120;
  // Moves the known gates by set amounts: the first 15 steps earlier, the second 30 later. The
  // autopilot is then 15/60 = 0.25 s behind at the first gate and 30/60 = 0.50 s ahead at the
  // second, the two texts checked at the end.
  for (size_t i = 0; i < first.splits.size(); ++i)
    known.splits.push_back(first.splits[i] + (i % 2 ? 30u : 0u) - (i == 0 ? 15u : 0u));
  known.recordedAt = game::utcNow();
  // The real hash of level 1, not kHash, because the running game looks its records up by the
  // course data it has loaded.
  known.dataHash = game::courseDataHash(1);
  Ghost ghost;
  ghost.origin = {std::string(game::kGameVersion), known.dataHash, 1, 1};
  // Two poses are enough: the ghost holds the last one, so for the whole race it can be in one of
  // two places, and the loop below can check its position exactly.
  ghost.poses = {{{5.0f, 1.0f, 5.0f}, engine::kIdentity}, {{5.0f, 1.0f, 6.0f}, engine::kIdentity}};
  {
    Book b(dir.path());
    ASSERT_TRUE(b.book->submit(known, ghost, replayOf(known, first)));
  }

  HeadlessGame game;
  auto& book = game.keepRecords(dir.path());
  ASSERT_TRUE(game::applyLaunchChoice(game.rt.prefs(), 1, 1, 1).empty());
  game.rt.startScene("GamePlay");
  std::vector<std::string> shown;
  bool ghostSeen = false;
  // Finishing leaves the GamePlay scene and ends the loop. The 300 s of game time stop it if the
  // run never finishes.
  while (game.rt.sceneName() == "GamePlay" && game.rt.clock().time() < 300.0) {
    game.rt.frame(HeadlessGame::kStep);
    auto* panel = game.rt.find("HUD/SplitBg");
    if (panel && panel->activeSelf()) {
      const auto* label = game.rt.find("HUD/SplitBg/Split")->get<engine::Label>();
      // The panel stays up for many frames, so a text is noted only when it differs from the last
      // one, giving one entry per gate.
      if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
    }
    auto* g = game.rt.find("Ghost");
    if (g && g->activeSelf() && g->child(0).activeSelf()) {
      ghostSeen = true;
      const engine::Vec3 at = g->position();
      EXPECT_TRUE(at == engine::Vec3(5.0f, 1.0f, 5.0f) || at == engine::Vec3(5.0f, 1.0f, 6.0f));
      // Without a collider the ghost cannot push the car, which would change the very run being
      // timed.
      EXPECT_EQ(g->get<engine::Collider>(), nullptr);
    }
  }
  EXPECT_TRUE(ghostSeen);
  std::vector<std::string> expected;
  for (size_t i = 0; i < first.splits.size(); ++i) {
    expected.push_back(game::RunRecorder::gapText(
        game::RunRecorder::splitGap(first.splits[i], known.splits[i], first.fixedStep)));
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(expected[0], "+0.25");
  EXPECT_EQ(expected[1], "-0.50");

  ASSERT_TRUE(book.lastRun());
  EXPECT_TRUE(book.lastRun()->newBest);
  EXPECT_DOUBLE_EQ(book.lastRun()->seconds, first.steps * first.fixedStep);
  // The same step count as `first`: the autopilot has to drive the same run with a ghost on the
  // course as without one.
  EXPECT_EQ(book.best(1, 1, known.dataHash)->steps, first.steps);
}

// The switch in Options, from the pause menu or the main menu, is what the recorder reads: off,
// the ghost goes at once and stays away; on, it drives again.
TEST(TimeTrial, TheOptionsGhostSwitchTakesTheGhostAwayAndBringsItBack) {
  namespace paths = game::scenes;
  Dir dir;
  {
    Book b(dir.path());
    RunRecord r = sampleRun(5000);
    // The run and its ghost both need the real course hash in place of kHash, or the game would
    // refuse them; replayOf copies it from the run.
    r.dataHash = game::courseDataHash(1);
    Ghost g = sampleGhost();
    g.origin.dataHash = r.dataHash;
    ASSERT_TRUE(b.book->submit(r, g, replayOf(r)));
  }
  HeadlessGame game(game::AutopilotSettings{}, false);
  auto& rt = game.rt;
  game.keepRecords(dir.path());
  ASSERT_TRUE(game::applyLaunchChoice(rt.prefs(), 1, 1, 1).empty());
  // Looks at the object's own switch. The Ghost object has to exist even while the ghost is off,
  // since the result of find is used directly.
  const auto ghostShown = [&] { return rt.find("Ghost")->activeSelf(); };
  rt.startScene("GamePlay");
  rt.runFor(1.0, HeadlessGame::kStep);
  EXPECT_TRUE(ghostShown()) << "on by default";

  const std::string hud = paths::kHudOptionsPanel;
  ASSERT_TRUE(rt.press(paths::kPauseButton));
  ASSERT_TRUE(rt.press(paths::kPauseOptionsButton));
  rt.frame(HeadlessGame::kStep);
  ASSERT_TRUE(rt.find(hud + paths::kOptionsGhostRow)->activeInHierarchy()) << "the row is shown";
  ASSERT_TRUE(rt.press(hud + paths::kOptionsGhost));
  EXPECT_EQ(rt.find(hud + paths::kOptionsGhost)->get<engine::Button>()->text, "Off");
  // One frame, with the pause menu still open, is all the recorder gets to notice the switch: the
  // ghost must go without waiting for the game to resume.
  rt.frame(HeadlessGame::kStep);
  EXPECT_FALSE(ghostShown());
  ASSERT_TRUE(rt.press(hud + paths::kOptionsBack));
  ASSERT_TRUE(rt.press(paths::kResumeButton));
  rt.runFor(0.5, HeadlessGame::kStep);
  EXPECT_FALSE(ghostShown());
  // Starts the scene afresh, to show that the choice is kept outside the scene and not just in the
  // ghost that was hidden.
  rt.startScene("GamePlay");
  rt.runFor(1.0, HeadlessGame::kStep);
  EXPECT_FALSE(ghostShown()) << "the next run has none either";

  rt.startScene("Main Menu");
  rt.frame(HeadlessGame::kStep);
  const std::string menu = paths::kMenuOptionsPanel;
  ASSERT_TRUE(rt.press(paths::kMenuOptionsButton));
  rt.frame(HeadlessGame::kStep);
  ASSERT_TRUE(rt.find(menu + paths::kOptionsGhostRow)->activeInHierarchy());
  // The main menu has its own panel with the same row, and it must already read "Off" from the
  // choice made in the pause menu. The press that follows therefore turns the ghost on.
  EXPECT_EQ(rt.find(menu + paths::kOptionsGhost)->get<engine::Button>()->text, "Off");
  ASSERT_TRUE(rt.press(menu + paths::kOptionsGhost));
  ASSERT_TRUE(game::applyLaunchChoice(rt.prefs(), 1, 1, 1).empty());
  rt.startScene("GamePlay");
  rt.runFor(1.0, HeadlessGame::kStep);
  EXPECT_TRUE(ghostShown());
}

TEST(TimeTrial, TheLevelSelectionShowsTheBestMedalOfEachLevel) {
  Dir dir;
  {
    Book b(dir.path());
    // Level 1: gold with one vehicle beats bronze with another; level 2: silver; level 3 none.
    struct Run {
      int level, vehicle;
      double seconds;
    };
    for (const Run& r : {Run{1, 2, 40.0}, Run{1, 3, 21.0}, Run{2, 1, 30.0}, Run{3, 1, 500.0}}) {
      // 60 steps to the second, so 21 s becomes 1260 steps. Which medal a time earns depends on
      // the level's own medal times.
      RunRecord run = sampleRun(static_cast<uint32_t>(r.seconds * 60.0), r.level, r.vehicle);
      run.dataHash = game::courseDataHash(r.level);
      ASSERT_TRUE(b.book->submit(run, sampleGhost(r.level, r.vehicle), replayOf(run)));
    }
  }
  HeadlessGame game;
  game.keepRecords(dir.path());
  game.rt.startScene("Main Menu");
  game.rt.frame(HeadlessGame::kStep);
  // Opens the page directly, and no frame runs afterwards, so the medal labels must be filled in
  // by the time this call returns.
  game.rt.find("Canvas/LevelSelection")->setActive(true);
  // Levels are laid out five to a page: level 5 gives (5 - 1) / 5 + 1 = page 1 and level 7 gives
  // page 2. A label that does not exist returns "missing", so it cannot pass for a level without a
  // medal, which returns an empty text.
  auto medal = [&](int level) -> std::string {
    const auto* o =
        game.rt.find("Canvas/LevelSelection/Page" + std::to_string((level - 1) / 5 + 1) +
                     "/Row/Level" + std::to_string(level) + "/Medal");
    if (!o) return "missing";
    return o->activeSelf() ? o->get<engine::Label>()->text : "";
  };
  EXPECT_EQ(medal(1), "Gold");
  EXPECT_EQ(medal(2), "Silver");
  // Level 3 has a record too slow for a medal and level 7 has no record at all; both show nothing.
  EXPECT_EQ(medal(3), "");
  EXPECT_EQ(medal(7), "");
}

}  // namespace
}  // namespace gameplaytest
