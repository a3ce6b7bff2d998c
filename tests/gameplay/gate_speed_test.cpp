// Gates at speed on the real physics: every vehicle, held at 80 m/s, drives straight down a row
// of gates in the game's own "GamePlay" scene and must enter each of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/assembly.hpp"
#include "engine/physics/bullet_physics.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "gameplay/level_controller.hpp"
#include "platform/fakes.hpp"
#include "progress/launch_choice.hpp"
#include "services/service_objects.hpp"

namespace gameplaytest {
namespace {

namespace fs = std::filesystem;

// Gate i stands at z = 120 + 40 * i, so the eight of them run from 120 to 400.
constexpr int kGates = 8;
constexpr float kFirstGate = 120.0f;
constexpr float kGateGap = 40.0f;
constexpr float kSpeed = 80.0f;

// Level 1 of a copy of the game's content becomes a straight row of gates on the open ground.
class GatesAtSpeed : public ::testing::Test {
 protected:
  // Builds the course before any runtime exists: it copies the content, rewrites level 1 in the
  // copy and points the environment variable there, so the source content is left alone.
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    content = fs::temp_directory_path() / ("gatecrash-gates-" + std::to_string(::getpid()));
    // A directory left by a killed run with the same id must go first, since the copy reports an
    // error for a file that already exists.
    fs::remove_all(content);
    fs::copy(GATECRASH_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
    std::ostringstream gates;
    for (int i = 0; i < kGates; ++i) {
      gates << (i ? "," : "") << R"({"position": [0, 0, )" << kFirstGate + kGateGap * i
            << R"(], "width": 12})";
    }
    // The end point lies at 840 and the finish at 846, far beyond the 430 where driving stops, so
    // the level does not finish during the measurement.
    const float end = kFirstGate + kGateGap * kGates + 400.0f;
    std::ofstream(content / "levels" / "level01.json", std::ios::trunc)
        << R"({"name": "Gate row", "timeLimit": 100, "spawn": {"position": [0, 1.5, 0]}, "gates": [)"
        << gates.str() << R"(], "endPoint": [0, 0, )" << end
        << R"(], "finish": {"position": [0, 2.5, )" << end + 6 << R"(], "size": [16, 5, 4]}})";
    ::setenv("GATECRASH_CONTENT_DIR", content.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("GATECRASH_CONTENT_DIR");
    fs::remove_all(content);
  }

  fs::path content;
};

TEST_F(GatesAtSpeed, EveryVehicleAtEightyMetresASecondEntersEveryGateOfAStraightRow) {
  for (int vehicle = 1; vehicle <= 6; ++vehicle) {
    SCOPED_TRACE("vehicle " + std::to_string(vehicle));
    // Each vehicle gets a runtime with its own trace, so gates entered by the previous one are not
    // counted.
    engine::Runtime rt;
    rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
    platform::installFakePlatform(rt);
    app::registerScenes(rt);
    game::createServiceObjects(rt);
    ASSERT_EQ(game::applyLaunchChoice(rt.prefs(), 1, vehicle, 1), "");
    rt.startScene("GamePlay");
    rt.frame(1.0 / 60.0);
    auto* hud = game::HudCameraScript::instance.get();
    ASSERT_TRUE(hud);
    engine::SceneObject* car = hud->Cars.at(static_cast<size_t>(vehicle - 1)).get();
    ASSERT_TRUE(car);
    auto* body = car->get<engine::Rigidbody>();
    auto* controller = car->get<engine::VehicleController>();
    ASSERT_TRUE(body && controller);

    const float past = kFirstGate + kGateGap * (kGates - 1) + 30.0f;
    // Reaching 430 takes about 5.4 s at speed; the cap of 1200 frames, 20 s, leaves room for the
    // countdown and ends the loop for a vehicle that is stuck.
    for (int frame = 0; frame < 60 * 20 && car->position().z < past; ++frame) {
      // Held at speed along the course once the countdown hands over the wheel.
      if (controller->enabled()) body->setVelocity({0.0f, body->velocity().y, kSpeed});
      rt.frame(1.0 / 60.0);
    }
    const engine::Vec3 end = car->position();
    EXPECT_GT(end.z, past) << "the vehicle drove down the row";

    std::vector<const engine::TraceEvent*> entered;
    for (const auto& e : rt.trace().events()) {
      if (e.kind == "gate.entered") entered.push_back(&e);
    }
    std::ostringstream seen;
    for (const auto* e : entered) seen << e->data.dump() << "\n";
    seen << "the vehicle ended at " << end.x << ", " << end.y << ", " << end.z;
    // The loop below indexes by gate, so a wrong count must stop the test here.
    ASSERT_EQ(entered.size(), static_cast<size_t>(kGates)) << seen.str();
    for (int i = 0; i < kGates; ++i) {
      const auto& data = entered[static_cast<size_t>(i)]->data;
      EXPECT_EQ(data.at("index"), i) << seen.str();
      const auto& at = data.at("position");
      EXPECT_NEAR(at.at(0).get<float>(), 0.0f, 1.0f) << "straight down the middle\n" << seen.str();
      // Gate 3, for example, stands at 240 and must be entered between 236 and 244, three frames
      // of travel either way at 1.33 m a frame.
      EXPECT_NEAR(at.at(2).get<float>(), kFirstGate + kGateGap * i, 4.0f) << "entered at the gate\n"
                                                                          << seen.str();
    }
  }
}

}  // namespace
}  // namespace gameplaytest
