/*
 * Checks scripts that move objects by themselves: a turning prop, automatic and mouse-driven
 * cameras, and a car that follows waypoints. enter() registers and starts a scene whose builder
 * sets the test's pointers, then frames run and angles, positions or speeds are compared with
 * values worked out by hand. The scripts advance by frame count, by scaled time or by time since
 * the game started, so frame length and time scale are part of the input. For the car, a physics
 * system backed by a table decides what each ray meets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets.hpp"
#include "vehicle/circling_camera.hpp"
#include "vehicle/orbit_camera.hpp"
#include "vehicle/rotator.hpp"
#include "vehicle/traffic_driver.hpp"
#include "vehicle/turning_camera.hpp"

namespace game {
namespace {

using engine::Vec3;

constexpr double kFrame = 1.0 / 60.0;

// Measures the short way round, so whole turns drop out: 359.5 and 0.5 are 1 degree apart.
float angleGap(float a, float b) {
  return std::abs(engine::deltaAngle(a, b));
}

// Builds a one-scene runtime from `build` and enters it.
void enter(engine::Runtime& rt, std::function<void(engine::Runtime&)> build) {
  // Builders capture the test's locals by reference, so those locals must still exist when
  // startScene runs the builder, and are filled in when it returns.
  rt.registerScene("Test", std::move(build));
  rt.startScene("Test");
}

// Both cases cover one second of game time. A turn scaled by time would end at the same angle in
// both, while a turn per frame gives 120 and 60 degrees.
TEST(RotatorTest, TurnsPerFrameNotPerSecond) {
  struct Case {
    double frame;
    int frames;
    float degrees;
  };
  // Curve value 1, speed 2: 2 degrees a frame, whatever the frame rate.
  for (const Case c : {Case{1.0 / 60.0, 60, 120.0f}, Case{1.0 / 30.0, 30, 60.0f}}) {
    engine::Runtime rt;
    engine::SceneObject* prop = nullptr;
    enter(rt, [&](engine::Runtime& r) {
      prop = &r.createObject("Prop");
      auto& rotator = prop->add<Rotator>();
      rotator.curve = engine::AnimationCurve::constant(0.0f, 1.0f, 1.0f);
      rotator.speed = 2.0f;
    });
    for (int i = 0; i < c.frames; ++i) rt.frame(c.frame);
    EXPECT_LT(angleGap(prop->eulerAngles().y, c.degrees), 1e-2f) << "frame " << c.frame;
  }
}

TEST(RotatorTest, DropsTiltAndKeepsTurningWhilePaused) {
  engine::Runtime rt;
  engine::SceneObject* prop = nullptr;
  Rotator* rotator = nullptr;
  enter(rt, [&](engine::Runtime& r) {
    prop = &r.createObject("Prop");
    prop->setRotation(engine::fromEuler(20, 30, 10));
    rotator = &prop->add<Rotator>();
    rotator->curve = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 60.0f);  // value = 60 x time
    rotator->speed = 1.0f;
  });
  rt.frame(kFrame);
  const Vec3 angles = prop->eulerAngles();
  EXPECT_LT(angleGap(angles.x, 0.0f), 1e-3f);
  EXPECT_LT(angleGap(angles.z, 0.0f), 1e-3f);
  // The clock advances before the curve is read: time is 1/60, the curve gives 1, and 30 + 1 = 31.
  // Reading the curve first would leave 30.
  EXPECT_LT(angleGap(angles.y, 31.0f), 1e-3f);

  rt.setTimeScale(0.0f);
  const float frozen = rotator->time;
  rt.frame(kFrame);
  rt.frame(kFrame);
  EXPECT_EQ(rotator->time, frozen);
  // The curve is still read at the frozen time, where its value is 1, so two paused frames add 2
  // degrees.
  EXPECT_LT(angleGap(prop->eulerAngles().y, 33.0f), 1e-3f);
}

TEST(RotateCameraTest, CirclesThePointLookingAtItAndHoldsWhilePaused) {
  engine::Runtime rt;
  engine::SceneObject* camera = nullptr;
  enter(rt, [&](engine::Runtime& r) {
    engine::SceneObject& target = r.createObject("Target");
    target.setPosition({5, 0, 5});
    camera = &r.createObject("Camera");
    camera->setPosition({5, 2, -5});
    camera->add<rotatecamera>().target = target;
  });
  rt.runFor(1.0);
  auto* rc = camera->get<rotatecamera>();
  EXPECT_EQ(rc->point, Vec3(5, 0, 5));
  // 20 x 2 = 40 degrees in one second, on the circle of radius 10 around the point.
  const Vec3 offset = camera->position() - rc->point;
  EXPECT_NEAR(offset.y, 2.0f, 1e-4f);
  // atan2 answers within -180 to 180, so the camera's start behind the point counts as -180 and 40
  // degrees on is -140, not 220.
  EXPECT_NEAR(std::atan2(offset.x, offset.z) * 180.0f / 3.14159265f, -180.0f + 40.0f, 0.05f);
  EXPECT_NEAR(glm::dot(camera->forward(), glm::normalize(rc->point - camera->position())), 1.0f,
              1e-4f);

  const Vec3 held = camera->position();
  rt.setTimeScale(0.0f);
  rt.runFor(0.5);
  // The orbit runs on scaled time, so the paused position must be exactly the same.
  EXPECT_EQ(camera->position(), held);
}

TEST(LerpCameraTest, TurnsByTheTimeSinceTheGameStarted) {
  engine::Runtime rt;
  // Lets game time pass without the camera's scene, to separate time since the game started from
  // time since the scene started.
  rt.registerScene("Empty", [](engine::Runtime&) {});
  engine::SceneObject* camera = nullptr;
  engine::SceneObject* to = nullptr;
  rt.registerScene("Test", [&](engine::Runtime& r) {
    engine::SceneObject& from = r.createObject("From");
    to = &r.createObject("To");
    to->setRotation(engine::fromEuler(0, 90, 0));
    camera = &r.createObject("Camera");
    auto& lc = camera->add<lerpcamera>();
    lc.from = from;
    lc.to = *to;
  });
  rt.startScene("Test");
  rt.runFor(5.0);  // half way with speed 0.1
  // A single frame turns the camera by 90 x 0.1 / 60 = 0.15 degrees, so the tolerance allows for
  // one frame more or less.
  EXPECT_LT(angleGap(camera->eulerAngles().y, 45.0f), 0.2f);

  // A scene entered 12 seconds in shows the end rotation from its first frame.
  rt.startScene("Empty");
  rt.runFor(7.0);
  // Runs the builder again, so `camera` now points at a new object. By now 5 + 7 = 12 seconds have
  // passed, and 12 x 0.1 is over 1, which holds the turn at its end.
  rt.startScene("Test");
  rt.frame(kFrame);
  EXPECT_LT(angleGap(camera->eulerAngles().y, 90.0f), 1e-3f);
}

class OrbitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    enter(rt_, [&](engine::Runtime& r) {
      // The test does not connect the trigger to the orbit script, so the script has to find it by
      // itself for drag() to reach it.
      trigger_ = &r.createObject("Canvas").add<engine::EventTrigger>();
      engine::SceneObject& target = r.createObject("Target");
      target.setPosition({0, 1, 0});
      camera_ = &r.createObject("Camera");
      camera_->setEulerAngles({10, 30, 0});
      cam_ = &camera_->add<engine::Camera>();
      body_ = &camera_->add<engine::Rigidbody>();
      orbit_ = &camera_->add<MouseOrbitScript>();
      orbit_->target = target;
    });
    // Set before the first frame so that a test can see the script put the scale back to 1. That
    // first frame also adds the first 0.04 degrees of spin.
    rt_.setTimeScale(0.5f);
    rt_.frame(kFrame);
  }
  engine::Runtime rt_;
  engine::EventTrigger* trigger_ = nullptr;
  engine::SceneObject* camera_ = nullptr;
  engine::Camera* cam_ = nullptr;
  engine::Rigidbody* body_ = nullptr;
  MouseOrbitScript* orbit_ = nullptr;
};

TEST_F(OrbitTest, StartsFromItsAnglesAndSpinsSlowly) {
  EXPECT_EQ(orbit_->cam.get(), cam_);
  EXPECT_TRUE(body_->freezeRotation());
  EXPECT_EQ(rt_.timeScale(), 1.0f);
  EXPECT_NEAR(orbit_->y, 10.0f, 1e-3f);
  EXPECT_NEAR(orbit_->x, 30.04f, 1e-3f);
  for (int i = 0; i < 10; ++i) rt_.frame(kFrame);
  // Ten more frames at 0.04 degrees each: 30.04 + 0.4.
  EXPECT_NEAR(orbit_->x, 30.44f, 1e-3f);
  // Closing on the wanted placement: 15 / 60 of the way each frame.
  EXPECT_GT(glm::dot(camera_->rotation() * engine::kForward, orbit_->rotation * engine::kForward),
            0.99f);
}

TEST_F(OrbitTest, DragMovesAndThePitchIsClamped) {
  trigger_->drag();
  EXPECT_TRUE(orbit_->isDrag);
  EXPECT_EQ(rt_.trace().count("log", {{"text", "Drag"}}), 1u);
  const float x = orbit_->x;
  // Down the screen by 31.25: pitch + 31.25 x 120 x 0.02 = +75, over the 80 limit from 10.
  rt_.input().addPointerDelta(2.0f, -31.25f);
  rt_.frame(kFrame);
  // The pointer alone gives 2 x 250 x 0.02 = 10. The tolerance is finer than the 0.04 of idle
  // spin, so the spin must stop during a drag.
  EXPECT_NEAR(orbit_->x, x + 2.0f * 250.0f * 0.02f, 1e-3f);
  EXPECT_EQ(orbit_->y, 80.0f);
  trigger_->endDrag();
  EXPECT_FALSE(orbit_->isDrag);
  rt_.frame(kFrame);
  // The pointer's 10 degrees stay and the idle spin resumes with one step of 0.04.
  EXPECT_NEAR(orbit_->x, x + 10.04f, 1e-3f);
}

// The order matters: 400 wraps to 40 and is within the limits, whereas clamping first would give
// 80.
TEST_F(OrbitTest, ClampAngleWrapsOnceThenClamps) {
  EXPECT_EQ(MouseOrbitScript::ClampAngle(-400.0f, -360.0f, 360.0f), -40.0f);
  EXPECT_EQ(MouseOrbitScript::ClampAngle(-400.0f, -20.0f, 80.0f), -20.0f);
  EXPECT_EQ(MouseOrbitScript::ClampAngle(400.0f, -20.0f, 80.0f), 40.0f);
  orbit_->y = -400.0f;
  // No drag is active, so the pitch is clamped on idle frames as well: -400 wraps to -40, then
  // stops at -20.
  rt_.frame(kFrame);
  EXPECT_EQ(orbit_->y, -20.0f);
}

// A camera placed pitched up starts at that pitch, not wrapped to 350 and clamped to 80.
TEST(OrbitStart, KeepsTheSignOfItsStartPitch) {
  const std::pair<float, float> cases[] = {
      {-10.0f, -10.0f}, {10.0f, 10.0f}, {-35.0f, -20.0f}, {85.0f, 80.0f}};
  for (const auto& [placed, expected] : cases) {
    engine::Runtime rt;
    MouseOrbitScript* orbit = nullptr;
    enter(rt, [&](engine::Runtime& r) {
      engine::SceneObject& camera = r.createObject("Camera");
      camera.setEulerAngles({placed, 30, 0});
      // The script gets no target, trigger, body or camera component here, so its start pitch must
      // not depend on them.
      orbit = &camera.add<MouseOrbitScript>();
    });
    rt.frame(kFrame);
    EXPECT_NEAR(orbit->y, expected, 1e-3f) << "placed at " << placed;
  }
}

// Answers rays from a table keyed by the ray's origin; records every ray asked for.
class TablePhysics : public engine::Physics {
 public:
  struct Entry {
    Vec3 origin;
    engine::SceneObject* object;
  };
  // Searched in order, so the first entry with a matching origin wins. The ray's direction plays
  // no part.
  std::vector<Entry> table;
  // Mutable because raycast() is const yet has to record. It grows over the whole test, so its
  // size is meaningful only after a known number of frames.
  mutable std::vector<engine::Ray> asked;

  std::optional<engine::RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                            float maxDistance) const override {
    // The length is folded into the direction, so a ray of 8 along +z is recorded as (0, 0, 8).
    asked.push_back({origin, direction * maxDistance});
    for (const Entry& e : table) {
      // The tolerance is far smaller than one frame's movement at driving speed, so an entry stops
      // matching as soon as the car moves on.
      if (glm::length(e.origin - origin) < 1e-4f)
        return engine::RaycastHit{e.object, origin, {}, 1.0f};
    }
    return std::nullopt;
  }
  std::optional<engine::RaycastHit> sphereSweep(const Vec3&, const Vec3&, float) const override {
    return std::nullopt;
  }
  void attach(engine::Rigidbody&) override {}
  void detach(engine::Rigidbody&) override {}
  void attach(engine::Collider&) override {}
  void detach(engine::Collider&) override {}
  void attach(engine::VehicleController&) override {}
  void detach(engine::VehicleController&) override {}
  void bodyChanged(engine::Rigidbody&) override {}
  bool drivingInputTaken() const override { return false; }
};

class WayPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered before the scene starts, so the driver's first rays already reach the table. The
    // runtime owns the object and physics_ only points to it.
    physics_ = &rt_.addSystem(engine::SystemSlot::Physics, std::make_unique<TablePhysics>());
    enter(rt_, [&](engine::Runtime& r) {
      for (int i = 0; i < 3; ++i) {
        auto& wp = r.createObject("WP" + std::to_string(i));
        wp.setPosition({0, 0, 100.0f * static_cast<float>(i + 1)});
        points_.push_back(&wp);
      }
      signal_ = &r.createObject("Signal");
      signal_->setTag("signal");
      wall_ = &r.createObject("Wall");
      truck_ = &r.createObject("Truck");
      truck_->setTag("Truck");
      car_ = &r.createObject("Car");
      driver_ = &car_->add<WayPointsCSharp>();
      driver_->waypoints = {points_[0], points_[1], points_[2]};
    });
  }
  // Ray n (0..2) from the car's current position hits `object`.
  void blockRay(int n, engine::SceneObject* object) {
    // Offsets are along world x, which matches the driver's rays only while the car faces +z. Call
    // this just before the frame, since the entry is tied to the car's current position.
    const float side[3] = {0.6f, 0.0f, -0.6f};
    physics_->table.push_back({car_->position() + Vec3(side[n], 0.5f, 0.0f), object});
  }

  engine::Runtime rt_;
  TablePhysics* physics_ = nullptr;
  std::vector<engine::SceneObject*> points_;
  engine::SceneObject* signal_ = nullptr;
  engine::SceneObject* wall_ = nullptr;
  engine::SceneObject* truck_ = nullptr;
  engine::SceneObject* car_ = nullptr;
  WayPointsCSharp* driver_ = nullptr;
};

TEST_F(WayPointsTest, AcceleratesByAFixedStepPerFrameUpToTheLimit) {
  rt_.frame(kFrame);
  ASSERT_EQ(physics_->asked.size(), 3u);
  EXPECT_EQ(physics_->asked[0].origin, Vec3(0.6f, 0.5f, 0.0f));
  EXPECT_EQ(physics_->asked[2].origin, Vec3(-0.6f, 0.5f, 0.0f));
  EXPECT_EQ(physics_->asked[1].direction, Vec3(0, 0, 8));
  EXPECT_NEAR(driver_->currentSpeed, 0.64f, 1e-5f);
  // The new speed already applies in the frame that raised it, as units per second.
  EXPECT_NEAR(car_->position().z, 0.64f / 60.0f, 1e-6f);
  EXPECT_EQ(driver_->waypoint.get(), points_[0]);
  for (int i = 0; i < 14; ++i) rt_.frame(kFrame);
  // Fifteen steps of 0.64 make 9.6. The sixteenth would give 10.24, so the limit cuts it to 10.
  EXPECT_NEAR(driver_->currentSpeed, 9.6f, 1e-4f);
  rt_.frame(kFrame);
  EXPECT_EQ(driver_->currentSpeed, 10.0f);
}

TEST_F(WayPointsTest, SignalSlowsDownForTwentyTwoFramesThenResumes) {
  // Ray three meets a plain wall: it neither starts nor clears a slow-down.
  physics_->table.push_back({Vec3(-0.6f, 0.5f, 0.0f), wall_});
  driver_->smoothRotation = false;
  rt_.frame(kFrame);
  driver_->currentSpeed = 10.0f;
  car_->sendTriggerEnter(*signal_);
  EXPECT_EQ(driver_->functionState, 1);
  EXPECT_EQ(driver_->WPindexPointer, 1);
  // The wall stays in front: keep the car on the spot while it slows.
  for (int i = 0; i < 21; ++i) {
    // The wall's entry is keyed to a car at the origin. If the car rolled on, the third ray would
    // meet nothing and the slow-down would end early.
    car_->setPosition({0, 0, 0});
    rt_.frame(kFrame);
  }
  // Each frame keeps nine tenths of the speed, leaving about 1.09 after 21 frames. The next would
  // leave about 0.98, and there the car stops outright and goes back to accelerating.
  EXPECT_NEAR(driver_->currentSpeed, 10.0f * std::pow(0.9f, 21.0f), 1e-4f);
  EXPECT_EQ(driver_->functionState, 1);
  car_->setPosition({0, 0, 0});
  rt_.frame(kFrame);
  EXPECT_EQ(driver_->currentSpeed, 0.0f);
  EXPECT_EQ(driver_->functionState, 0);
  car_->setPosition({0, 0, 0});
  rt_.frame(kFrame);
  EXPECT_NEAR(driver_->currentSpeed, 0.64f, 1e-5f);
  EXPECT_EQ(driver_->waypoint.get(), points_[1]);
}

TEST_F(WayPointsTest, OpenRoadClearsASignalsSlowDownButTheRouteStillAdvancesAndWraps) {
  rt_.frame(kFrame);
  // Three signals take the index from 0 through 1 and 2 and back to 0, as there are three
  // waypoints.
  for (int i = 0; i < 3; ++i) car_->sendTriggerEnter(*signal_);
  EXPECT_EQ(driver_->WPindexPointer, 0);
  car_->sendTriggerEnter(*signal_);
  EXPECT_EQ(driver_->functionState, 1);
  car_->sendTriggerEnter(*wall_);  // untagged: ignored
  EXPECT_EQ(driver_->WPindexPointer, 1);
  // With an empty table the third ray is clear, which ends the slow-down. The same frame takes up
  // the waypoint the index now names.
  rt_.frame(kFrame);
  EXPECT_EQ(driver_->functionState, 0);
  EXPECT_EQ(driver_->waypoint.get(), points_[1]);
}

TEST_F(WayPointsTest, ObstaclesAheadStartASlowDownUnlessTheThirdRayIsClear) {
  struct Case {
    // A null entry means that ray meets nothing.
    engine::SceneObject* rays[3];
    int state;
  };
  // The third ray has the last word: when it meets nothing, the car accelerates.
  const Case cases[] = {
      {{truck_, nullptr, wall_}, 1},   {{nullptr, truck_, wall_}, 1},
      {{nullptr, nullptr, truck_}, 1}, {{truck_, truck_, nullptr}, 0},
      {{wall_, wall_, wall_}, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    physics_->table.clear();
    // A plain wall leaves the state as it finds it, so each case must start from 0 for its result
    // to come from its own rays.
    driver_->functionState = 0;
    driver_->currentSpeed = 5.0f;
    for (int ray = 0; ray < 3; ++ray) {
      if (cases[i].rays[ray]) blockRay(ray, cases[i].rays[ray]);
    }
    rt_.frame(kFrame);
    EXPECT_EQ(driver_->functionState, cases[i].state) << "case " << i;
    // Slowing gives 5 x 0.9 = 4.5 and accelerating gives 5 + 0.64 = 5.64, both within the same
    // frame as the rays.
    EXPECT_NEAR(driver_->currentSpeed, cases[i].state == 1 ? 4.5f : 5.64f, 1e-5f) << "case " << i;
  }
}

TEST_F(WayPointsTest, TurnsTowardTheWaypoint) {
  points_[0]->setPosition({100, 0, 0});
  rt_.frame(kFrame);  // picks the waypoint
  rt_.frame(kFrame);  // turns a tenth of the way toward it
  // The waypoint lies at a heading of 90 degrees, and a tenth of that is 9. The first frame adds
  // no turn, because it only picks the waypoint.
  EXPECT_NEAR(car_->eulerAngles().y, 9.0f, 0.05f);
}

}  // namespace
}  // namespace game
