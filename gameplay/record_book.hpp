#pragma once
// RecordBook: the best finished run per level and vehicle (time, time at each gate, date,
// version, ghost) in records.db of the save directory, and the best run's replay file in
// replays/, named by its level, vehicle and hash. A row that is damaged, from another version
// or other course data, or without the replay file it names, is ignored with one line and
// kept; a new run that replaces it moves it to the set-aside table first.
//
// A record and its replay land together: the replay file is written whole first, then the row
// that names its hash is committed, then the old record's file goes. A start finds at most a
// file no row names (or a temporary file), and removes it.
//
// Anyone can write a row, so a row is only believed when its replay, played again, reaches
// its time: a new run that is not faster than the kept one has the kept one played again
// first, and replaces it when it does not hold.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/level_course.hpp"
#include "engine/runtime.hpp"
#include "engine/store/database.hpp"
#include "gameplay/run_files.hpp"

namespace game {

enum class Medal { None, Bronze, Silver, Gold };
Medal medalFor(double seconds, const content::MedalTimes& times);
const char* medalName(Medal medal);

struct RunRecord {
  int32_t level = 0;
  int32_t vehicle = 0;
  uint32_t steps = 0;
  double fixedStep = 1.0 / 60.0;
  std::vector<uint32_t> splits;  // steps from the start to each gate
  std::string recordedAt;        // UTC, "2026-12-24 03:44:12"
  std::string version{kGameVersion};
  uint64_t dataHash = 0;

  double seconds() const { return steps * fixedStep; }
  double splitSeconds(size_t gate) const { return splits[gate] * fixedStep; }
};

// What the result screen shows of the run that just ended.
struct RunSummary {
  int32_t level = 0;
  double seconds = 0.0;
  std::optional<double> best;  // the best time after this run
  bool newBest = false;
  Medal medal = Medal::None;
  int32_t vehicle = 0;
  // The run itself, to watch again whether or not it was kept.
  std::shared_ptr<const Replay> replay;
};

class RecordBook : public engine::System {
 public:
  using Warn = std::function<void(const std::string&)>;
  // In the save directory: the records, and the folder of their replays.
  static constexpr const char* kFileName = "records.db";
  static constexpr const char* kReplayFolder = "replays";
  // Plays `replay` again, headless, and gives the run as it played out, or nothing when it did
  // not reach the finish.
  using Replayer = std::function<std::optional<Replay>(const Replay&)>;

  // Opens or creates `dir`/records.db; null with `error` set when that cannot be done.
  static std::unique_ptr<RecordBook> open(const std::filesystem::path& dir, Warn warn,
                                          std::string& error);
  // Only reads: for listing records while a game may be running.
  static std::unique_ptr<RecordBook> openReadOnly(const std::filesystem::path& dir, Warn warn,
                                                  std::string& error);

  // How kept runs are played again. Without one, a kept run whose replay file is in place is
  // taken at its word.
  void setReplayer(Replayer replayer) { replayer_ = std::move(replayer); }

  // The trusted best of a level and vehicle; a row that is not trusted warns once.
  std::optional<RunRecord> best(int32_t level, int32_t vehicle, uint64_t currentHash);
  std::optional<Ghost> ghost(int32_t level, int32_t vehicle, uint64_t currentHash);
  // Keeps `run` when it beats the trusted best (or there is none), with its ghost, in one
  // transaction, then writes its replay file. True when it became the best.
  bool submit(const RunRecord& run, const Ghost& ghost, const Replay& replay);

  struct Listed {
    RunRecord run;
    std::string problem;           // empty when the row can be trusted
    std::filesystem::path replay;  // the replay file the row names, if it names one
  };
  // Every kept row, checked against the data hash `hashOf(level)` and its replay file.
  std::vector<Listed> all(const std::function<uint64_t(int32_t)>& hashOf);
  // Plays the kept run of `level` and `vehicle` again: empty when it reaches its time to the
  // last bit, else why not ("its replay finishes in 31.20 s", ...).
  std::string verify(int32_t level, int32_t vehicle, uint64_t currentHash);

  // The replay file of the kept run, or an empty path when there is none.
  std::filesystem::path replayPath(int32_t level, int32_t vehicle);
  // The player's delete: moves the kept run of `level` and `vehicle` aside, never deleting it,
  // the row to the set-aside table and its replay file into replays/set-aside/ (copied there
  // before the row moves, removed from replays/ after). Empty when done, else why not.
  std::string moveAside(int32_t level, int32_t vehicle);
  static constexpr const char* kSetAsideFolder = "set-aside";
  const std::filesystem::path& file() const { return file_; }

  void setLastRun(RunSummary summary) { lastRun_ = summary; }
  const std::optional<RunSummary>& lastRun() const { return lastRun_; }

 private:
  RecordBook(std::unique_ptr<engine::Database> db, std::filesystem::path dir, Warn warn);
  struct Row {
    RunRecord run;
    int64_t checksum = 0;
    std::string ghost;
    std::string replay;  // the hash of its replay file, in hex; empty for none
  };
  std::optional<Row> row(int32_t level, int32_t vehicle);
  // Why the row cannot be trusted, or empty; the replay file is read and checked too.
  std::string rowProblem(const Row& row, uint64_t currentHash) const;
  // The replay read, and the hash of its file, go to `replay` and `hash` when it is sound.
  std::string replayProblem(const Row& row, Replay* replay = nullptr,
                            std::string* hash = nullptr) const;
  std::filesystem::path replayFile(int32_t level, int32_t vehicle, const std::string& hash) const;
  std::filesystem::path replayFileOf(const Row& row) const;
  // Why the kept run does not hold when played again, or empty (remembered per replay file).
  std::string replayedProblem(const Row& row);
  bool setAside(int32_t level, int32_t vehicle, const std::string& reason);
  // Names the replays of rows written before rows named them, and removes files no row names.
  void settleReplayFiles();
  void warnOnce(const std::string& line);

  std::unique_ptr<engine::Database> db_;
  std::filesystem::path dir_;
  std::filesystem::path file_;
  Warn warn_;
  Replayer replayer_;
  const char* selected_ = nullptr;               // the columns a row is read from
  std::map<std::string, std::string> replayed_;  // replay hash -> why it does not hold
  std::set<std::string> warned_;
  std::optional<RunSummary> lastRun_;
};

// Why `played` (the run as it played out again, or null when it did not reach the finish)
// is not the run `recorded`, or empty when it is, to the last bit.
std::string replayDifference(const Replay& recorded, const Replay* played);

// The hash of level `level`'s course file and the vehicle data, as the running game reads them.
uint64_t courseDataHash(int32_t level);
// The hash of a course of the player's own, as the course writer gives its text, and the
// vehicle data.
uint64_t playerCourseDataHash(const content::LevelCourse& course);
// The level a course of the player's own is kept under in the record book: a number below 0
// made from its data hash, so a course changed since is another course, with records of its own.
int32_t playerCourseLevel(uint64_t dataHash);
std::string utcNow();

}  // namespace game
