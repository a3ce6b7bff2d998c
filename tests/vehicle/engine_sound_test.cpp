/*
 * Steps a car with an engine sound through frames at set speeds and checks pitch, looping and the
 * stop on deactivation.
 */
#include "engine/physics/physics.hpp"
#include "vehicle/engine_sound.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(EngineSound, HumLoopsWhileTheVehicleIsShownAndRisesWithSpeed) {
  Runtime rt;
  rt.registerScene("S", [](Runtime& r) {
    auto& car = r.createObject("Car");
    car.add<VehicleController>().profile.topSpeed = 40.0f;
    auto& hum = car.add<AudioSource>();
    hum.clip = {"engine"};
    car.add<game::EngineSound>().source = hum;
  });
  rt.startScene("S");
  SceneObject& car = *rt.find("Car");
  auto& hum = *car.get<AudioSource>();
  auto& sound = *car.get<game::EngineSound>();
  rt.frame(1.0 / 60.0);
  EXPECT_TRUE(hum.isPlaying());
  EXPECT_FLOAT_EQ(hum.pitch, sound.idlePitch);

  car.get<VehicleController>()->syncFromSimulation(20.0f);
  rt.frame(1.0 / 60.0);
  // 20 of a top speed of 40 is half way between the two pitches.
  EXPECT_FLOAT_EQ(hum.pitch, (sound.idlePitch + sound.topPitch) / 2.0f);
  car.get<VehicleController>()->syncFromSimulation(-90.0f);  // reversing fast, or a solver spike
  rt.frame(1.0 / 60.0);
  // The sign is dropped and 90 / 40 is capped at 1.
  EXPECT_FLOAT_EQ(hum.pitch, sound.topPitch);

  car.setActive(false);
  EXPECT_FALSE(hum.isPlaying());
  // The loop was started once, not again on each frame.
  EXPECT_EQ(rt.trace().count("sound", {{"clip", "engine"}, {"loop", true}}), 1u);
}
