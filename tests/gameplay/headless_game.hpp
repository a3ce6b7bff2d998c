#pragma once
// The whole game headless on the real physics, as the app runs it with --autopilot: scenes,
// service singletons, scripted platform services, keyboard focus and the autopilot at the
// wheel. Started from the splash, the splash makes the singletons, as at launch. Or a
// player's game on the desktop platform, headless on a save directory of its own.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/physics/bullet_physics.hpp"
#include "engine/runtime.hpp"
#include "engine/script.hpp"
#include "engine/ui/focus_navigation.hpp"
#include "gameplay/autopilot.hpp"
#include "gameplay/launch_choice.hpp"
#include "gameplay/record_book.hpp"
#include "gameplay/replay_hand_over.hpp"
#include "gameplay/run_recorder.hpp"
#include "platform/desktop_platform.hpp"
#include "platform/fakes.hpp"
#include "progress/game_names.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/game_scenes.hpp"
#include "services/service_objects.hpp"

namespace gameplaytest {

struct LevelResult {
  std::string outcome;  // "GameOver" as written, or empty when the level did not end
  double simulated = 0.0;
  int timeLeft = 0;
  double run = 0.0;  // seconds from the start to the finish, as the medals count them
};

class HeadlessGame {
 public:
  static constexpr double kStep = 1.0 / 60.0;

  explicit HeadlessGame(game::AutopilotSettings settings = {}, bool autopilot = true) {
    rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
    fakes = platform::installFakePlatform(rt);
    game::registerGameScenes(rt);
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::ReplayHandOver>());
    game::createServiceObjects(rt);
    if (autopilot) {
      rt.addSystem(engine::SystemSlot::Gameplay,
                   std::make_unique<game::Autopilot>(std::move(settings)));
    }
    rt.addSystem(engine::SystemSlot::Ui, std::make_unique<engine::FocusNavigation>());
  }

  // Keeps runs in records.db of `dir`, as the game does in its save directory.
  game::RecordBook& keepRecords(const std::filesystem::path& dir) {
    std::string error;
    auto book = game::RecordBook::open(
        dir, [this](const std::string& l) { rt.log().warn(l); }, error);
    if (!book) throw std::runtime_error(error);
    return rt.addSystem(engine::SystemSlot::Gameplay, std::move(book));
  }
  // A launch with no options: the splash first, a player's script at the controls.
  static std::unique_ptr<HeadlessGame> launch(const std::string& script) {
    auto game = std::unique_ptr<HeadlessGame>(new HeadlessGame(Launch{}));
    auto& rt = game->rt;
    rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
    game->fakes = platform::installFakePlatform(rt);
    game::registerGameScenes(rt);
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::ReplayHandOver>());
    rt.addSystem(engine::SystemSlot::Script,
                 std::make_unique<engine::ScriptRunner>(engine::parseScript(script, "player.txt")));
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::Autopilot>());
    rt.addSystem(engine::SystemSlot::Ui, std::make_unique<engine::FocusNavigation>());
    rt.startScene(game::scene_names::Splash);
    return game;
  }

  // The desktop platform's overlays, as the app shows them headless (the rating prompt only
  // in the splash and the main menu); the autopilot only when asked for, so the test plays.
  struct Desktop {
    std::filesystem::path saveDir;
    std::optional<game::AutopilotSettings> autopilot{};
    platform::DesktopSettings settings{};
  };
  explicit HeadlessGame(const Desktop& desktop) {
    rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
    platform::DesktopOptions options{desktop.saveDir, true, desktop.settings, {}};
    options.ratingScenes = {game::scene_names::Splash, game::scene_names::MainMenu};
    rt.addSystem(engine::SystemSlot::Platform, platform::makeDesktopPlatform(rt, options));
    game::registerGameScenes(rt);
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::ReplayHandOver>());
    game::createServiceObjects(rt);
    if (desktop.autopilot) {
      rt.addSystem(engine::SystemSlot::Gameplay,
                   std::make_unique<game::Autopilot>(*desktop.autopilot));
    }
    rt.addSystem(engine::SystemSlot::Ui, std::make_unique<engine::FocusNavigation>());
  }

  // Starts "GamePlay" with the given choice and runs until the level hands over to the
  // result screen, or `limit` seconds have passed.
  LevelResult play(int level, int vehicle, double limit = 400.0) {
    const std::string error = game::applyLaunchChoice(rt.prefs(), level, vehicle, 1);
    if (!error.empty()) return {"refused: " + error};
    rt.startScene("GamePlay");
    return runLevel(limit);
  }

  LevelResult runLevel(double limit) {
    const double start = rt.clock().realtime();
    LevelResult r;
    while (rt.sceneName() == "GamePlay" && rt.clock().realtime() - start < limit) {
      rt.frame(kStep);
      const game::RunRecorder* recorder = game::RunRecorder::instance.get();
      if (r.run == 0.0 && recorder && recorder->run().steps > 0)
        r.run = recorder->run().steps * recorder->run().fixedStep;
    }
    r.simulated = rt.clock().realtime() - start;
    if (rt.sceneName() != "GamePlay") {
      r.outcome = game::progress::get(rt.prefs(), game::progress::GameOver);
      r.timeLeft = game::progress::get(rt.prefs(), game::progress::Time);
    }
    return r;
  }

  // Presses a key for a frame and lets it go for one, as a quick tap does.
  void tap(engine::Key key) {
    rt.input().setKey(key, true);
    rt.frame(kStep);
    rt.input().setKey(key, false);
    rt.frame(kStep);
  }

  engine::Runtime rt;
  platform::FakePlatform fakes{};

 private:
  struct Launch {};
  explicit HeadlessGame(Launch) {}
};

// The autopilot's run, recorded as it finishes, in frames of the lengths given in turn; no
// steps when it did not finish.
inline game::Replay recordAutopilotRun(int level,
                                       const std::vector<double>& frames = {HeadlessGame::kStep},
                                       int vehicle = 1) {
  HeadlessGame game;
  if (!game::applyLaunchChoice(game.rt.prefs(), level, vehicle, 1).empty()) return {};
  game.rt.startScene("GamePlay");
  game::Replay run;
  for (size_t i = 0; i < 400 * 60 && game.rt.sceneName() == "GamePlay"; ++i) {
    game.rt.frame(frames[i % frames.size()]);
    const auto* recorder = game::RunRecorder::instance.get();
    if (recorder && recorder->run().steps > 0 && run.steps == 0) run = recorder->run();
  }
  return run;
}

}  // namespace gameplaytest
