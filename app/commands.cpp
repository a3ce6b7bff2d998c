#include "app/commands.hpp"

#include <cstdio>
#include <iostream>

#include "app/assembly.hpp"
#include "app/replay_check.hpp"
#include "app/scene_tree.hpp"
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

fs::path saveDirectory(const Options& o) {
  return o.dataDir.empty() ? engine::defaultSaveDirectory(kSaveFolder) : fs::path(o.dataDir);
}

std::unique_ptr<engine::SqliteStore> openSave(const fs::path& dir) {
  auto opened = engine::SqliteStore::open(dir / kSaveFile);
  if (!opened.movedAside.empty()) {
    std::cerr << "gatecrash: the save " << (dir / kSaveFile).string()
              << " could not be read; it was moved to " << opened.movedAside.string()
              << " and the game starts with a fresh save\n";
  }
  for (const auto& w : opened.warnings) std::cerr << "gatecrash: " << w << '\n';
  if (!opened.store) std::cerr << "gatecrash: " << opened.error << '\n';
  return std::move(opened.store);
}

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
  auto lock = lockSave(dir);
  if (!lock) return 1;
  const engine::MovedAside moved = engine::SqliteStore::reset(dir / kSaveFile);
  if (!moved.error.empty()) {
    std::cerr << "gatecrash: the save was not reset: " << moved.error << '\n';
    return 1;
  }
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

// Lists the kept runs; with `verify`, plays each one's replay again and says whether it holds.
int listRecords(const fs::path& dir, bool verify) {
  std::string error;
  auto warn = [](const std::string& line) { std::cerr << "gatecrash: " << line << '\n'; };
  if (!fs::exists(dir / game::RecordBook::kFileName)) {
    std::cout << "No runs recorded yet in " << dir.string() << ".\n";
    return 0;
  }
  auto book = game::RecordBook::openReadOnly(dir, warn, error);
  if (!book) {
    std::cerr << "gatecrash: " << error << '\n';
    return 1;
  }
  book->setReplayer(replayHeadless);
  std::cout << "Best runs in " << book->file().string() << ":\n";
  bool allHold = true;
  for (const auto& listed : book->all(game::courseDataHash)) {
    const game::RunRecord& run = listed.run;
    char line[160];
    std::snprintf(line, sizeof line, "  level %2d  vehicle %d  %8.2f s  %zu gates  %s  version %s",
                  run.level, run.vehicle, run.seconds(), run.splits.size(), run.recordedAt.c_str(),
                  run.version.c_str());
    std::cout << line;
    if (!listed.replay.empty()) std::cout << "  " << listed.replay.lexically_relative(dir).string();
    std::string problem = listed.problem;
    if (!problem.empty()) std::cout << "  (ignored: " << problem << ')';
    if (verify && problem.empty()) {
      // Each check takes a moment; the line so far shows which run it is.
      std::cout.flush();
      problem = book->verify(run.level, run.vehicle, game::courseDataHash(run.level));
      std::cout << (problem.empty() ? "  holds" : "  does not hold: " + problem);
    }
    allHold = allHold && problem.empty();
    std::cout << '\n';
  }
  return verify && !allHold ? 1 : 0;
}

// Exits 1 on a schedule that cannot be read, as `records` does on its file.
int listNotifications(const fs::path& dir) {
  std::string error;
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
  if (!rt.hasScene(scene)) {
    std::cerr << "gatecrash: tree: there is no scene named \"" << scene << "\"\n";
    return 2;
  }
  if (scene != game::scene_names::Splash) game::createServiceObjects(rt);
  // A level sets up from a choice; list it as level 1 starts.
  game::applyLaunchChoice(rt.prefs(), std::nullopt, std::nullopt, std::nullopt);
  rt.startScene(scene);
  rt.frame(1.0 / 60.0);
  std::cout << describeSceneTree(rt);
  return 0;
}

}  // namespace app
