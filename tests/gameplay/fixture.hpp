/*
 * Builds a small level-play scene in code and gives tests short ways to start it, step it and read
 * back what happened. SetUp only registers the scene builders; start stores the mode, vehicle and
 * level and then loads "GamePlay", whose builder fills the pointer members. Those pointers refer
 * to objects of the runtime, so they are null before start and are replaced by the next build.
 * Tests then drive the scene with run or enter and check the trace and the stored preferences.
 */
#pragma once
// A small "GamePlay" scene for the level-play tests: two vehicles, two levels of three gates
// each, the HUD panels the controller shows and hides, and an empty "Game Over" scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets.hpp"
#include "gameplay/balloon_holder.hpp"
#include "gameplay/checkpoint_sequence.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/vehicle_triggers.hpp"
#include "platform/fakes.hpp"
#include "progress/progress_keys.hpp"
#include "services/service_objects.hpp"

namespace gameplaytest {

namespace progress = game::progress;
using engine::Ref;
using engine::SceneObject;

// The step used by both start and run, so run(0.5) covers about 30 frames.
constexpr double kFrame = 1.0 / 60.0;

// Borrowed pointers to one level's objects, with the gates in driving order from index 0.
struct Course {
  SceneObject* group = nullptr;
  std::vector<SceneObject*> gates;
  SceneObject* endPoint = nullptr;
  SceneObject* finish = nullptr;
};

class LevelScene : public ::testing::Test {
 protected:
  engine::Runtime rt;
  // Must stay below rt: members are initialised in declaration order, and the installer needs a
  // runtime that already exists.
  platform::FakePlatform fakes = platform::installFakePlatform(rt);

  game::HudCameraScript* hud = nullptr;
  std::vector<SceneObject*> cars;
  std::vector<Course> courses;
  SceneObject* controls = nullptr;
  SceneObject* loading = nullptr;
  SceneObject* counter = nullptr;
  SceneObject* pauseMenu = nullptr;
  SceneObject* mainCamera = nullptr;
  SceneObject* box = nullptr;
  SceneObject* coinEffect = nullptr;
  SceneObject* endEffect = nullptr;
  std::vector<SceneObject*> balloons;
  engine::Label* clock = nullptr;
  engine::Label* goText = nullptr;
  engine::Label* scoreLabel = nullptr;
  // Copied into both levels during the build, so a test that wants another limit must change it
  // before start.
  float levelTime = 100.0f;

  void SetUp() override {
    rt.registerScene("GamePlay", [this](engine::Runtime&) { build(); });
    rt.registerScene("Game Over", [](engine::Runtime& r) { r.createObject("Result"); });
    rt.registerScene("Main Menu", [](engine::Runtime& r) { r.createObject("Menu"); });
  }

  // Writes the choice and starts the scene; the vehicle's behaviours start in the first frame.
  void start(int mode = 1, int vehicle = 2, int level = 1, bool firstFrame = true) {
    // Stored before the scene starts, so that code reading the choice while loading finds it. The
    // default vehicle 2 is the one car() returns.
    progress::set(rt.prefs(), progress::ModeSelect, mode);
    progress::set(rt.prefs(), progress::Vehicle, vehicle);
    progress::set(rt.prefs(), progress::Level, level);
    rt.startScene("GamePlay");
    // With firstFrame false the scene is built but not stepped, which leaves room to adjust it
    // first.
    if (firstFrame) rt.frame(kFrame);
  }

  // The second vehicle whatever number start was given; a test that starts vehicle 1 has to use
  // cars[0].
  SceneObject& car() { return *cars.at(1); }
  void run(double seconds) { rt.runFor(seconds, kFrame); }
  // Hands the trigger event straight to the vehicle, so no movement or overlap is needed.
  void enter(SceneObject& other) { car().sendTriggerEnter(other); }

  bool traced(const std::string& kind, const nlohmann::json& match) {
    return rt.trace().find(kind, match).has_value();
  }
  // A missing event yields SIZE_MAX and so sorts after every recorded one. "a before b" therefore
  // also holds when b is missing; pair such a check with traced for b.
  size_t eventIndex(const std::string& kind, const nlohmann::json& match) {
    auto at = rt.trace().find(kind, match);
    return at ? *at : SIZE_MAX;
  }
  std::string stored(progress::StringKey k) { return progress::get(rt.prefs(), k); }
  int stored(progress::IntKey k) { return progress::get(rt.prefs(), k); }

 private:
  SceneObject& hidden(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& o = rt.createObject(name, parent);
    o.setActive(false);
    return o;
  }

  void build() {
    // The vectors are appended to below. Without clearing, a second start would leave the earlier
    // scene's pointers in front, and car() would return one of them.
    cars.clear();
    courses.clear();
    balloons.clear();
    game::createServiceObjects(rt);
    SceneObject& canvas = rt.createObject("HUD");
    controls = &hidden("Controls", &canvas);
    loading = &hidden("Loading", &canvas);
    pauseMenu = &hidden("Pause", &canvas);
    counter = &rt.createObject("Counter", &canvas);
    goText = &rt.createObject("Go", counter).add<engine::Label>();
    goText->text = "3";
    clock = &rt.createObject("Clock", &canvas).add<engine::Label>();
    scoreLabel = &rt.createObject("Score", &canvas).add<engine::Label>();
    coinEffect = &hidden("CoinEffect");
    endEffect = &hidden("EndEffect");
    mainCamera = &rt.createObject("MainCamera");
    mainCamera->setTag("MainCamera");

    SceneObject& holder = rt.createObject("Balloons");
    auto& balloonHolder = holder.add<game::ballonmovement>();
    for (int i = 0; i < 5; ++i) {
      balloons.push_back(&hidden("Balloon" + std::to_string(i), &holder));
      balloonHolder.ballons.emplace_back(balloons.back());
    }

    SceneObject& spawns = rt.createObject("SpawnPoints");
    for (int level = 1; level <= 2; ++level) {
      SceneObject& spawn = rt.createObject("Spawn" + std::to_string(level), &spawns);
      SceneObject& at = rt.createObject("At", &spawn);
      // Level 1 spawns at x 10 and level 2 at x 20, so a vehicle's x tells which spawn was used.
      at.setPosition({10.0f * level, 1.0f, 5.0f});
      at.setEulerAngles({0.0f, 90.0f, 0.0f});
    }

    std::vector<game::LevelInfo> levels;
    for (int level = 1; level <= 2; ++level) {
      Course c;
      c.group = &hidden("Level" + std::to_string(level));
      for (int g = 0; g < 3; ++g) {
        SceneObject& gate = rt.createObject("Gate" + std::to_string(g), c.group);
        gate.setTag("CheckPoint");
        gate.setPosition({0.0f, 0.0f, 20.0f * (g + 1)});
        // The gates stand at z 20, 40 and 60, and only the first begins active within its group.
        gate.setActive(g == 0);
        c.gates.push_back(&gate);
      }
      c.endPoint = &hidden("EndPoint", c.group);
      c.endPoint->setTag("EndPoint");
      c.finish = &rt.createObject("Finish", c.group);
      c.finish->setTag("Finish");
      SceneObject& crates = rt.createObject("Crates", c.group);
      crates.setTag("box");
      if (level == 1) box = &crates;
      game::LevelInfo info;
      info.levelno = "Level " + std::to_string(level);
      for (auto* g : c.gates) info.checkPoints.emplace_back(g);
      info.EndPoint = c.endPoint;
      info.levelTime = levelTime;
      levels.push_back(info);
      courses.push_back(c);
    }

    for (int v = 1; v <= 2; ++v) {
      SceneObject& car = hidden("Car" + std::to_string(v));
      car.setTag("Player");
      // Both vehicles begin hidden, kinematic and with driving disabled, so a test can tell when
      // the level has released one.
      car.add<engine::Rigidbody>().setKinematic(true);
      car.add<engine::VehicleController>().setEnabled(false);
      auto& handler = car.add<game::checkp>();
      handler.coinparticle = coinEffect;
      handler.endparticle = endEffect;
      handler.mainCamera = mainCamera;
      handler.particls = {&hidden("BallEffect" + std::to_string(v))};
      handler.ballhit = &car.add<engine::AudioSource>();
      handler.ballhit->clip = {"thud"};
      car.add<game::LookAtCheckPoint>();
      hidden("FinishView", &car);
      cars.push_back(&car);
    }
    // Only the second vehicle gets a gate sound; the first keeps the field's default.
    cars[1]->get<game::checkp>()->checkpoint =
        &rt.createObject("GateSound", cars[1]).add<engine::AudioSource>();
    cars[1]->get<game::checkp>()->checkpoint->clip = {"chime"};

    SceneObject& controller = rt.createObject("LevelController");
    controller.add<engine::AudioSource>();
    // The fields are filled after add but still inside the scene builder, so they are set before
    // the first frame.
    hud = &controller.add<game::HudCameraScript>();
    hud->pauseMenu = pauseMenu;
    hud->timeRemaning = clock;
    hud->scoreshow = scoreLabel;
    hud->click = {"click"};
    hud->Loading = loading;
    hud->loaderspawnobj = &spawns;
    // Same order as cars, which puts vehicle n at index n - 1.
    for (auto* c : cars) hud->Cars.emplace_back(c);
    hud->levels = levels;
    hud->controls = controls;
    hud->counter = counter;
    hud->GoText = goText;
  }
};

}  // namespace gameplaytest
