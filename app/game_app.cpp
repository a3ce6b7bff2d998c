#include "app/game_app.hpp"

#include "app/sound_clips.hpp"
#include "engine/physics/bullet_physics.hpp"
#include "engine/render/window.hpp"
#include "engine/runtime.hpp"
#include "engine/script.hpp"
#include "engine/store/sqlite_store.hpp"
#include "platform/desktop_platform.hpp"
#include "platform/desktop_settings.hpp"
#include "progress/game_names.hpp"
#include "progress/progress_keys.hpp"
#include "gameplay/autopilot.hpp"
#include "gameplay/launch_choice.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/test_track.hpp"
#include "services/service_objects.hpp"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

namespace app {

namespace fs = std::filesystem;

namespace {

// The save lives in this folder of the user's data directory unless --data-dir says otherwise.
constexpr const char* kSaveFolder = "gatecrash";
constexpr const char* kSaveFile = "progress.db";
volatile std::sig_atomic_t gStop = 0;

fs::path saveDirectory(const Options& o) {
  return o.dataDir.empty() ? engine::defaultSaveDirectory(kSaveFolder) : fs::path(o.dataDir);
}

// Opens the save, telling the player where an unreadable one went.
std::unique_ptr<engine::SqliteStore> openSave(const fs::path& dir) {
  auto opened = engine::SqliteStore::open(dir / kSaveFile);
  if (!opened.movedAside.empty()) {
    std::cerr << "gatecrash: the save " << (dir / kSaveFile).string() << " could not be read; it was moved to "
              << opened.movedAside.string() << " and the game starts with a fresh save\n";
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
  if (fs::exists(file, ec)) {
    auto opened = engine::SqliteStore::openReadOnly(file);
    for (const auto& w : opened.warnings) std::cerr << "gatecrash: " << w << '\n';
    if (!opened.store) {
      std::cerr << "gatecrash: " << opened.error << "; it is left as it is (the next game moves it aside)\n";
      return 1;
    }
    store = std::move(opened.store);
  } else {
    store = std::make_unique<engine::MemoryStore>();
  }
  std::cout << "Progress in " << file.string() << ":\n";
  for (const auto& key : game::progress::allKeys()) {
    std::cout << "  " << key.name << " (" << key.type << ") = " << game::progress::describe(*store, key) << '\n';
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
    std::cout << "The save was moved to " << moved.folder.string() << "; the next game starts fresh.\n";
  }
  return 0;
}

// The first scene until the menus exist: a level, started from the stored choice.
constexpr const char* kFirstScene = game::scene_names::GamePlay;

// Registers every scene; false (with the data file's complaint printed) when content is bad.
bool registerScenes(engine::Runtime& rt) {
  rt.registerScene("Empty", [](engine::Runtime&) {});
  game::registerTestTrack(rt);
  try {
    game::registerGameScenes(rt);
  } catch (const std::exception& e) {
    std::cerr << "gatecrash: " << e.what() << '\n';
    return false;
  }
  return true;
}

// Writes the command line's level, vehicle and mode. Starting a level with no usable stored
// choice (a fresh save, say) starts level 1 with the first vehicle and says so.
bool applyChoice(engine::Runtime& rt, const Options& o, const std::string& scene) {
  auto& prefs = rt.prefs();
  const bool given = o.level || o.vehicle || o.mode;
  const std::string problem = game::storedChoiceProblem(prefs);
  namespace keys = game::progress;
  const bool fresh = !prefs.has(keys::Level.name) && !prefs.has(keys::Vehicle.name) && !prefs.has(keys::ModeSelect.name);
  if (!given && (scene != kFirstScene || problem.empty())) return true;
  const std::string error = game::applyLaunchChoice(prefs, o.level, o.vehicle, o.mode);
  if (!error.empty()) {
    std::cerr << "gatecrash: " << error << '\n';
    return false;
  }
  if (given) return true;
  std::cerr << "gatecrash: " << (fresh ? "no level chosen yet" : problem)
            << "; starting from level 1 with the first vehicle\n";
  return true;
}

// The window, or null (with a notice) when there is no display: the game then runs headless.
std::unique_ptr<engine::Window> openWindow(engine::Runtime& rt, const Options& o) {
  if (o.headless) return nullptr;
  engine::WindowOptions options;
  options.title = "Gatecrash";
  // Frames are paced by the loop below; waiting for the display as well would halve the rate.
  options.vsync = false;
  std::string error;
  auto window = engine::openWindow(rt, options, error);
  if (!window) std::cerr << "gatecrash: " << error << "; running headless\n";
  return window;
}

int play(const Options& o) {
  const fs::path dir = saveDirectory(o);
  auto lock = lockSave(dir);
  if (!lock) return 1;
  auto store = openSave(dir);
  if (!store) return 1;

  engine::Runtime rt(std::move(store));
  rt.log().setPrefix("gatecrash: ");
  rt.log().setEcho(o.verbose);
  // Only tests read the trace back; a long session keeps nothing of it in memory.
  rt.trace().setRecording(false);
  rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
  if (!o.tracePath.empty() && !rt.trace().writeTo(o.tracePath)) {
    std::cerr << "gatecrash: cannot write the trace to " << o.tracePath << '\n';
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
  if (!registerScenes(rt)) return 1;

  const std::string scene = o.scene.empty() ? kFirstScene : o.scene;
  if (!rt.hasScene(scene)) {
    std::cerr << "gatecrash: there is no scene named \"" << scene << "\"\n";
    return 2;
  }
  if (!applyChoice(rt, o, scene)) return 2;
  if (o.autopilot) {
    game::AutopilotSettings autopilot;
    autopilot.pressResultButtons = true;  // a demo drives on from level to level
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::Autopilot>(autopilot));
  }
  // The window's sound is made of the clips known when it opens.
  registerSoundClips(rt.audio().clips());
  auto window = openWindow(rt, o);
  if (!window && !o.screenshotPath.empty()) {
    std::cerr << "gatecrash: there is no window, so no screenshot will be written\n";
  }

  // Headless (asked for, or no display), the stand-ins' overlays close themselves.
  std::vector<std::string> warnings;
  platform::DesktopOptions desktop{dir, !window, platform::loadDesktopSettings(dir / "settings.json", warnings), {}};
  for (const auto& w : warnings) rt.log().warn(w);
  rt.addSystem(engine::SystemSlot::Platform, platform::makeDesktopPlatform(rt, desktop));

  std::signal(SIGINT, [](int) { gStop = 1; });
  std::signal(SIGTERM, [](int) { gStop = 1; });
  rt.trace().emit("app.start", {{"scene", scene}, {"saveDir", dir.string()}});
  // The service singletons exist before any scene, so every caller finds their Instance.
  game::createServiceObjects(rt);
  rt.startScene(scene);

  // A fixed step runs as fast as it can; otherwise frames follow the wall clock.
  const double dt = o.frameDt.value_or(1.0 / 60.0);
  auto last = std::chrono::steady_clock::now();
  while (!rt.quitRequested() && !gStop) {
    if (o.seconds && rt.clock().realtime() >= *o.seconds - 1e-9) break;
    double step = dt;
    if (!o.frameDt) {
      std::this_thread::sleep_until(last + std::chrono::duration<double>(dt));
      const auto now = std::chrono::steady_clock::now();
      step = std::chrono::duration<double>(now - last).count();
      last = now;
    }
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
  }
  rt.trace().emit("app.stop", {{"frames", rt.clock().frameCount()}, {"time", rt.clock().realtime()}});
  return 0;
}

}  // namespace

int run(const Options& o) {
  switch (o.command) {
    case Options::Command::ProgressShow: return showProgress(saveDirectory(o));
    case Options::Command::ProgressReset: return resetProgress(saveDirectory(o));
    case Options::Command::Notifications:
      std::cout << platform::describePendingNotifications(saveDirectory(o));
      return 0;
    case Options::Command::Play: return play(o);
  }
  return 0;
}

}  // namespace app
