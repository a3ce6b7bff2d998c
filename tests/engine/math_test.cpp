/*
 * Checks the angle and rotation helpers by turning their results back into directions, lengths or
 * quaternions and comparing those within small tolerances.
 */
#include "engine/math.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(Math, EulerAnglesRoundTripInYawPitchRollOrder) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 350, 0}, {30, 45, 60}, {0, 180, 0}, {-20, 90, 5}};
  for (const Vec3& e : cases) {
    const Quat q = fromEuler(e);
    const Quat back = fromEuler(eulerAngles(q));
    // A quaternion and its negative are the same rotation, so the dot product may come out as -1
    // and its size is compared.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  EXPECT_NEAR(eulerAngles(fromEuler(0, 350, 0)).y, 350.0f, 1e-3f);
  // Yaw 90 turns forward (+Z) to +X.
  const Vec3 f = fromEuler(0, 90, 0) * kForward;
  EXPECT_NEAR(f.x, 1.0f, 1e-5f);
}

TEST(Math, AnglesInterpolateTheShortWayRound) {
  EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20.0f);
  EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20.0f);
  EXPECT_FLOAT_EQ(lerpAngle(350, 10, 0.5f), 360.0f);
  // Unclamped, twice the 20 degree turn would give 390; a fraction held at 1 gives 350 + 20 = 370.
  EXPECT_FLOAT_EQ(lerpAngle(350, 10, 2.0f), 370.0f) << "fraction clamped";
}

TEST(Math, LookRotationPointsForwardAtTheTarget) {
  const Vec3 dir = glm::normalize(Vec3(1, 1, 1));
  const Vec3 f = lookRotation(dir) * kForward;
  EXPECT_NEAR(glm::dot(f, dir), 1.0f, 1e-5f);
  EXPECT_NEAR((lookRotation(dir) * kRight).y, 0.0f, 1e-5f) << "no roll";
}

TEST(Math, SlerpVectorTurnsDirectionAndLerpsLength) {
  const Vec3 v = slerpVector({2, 0, 0}, {0, 0, 4}, 0.5f);
  EXPECT_NEAR(glm::length(v), 3.0f, 1e-5f);
  EXPECT_NEAR(v.x, v.z, 1e-5f);
  EXPECT_EQ(normalizeOrZero({0, 0.000001f, 0}), Vec3(0.0f));
}
