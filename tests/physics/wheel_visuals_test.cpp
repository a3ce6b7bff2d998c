// The wheels drawn for a vehicle follow its controller's wheels: they roll the way the
// vehicle moves, at the rate its speed asks, and the front ones turn with the steering.
#include "engine/physics/wheel_visuals.hpp"

#include <cmath>

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

class WheelVisualsWorld : public PhysicsWorld {
 protected:
  void SetUp() override {
    addGround(600.0f);
    car = &runtime.createObject("Car");
    car->setPosition({0, profile.chassisSize.y * 0.5f + profile.wheelRadius + 0.3f, 0});
    car->add<Rigidbody>();
    car->add<VehicleController>().profile = profile;
    auto& visuals = car->add<WheelVisuals>();
    for (const char* name : {"FrontLeft", "FrontRight", "RearLeft", "RearRight"}) {
      visuals.wheels.emplace_back(runtime.createObject(name, car));
    }
    runtime.runFor(1.0);
  }

  // The wheel's placement in the car's own frame.
  Quat inCar(size_t i) const { return glm::inverse(car->rotation()) * car->child(i).rotation(); }

  // How far the wheel turned about the car's right axis over one frame, in radians; positive
  // when its top moves forward.
  float spinOverAFrame(size_t i) {
    const Quat before = inCar(i);
    runtime.frame(1.0 / 60.0);
    Quat delta = inCar(i) * glm::inverse(before);
    if (delta.w < 0.0f) delta = -delta;  // the same turn, the short way round
    return 2.0f * std::atan2(delta.x, delta.w);
  }

  VehicleProfile profile;
  SceneObject* car = nullptr;
};

TEST_F(WheelVisualsWorld, WheelsSitAtTheControllersWheelsAndRollWithTheSpeed) {
  struct Case {
    const char* name;
    float throttle;
    float sign;
  };
  for (const Case& c : {Case{"forward", 1.0f, 1.0f}, Case{"reverse", -1.0f, -1.0f}}) {
    SCOPED_TRACE(c.name);
    runtime.input().setAnalog(0.0f, c.throttle, 0.0f);
    runtime.runFor(2.0);
    const float speed = car->get<VehicleController>()->speed();
    ASSERT_GT(speed * c.sign, 2.0f) << "the car drives";
    for (size_t i : {2u, 3u}) {
      const float spin = spinOverAFrame(i);
      // A wheel that rolls without slipping turns speed / radius radians a second.
      EXPECT_NEAR(spin * 60.0f, car->get<VehicleController>()->speed() / profile.wheelRadius,
                  std::abs(speed) / profile.wheelRadius * 0.25f);
    }
    const WheelPose& pose = car->get<VehicleController>()->wheels()[0];
    EXPECT_LT(glm::distance(car->child(0).position(), car->transformPoint(pose.localPosition)),
              1e-4f);
    runtime.input().setAnalog(0.0f, 0.0f, 1.0f);
    runtime.runFor(3.0);
  }
}

TEST_F(WheelVisualsWorld, FrontWheelsTurnWithTheSteeringAndRearOnesDoNot) {
  for (float steer : {1.0f, -1.0f}) {
    SCOPED_TRACE(steer > 0 ? "right" : "left");
    runtime.input().setAnalog(steer, 0.0f, 0.0f);
    runtime.runFor(0.5);
    for (size_t i = 0; i < 4; ++i) {
      const Vec3 heading = inCar(i) * kForward;
      if (i < 2) {
        EXPECT_GT(heading.x * steer, 0.2f) << "front wheel " << i << " points where it steers";
      } else {
        EXPECT_LT(std::abs(heading.x), 0.02f) << "rear wheel " << i;
      }
    }
  }
}

}  // namespace
}  // namespace physics_test
