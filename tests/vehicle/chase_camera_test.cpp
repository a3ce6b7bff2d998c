/*
 * Checks how follower scripts place or aim their object relative to a moving target. The expected
 * spot is six units back along the target's heading and 1.5 above it, with heading and height
 * eased by a damping rate times the frame's time. The tests register a scene whose builder fills
 * local or fixture pointers by reference, start it, change the target or settings by hand, run
 * frames and compare the result with behind() or with coordinates worked out by hand. Those
 * pointers are usable only once the scene has started. Later tests cover choosing a target by
 * number or tag.
 */
#include "vehicle/chase_camera.hpp"

#include <gtest/gtest.h>

#include "engine/physics/bullet_physics.hpp"
#include "engine/runtime.hpp"
#include "vehicle/arrow_follower.hpp"
#include "vehicle/direction_arrow.hpp"
#include "vehicle/vehicle_follower.hpp"

namespace game {
namespace {

using engine::Vec3;

constexpr double kFrame = 1.0 / 60.0;

float yawOf(const engine::SceneObject& o) {
  return o.eulerAngles().y;
}

// Signed short-way difference, so 359.99 and 0 compare equal.
float angleGap(float a, float b) {
  return std::abs(engine::deltaAngle(a, b));
}

// The distance is taken along the heading alone and `y` is an absolute height that replaces the
// target's own, so behind({0, 1, 0}, 0, 6, 2.5) is (0, 2.5, -6).
Vec3 behind(const Vec3& target, float yaw, float distance, float y) {
  Vec3 p = target - engine::angleAxis(yaw, engine::kUp) * engine::kForward * distance;
  p.y = y;
  return p;
}

void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The pointers stay null until start() has run the scene builder, so a test calls it first or
// builds a runtime of its own.
class ChaseCameraTest : public ::testing::Test {
 protected:
  // Two vehicles and a camera, handed vehicle `vehicleNumber` as a scene's controller does.
  void start(int vehicleNumber) {
    rt_.registerScene("GamePlay", [&](engine::Runtime& rt) {
      first_ = &rt.createObject("Car1");
      second_ = &rt.createObject("Car2");
      second_->setPosition({0, 1, 20});
      camera_ = &rt.createObject("Camera");
      camera_->setPosition({0, 5, -20});
      follow_ = &camera_->add<SmoothFollowCSharp>();
      follow_->vehicles = {first_, second_};
    });
    rt_.startScene("GamePlay");
    // Vehicle numbers count from 1 and list indices from 0, so vehicle 2 is index 1. This has to
    // follow startScene, because the builder is what sets follow_. A number of 0 would wrap to a
    // huge index.
    follow_->follow(static_cast<size_t>(vehicleNumber - 1));
  }

  engine::Runtime rt_;
  engine::SceneObject* first_ = nullptr;
  engine::SceneObject* second_ = nullptr;
  engine::SceneObject* camera_ = nullptr;
  SmoothFollowCSharp* follow_ = nullptr;
};

TEST_F(ChaseCameraTest, PublishesItselfAndFollowsTheVehicleItIsHanded) {
  start(2);
  EXPECT_EQ(SmoothFollowCSharp::instance.get(), follow_);
  rt_.frame(kFrame);
  EXPECT_EQ(follow_->target.get(), second_);
}

TEST_F(ChaseCameraTest, AVehicleOutOfTheListLeavesTheCameraStill) {
  // follow() takes the index directly here. The list below has two entries, so 2 is the first
  // index past its end.
  for (size_t number : {2u, 3u}) {
    engine::Runtime rt;
    engine::SceneObject* camera = nullptr;
    SmoothFollowCSharp* follow = nullptr;
    rt.registerScene("GamePlay", [&](engine::Runtime& r) {
      engine::SceneObject& car = r.createObject("Car");
      camera = &r.createObject("Camera");
      camera->setPosition({1, 2, 3});
      follow = &camera->add<SmoothFollowCSharp>();
      follow->vehicles = {car, car};
    });
    rt.startScene("GamePlay");
    follow->follow(number);
    rt.runFor(0.5);
    EXPECT_FALSE(follow->target) << "vehicle " << number;
    // Exact equality is intended: with no target, half a second of frames must not shift the
    // camera even slightly.
    EXPECT_EQ(camera->position(), Vec3(1, 2, 3)) << "vehicle " << number;
  }
}

TEST_F(ChaseCameraTest, PausedFrameKeepsHeadingAndHeightButFollowsHorizontally) {
  start(1);
  rt_.frame(kFrame);  // settles the camera behind the car
  const float yaw = yawOf(*camera_);
  const float height = camera_->position().y;
  first_->setPosition({7, 0, 3});
  first_->setRotation(engine::fromEuler(0, 120, 0));
  // With no scaled time the easing factors are zero, so the car's new 120-degree heading has no
  // effect and the height stays where the first frame left it. The position is still rebuilt
  // around the car's new spot.
  rt_.setTimeScale(0.0f);
  rt_.frame(kFrame);
  EXPECT_LT(angleGap(yawOf(*camera_), yaw), 1e-3f);
  expectNear(camera_->position(), behind({7, 0, 3}, yaw, 6.0f, height));
}

TEST_F(ChaseCameraTest, TurnsTheShortWayRound) {
  start(1);
  first_->setRotation(engine::fromEuler(0, 350, 0));
  first_->setPosition({0, 0, 0});
  camera_->setPosition(behind({0, 0, 0}, 10, 6, 1.5f));
  camera_->lookAt({0, 0, 0});
  camera_->setRotation(engine::fromEuler(0, 10, 0));
  // Half of the 20-degree gap in one frame: 10 -> 0, not 10 -> 180.
  follow_->rotationDamping = 3.0f;
  // Damping 3 times 1/6 second gives a factor of 0.5, and 1/6 stays below the one-third cap on a
  // frame.
  rt_.frame(1.0 / 6.0);
  EXPECT_LT(angleGap(yawOf(*camera_), 0.0f), 1e-3f);
}

TEST_F(ChaseCameraTest, LongFrameSnapsHeadingAndHeight) {
  start(1);
  rt_.frame(kFrame);
  first_->setPosition({3, 2, 1});
  first_->setRotation(engine::fromEuler(0, 75, 0));
  follow_->heightDamping = 3.0f;
  rt_.frame(1.0);  // capped to a third of a second: 3 x 1/3 = 1
  EXPECT_LT(angleGap(yawOf(*camera_), 75.0f), 1e-3f);
  // With the factors at 1 nothing is left to ease: the height is the car's 2 plus 1.5.
  expectNear(camera_->position(), behind({3, 2, 1}, 75, 6.0f, 3.5f));
}

TEST_F(ChaseCameraTest, PitchAndRollDoNotTiltTheFollowPosition) {
  start(1);
  follow_->heightDamping = 3.0f;
  first_->setPosition({0, 1, 0});
  first_->setRotation(engine::fromEuler(25, 40, -30));
  rt_.frame(1.0);
  // Only the 40-degree yaw may count. If the 25-degree pitch were applied too, the horizontal
  // distance would shrink from 6 to about 5.4.
  expectNear(camera_->position(), behind({0, 1, 0}, 40, 6.0f, 2.5f));
  // The look still aims at the car's true position.
  const Vec3 toCar = glm::normalize(first_->position() - camera_->position());
  // Both vectors have unit length, so a dot product of 1 means the camera points straight at the
  // car.
  EXPECT_NEAR(glm::dot(camera_->forward(), toCar), 1.0f, 1e-5f);
}

TEST_F(ChaseCameraTest, ResetCar1LiftsAboveTheCarThenFallsBackBehind) {
  start(1);
  rt_.frame(kFrame);
  first_->setPosition({4, 0, 4});
  follow_->ResetCar1();
  expectNear(camera_->position(), {4, 3, 4});
  // Read after the reset, so the expectation starts from the heading the next frame starts from.
  // The car has not turned, so no heading change is due.
  const float yaw = yawOf(*camera_);
  rt_.frame(kFrame);
  // Height smoothing starts from the raised camera: 3 + (1.5 - 3) x 2/60.
  expectNear(camera_->position(), behind({4, 0, 4}, yaw, 6.0f, 3.0f - 1.5f * 2.0f / 60.0f));
}

// A wall between the car and where the camera would sit pulls the camera in front of it at
// once, also while paused; once the wall is gone the camera eases back out over a second or
// two, and then sits exactly where the follow step alone puts it.
TEST(ChaseCameraClearanceTest, PulledInAtOnceByAWallAndEasedBackOut) {
  engine::Runtime rt;
  // Added before the scene builds the wall's collider. Without a physics system the camera's probe
  // would have nothing to hit.
  rt.addSystem(engine::SystemSlot::Physics, std::make_unique<engine::BulletPhysics>());
  engine::SceneObject* car = nullptr;
  engine::SceneObject* wall = nullptr;
  engine::SceneObject* camera = nullptr;
  rt.registerScene("GamePlay", [&](engine::Runtime& r) {
    car = &r.createObject("Car");
    car->setPosition({0, 1, 0});
    wall = &r.createObject("Wall");
    wall->setPosition({0, 2, -4});
    wall->add<engine::BoxCollider>().size = {10, 6, 1};
    camera = &r.createObject("Camera");
    // Starts at the settled spot, z = -6, which lies beyond the wall. Heading and height need no
    // easing, so the pull-in is the only thing that moves the camera.
    camera->setPosition(behind({0, 1, 0}, 0, 6, 2.5f));
    auto& chase = camera->add<SmoothFollowCSharp>();
    chase.vehicles = {car};
    chase.follow(0);
  });
  rt.startScene("GamePlay");
  // The wall's face is at z = -3.5; the probe's sphere stops with its centre half a metre short.
  const float clear = -3.5f + CameraClearance::kRadius;
  // Length of the unobstructed offset (0, 1.5, -6), about 6.18. It is relative to the car, so it
  // still holds after the car moves to z = -1.
  const float pivotToCamera = glm::length(behind({0, 1, 0}, 0, 6, 2.5f) - car->position());
  for (int i = 0; i < 30; ++i) {
    rt.frame(kFrame);
    // Checked from frame 0 on, so a camera that eased its way in front of the wall would fail at
    // once.
    EXPECT_GE(camera->position().z, clear - 0.02f) << "frame " << i;
  }
  rt.setTimeScale(0.0f);
  // Moves the wanted spot to z = -7, still behind the wall, while no game time passes.
  car->setPosition({0, 1, -1});
  rt.frame(kFrame);
  EXPECT_GE(camera->position().z, clear - 0.02f) << "paused";
  rt.setTimeScale(1.0f);

  wall->setActive(false);
  rt.frame(kFrame);
  const float reach = glm::length(camera->position() - car->position());
  // One frame may win back only part of the way: the reach must stay under about 5.18.
  EXPECT_LT(reach, pivotToCamera - 1.0f) << "not out in one frame";
  rt.runFor(3.0, kFrame);
  expectNear(camera->position(), behind({0, 1, -1}, 0, 6, 2.5f), 1e-3f);
}

// A helper that moves its object in onUpdate, so late followers see the final position.
class Mover : public engine::Behaviour {
 public:
  // Written again on every update, so a position set from outside lasts only until the next one.
  Vec3 to{0.0f};
  void onUpdate() override { object().setPosition(to); }
};

TEST(SmoothFollowArrowTest, SwitchTargetByNumber) {
  engine::Runtime rt;
  SmoothFollowArrow* arrow = nullptr;
  std::vector<engine::SceneObject*> candidates;
  rt.registerScene("Test", [&](engine::Runtime& r) {
    for (const char* name : {"A", "B", "C"}) candidates.push_back(&r.createObject(name));
    arrow = &r.createObject("Arrow").add<SmoothFollowArrow>();
    arrow->cameraTargets = {candidates[0], candidates[1], candidates[2]};
  });
  rt.startScene("Test");
  rt.frame(kFrame);
  EXPECT_EQ(arrow->target.get(), candidates[0]);
  EXPECT_EQ(arrow->CameraTarget.get(), candidates[0]);
  // Numbers count from 1, so 3 picks the last of three candidates, while cameraPosition holds the
  // zero-based index 2.
  arrow->SwitchTarget(3);
  EXPECT_EQ(arrow->target.get(), candidates[2]);
  // One below the first number, one past the last and a negative: each must leave both target
  // fields as they were.
  for (int id : {0, 4, -2}) {
    arrow->SwitchTarget(id);
    EXPECT_EQ(arrow->target.get(), candidates[2]) << id;
    EXPECT_EQ(arrow->CameraTarget.get(), candidates[2]) << id;
  }
  EXPECT_EQ(arrow->cameraPosition, 2);
}

TEST(SmoothFollowArrowTest, FollowsAfterTheFrameUpdates) {
  engine::Runtime rt;
  engine::SceneObject* arrow = nullptr;
  rt.registerScene("Test", [&](engine::Runtime& r) {
    engine::SceneObject& target = r.createObject("Target");
    target.add<Mover>().to = Vec3(0, 0, 50);
    arrow = &r.createObject("Arrow");
    auto& follow = arrow->add<SmoothFollowArrow>();
    follow.cameraTargets = {target};
    // 100 / 60 is above 1 and the factor stops at 1, so the height arrives in a single frame.
    follow.heightDamping = 100.0f;
  });
  rt.startScene("Test");
  rt.frame(kFrame);
  // The target's own update moves it to z = 50, and 50 - 6 = 44. A follower running before that
  // update would stand behind the origin, at z = -6.
  expectNear(arrow->position(), {0, 1.5f, 44});
}

TEST(SmoothFollowCSharpVehiclesTest, FollowsTheFirstCandidateAfterTheFrameUpdates) {
  engine::Runtime rt;
  engine::SceneObject* camera = nullptr;
  SmoothFollowCSharpVehicles* follow = nullptr;
  engine::SceneObject* first = nullptr;
  rt.registerScene("Test", [&](engine::Runtime& r) {
    first = &r.createObject("First");
    first->add<Mover>().to = Vec3(10, 0, 0);
    engine::SceneObject& second = r.createObject("Second");
    camera = &r.createObject("Camera");
    follow = &camera->add<SmoothFollowCSharpVehicles>();
    follow->cameraTaget = {first, &second};
    follow->heightDamping = 100.0f;
  });
  rt.startScene("Test");
  rt.frame(kFrame);
  EXPECT_EQ(follow->target.get(), first);
  expectNear(camera->position(), {10, 1.5f, -6});
  // The list has two entries, so 7 is out of range and the current target stays.
  follow->SwitchCameraTarget(7);
  EXPECT_EQ(follow->target.get(), first);
}

class FollowTargetTest : public ::testing::Test {
 protected:
  // The end point's active state is set before the arrow exists, and the first frame runs here, so
  // the arrow's search by tag is over when the test body continues.
  void start(bool endPointActive) {
    rt_.registerScene("Test", [&](engine::Runtime& r) {
      endPoint_ = &r.createObject("End");
      endPoint_->setTag("EndPoint");
      endPoint_->setPosition({10, 0, 0});
      endPoint_->setActive(endPointActive);
      arrow_ = &r.createObject("Arrow");
      arrow_->add<FollowTarget>();
    });
    rt_.startScene("Test");
    rt_.frame(kFrame);
  }
  engine::Runtime rt_;
  engine::SceneObject* endPoint_ = nullptr;
  engine::SceneObject* arrow_ = nullptr;
};

TEST_F(FollowTargetTest, PointsAtTheEndPointAndStopsWhenItIsGone) {
  start(true);
  expectNear(arrow_->forward(), {1, 0, 0});
  endPoint_->setPosition({0, 0, -10});
  rt_.frame(kFrame);
  expectNear(arrow_->forward(), {0, 0, -1});
  rt_.destroy(*endPoint_);
  rt_.frame(kFrame);
  // A heading set by hand shows whether the script still aims: turning toward the old end point at
  // (0, 0, -10) would bring it back to 180 degrees.
  arrow_->setRotation(engine::fromEuler(0, 45, 0));
  rt_.frame(kFrame);
  EXPECT_LT(angleGap(yawOf(*arrow_), 45.0f), 1e-3f);
}

// An inactive object is not found by the search, and the search is not repeated, so the arrow
// keeps its initial heading even after the end point appears.
TEST_F(FollowTargetTest, EndPointActivatedLaterIsNeverSeen) {
  start(false);
  endPoint_->setActive(true);
  rt_.runFor(0.5);
  EXPECT_FALSE(arrow_->get<FollowTarget>()->target);
  expectNear(arrow_->forward(), {0, 0, 1});
}

}  // namespace
}  // namespace game
