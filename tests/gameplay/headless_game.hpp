#pragma once
// The whole game headless on the real physics, as the app runs it with --autopilot: scenes,
// service singletons, scripted platform services, keyboard focus and the autopilot at the
// wheel. Started from the splash, the splash makes the singletons, as at launch.

#include <memory>
#include <string>

#include "engine/physics/bullet_physics.hpp"
#include "engine/runtime.hpp"
#include "engine/script.hpp"
#include "engine/ui/focus_navigation.hpp"
#include "gameplay/autopilot.hpp"
#include "gameplay/launch_choice.hpp"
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
};

class HeadlessGame {
 public:
  static constexpr double kStep = 1.0 / 60.0;

  explicit HeadlessGame(game::AutopilotSettings settings = {}) {
    rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
    fakes = platform::installFakePlatform(rt);
    game::registerGameScenes(rt);
    game::createServiceObjects(rt);
    rt.addSystem(engine::SystemSlot::Gameplay,
                 std::make_unique<game::Autopilot>(std::move(settings)));
    rt.addSystem(engine::SystemSlot::Ui, std::make_unique<engine::FocusNavigation>());
  }

  // A launch with no options: the splash first, a player's script at the controls.
  static std::unique_ptr<HeadlessGame> launch(const std::string& script) {
    auto game = std::unique_ptr<HeadlessGame>(new HeadlessGame(Launch{}));
    auto& rt = game->rt;
    rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
    game->fakes = platform::installFakePlatform(rt);
    game::registerGameScenes(rt);
    rt.addSystem(engine::SystemSlot::Script,
                 std::make_unique<engine::ScriptRunner>(engine::parseScript(script, "player.txt")));
    rt.addSystem(engine::SystemSlot::Gameplay, std::make_unique<game::Autopilot>());
    rt.addSystem(engine::SystemSlot::Ui, std::make_unique<engine::FocusNavigation>());
    rt.startScene(game::scene_names::Splash);
    return game;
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
    while (rt.sceneName() == "GamePlay" && rt.clock().realtime() - start < limit) rt.frame(kStep);
    LevelResult r;
    r.simulated = rt.clock().realtime() - start;
    if (rt.sceneName() != "GamePlay") {
      r.outcome = game::progress::get(rt.prefs(), game::progress::GameOver);
      r.timeLeft = game::progress::get(rt.prefs(), game::progress::Time);
    }
    return r;
  }

  engine::Runtime rt;
  platform::FakePlatform fakes{};

 private:
  struct Launch {};
  explicit HeadlessGame(Launch) {}
};

}  // namespace gameplaytest
