#include "app/game_app.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <limits>
#include <thread>

#include "app/replay_check.hpp"
#include "app/scene_tree.hpp"
#include "app/sound_clips.hpp"
#include "content/content_error.hpp"
#include "content/links.hpp"
#include "content/player_courses.hpp"
#include "engine/physics/bullet_physics.hpp"
#include "engine/render/window.hpp"
#include "engine/runtime.hpp"
#include "editor/editor_session.hpp"
#include "engine/script.hpp"
#include "engine/store/sqlite_store.hpp"
#include "engine/text_file.hpp"
#include "engine/ui/focus_navigation.hpp"
#include "gameplay/autopilot.hpp"
#include "gameplay/launch_choice.hpp"
#include "gameplay/level_ending.hpp"
#include "gameplay/record_book.hpp"
#include "gameplay/replay_driver.hpp"
#include "gameplay/replay_hand_over.hpp"
#include "gameplay/run_recorder.hpp"
#include "menus/game_icon.hpp"
#include "platform/desktop_platform.hpp"
#include "platform/desktop_settings.hpp"
#include "platform/fakes.hpp"
#include "progress/game_names.hpp"
#include "progress/options_file.hpp"
#include "progress/progress_keys.hpp"
#include "replays/rival_maker.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/test_track.hpp"
#include "services/service_objects.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

// The save lives in this folder of the user's data directory unless --data-dir says otherwise.
constexpr const char* kSaveFolder = "gatecrash";
constexpr const char* kSaveFile = "progress.db";
constexpr const char* kLevelScene = game::scene_names::GamePlay;
// The size desktops ask a window's icon for; they scale it for their task bars.
constexpr int kWindowIconPixels = 64;
volatile std::sig_atomic_t gStop = 0;
// Taken before main runs, so start-up times count from launch.
const auto gLaunch = std::chrono::steady_clock::now();

fs::path saveDirectory(const Options& o) {
  return o.dataDir.empty() ? engine::defaultSaveDirectory(kSaveFolder) : fs::path(o.dataDir);
}

// Opens the save, telling the player where an unreadable one went.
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

// Takes the save directory for this process, or says why it cannot.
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

// A course of the player's own that can be played, with the data hash its records carry.
struct OwnCourse {
  std::string name;
  game::content::LevelCourse course;
  uint64_t hash = 0;
};

// The player's courses in the save directory, by the level their records are kept under.
std::map<int32_t, OwnCourse> ownCourses(const fs::path& dir) {
  game::content::PlayerCourses courses;
  courses.setFolder(dir / game::content::PlayerCourses::kFolder);
  std::map<int32_t, OwnCourse> out;
  for (auto& listed : courses.list()) {
    if (!listed.problem.empty()) continue;
    const uint64_t hash = game::playerCourseDataHash(listed.course);
    out[game::playerCourseLevel(hash)] = {listed.name, std::move(listed.course), hash};
  }
  return out;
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
  // Runs on courses of the player's own are kept under a level below 0 made from the course.
  const std::map<int32_t, OwnCourse> own = ownCourses(dir);
  const auto hashOf = [&own](int32_t level) -> uint64_t {
    if (level > 0) return game::courseDataHash(level);
    const auto it = own.find(level);
    return it == own.end() ? 0 : it->second.hash;
  };
  book->setReplayer([&own](const game::Replay& replay) {
    const auto it = own.find(replay.origin.level);
    return replayHeadless(replay, it == own.end() ? nullptr : &it->second.course);
  });
  std::cout << "Best runs in " << book->file().string() << ":\n";
  bool allHold = true;
  for (const auto& listed : book->all(hashOf)) {
    const game::RunRecord& run = listed.run;
    std::string where = "level " + std::to_string(run.level);
    if (run.level < 10 && run.level > 0) where.insert(6, " ");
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
    if (verify && problem.empty()) {
      // Each check takes a moment; the line so far shows which run it is.
      std::cout.flush();
      problem = book->verify(run.level, run.vehicle, hashOf(run.level));
      std::cout << (problem.empty() ? "  holds" : "  does not hold: " + problem);
    }
    allHold = allHold && problem.empty();
    std::cout << '\n';
  }
  return verify && !allHold ? 1 : 0;
}

// Prints each problem as FILE:LINE: message, the loader's message without the file it starts
// with; true when there was none.
bool printProblems(const std::string& path, const game::content::CourseCheck& check) {
  for (const auto& p : check.problems) {
    std::string message = p.message;
    if (message.starts_with(path + ": ")) message.erase(0, path.size() + 2);
    std::cerr << path << ':' << p.line << ": " << message << '\n';
  }
  return check.problems.empty();
}

// The course in `path`, checked; nothing (its problems printed) when it cannot be played.
std::optional<game::content::LevelCourse> playableCourse(const std::string& path) {
  const engine::TextFile file = game::content::readLevelFile(path);
  if (!file.ok()) {
    std::cerr << "gatecrash: " << file.error << '\n';
    return std::nullopt;
  }
  game::content::CourseCheck check = game::content::checkLevel(file.text, path);
  if (!printProblems(path, check)) return std::nullopt;
  return std::move(check.course);
}

// Opens the editor's session on `path` (a new course that will be saved there, when there is
// no such file yet). A file that cannot be read whole is named with each problem and kept.
bool openEditor(engine::Runtime& rt, const std::string& path) {
  auto& session = *rt.system<game::editor::EditorSession>();
  if (path.empty()) {
    session.openBlank();
    return true;
  }
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    auto course = game::editor::CourseEditor::blankCourse();
    course.file = path;
    session.open(std::move(course));
    session.file = path;
    session.message = "A new course; saving writes " + path;
    return true;
  }
  const engine::TextFile file = game::content::readLevelFile(path);
  if (!file.ok()) {
    std::cerr << "gatecrash: " << file.error << '\n';
    return false;
  }
  game::content::CourseCheck check = game::content::checkLevel(file.text, path);
  if (!check.readable) {
    printProblems(path, check);
    return false;
  }
  session.open(std::move(check.course));
  session.file = path;
  return true;
}

int checkCourse(const std::string& path) {
  const auto course = playableCourse(path);
  if (!course) return 2;
  std::cout << path << ": no problems; a course of " << course->gates.size()
            << (course->gates.size() == 1 ? " gate" : " gates") << " the game can play\n";
  return 0;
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

// The splash, unless the command line names a scene, or a level to start (the autopilot's
// demo starts one too).
std::string firstScene(const Options& o) {
  if (!o.scene.empty()) return o.scene;
  if (o.command == Options::Command::Edit) return game::scene_names::Editor;
  if (o.level || o.vehicle || o.mode || o.autopilot || !o.coursePath.empty()) return kLevelScene;
  return game::scene_names::Splash;
}

// Registers every scene; false (with the data file's complaint printed) when content is bad.
bool registerScenes(engine::Runtime& rt, std::shared_ptr<game::OptionsFile> options = nullptr) {
  rt.registerScene("Empty", [](engine::Runtime&) {});
  game::registerTestTrack(rt);
  try {
    game::registerGameScenes(rt, std::move(options));
  } catch (const std::exception& e) {
    std::cerr << "gatecrash: " << e.what() << '\n';
    return false;
  }
  return true;
}

// Writes the command line's level, vehicle and mode. Starting a level with no usable stored
// choice (a fresh save, say) starts level 1 with the first vehicle and says so.
// A course of the player's own (`ownCourse`) leaves "Level" as it is.
bool applyChoice(engine::Runtime& rt, const Options& o, const std::string& scene,
                 bool ownCourse) {
  auto& prefs = rt.prefs();
  const bool given = o.level || o.vehicle || o.mode;
  const std::string problem = game::storedChoiceProblem(prefs, !ownCourse);
  namespace keys = game::progress;
  const bool fresh = !prefs.has(keys::Level.name) && !prefs.has(keys::Vehicle.name) &&
                     !prefs.has(keys::ModeSelect.name);
  if (!given && (scene != kLevelScene || problem.empty())) return true;
  const std::string error =
      game::applyLaunchChoice(prefs, o.level, o.vehicle, o.mode, !ownCourse);
  if (!error.empty()) {
    std::cerr << "gatecrash: " << error << '\n';
    return false;
  }
  if (given) return true;
  if (ownCourse) {
    std::cerr << "gatecrash: " << (fresh ? std::string("no vehicle chosen yet") : problem)
              << "; starting from 1 what was not chosen\n";
    return true;
  }
  std::cerr << "gatecrash: " << (fresh ? "no level chosen yet" : problem)
            << "; starting from level 1 with the first vehicle\n";
  return true;
}

// The window, or null (with a notice) when there is no display: the game then runs headless.
std::unique_ptr<engine::Window> openWindow(engine::Runtime& rt, const Options& o,
                                           const game::GameOptions& stored) {
  if (o.headless) return nullptr;
  engine::WindowOptions options;
  options.width = o.windowSizeGiven ? o.windowWidth : stored.windowWidth;
  options.height = o.windowSizeGiven ? o.windowHeight : stored.windowHeight;
  options.fullscreen = stored.fullscreen;
  options.title = "Gatecrash";
  options.shaders = game::content::shaderDirectory();
  options.icon = game::drawGameIcon(kWindowIconPixels);
  if (o.antialiasing == "off") options.antialiasing = engine::Antialiasing::Off;
  if (o.antialiasing == "smooth") options.antialiasing = engine::Antialiasing::Smoothing;
  if (o.antialiasing == "multisample") options.antialiasing = engine::Antialiasing::Multisample;
  // Frames are paced by the loop below; waiting for the display as well would halve the rate.
  options.vsync = false;
  std::string error;
  auto window = engine::openWindow(rt, options, error);
  if (!window) std::cerr << "gatecrash: " << error << "; running headless\n";
  return window;
}

std::optional<game::Replay> readReplay(const std::string& path) {
  const engine::TextFile file = engine::readTextFile(path, game::kMaxReplayFileBytes);
  if (!file.ok()) {
    std::cerr << "gatecrash: cannot play the replay " << file.error << '\n';
    return std::nullopt;
  }
  auto decoded = game::decodeReplay(file.text);
  if (!decoded.value) {
    std::cerr << "gatecrash: the replay " << path << " is " << decoded.problem << "; ignored\n";
    return std::nullopt;
  }
  const auto& origin = decoded.value->origin;
  if (origin.level == 0 || origin.level > game::progress::kLevelCount || origin.vehicle < 1 ||
      origin.vehicle > game::progress::kVehicleCount) {
    std::cerr << "gatecrash: the replay " << path
              << " names no level or vehicle of this game; ignored\n";
    return std::nullopt;
  }
  return std::move(decoded.value);
}

// What the replay reached, against what was recorded.
int reportReplay(const std::string& path, const game::Replay& recorded, const game::Replay* played,
                 bool stoppedEarly) {
  const bool finished = played && played->steps > 0;
  if (!finished) {
    std::cout << "Replay " << path << ": "
              << (stoppedEarly ? "stopped before the finish" : "the run did not reach the finish")
              << " (recorded " << recorded.steps * recorded.fixedStep << " s)\n";
    return 1;
  }
  const bool same = game::replayDifference(recorded, played).empty();
  // The path goes in whole; a fixed buffer would cut a long one, and the verdict after it.
  char times[128];
  std::snprintf(times, sizeof times, ": level %d, vehicle %d: finished in %.2f s (recorded %.2f s)",
                recorded.origin.level, recorded.origin.vehicle, played->steps * played->fixedStep,
                recorded.steps * recorded.fixedStep);
  std::cout << "Replay " << path << times
            << (same ? ", the same run to the last bit\n"
                     : ", and it differs from the recording\n");
  return same ? 0 : 1;
}

// The game's store page for the rating prompt's "Rate now"; registerScenes has read the file.
std::string gameStorePage() {
  try {
    return game::content::loadLinks(game::content::contentDirectory() + "/links.json")
        .gameStorePage;
  } catch (const game::content::ContentError&) {
    return {};
  }
}

// The rival of a replay file, its run played again headless for its ghost; nothing (with the
// one line that says why) when it cannot race here.
std::optional<game::Rival> rivalFrom(const std::string& path,
                                     std::shared_ptr<const game::Replay> replay) {
  const std::string refusal = game::RivalMaker::refusal(
      *replay, game::courseDataHash(replay->origin.level), engine::Clock().fixedStep());
  if (!refusal.empty()) {
    std::cerr << "gatecrash: the replay " << path << " was " << refusal
              << "; its ghost cannot race here\n";
    return std::nullopt;
  }
  std::cout << "Playing the run of " << path << " again for its ghost...\n" << std::flush;
  game::RivalMaker maker(replay, fs::path(path).filename().string(), game::setUpReplayWorld);
  maker.work(std::numeric_limits<double>::infinity());
  if (!maker.rival) {
    std::cerr << "gatecrash: the replay " << path << " does not hold: " << maker.problem
              << "; its ghost cannot race here\n";
  }
  return std::move(maker.rival);
}

// Builds the scene on stand-in services and an in-memory save, so nothing of the player's
// changes, lets it start, and lists its objects.
int printTree(const Options& o) {
  engine::Runtime rt;
  rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
  platform::installFakePlatform(rt);
  if (!registerScenes(rt)) return 1;
  if (!rt.hasScene(o.scene)) {
    std::cerr << "gatecrash: tree: there is no scene named \"" << o.scene << "\"\n";
    return 2;
  }
  if (o.scene != game::scene_names::Splash) game::createServiceObjects(rt);
  // A level sets up from a choice; list it as level 1 starts.
  game::applyLaunchChoice(rt.prefs(), std::nullopt, std::nullopt, std::nullopt);
  rt.startScene(o.scene);
  rt.frame(1.0 / 60.0);
  std::cout << describeSceneTree(rt);
  return 0;
}

int play(const Options& o) {
  std::optional<game::Replay> replay;
  std::optional<game::Rival> rival;
  const fs::path dir = saveDirectory(o);
  // The course a replay on a course of the player's own was driven on, or the one --course names.
  std::optional<OwnCourse> ownCourse;
  if (o.command == Options::Command::Replay) {
    replay = readReplay(o.replayPath);
    if (!replay) return 1;
    uint64_t hash = 0;
    if (replay->origin.level > 0) {
      hash = game::courseDataHash(replay->origin.level);
    } else if (!o.race) {
      auto own = ownCourses(dir);
      const auto it = own.find(replay->origin.level);
      if (it == own.end()) {
        std::cerr << "gatecrash: the replay " << o.replayPath
                  << " was driven on a course of the player's own that is not in "
                  << (dir / game::content::PlayerCourses::kFolder).string() << "; ignored\n";
        return 1;
      }
      ownCourse = std::move(it->second);
      hash = ownCourse->hash;
    }
    if (o.race) {
      rival = rivalFrom(o.replayPath, std::make_shared<const game::Replay>(*replay));
      if (!rival) return 1;
      replay.reset();
    } else if (const std::string problem = game::originProblem(replay->origin, hash);
               !problem.empty()) {
      std::cout << "The replay " << o.replayPath << " was " << problem
                << "; it may play out differently and is not trusted as a record\n";
    }
  }
  if (o.command == Options::Command::Play && !o.coursePath.empty()) {
    auto course = playableCourse(o.coursePath);
    if (!course) return 2;
    const std::string name = fs::path(o.coursePath).stem().string();
    ownCourse = OwnCourse{name, std::move(*course), 0};
  }
  // A replay runs on a save of its own in memory and on stand-in services: it pays nothing
  // out, records nothing and touches no file of the save directory, so it needs no lock. A race
  // against a rival is a level of the player's own.
  std::unique_ptr<engine::SaveDirectoryLock> lock;
  std::unique_ptr<engine::SqliteStore> store;
  if (!replay) {
    lock = lockSave(dir);
    if (!lock) return 1;
    store = openSave(dir);
    if (!store) return 1;
  }

  engine::Runtime rt(std::move(store));
  rt.log().setPrefix("gatecrash: ");
  rt.log().setEcho(o.verbose);
  // Only tests read the trace back; a long session keeps nothing of it in memory.
  rt.trace().setRecording(false);
  rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
  if (std::string error; !o.tracePath.empty() && !rt.trace().writeTo(o.tracePath, error)) {
    std::cerr << "gatecrash: cannot write the trace to " << o.tracePath << ": " << error << '\n';
    return 2;
  }
  if (!o.scriptPath.empty()) {
    try {
      rt.addSystem(engine::SystemSlot::Script,
                   std::make_unique<engine::ScriptRunner>(engine::loadScript(o.scriptPath)));
    } catch (const std::exception& e) {
      std::cerr << "gatecrash: " << e.what() << '\n';
      return 2;
    }
  }
  // The options are read, never written, at start: a damaged file stays as it is until the
  // player changes an option.
  auto options = std::make_shared<game::OptionsFile>(
      (o.configDir.empty() ? game::defaultConfigDirectory() : fs::path(o.configDir)) /
      "options.json");
  if (const std::string problem = options->load(); !problem.empty()) {
    std::cerr << "gatecrash: " << problem << '\n';
  }
  game::applyOptions(rt, options->options());
  if (!registerScenes(rt, options)) return 1;
  auto& courses = *rt.system<game::content::PlayerCourses>();
  if (!replay) courses.setFolder(dir / game::content::PlayerCourses::kFolder);
  if (ownCourse) courses.choose({std::move(ownCourse->course), ownCourse->name, {}});
  if (o.command == Options::Command::Edit && !openEditor(rt, o.coursePath)) return 2;
  auto& handOver =
      rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::ReplayHandOver>());
  game::ReplayDriver* replayDriver = nullptr;
  Options chosen = o;
  if (replay) {
    rt.clock().setFixedStep(replay->fixedStep);
    if (replay->origin.level > 0) chosen.level = replay->origin.level;
    chosen.vehicle = replay->origin.vehicle;
    chosen.mode = 1;
    chosen.scene.clear();
    chosen.autopilot = false;
  } else {
    if (rival) {
      // The rival's own course, in level mode, in its vehicle when the player has that one.
      chosen.level = rival->run.level;
      if (!chosen.vehicle) chosen.vehicle = game::raceVehicle(rt.prefs(), rival->run.vehicle);
      chosen.mode = 1;
      chosen.scene.clear();
      handOver.rival = std::move(rival);
    }
    std::string error;
    auto book = game::RecordBook::open(
        dir, [&rt](const std::string& line) { rt.log().warn(line); }, error);
    if (book) {
      // A run on the course of the player's own being played is checked on that course.
      book->setReplayer([&courses](const game::Replay& r) {
        const auto& own = courses.chosen();
        const bool onIt = own && r.origin.level < 0 &&
                          game::playerCourseLevel(game::playerCourseDataHash(own->course)) ==
                              r.origin.level;
        return replayHeadless(r, onIt ? &own->course : nullptr);
      });
      rt.addSystem(engine::SystemSlot::Gameplay, std::move(book));
    } else {
      std::cerr << "gatecrash: runs will not be recorded: " << error << '\n';
    }
  }

  std::string scene = firstScene(chosen);
  if (!rt.hasScene(scene)) {
    std::cerr << "gatecrash: there is no scene named \"" << scene << "\"\n";
    return 2;
  }
  if (!applyChoice(rt, chosen, scene, courses.chosen().has_value())) return 2;
  if (chosen.autopilot) {
    game::AutopilotSettings autopilot;
    autopilot.pressResultButtons = true;  // a demo drives on from level to level
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::Autopilot>(autopilot));
  }
  // The window's sound is made of the clips known when it opens.
  registerSoundClips(rt.audio().clips());
  auto window = openWindow(rt, o, options->options());
  // The window opened at its size; a size asked for later is the player's.
  rt.screen().requestedWidth = rt.screen().requestedHeight = 0;
  if (!window && !o.screenshotPath.empty()) {
    std::cerr << "gatecrash: there is no window, so no screenshot will be written\n";
  }
  // After the devices and the script, so it sees this frame's keys.
  rt.addSystem(engine::SystemSlot::Ui, std::make_unique<engine::FocusNavigation>());
  // A replay is watched in the viewer where there is a window, and checked where there is none.
  if (replay && window) {
    handOver.watch = game::WatchRequest{std::make_shared<const game::Replay>(*replay),
                                        fs::path(o.replayPath).filename().string(), ""};
    scene = game::scene_names::Replay;
  } else if (replay) {
    replayDriver =
        &rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::ReplayDriver>(*replay));
  }

  if (replay) {
    platform::installFakePlatform(rt);
  } else {
    // Headless (asked for, or no display), the stand-ins' overlays close themselves.
    std::vector<std::string> warnings;
    platform::DesktopOptions desktop{
        dir, !window, platform::loadDesktopSettings(dir / "settings.json", warnings), {}};
    for (const auto& w : warnings) rt.log().warn(w);
    if (desktop.settings.rateAddress.empty()) desktop.settings.rateAddress = gameStorePage();
    // The rating prompt never comes up over a level in play.
    desktop.ratingScenes = {game::scene_names::Splash, game::scene_names::MainMenu};
    rt.addSystem(engine::SystemSlot::Platform, platform::makeDesktopPlatform(rt, desktop));
  }

  std::signal(SIGINT, [](int) { gStop = 1; });
  std::signal(SIGTERM, [](int) { gStop = 1; });
  rt.trace().emit("app.start", {{"scene", scene}, {"saveDir", dir.string()}});
  // The splash makes the service singletons; any other first scene finds them made already.
  if (scene != game::scene_names::Splash) game::createServiceObjects(rt);
  rt.startScene(scene);
  // An ending the last run was stopped before settling is settled now, before any screen shows
  // the coins or the levels it brought.
  game::settleEnding(rt);

  // A fixed step runs as fast as it can; otherwise frames follow the wall clock. A replay goes
  // through the frames it was recorded in: as fast as it can headless, at their pace in a
  // window.
  const double dt = chosen.frameDt.value_or(1.0 / 60.0);
  auto last = std::chrono::steady_clock::now();
  std::optional<game::Replay> played;
  const double replayEnd = replay ? game::replayLimit(*replay) : 0.0;
  uint64_t drawnLoads = 0;
  while (!rt.quitRequested() && !gStop) {
    if (o.seconds && rt.clock().realtime() >= *o.seconds - 1e-9) break;
    double step = dt;
    if (replayDriver) {
      if (!played && replayDriver->finished()) played = *replayDriver->played();
      // Headless there is nothing to watch after the finish; a window shows the level's end.
      if (played && (!window || rt.sceneName() != game::scene_names::GamePlay)) break;
      if (rt.clock().time() > replayEnd) break;
      step = replayDriver->nextFrame(rt);
      if (window) {
        last += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(step));
        std::this_thread::sleep_until(last);
      }
    } else if (!chosen.frameDt) {
      std::this_thread::sleep_until(last + std::chrono::duration<double>(dt));
      const auto now = std::chrono::steady_clock::now();
      step = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    // The frame draws the scene it starts with; a switch happens at its end.
    const uint64_t drawing = rt.sceneLoads();
    const std::string drawingScene = rt.sceneName();
    rt.frame(step);
    const bool stopping = rt.quitRequested() || gStop || (window && window->closeRequested()) ||
                          (o.seconds && rt.clock().realtime() >= *o.seconds - 1e-9);
    if (!window) continue;
    // The screenshot is of the last frame drawn, taken before it is shown.
    std::string error;
    if (stopping && !o.screenshotPath.empty() && !window->savePng(o.screenshotPath, error)) {
      std::cerr << "gatecrash: " << error << '\n';
    }
    if (stopping) break;
    window->present();
    if (drawing != drawnLoads) {
      drawnLoads = drawing;
      const std::chrono::duration<double> since = std::chrono::steady_clock::now() - gLaunch;
      rt.trace().emit("scene.drawn", {{"scene", drawingScene}, {"sinceLaunch", since.count()}});
    }
  }
  nlohmann::json stop = {{"frames", rt.clock().frameCount()}, {"time", rt.clock().realtime()}};
  // Where the player's vehicle ended, so a run's driving can be checked from its trace.
  for (const engine::SceneObject* player : rt.findAllWithTag(game::tags::Player)) {
    if (!player->activeInHierarchy()) continue;
    const engine::Vec3 at = player->position();
    stop["player"] = {at.x, at.y, at.z};
    break;
  }
  rt.trace().emit("app.stop", stop);
  if (replayDriver) {
    // The window closed, --seconds ran out or the game was stopped before the run could end.
    const bool stoppedEarly = !played && rt.clock().time() <= replayEnd;
    return reportReplay(o.replayPath, *replay, played ? &*played : nullptr, stoppedEarly);
  }
  return 0;
}

}  // namespace

int run(const Options& o) {
  switch (o.command) {
    case Options::Command::ProgressShow:
      return showProgress(saveDirectory(o));
    case Options::Command::ProgressReset:
      return resetProgress(saveDirectory(o));
    case Options::Command::Notifications:
      return listNotifications(saveDirectory(o));
    case Options::Command::Records:
      return listRecords(saveDirectory(o), o.verify);
    case Options::Command::Tree:
      return printTree(o);
    case Options::Command::CourseCheck:
      return checkCourse(o.coursePath);
    case Options::Command::Edit:
    case Options::Command::Replay:
    case Options::Command::Play:
      return play(o);
  }
  return 0;
}

}  // namespace app
