#include "app/game_app.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <thread>

#include "app/assembly.hpp"
#include "app/commands.hpp"
#include "app/replay_check.hpp"
#include "app/sound_clips.hpp"
#include "content/content_error.hpp"
#include "content/links.hpp"
#include "content/player_courses.hpp"
#include "editor/editor_session.hpp"
#include "engine/frame_pacer.hpp"
#include "engine/text_file.hpp"
#include "gameplay/level_ending.hpp"
#include "gameplay/replay_hand_over.hpp"
#include "gameplay/run_recorder.hpp"
#include "menus/game_icon.hpp"
#include "names/game_names.hpp"
#include "names/trace_kinds.hpp"
#include "platform/desktop_platform.hpp"
#include "platform/desktop_settings.hpp"
#include "platform/fakes.hpp"
#include "progress/launch_choice.hpp"
#include "progress/options_file.hpp"
#include "progress/progress_keys.hpp"
#include "replays/rival_maker.hpp"
#include "services/service_objects.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLevelScene = game::scene_names::GamePlay;
// The size desktops ask a window's icon for; they scale it for their task bars.
constexpr int kWindowIconPixels = 64;
volatile std::sig_atomic_t gStop = 0;
// Taken before main runs, so start-up times count from launch.
const auto gLaunch = std::chrono::steady_clock::now();

// The scenes a level is played in, whose first seconds Auto's quality watches.
bool isLevelScene(const std::string& scene) {
  return scene == game::scene_names::GamePlay || scene == game::scene_names::FreeMode;
}

// The splash, unless the command line names a scene, or a level to start (the autopilot's
// demo starts one too).
std::string firstScene(const Options& o) {
  if (!o.scene.empty()) return o.scene;
  if (o.command == Options::Command::Edit) return game::scene_names::Editor;
  if (o.level || o.vehicle || o.mode || o.autopilot || !o.coursePath.empty()) return kLevelScene;
  return game::scene_names::Splash;
}

// Writes the command line's level, vehicle and mode. Starting a level with no usable stored
// choice (a fresh save, say) starts level 1 with the first vehicle and says so.
// A course of the player's own (`ownCourse`) leaves "Level" as it is.
bool applyChoice(engine::Runtime& rt, const Options& o, const std::string& scene, bool ownCourse) {
  auto& prefs = rt.prefs();
  const bool given = o.level || o.vehicle || o.mode;
  const std::string problem = game::readLaunchChoice(prefs, !ownCourse).problem;
  namespace keys = game::progress;
  const bool fresh = !prefs.has(keys::Level.name) && !prefs.has(keys::Vehicle.name) &&
                     !prefs.has(keys::ModeSelect.name);
  if (!given && (scene != kLevelScene || problem.empty())) return true;
  const std::string error = game::applyLaunchChoice(prefs, o.level, o.vehicle, o.mode, !ownCourse);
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
  options.vsync = stored.vsync;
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
  std::optional<game::content::CourseCheck> check = checkCourseFile(path);
  if (!check) return false;
  if (!check->readable) {
    printProblems(path, *check);
    return false;
  }
  session.open(std::move(check->course));
  session.file = path;
  return true;
}

// A run ready for its first frame.
struct Session {
  // The command line, with a replay's own level, vehicle and mode in place of its choice.
  Options chosen;
  std::optional<game::Replay> replay;
  fs::path saveDir;
  std::unique_ptr<engine::SaveDirectoryLock> lock;
  std::unique_ptr<engine::Runtime> rt;
  std::shared_ptr<game::OptionsFile> options;
  std::unique_ptr<engine::Window> window;
  // A replay file raced as a ghost: the rival made of its run.
  std::optional<game::Rival> rival;
  // The course a replay on a course of the player's own was driven on, or the one --course
  // names.
  std::optional<OwnCourse> ownCourse;
  game::ReplayHandOver* handOver = nullptr;
  game::ReplayDriver* replayDriver = nullptr;
  std::string scene;
};

// The runs are kept in the save directory; a game whose record book cannot open plays on.
std::unique_ptr<game::RecordBook> openRecords(engine::Runtime& rt, const fs::path& dir,
                                              const game::content::PlayerCourses& courses) {
  std::string error;
  auto book = game::RecordBook::open(
      dir, [&rt](const std::string& line) { rt.log().warn(line); }, error);
  if (!book) {
    std::cerr << "gatecrash: runs will not be recorded: " << error << '\n';
    return nullptr;
  }
  // A run on the course of the player's own being played is checked on that course.
  book->setReplayer([&courses](const game::Replay& r) {
    const auto& own = courses.chosen();
    const bool onIt =
        own && r.origin.level < 0 &&
        game::playerCourseLevel(game::playerCourseDataHash(own->course)) == r.origin.level;
    return replayHeadless(r, onIt ? &own->course : nullptr);
  });
  return book;
}

// Headless (asked for, or no display), the stand-ins' overlays close themselves.
std::unique_ptr<platform::Platform> desktopPlatform(engine::Runtime& rt, const fs::path& dir,
                                                    bool headless) {
  std::vector<std::string> warnings;
  platform::DesktopOptions desktop{
      dir, headless, platform::loadDesktopSettings(dir / "settings.json", warnings), {}};
  for (const auto& w : warnings) rt.log().warn(w);
  if (desktop.settings.rateAddress.empty()) desktop.settings.rateAddress = gameStorePage();
  // The rating prompt never comes up over a level in play.
  desktop.ratingScenes = {game::scene_names::Splash, game::scene_names::MainMenu};
  return platform::makeDesktopPlatform(rt, desktop);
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
  game::RivalMaker maker(replay, fs::path(path).filename().string(), setUpReplayWorld);
  maker.work(std::numeric_limits<double>::infinity());
  if (!maker.rival) {
    std::cerr << "gatecrash: the replay " << path << " does not hold: " << maker.problem
              << "; its ghost cannot race here\n";
  }
  return std::move(maker.rival);
}

// The replay to play or race, if the command is one, and the save with the runtime on it.
int openSession(const Options& o, Session& s) {
  s.chosen = o;
  s.saveDir = saveDirectory(o);
  if (o.command == Options::Command::Replay) {
    s.replay = readReplay(o.replayPath);
    if (!s.replay) return 1;
    uint64_t hash = 0;
    if (s.replay->origin.level > 0) {
      hash = game::courseDataHash(s.replay->origin.level);
    } else if (!o.race) {
      auto own = ownCourses(s.saveDir);
      const auto it = own.find(s.replay->origin.level);
      if (it == own.end()) {
        std::cerr << "gatecrash: the replay " << o.replayPath
                  << " was driven on a course of the player's own that is not in "
                  << (s.saveDir / game::content::PlayerCourses::kFolder).string() << "; ignored\n";
        return 1;
      }
      s.ownCourse = std::move(it->second);
      hash = s.ownCourse->hash;
    }
    if (o.race) {
      s.rival = rivalFrom(o.replayPath, std::make_shared<const game::Replay>(*s.replay));
      if (!s.rival) return 1;
      s.replay.reset();
    } else if (const std::string problem = game::originProblem(s.replay->origin, hash);
               !problem.empty()) {
      std::cout << "The replay " << o.replayPath << " was " << problem
                << "; it may play out differently and is not trusted as a record\n";
    }
  }
  if (o.command == Options::Command::Play && !o.coursePath.empty()) {
    auto course = playableCourse(o.coursePath);
    if (!course) return 2;
    const std::string name = fs::path(o.coursePath).stem().string();
    s.ownCourse = OwnCourse{name, std::move(*course), 0};
  }
  // A replay runs on a save of its own in memory and on stand-in services: it pays nothing
  // out, records nothing and touches no file of the save directory, so it needs no lock. A race
  // against a rival is a level of the player's own.
  std::unique_ptr<engine::SqliteStore> store;
  if (!s.replay) {
    s.lock = lockSave(s.saveDir);
    if (!s.lock) return 1;
    store = openSave(s.saveDir);
    if (!store) return 1;
  }
  s.rt = std::make_unique<engine::Runtime>(std::move(store));
  s.rt->log().setPrefix("gatecrash: ");
  s.rt->log().setEcho(o.verbose);
  // Only tests read the trace back; a long session keeps nothing of it in memory.
  s.rt->trace().setRecording(false);
  return 0;
}

// The trace file, the script, the options, the scenes and the choice to start from; the
// systems they bring go into `systems`.
int loadGame(const Options& o, Session& s, Systems& systems) {
  engine::Runtime& rt = *s.rt;
  systems.physics = std::make_unique<engine::BulletPhysics>();
  if (std::string error; !o.tracePath.empty() && !rt.trace().writeTo(o.tracePath, error)) {
    std::cerr << "gatecrash: cannot write the trace to " << o.tracePath << ": " << error << '\n';
    return 2;
  }
  if (!o.scriptPath.empty()) {
    try {
      systems.script = std::make_unique<engine::ScriptRunner>(engine::loadScript(o.scriptPath));
    } catch (const std::exception& e) {
      std::cerr << "gatecrash: " << e.what() << '\n';
      return 2;
    }
  }
  // The options are read, never written, at start: a damaged file stays as it is until the
  // player changes an option.
  s.options = std::make_shared<game::OptionsFile>(
      (o.configDir.empty() ? game::defaultConfigDirectory() : fs::path(o.configDir)) /
      "options.json");
  if (const std::string problem = s.options->load(); !problem.empty()) {
    std::cerr << "gatecrash: " << problem << '\n';
  }
  game::applyOptions(rt, s.options->options());
  rt.quality().choose(o.quality.value_or(s.options->options().quality));
  try {
    registerScenes(rt, s.options);
  } catch (const std::exception& e) {
    std::cerr << "gatecrash: " << e.what() << '\n';
    return 1;
  }
  auto& courses = *rt.system<game::content::PlayerCourses>();
  if (!s.replay) courses.setFolder(s.saveDir / game::content::PlayerCourses::kFolder);
  if (s.ownCourse) courses.choose({std::move(s.ownCourse->course), s.ownCourse->name, {}});
  if (o.command == Options::Command::Edit && !openEditor(rt, o.coursePath)) return 2;
  systems.handOver = std::make_unique<game::ReplayHandOver>();
  s.handOver = systems.handOver.get();
  if (s.replay) {
    rt.clock().setFixedStep(s.replay->fixedStep);
    if (s.replay->origin.level > 0) s.chosen.level = s.replay->origin.level;
    s.chosen.vehicle = s.replay->origin.vehicle;
    s.chosen.mode = 1;
    s.chosen.scene.clear();
    s.chosen.autopilot = false;
  } else {
    if (s.rival) {
      // The rival's own course, in level mode, in its vehicle when the player has that one.
      s.chosen.level = s.rival->run.level;
      if (!s.chosen.vehicle) {
        s.chosen.vehicle = game::raceVehicle(rt.prefs(), s.rival->run.vehicle);
      }
      s.chosen.mode = 1;
      s.chosen.scene.clear();
      systems.handOver->rival = std::move(s.rival);
    }
    systems.records = openRecords(rt, s.saveDir, courses);
  }
  s.scene = firstScene(s.chosen);
  if (!rt.hasScene(s.scene)) {
    std::cerr << "gatecrash: there is no scene named \"" << s.scene << "\"\n";
    return 2;
  }
  if (!applyChoice(rt, s.chosen, s.scene, courses.chosen().has_value())) return 2;
  if (s.chosen.autopilot) {
    game::AutopilotSettings autopilot;
    autopilot.pressResultButtons = true;  // a demo drives on from level to level
    systems.autopilot = std::make_unique<game::Autopilot>(autopilot);
  }
  return 0;
}

// The window (or none) with its systems, the keys' focus and the platform's services.
void openDevices(const Options& o, Session& s, Systems& systems) {
  engine::Runtime& rt = *s.rt;
  // The window's sound is made of the clips known when it opens.
  registerSoundClips(rt.audio().clips());
  s.window = openWindow(rt, o, s.options->options());
  if (s.window) systems.window = s.window->takeSystems();
  // The window opened at its size; a size asked for later is the player's.
  rt.screen().requestedWidth = rt.screen().requestedHeight = 0;
  if (!s.window && !o.screenshotPath.empty()) {
    std::cerr << "gatecrash: there is no window, so no screenshot will be written\n";
  }
  systems.focus = std::make_unique<engine::FocusNavigation>();
  // A replay is watched in the viewer where there is a window, and checked where there is none.
  if (s.replay && s.window) {
    s.handOver->watch = game::WatchRequest{std::make_shared<const game::Replay>(*s.replay),
                                           fs::path(o.replayPath).filename().string(), ""};
    s.scene = game::scene_names::Replay;
  } else if (s.replay) {
    systems.replay = std::make_unique<game::ReplayDriver>(*s.replay);
    s.replayDriver = systems.replay.get();
  }
  systems.platform =
      s.replay ? platform::makeFakePlatform() : desktopPlatform(rt, s.saveDir, !s.window);
}

// Everything before the first frame, ending with the first scene started. 0 when the run is
// ready, else the exit status.
int prepare(const Options& o, Session& s) {
  if (const int status = openSession(o, s); status != 0) return status;
  Systems systems;
  if (const int status = loadGame(o, s, systems); status != 0) return status;
  openDevices(o, s, systems);
  engine::Runtime& rt = *s.rt;
  addSystems(rt, std::move(systems));

  std::signal(SIGINT, [](int) { gStop = 1; });
  std::signal(SIGTERM, [](int) { gStop = 1; });
  rt.trace().emit(game::trace_kinds::AppStart,
                  {{"scene", s.scene}, {"saveDir", s.saveDir.string()}});
  // The splash makes the service singletons; any other first scene finds them made already.
  if (s.scene != game::scene_names::Splash) game::createServiceObjects(rt);
  rt.startScene(s.scene);
  // An ending the last run was stopped before settling is settled now, before any screen shows
  // the coins or the levels it brought.
  game::settleEnding(rt);
  return 0;
}

// Frames until the game quits, is stopped, runs out of --seconds or the window closes; the
// run a replay played, once it finished.
std::optional<game::Replay> loop(Session& s) {
  engine::Runtime& rt = *s.rt;
  const Options& o = s.chosen;
  // A fixed step runs as fast as it can; otherwise frames follow the wall clock. A replay goes
  // through the frames it was recorded in: as fast as it can headless, at their pace in a
  // window.
  const double dt = o.frameDt.value_or(1.0 / 60.0);
  auto last = std::chrono::steady_clock::now();
  std::optional<game::Replay> played;
  const double replayEnd = s.replay ? game::replayLimit(*s.replay) : 0.0;
  uint64_t drawnLoads = 0;
  uint64_t watchedLoads = rt.sceneLoads();
  engine::FramePacer pacer;
  const auto secondsOf = [](std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
  };
  const auto timeUp = [&] { return o.seconds && rt.clock().realtime() >= *o.seconds - 1e-9; };
  while (!rt.quitRequested() && !gStop) {
    if (timeUp()) break;
    double step = dt;
    if (s.replayDriver) {
      if (!played && s.replayDriver->finished()) played = *s.replayDriver->played();
      // Headless there is nothing to watch after the finish; a window shows the level's end.
      if (played && (!s.window || rt.sceneName() != game::scene_names::GamePlay)) break;
      if (rt.clock().time() > replayEnd) break;
      step = s.replayDriver->nextFrame(rt);
      if (s.window) {
        last += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(step));
        std::this_thread::sleep_until(last);
      }
    } else if (!o.frameDt) {
      pacer.setInterval(engine::frameInterval(rt.screen()));
      const double start = pacer.nextStart(secondsOf(std::chrono::steady_clock::now()));
      std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
              std::chrono::duration<double>(start))));
      const auto now = std::chrono::steady_clock::now();
      step = std::chrono::duration<double>(now - last).count();
      last = now;
      // Auto watches a level's first frames as they come, the waits for the limit with them.
      if (rt.sceneLoads() != watchedLoads) {
        watchedLoads = rt.sceneLoads();
        if (isLevelScene(rt.sceneName())) rt.quality().levelStarted();
      }
      rt.quality().frameTook(step, engine::frameBudget(rt.screen()));
    }
    // The frame draws the scene it starts with; a switch happens at its end.
    const uint64_t drawing = rt.sceneLoads();
    const std::string drawingScene = rt.sceneName();
    rt.frame(step);
    const bool stopping =
        rt.quitRequested() || gStop || (s.window && s.window->closeRequested()) || timeUp();
    if (!s.window) continue;
    // The screenshot is of the last frame drawn, taken before it is shown.
    std::string error;
    if (stopping && !o.screenshotPath.empty() && !s.window->savePng(o.screenshotPath, error)) {
      std::cerr << "gatecrash: " << error << '\n';
    }
    if (stopping) break;
    s.window->present();
    if (drawing != drawnLoads) {
      drawnLoads = drawing;
      const std::chrono::duration<double> since = std::chrono::steady_clock::now() - gLaunch;
      rt.trace().emit(game::trace_kinds::SceneDrawn,
                      {{"scene", drawingScene}, {"sinceLaunch", since.count()}});
    }
  }
  return played;
}

// The run's last trace event and, for a replay, what it reached against what was recorded.
int report(Session& s, const std::optional<game::Replay>& played) {
  engine::Runtime& rt = *s.rt;
  nlohmann::json stop = {{"frames", rt.clock().frameCount()}, {"time", rt.clock().realtime()}};
  // Where the player's vehicle ended, so a run's driving can be checked from its trace.
  for (const engine::SceneObject* player : rt.findAllWithTag(game::tags::Player)) {
    if (!player->activeInHierarchy()) continue;
    const engine::Vec3 at = player->position();
    stop["player"] = {at.x, at.y, at.z};
    break;
  }
  rt.trace().emit(game::trace_kinds::AppStop, stop);
  if (!s.replayDriver) return 0;
  // The window closed, --seconds ran out or the game was stopped before the run could end.
  const bool stoppedEarly = !played && rt.clock().time() <= game::replayLimit(*s.replay);
  return reportReplay(s.chosen.replayPath, *s.replay, played ? &*played : nullptr, stoppedEarly);
}

int play(const Options& o) {
  Session session;
  if (const int status = prepare(o, session); status != 0) return status;
  const std::optional<game::Replay> played = loop(session);
  return report(session, played);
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
      return printTree(o.scene);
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
