/*
 * Carries out the commands that end without a game to play, and holds the save and course-file
 * helpers that play uses too. Listings go to stdout and errors to stderr. Functions that return an
 * exit status give 0 on success, 1 when the save, the records or the content fail, and 2 when the
 * scene or course file named by the caller is at fault. The player's own courses are gathered in a
 * map keyed by level number, from which the records listing takes the names, hashes and courses
 * for its replays.
 */
#include "app/commands.hpp"

#include <cstdio>
#include <iostream>

#include "app/assembly.hpp"
#include "app/replay_check.hpp"
#include "app/scene_tree.hpp"
#include "content/player_courses.hpp"
#include "gameplay/record_book.hpp"
#include "names/game_names.hpp"
#include "platform/desktop_platform.hpp"
#include "platform/fakes.hpp"
#include "progress/launch_choice.hpp"
#include "progress/progress_keys.hpp"
#include "services/service_objects.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {
// The save lives in this folder of the user's data directory unless --data-dir says otherwise.
constexpr const char* kSaveFolder = "gatecrash";
}  // namespace

// A directory given by the player is used as it stands; the game's folder name is added only to
// the default place.
fs::path saveDirectory(const Options& o) {
  return o.dataDir.empty() ? engine::defaultSaveDirectory(kSaveFolder) : fs::path(o.dataDir);
}

// A save that was moved aside is not a failure: the notice is printed and a fresh store can still
// come back. Only a null result means there is nothing to play on.
std::unique_ptr<engine::SqliteStore> openSave(const fs::path& dir) {
  auto opened = engine::SqliteStore::open(dir / kSaveFile);
  if (!opened.movedAside.empty()) {
    std::cerr << "gatecrash: the save " << (dir / kSaveFile).string()
              << " could not be read; it was moved to " << opened.movedAside.string()
              << " and the game starts with a fresh save\n";
  }
  for (const auto& w : opened.warnings) std::cerr << "gatecrash: " << w << '\n';
  if (!opened.store) std::cerr << "gatecrash: " << opened.error << '\n';
  // The store is a member of `opened`, so it is not moved implicitly on return, and a unique_ptr
  // cannot be copied.
  return std::move(opened.store);
}

// The caller must hold on to the result for as long as it works in the directory. When another
// process has it, the message from the lock is replaced by one that tells the player what to do.
std::unique_ptr<engine::SaveDirectoryLock> lockSave(const fs::path& dir) {
  std::string error;
  bool inUse = false;
  auto lock = engine::SaveDirectoryLock::acquire(dir, error, &inUse);
  if (inUse) {
    error = "another Gatecrash is already running on the save directory " + dir.string() +
            "; close it first, or start with --data-dir to use another directory";
  }
  if (!lock) std::cerr << "gatecrash: " << error << '\n';
  return lock;
}

// Only reads: no directory, lock or file is created, and an unreadable save stays where it is.
int showProgress(const fs::path& dir) {
  const fs::path file = dir / kSaveFile;
  std::unique_ptr<engine::PreferenceStore> store;
  std::error_code ec;
  // An empty file is what a game leaves that was stopped as it made the save: it starts
  // fresh on it, and so does the listing.
  const bool empty = fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec;
  // A missing file and a zero-byte one both fall through to an empty store in memory, so the loop
  // below lists every key either way and needs no case of its own for a new player.
  if (fs::exists(file, ec) && !empty) {
    auto opened = engine::SqliteStore::openReadOnly(file);
    for (const auto& w : opened.warnings) std::cerr << "gatecrash: " << w << '\n';
    if (!opened.store) {
      std::cerr << "gatecrash: " << opened.error
                << "; it is left as it is (the next game moves it aside)\n";
      return 1;
    }
    store = std::move(opened.store);
  } else {
    store = std::make_unique<engine::MemoryStore>();
  }
  std::cout << "Progress in " << file.string() << ":\n";
  for (const auto& key : game::progress::allKeys()) {
    std::cout << "  " << key.name << " (" << key.type
              << ") = " << game::progress::describe(*store, key) << '\n';
  }
  return 0;
}

int resetProgress(const fs::path& dir) {
  // Taken before the save is touched, so a running game never has its file moved away beneath it,
  // and held until the function returns.
  auto lock = lockSave(dir);
  if (!lock) return 1;
  const engine::MovedAside moved = engine::SqliteStore::reset(dir / kSaveFile);
  if (!moved.error.empty()) {
    std::cerr << "gatecrash: the save was not reset: " << moved.error << '\n';
    return 1;
  }
  // No error and no folder together mean that no save was there to move, which counts as success.
  if (moved.folder.empty()) {
    std::cout << "There is no saved progress in " << dir.string() << "; nothing to reset.\n";
  } else {
    std::cout << "The save was moved to " << moved.folder.string()
              << "; the next game starts fresh.\n";
  }
  std::error_code ec;
  if (fs::exists(dir / game::RecordBook::kFileName, ec)) {
    std::cout << "Records and ghosts are kept in " << (dir / game::RecordBook::kFileName).string()
              << " (their replays in " << (dir / game::RecordBook::kReplayFolder).string()
              << "); the reset leaves them as they are.\n";
  }
  return 0;
}

// Courses with a problem are left out, so a run on one of them is listed as if its course were
// gone. The key is derived from the course's data hash; should two listed courses yield the same
// key, the later one replaces the earlier.
std::map<int32_t, OwnCourse> ownCourses(const fs::path& dir) {
  game::content::PlayerCourses courses;
  courses.setFolder(dir / game::content::PlayerCourses::kFolder);
  std::map<int32_t, OwnCourse> out;
  for (auto& listed : courses.list()) {
    if (!listed.problem.empty()) continue;
    // The hash must be taken before the next line moves the course out of `listed`.
    const uint64_t hash = game::playerCourseDataHash(listed.course);
    out[game::playerCourseLevel(hash)] = {listed.name, std::move(listed.course), hash};
  }
  return out;
}

bool printProblems(const std::string& path, const game::content::CourseCheck& check) {
  for (const auto& p : check.problems) {
    std::string message = p.message;
    if (message.starts_with(path + ": ")) message.erase(0, path.size() + 2);
    std::cerr << path << ':' << p.line << ": " << message << '\n';
  }
  return check.problems.empty();
}

// A result does not mean the course is good: a file that was read but has faults comes back with
// its problems filled in, and the caller has to look at them.
std::optional<game::content::CourseCheck> checkCourseFile(const std::string& path) {
  const engine::TextFile file = game::content::readLevelFile(path);
  if (!file.ok()) {
    std::cerr << "gatecrash: " << file.error << '\n';
    return std::nullopt;
  }
  return game::content::checkLevel(file.text, path);
}

std::optional<game::content::LevelCourse> playableCourse(const std::string& path) {
  std::optional<game::content::CourseCheck> check = checkCourseFile(path);
  // The order matters: `check` is tested before it is dereferenced, and printing the problems is
  // also what decides whether the course may be played.
  if (!check || !printProblems(path, *check)) return std::nullopt;
  return std::move(check->course);
}

// Lists the kept runs; with `verify`, plays each one's replay again and says whether it holds.
int listRecords(const fs::path& dir, bool verify) {
  std::string error;
  auto warn = [](const std::string& line) { std::cerr << "gatecrash: " << line << '\n'; };
  // Tested before opening, so a player without any runs gets a plain answer and status 0 instead
  // of an error.
  if (!fs::exists(dir / game::RecordBook::kFileName)) {
    std::cout << "No runs recorded yet in " << dir.string() << ".\n";
    return 0;
  }
  auto book = game::RecordBook::openReadOnly(dir, warn, error);
  if (!book) {
    std::cerr << "gatecrash: " << error << '\n';
    return 1;
  }
  // Runs on courses of the player's own are kept under a level below 0 made from the course.
  const std::map<int32_t, OwnCourse> own = ownCourses(dir);
  // Gives the hash a run is compared with: the game's own data for levels above 0, the map for the
  // rest, and 0 when the player's course is no longer there.
  const auto hashOf = [&own](int32_t level) -> uint64_t {
    if (level > 0) return game::courseDataHash(level);
    const auto it = own.find(level);
    return it == own.end() ? 0 : it->second.hash;
  };
  // Must be set before `verify` is called below. It refers to `own`, which therefore has to stay
  // alive and unchanged while runs are checked. A level not in the map is replayed without a
  // course of the player's own.
  book->setReplayer([&own](const game::Replay& replay) {
    const auto it = own.find(replay.origin.level);
    return replayHeadless(replay, it == own.end() ? nullptr : &it->second.course);
  });
  std::cout << "Best runs in " << book->file().string() << ":\n";
  bool allHold = true;
  for (const auto& listed : book->all(hashOf)) {
    const game::RunRecord& run = listed.run;
    char level[32];
    // The width of two lines up the columns: level 3 prints as "level  3", under "level 12".
    std::snprintf(level, sizeof level, "level %2d", run.level);
    std::string where = level;
    if (run.level <= 0) {
      const auto it = own.find(run.level);
      where = it == own.end() ? "a course of your own no longer in courses/"
                              : "course \"" + it->second.name + "\"";
    }
    char line[160];
    std::snprintf(line, sizeof line, "  vehicle %d  %8.2f s  %zu gates  %s  version %s",
                  run.vehicle, run.seconds(), run.splits.size(), run.recordedAt.c_str(),
                  run.version.c_str());
    std::cout << "  " << where << line;
    if (!listed.replay.empty()) std::cout << "  " << listed.replay.lexically_relative(dir).string();
    std::string problem = listed.problem;
    if (!problem.empty()) std::cout << "  (ignored: " << problem << ')';
    // A run the listing already ignores is not replayed; its problem stands as the result.
    if (verify && problem.empty()) {
      // Each check takes a moment; the line so far shows which run it is.
      std::cout.flush();
      problem = book->verify(run.level, run.vehicle, hashOf(run.level));
      std::cout << (problem.empty() ? "  holds" : "  does not hold: " + problem);
    }
    // Ignored runs count here as well, so with `verify` one of them is enough for status 1.
    // Without it the status stays 0, whatever the list shows.
    allHold = allHold && problem.empty();
    std::cout << '\n';
  }
  return verify && !allHold ? 1 : 0;
}

// Exits 1 on a schedule that cannot be read, as `records` does on its file.
int listNotifications(const fs::path& dir) {
  std::string error;
  // The text is held back until the error has been looked at, so a schedule that fails to read
  // prints no list.
  const std::string text = platform::describePendingNotifications(dir, &error);
  if (!error.empty()) {
    std::cerr << "gatecrash: " << error << '\n';
    return 1;
  }
  std::cout << text;
  return 0;
}

// Builds the scene on stand-in services and an in-memory save, so nothing of the player's
// changes, lets it start, and lists its objects.
int printTree(const std::string& scene) {
  engine::Runtime rt;
  Systems systems;
  systems.physics = std::make_unique<engine::BulletPhysics>();
  systems.platform = platform::makeFakePlatform();
  addSystems(rt, std::move(systems));
  try {
    registerScenes(rt);
  } catch (const std::exception& e) {
    std::cerr << "gatecrash: " << e.what() << '\n';
    return 1;
  }
  // Scene names are known only after registration, so this check cannot come earlier.
  if (!rt.hasScene(scene)) {
    std::cerr << "gatecrash: tree: there is no scene named \"" << scene << "\"\n";
    return 2;
  }
  // The splash makes these objects itself; making them here too would list them twice.
  if (scene != game::scene_names::Splash) game::createServiceObjects(rt);
  // A level sets up from a choice; list it as level 1 starts.
  game::applyLaunchChoice(rt.prefs(), std::nullopt, std::nullopt, std::nullopt);
  rt.startScene(scene);
  rt.frame(1.0 / 60.0);
  std::cout << describeSceneTree(rt);
  return 0;
}

// The reasons for a refusal are already on stderr when this returns 2, whether the file could not
// be read or has problems.
int checkCourse(const std::string& path) {
  const auto course = playableCourse(path);
  if (!course) return 2;
  std::cout << path << ": no problems; a course of " << course->gates.size()
            << (course->gates.size() == 1 ? " gate" : " gates") << " the game can play\n";
  return 0;
}

}  // namespace app
