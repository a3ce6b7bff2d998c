/*
 * Keeps the best run for each level and vehicle in an SQLite file, the ghost inside the row and
 * the replay in a separate file named by a hash of its content. submit writes the replay file
 * before it commits the row naming it, so an interruption leaves at worst a file that no row
 * names, and settleReplayFiles clears that at the next writable open. best and ghost hand out a
 * run only after rowProblem has checked the row and its replay file. Playing a replay again is
 * costlier and is left to verify and to submit when a slower run challenges the kept one.
 */
#include "gameplay/record_book.hpp"

#include <bit>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "content/content_error.hpp"
#include "content/course_writer.hpp"
#include "engine/atomic_file.hpp"
#include "engine/compress.hpp"
#include "engine/text_file.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecordsFile = RecordBook::kFileName;
constexpr const char* kReplays = RecordBook::kReplayFolder;
// 4 << 20 is 4194304 bytes, the limit passed when level and vehicle data are read for hashing.
constexpr size_t kMaxDataFile = 4u << 20;

// The primary key allows one row per level and vehicle, which INSERT OR REPLACE in submit relies
// on. set_aside_runs has no key, so the same pair can be set aside repeatedly. IF NOT EXISTS
// leaves an older table as it is, which is why open adds the replay column separately.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS best_runs(level INTEGER NOT NULL, vehicle INTEGER NOT NULL,"
    " steps INTEGER NOT NULL, fixed_step REAL NOT NULL, splits TEXT NOT NULL,"
    " recorded_at TEXT NOT NULL, version TEXT NOT NULL, data_hash TEXT NOT NULL,"
    " checksum INTEGER NOT NULL, ghost BLOB, replay TEXT, PRIMARY KEY(level, vehicle));"
    "CREATE TABLE IF NOT EXISTS set_aside_runs(level INTEGER, vehicle INTEGER, steps INTEGER,"
    " fixed_step REAL, splits TEXT, recorded_at TEXT, version TEXT, data_hash TEXT,"
    " checksum INTEGER, ghost BLOB, set_aside_at TEXT, reason TEXT, replay TEXT);";

// The order is a contract: row() reads these columns by position, submit binds its eleven values
// in the same order, and setAside uses the list on both sides of its copy.
constexpr const char* kColumns =
    "level, vehicle, steps, fixed_step, splits, recorded_at, version, data_hash, checksum, ghost,"
    " replay";

// NULL stands in for the replay column, so position 10 exists in the result whichever list is
// selected.
constexpr const char* kLegacyColumns =
    "level, vehicle, steps, fixed_step, splits, recorded_at, version, data_hash, checksum, ghost,"
    " NULL";

// Records kept before a row named its replay had one file per level and vehicle.
std::string legacyReplayName(int32_t level, int32_t vehicle) {
  // Level 7 with vehicle 2 gives "level07-vehicle2.replay". Even two eleven-character negative
  // numbers fit the buffer.
  char name[48];
  std::snprintf(name, sizeof name, "level%02d-vehicle%d.replay", static_cast<int>(level),
                static_cast<int>(vehicle));
  return name;
}

// Adds `column` to `table` of a file made before the column was.
bool addColumn(engine::Database& db, const char* table, const char* column) {
  // SQLite has no "add column if not exists", so the table is asked first. The names are pasted
  // into the statement text and must come from constants in the code.
  bool present = false;
  db.run(std::string("SELECT count(*) FROM pragma_table_info('") + table + "') WHERE name = ?1",
         {std::string(column)}, [&](const engine::SqlRow& r) { present = r.integer(0) > 0; });
  return present ||
         db.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " TEXT");
}

// 120 and 340 become "120,340", and no splits become an empty text, which parseSplits turns back
// into an empty list.
std::string joinSplits(const std::vector<uint32_t>& splits) {
  std::string s;
  for (size_t i = 0; i < splits.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(splits[i]);
  }
  return s;
}

std::optional<std::vector<uint32_t>> parseSplits(const std::string& text) {
  std::vector<uint32_t> out;
  if (text.empty()) return out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    uint32_t v = 0;
    auto [next, ec] = std::from_chars(p, end, v);
    // An empty item, a minus sign, a letter or a number too large for 32 bits makes the whole text
    // unreadable instead of yielding part of a list.
    if (ec != std::errc()) return std::nullopt;
    out.push_back(v);
    p = next;
    if (p < end && *p++ != ',') return std::nullopt;
  }
  return out;
}

// Padded to 16 digits, so 255 gives "00000000000000ff"; the seventeenth byte holds the terminator.
std::string hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// Everything the row says about the run, in one canonical line, for its checksum.
int64_t checksumOf(const RunRecord& r) {
  // The step length enters as its bit pattern, so decimal rounding cannot alter the sum. Changing
  // the order or format of this line would make rows already stored fail as damaged. The ghost and
  // the replay name are left out; they are checked through their own contents.
  std::string line = std::to_string(r.level) + '|' + std::to_string(r.vehicle) + '|' +
                     std::to_string(r.steps) + '|' + hex(std::bit_cast<uint64_t>(r.fixedStep)) +
                     '|' + joinSplits(r.splits) + '|' + r.recordedAt + '|' + r.version + '|' +
                     hex(r.dataHash);
  return engine::crc32Of(line);
}

std::string fileText(const std::string& path) {
  engine::TextFile f = engine::readTextFile(path, kMaxDataFile);
  // A file that cannot be read counts as empty text, so the data hashes still get a value and
  // simply differ from those made with the file present.
  return f.ok() ? f.text : std::string();
}

}  // namespace

Medal medalFor(double seconds, const content::MedalTimes& t) {
  // A gold time of zero or less means that the level awards no medals.
  if (t.gold <= 0.0f) return Medal::None;
  // Times are compared in whole milliseconds, so a run shown as the gold time wins gold.
  const auto ms = [](double s) { return static_cast<int64_t>(s * 1000.0 + 0.5); };
  // Thresholds are tried from the fastest up. With gold at 12.345, a run of 12.3454 rounds to
  // 12345 ms and wins it, while 12.3456 rounds to 12346 and goes on to the silver test.
  if (ms(seconds) <= ms(t.gold)) return Medal::Gold;
  if (ms(seconds) <= ms(t.silver)) return Medal::Silver;
  if (ms(seconds) <= ms(t.bronze)) return Medal::Bronze;
  return Medal::None;
}

const char* medalName(Medal medal) {
  switch (medal) {
    case Medal::Gold:
      return "Gold";
    case Medal::Silver:
      return "Silver";
    case Medal::Bronze:
      return "Bronze";
    case Medal::None:
      break;
  }
  return "";
}

// The vehicle data is hashed together with the level file, so an edit to either gives a new hash
// and runs made under the old data can be told apart.
uint64_t courseDataHash(int32_t level) {
  char name[32];
  std::snprintf(name, sizeof name, "/levels/level%02d.json", static_cast<int>(level));
  const std::string dir = content::contentDirectory();
  return dataHash(fileText(dir + name), fileText(dir + "/vehicles.json"));
}

// The course is hashed as the writer's text for it, so no file of the course itself is needed.
uint64_t playerCourseDataHash(const content::LevelCourse& course) {
  return dataHash(content::writeLevel(course),
                  fileText(content::contentDirectory() + "/vehicles.json"));
}

int32_t playerCourseLevel(uint64_t hash) {
  // The remainder lies in 0 to 2147483646, so the result lies in -1 to -2147483647 and cannot meet
  // the arena's 0 or a positive level number. A hash of 5 gives -6. Different hashes can share a
  // number, so the full hash is still needed to tell courses apart.
  return -1 - static_cast<int32_t>(hash % 0x7fffffffu);
}

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// file_ is built from the member dir_ because the parameter has been moved from by then, so dir_
// must stay declared ahead of file_ in the class.
RecordBook::RecordBook(std::unique_ptr<engine::Database> db, fs::path dir, Warn warn)
    : db_(std::move(db)), dir_(std::move(dir)), file_(dir_ / kRecordsFile), warn_(std::move(warn)) {
  // A file only read, made before rows named their replays, has no column for it.
  bool named = false;
  db_->run("SELECT count(*) FROM pragma_table_info('best_runs') WHERE name = 'replay'", {},
           [&](const engine::SqlRow& r) { named = r.integer(0) > 0; });
  selected_ = named ? kColumns : kLegacyColumns;
}

std::unique_ptr<RecordBook> RecordBook::open(const fs::path& dir, Warn warn, std::string& error) {
  std::error_code ec;
  // The error code is not looked at; whether the database opens is what decides.
  fs::create_directories(dir, ec);
  auto opened = engine::Database::open(dir / kRecordsFile);
  if (!opened.db) {
    error = opened.error;
    return nullptr;
  }
  if (!opened.movedAside.empty() && warn) {
    warn((dir / kRecordsFile).string() + " could not be read; it was moved to " +
         opened.movedAside.string() + " and the records start afresh");
  }
  // The schema and the added columns must be in place before the constructor runs, since it looks
  // at the table to choose its column list.
  if (!opened.db->exec(kSchema) || !addColumn(*opened.db, "best_runs", "replay") ||
      !addColumn(*opened.db, "set_aside_runs", "replay")) {
    error = (dir / kRecordsFile).string() + ": " + opened.db->lastError();
    return nullptr;
  }
  std::unique_ptr<RecordBook> book(new RecordBook(std::move(opened.db), dir, std::move(warn)));
  book->settleReplayFiles();
  return book;
}

std::unique_ptr<RecordBook> RecordBook::openReadOnly(const fs::path& dir, Warn warn,
                                                     std::string& error) {
  // Nothing is created, upgraded or tidied on this path, so the book may face an older table
  // without the replay column; the constructor allows for that.
  auto opened = engine::Database::openReadOnly(dir / kRecordsFile);
  if (!opened.db) {
    error = opened.error;
    return nullptr;
  }
  return std::unique_ptr<RecordBook>(new RecordBook(std::move(opened.db), dir, std::move(warn)));
}

fs::path RecordBook::replayFile(int32_t level, int32_t vehicle, const std::string& hash) const {
  // Because the content hash is in the name, a new run gets its own file beside the old one, and
  // the kept row's replay stays intact until the new row is committed.
  char name[64];
  std::snprintf(name, sizeof name, "level%02d-vehicle%d-%s.replay", static_cast<int>(level),
                static_cast<int>(vehicle), hash.c_str());
  return dir_ / kReplays / name;
}

// A row from before rows named their replays has its file under the old name until the next
// start renames it; it is read there till then.
fs::path RecordBook::replayFileOf(const Row& row) const {
  // A named file is returned without checking that it exists, while a missing legacy file gives an
  // empty path. replayProblem words the two cases differently.
  if (!row.replay.empty()) return replayFile(row.run.level, row.run.vehicle, row.replay);
  fs::path legacy = dir_ / kReplays / legacyReplayName(row.run.level, row.run.vehicle);
  std::error_code ec;
  return fs::exists(legacy, ec) ? legacy : fs::path();
}

fs::path RecordBook::replayPath(int32_t level, int32_t vehicle) {
  auto r = row(level, vehicle);
  return r ? replayFileOf(*r) : fs::path();
}

void RecordBook::warnOnce(const std::string& line) {
  // The set remembers each line for the life of the book, so repeated lookups of the same bad
  // record warn a single time.
  if (!warned_.insert(line).second || !warn_) return;
  warn_(line);
}

std::optional<RecordBook::Row> RecordBook::row(int32_t level, int32_t vehicle) {
  std::optional<Row> found;
  bool readable = true;
  db_->run(std::string("SELECT ") + selected_ + " FROM best_runs WHERE level = ?1 AND vehicle = ?2",
           {int64_t{level}, int64_t{vehicle}}, [&](const engine::SqlRow& r) {
             Row row;
             row.run.level = static_cast<int32_t>(r.integer(0));
             row.run.vehicle = static_cast<int32_t>(r.integer(1));
             const int64_t steps = r.integer(2);
             // A count outside 1 to 2147483647 is stored as 0, which rowProblem reports as damage,
             // so a wrapped number never passes for a fast run.
             row.run.steps =
                 steps > 0 && steps < (int64_t{1} << 31) ? static_cast<uint32_t>(steps) : 0;
             row.run.fixedStep = r.real(3);
             auto splits = parseSplits(r.text(4));
             if (!splits) readable = false;
             row.run.splits = splits.value_or(std::vector<uint32_t>{});
             row.run.recordedAt = r.text(5);
             row.run.version = r.text(6);
             const std::string hash = r.text(7);
             uint64_t h = 0;
             if (std::from_chars(hash.data(), hash.data() + hash.size(), h, 16).ec != std::errc())
               readable = false;
             row.run.dataHash = h;
             row.checksum = r.integer(8);
             row.ghost = r.blob(9);
             row.replay = r.text(10);
             found = std::move(row);
           });
  // A CRC-32 is never negative, so -1 cannot match and rowProblem rejects a row whose splits or
  // hash could not be parsed.
  if (found && !readable) found->checksum = -1;
  return found;
}

std::string RecordBook::rowProblem(const Row& row, uint64_t currentHash) const {
  // The checks that need only the row come first, and the replay file is read only when they pass.
  // An empty result means no problem; otherwise the words complete a sentence of the form "the
  // record is ...".
  if (row.run.steps == 0 || row.checksum != checksumOf(row.run)) return "damaged or tampered";
  std::string problem = originProblem(
      {row.run.version, row.run.dataHash, row.run.level, row.run.vehicle}, currentHash);
  return problem.empty() ? replayProblem(row) : problem;
}

// The replay must be the file the row names, whole, and of the run the row describes.
std::string RecordBook::replayProblem(const Row& row, Replay* replay, std::string* hash) const {
  const fs::path path = replayFileOf(row);
  if (path.empty()) return "without a replay";
  const engine::TextFile file = engine::readTextFile(path, kMaxReplayFileBytes);
  if (file.problem == engine::TextFile::Problem::Missing) return "without its replay file";
  if (!file.ok()) return "without a readable replay file";
  const std::string fileHash = hex(contentHash(file.text));
  // A legacy row names no hash to compare with, so for it only the decoded fields below tie the
  // file to the run.
  if (!row.replay.empty() && fileHash != row.replay) return "with a replay file of another run";
  Decoded<Replay> decoded = decodeReplay(file.text);
  if (!decoded.value) return "with a replay file that is " + decoded.problem;
  const Replay& r = *decoded.value;
  if (r.origin.level != row.run.level || r.origin.vehicle != row.run.vehicle ||
      r.origin.dataHash != row.run.dataHash || r.steps != row.run.steps ||
      r.splits != row.run.splits || r.fixedStep != row.run.fixedStep) {
    return "with a replay of another run";
  }
  // The outputs are filled only on success; a caller must not use them when a problem is returned.
  if (replay) *replay = std::move(*decoded.value);
  if (hash) *hash = fileHash;
  return {};
}

std::string RecordBook::replayedProblem(const Row& row) {
  // Without a replayer nothing can be played again, and the run counts as having no problem.
  if (!replayer_) return {};
  Replay recorded;
  std::string hash;
  if (std::string problem = replayProblem(row, &recorded, &hash); !problem.empty()) return problem;
  // Results are cached by content hash, failures included, so the same replay bytes are played at
  // most once per open book.
  if (auto known = replayed_.find(hash); known != replayed_.end()) return known->second;
  const std::optional<Replay> played = replayer_(recorded);
  return replayed_[hash] = replayDifference(recorded, played ? &*played : nullptr);
}

std::string replayDifference(const Replay& recorded, const Replay* played) {
  char text[96];
  // No result and a result of zero steps both mean that the finish was not reached. The times
  // printed are steps times step length, so 1200 steps of 0.02 read as 24.00 s.
  if (!played || played->steps == 0) {
    std::snprintf(text, sizeof text, "its replay does not reach the finish (recorded %.2f s)",
                  recorded.steps * recorded.fixedStep);
    return text;
  }
  if (played->steps != recorded.steps) {
    std::snprintf(text, sizeof text, "its replay finishes in %.2f s, not in %.2f s",
                  played->steps * played->fixedStep, recorded.steps * recorded.fixedStep);
    return text;
  }
  // The final pose is compared only once the step counts agree; it catches a run that took the
  // same time but ended elsewhere.
  if (played->finalPose != recorded.finalPose) return "its replay finishes at another spot";
  return {};
}

std::string RecordBook::verify(int32_t level, int32_t vehicle, uint64_t currentHash) {
  auto r = row(level, vehicle);
  if (!r) return "no run is kept";
  const std::string problem = rowProblem(*r, currentHash);
  // rowProblem returns a fragment that needs "it is" in front, while the replay result is already
  // a clause of its own.
  return problem.empty() ? replayedProblem(*r) : "it is " + problem;
}

std::optional<RunRecord> RecordBook::best(int32_t level, int32_t vehicle, uint64_t currentHash) {
  auto r = row(level, vehicle);
  if (!r) return std::nullopt;
  // This reads and decodes the replay file on each call but does not play it, so a run that only a
  // replay would disprove is still returned.
  const std::string problem = rowProblem(*r, currentHash);
  if (!problem.empty()) {
    warnOnce(file_.string() + ": the record of level " + std::to_string(level) + " with vehicle " +
             std::to_string(vehicle) + " is " + problem + "; ignored");
    return std::nullopt;
  }
  return r->run;
}

std::optional<Ghost> RecordBook::ghost(int32_t level, int32_t vehicle, uint64_t currentHash) {
  if (!best(level, vehicle, currentHash)) return std::nullopt;
  // best has just found and accepted this row, and it is read again here for the ghost bytes,
  // which best does not return.
  auto r = row(level, vehicle);
  Decoded<Ghost> g = decodeGhost(r->ghost);
  std::string problem = g.problem;
  // The row's checksum does not cover the ghost, so the ghost's own origin is checked against the
  // current data and then against the level and vehicle asked for.
  if (problem.empty()) problem = originProblem(g.value->origin, currentHash);
  if (problem.empty() && (g.value->origin.level != level || g.value->origin.vehicle != vehicle))
    problem = "of another level or vehicle";
  if (!problem.empty()) {
    warnOnce(file_.string() + ": the ghost of level " + std::to_string(level) + " with vehicle " +
             std::to_string(vehicle) + " is " + problem + "; ignored");
    return std::nullopt;
  }
  return std::move(g.value);
}

bool RecordBook::setAside(int32_t level, int32_t vehicle, const std::string& reason) {
  // This only copies the row. The caller deletes or replaces the original in the same transaction,
  // so a run is not lost or left in both tables.
  return db_->run(std::string("INSERT INTO set_aside_runs(") + kColumns +
                      ", set_aside_at, reason) SELECT " + kColumns +
                      ", ?3, ?4 FROM best_runs WHERE level = ?1 AND vehicle = ?2",
                  {int64_t{level}, int64_t{vehicle}, utcNow(), reason});
}

std::string RecordBook::moveAside(int32_t level, int32_t vehicle) {
  auto r = row(level, vehicle);
  if (!r) return "no run is kept";
  const fs::path file = replayFileOf(*r);
  std::error_code ec;
  // A replay file that is already gone does not block the deletion, but one that exists and cannot
  // be read or copied does, with the row still untouched.
  if (!file.empty() && fs::exists(file, ec)) {
    const engine::TextFile kept = engine::readTextFile(file, kMaxReplayFileBytes);
    std::string error;
    if (!kept.ok()) return kept.error;
    if (!engine::writeFileAtomically(dir_ / kReplays / kSetAsideFolder / file.filename(), kept.text,
                                     error))
      return error;
  }
  const bool moved = db_->transaction([&] {
    return setAside(level, vehicle, "deleted by the player") &&
           db_->run("DELETE FROM best_runs WHERE level = ?1 AND vehicle = ?2",
                    {int64_t{level}, int64_t{vehicle}});
  });
  if (!moved) return file_.string() + ": " + db_->lastError();
  // The copy is in the set-aside folder; a kill before this line leaves the file to the next
  // start, which removes what no row names.
  if (!file.empty()) fs::remove(file, ec);
  return {};
}

bool RecordBook::submit(const RunRecord& run, const Ghost& ghost, const Replay& replay) {
  // The run, ghost and replay passed in must describe the same run; nothing here compares them.
  auto old = row(run.level, run.vehicle);
  // A kept run that does not stand up is set aside for this one, whatever its time; one that
  // does is only beaten by a faster run, and a slower run has it played again first.
  std::string problem = old ? rowProblem(*old, run.dataHash) : std::string();
  // Fewer steps win and a tie keeps the old run. Against a kept 1200, a run of 1199 replaces it
  // without a replay, while one of 1200 or more has the kept run played again and is refused if
  // that holds.
  if (old && problem.empty() && old->run.steps <= run.steps) {
    problem = replayedProblem(*old);
    if (problem.empty()) return false;
  }
  const std::string bytes = encodeReplay(replay);
  const std::string hash = hex(contentHash(bytes));
  const fs::path file = replayFile(run.level, run.vehicle, hash);
  std::string error;
  if (!engine::writeFileAtomically(file, bytes, error)) {
    if (warn_) warn_("the run could not be recorded: " + error);
    return false;
  }
  const bool ok = db_->transaction([&] {
    // INSERT OR REPLACE would wipe the old row, so one with a problem is copied out first. A sound
    // run that was merely beaten is overwritten without a copy.
    if (old && !problem.empty() && !setAside(run.level, run.vehicle, problem)) return false;
    return db_->run(std::string("INSERT OR REPLACE INTO best_runs(") + kColumns +
                        ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                    {int64_t{run.level}, int64_t{run.vehicle}, int64_t{run.steps}, run.fixedStep,
                     joinSplits(run.splits), run.recordedAt, run.version, hex(run.dataHash),
                     checksumOf(run), engine::SqlBlob{encodeGhost(ghost)}, hash});
  });
  std::error_code ec;
  const fs::path replaced = old ? replayFileOf(*old) : fs::path();
  if (!ok) {
    if (warn_) warn_(file_.string() + ": the run could not be recorded: " + db_->lastError());
    // Equal bytes give an equal name, so the new file may be the very one the old row still names;
    // then it must stay after a failed commit.
    if (file != replaced) fs::remove(file, ec);
    return false;
  }
  // Its own run needs no playing again for as long as the game runs.
  replayed_[hash] = {};
  if (!replaced.empty() && replaced != file) fs::remove(replaced, ec);
  return true;
}

void RecordBook::settleReplayFiles() {
  const fs::path folder = dir_ / kReplays;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  // The keys are collected first because the loop below runs further queries and updates on the
  // same table, which would otherwise happen inside this query's callback.
  std::vector<std::pair<int32_t, int32_t>> keys;
  db_->run("SELECT level, vehicle FROM best_runs", {}, [&](const engine::SqlRow& r) {
    keys.emplace_back(static_cast<int32_t>(r.integer(0)), static_cast<int32_t>(r.integer(1)));
  });
  std::set<fs::path> named;
  for (auto [level, vehicle] : keys) {
    auto r = row(level, vehicle);
    if (!r) continue;
    const fs::path legacy = folder / legacyReplayName(level, vehicle);
    const bool missing =
        r->replay.empty() || !fs::exists(replayFile(level, vehicle, r->replay), ec);
    if (missing && fs::is_regular_file(legacy, ec)) {
      // The row names the file before it is renamed, so a kill between the two leaves a row
      // whose file is found under its old name again at the next start.
      const engine::TextFile f = engine::readTextFile(legacy, kMaxReplayFileBytes);
      const std::string hash = f.ok() ? hex(contentHash(f.text)) : std::string();
      // A legacy file is taken over in two cases: the row already names its hash, as after a stop
      // between update and rename, or the row names nothing and the update succeeds.
      const bool adopt =
          !hash.empty() &&
          (r->replay == hash ||
           (r->replay.empty() && db_->run("UPDATE best_runs SET replay = ?3 WHERE level = ?1 AND "
                                          "vehicle = ?2",
                                          {int64_t{level}, int64_t{vehicle}, hash})));
      if (adopt) {
        r->replay = hash;
        fs::rename(legacy, replayFile(level, vehicle, hash), ec);
      }
    }
    if (!r->replay.empty()) named.insert(replayFile(level, vehicle, r->replay));
  }
  // What is left is the file of a run that was never committed, of one that was replaced, or
  // half a file: none of it is anyone's record.
  std::vector<fs::path> stray;
  // Strays are gathered before any is removed, because deleting entries during the walk leaves it
  // unspecified what the iterator still sees. The walk does not descend, so copies in the
  // set-aside folder are not considered.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // Only names of this pattern and leftover temporaries of atomic writes qualify; other files in
    // the folder are left alone.
    const bool ours = name.starts_with("level") && name.ends_with(".replay");
    if ((ours || engine::isAtomicTemporary(name)) && !named.count(entry.path()))
      stray.push_back(entry.path());
  }
  for (const fs::path& p : stray) fs::remove(p, ec);
}

std::vector<RecordBook::Listed> RecordBook::all(const std::function<uint64_t(int32_t)>& hashOf) {
  std::vector<std::pair<int32_t, int32_t>> keys;
  db_->run("SELECT level, vehicle FROM best_runs ORDER BY level, vehicle", {},
           [&](const engine::SqlRow& r) {
             keys.emplace_back(static_cast<int32_t>(r.integer(0)),
                               static_cast<int32_t>(r.integer(1)));
           });
  std::vector<Listed> out;
  for (auto [level, vehicle] : keys) {
    auto r = row(level, vehicle);
    if (!r) continue;
    // Rows with a problem are listed too, with its wording beside the run, so the caller decides
    // what to do with them. hashOf is asked once per row, and replays are checked but not played.
    out.push_back({r->run, rowProblem(*r, hashOf(level)), replayFileOf(*r)});
  }
  return out;
}

}  // namespace game
