#pragma once
// RecordBook: the best finished run per level and vehicle (time, time at each gate, date,
// version, ghost) in records.db of the save directory, plus the best run's replay file. A
// row that is damaged, or from another version or other course data, is ignored with one
// line and kept; a new run that replaces it moves it to the set-aside table first.

#include <cstdint>
#include <filesystem>
#include <functional>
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
};

class RecordBook : public engine::System {
 public:
  using Warn = std::function<void(const std::string&)>;

  // Opens or creates `dir`/records.db; null with `error` set when that cannot be done.
  static std::unique_ptr<RecordBook> open(const std::filesystem::path& dir, Warn warn,
                                          std::string& error);
  // Only reads: for listing records while a game may be running.
  static std::unique_ptr<RecordBook> openReadOnly(const std::filesystem::path& dir, Warn warn,
                                                  std::string& error);

  // The trusted best of a level and vehicle; a row that is not trusted warns once.
  std::optional<RunRecord> best(int32_t level, int32_t vehicle, uint64_t currentHash);
  std::optional<Ghost> ghost(int32_t level, int32_t vehicle, uint64_t currentHash);
  // Keeps `run` when it beats the trusted best (or there is none), with its ghost, in one
  // transaction, then writes its replay file. True when it became the best.
  bool submit(const RunRecord& run, const Ghost& ghost, const Replay& replay);

  struct Listed {
    RunRecord run;
    std::string problem;  // empty when the row can be trusted
  };
  // Every kept row, checked against the data hash `hashOf(level)`.
  std::vector<Listed> all(const std::function<uint64_t(int32_t)>& hashOf);

  std::filesystem::path replayPath(int32_t level, int32_t vehicle) const;
  const std::filesystem::path& file() const { return file_; }

  void setLastRun(RunSummary summary) { lastRun_ = summary; }
  const std::optional<RunSummary>& lastRun() const { return lastRun_; }

 private:
  RecordBook(std::unique_ptr<engine::Database> db, std::filesystem::path dir, Warn warn);
  struct Row {
    RunRecord run;
    int64_t checksum = 0;
    std::string ghost;
  };
  std::optional<Row> row(int32_t level, int32_t vehicle);
  // Why the row cannot be trusted, or empty.
  std::string rowProblem(const Row& row, uint64_t currentHash) const;
  void warnOnce(const std::string& line);

  std::unique_ptr<engine::Database> db_;
  std::filesystem::path dir_;
  std::filesystem::path file_;
  Warn warn_;
  std::set<std::string> warned_;
  std::optional<RunSummary> lastRun_;
};

// The hash of level `level`'s course file and the vehicle data, as the running game reads them.
uint64_t courseDataHash(int32_t level);
std::string utcNow();

}  // namespace game
