#include <gtest/gtest.h>

#include "app/assembly.hpp"
#include "engine/physics/bullet_physics.hpp"
#include "engine/runtime.hpp"
#include "platform/fakes.hpp"
#include "progress/progress_keys.hpp"
#include "services/service_objects.hpp"
#include "vehicle/traffic_driver.hpp"

namespace {

namespace progress = game::progress;

// Level 7 runs two trucks round one loop, the second faster and starting a leg behind: it must
// catch up, then wait behind the first instead of driving into it.
TEST(Traffic, AFasterTruckCatchesUpAndWaitsBehindTheTruckAhead) {
  engine::Runtime rt;
  rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
  platform::installFakePlatform(rt);
  app::registerScenes(rt);
  game::createServiceObjects(rt);
  progress::set(rt.prefs(), progress::Level, 7);
  progress::set(rt.prefs(), progress::Vehicle, 1);
  progress::set(rt.prefs(), progress::ModeSelect, 1);
  rt.startScene("GamePlay");

  engine::SceneObject* front = rt.find("Level7/Traffic0Truck");
  engine::SceneObject* rear = rt.find("Level7/Traffic1Truck");
  ASSERT_TRUE(front && rear);
  auto* rearDriver = rear->get<game::WayPointsCSharp>();
  ASSERT_TRUE(rearDriver);
  EXPECT_FLOAT_EQ(rearDriver->speedLimit, 13.0f);

  float closest = 1e9f;
  bool slowedBehind = false;
  for (int frame = 0; frame < 60 * 50 && rt.sceneName() == "GamePlay"; ++frame) {
    rt.frame(1.0 / 60.0);
    const float gap = glm::distance(front->position(), rear->position());
    closest = std::min(closest, gap);
    if (gap < 9.0f && rearDriver->functionState == 1) slowedBehind = true;
  }
  EXPECT_TRUE(slowedBehind) << "closest " << closest;
  // Rays look straight ahead, so at a corner the rear truck may close in before it turns too;
  // centres nearer than half a truck length would mean it drove into the one ahead.
  EXPECT_GT(closest, 3.0f);
}

}  // namespace
