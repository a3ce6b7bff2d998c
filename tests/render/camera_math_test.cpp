/*
 * Checks the view and projection matrices together by projecting points around a camera and
 * looking at where they land. Each case gives the eye, its rotation, a point ten units ahead and
 * the world directions that should appear as right and up on the screen.
 */
#include <gtest/gtest.h>

#include "engine/render/scene_renderer.hpp"

namespace {

using engine::Vec3;
using engine::Vec4;

Vec3 project(const engine::Mat4& viewProj, const Vec3& world) {
  const Vec4 clip = viewProj * Vec4(world, 1.0f);
  // The divide needs a nonzero w, so the point must not lie in the plane of the camera.
  return Vec3(clip) / clip.w;
}

TEST(CameraMath, GameFrameMapsRightUpAndForwardOntoTheScreen) {
  // A camera at (0, 2, -10) turned 90 degrees to the right looks along +X.
  struct Case {
    Vec3 eye;
    engine::Quat rotation;
    Vec3 ahead, right, up;
  } cases[] = {
      {{0, 2, -10}, engine::kIdentity, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, 2, -10}, engine::fromEuler(0, 90, 0), {10, 2, -10}, {0, 0, -1}, {0, 1, 0}},
  };
  const engine::Mat4 proj = engine::projectionMatrix(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
  for (const Case& c : cases) {
    const engine::Mat4 vp = proj * engine::viewMatrix(c.eye, c.rotation);
    const Vec3 centre = project(vp, c.ahead);
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
    EXPECT_GT(centre.z, -1.0f);
    EXPECT_LT(centre.z, 1.0f);
    // One unit aside at a distance of ten must land clearly to the right; a mirrored axis would
    // give a negative x.
    EXPECT_GT(project(vp, c.ahead + c.right).x, 0.05f);
    EXPECT_GT(project(vp, c.ahead + c.up).y, 0.05f);
    // Farther away is deeper.
    const Vec3 forward = c.ahead - c.eye;
    EXPECT_GT(project(vp, c.ahead + forward).z, centre.z);
    // Behind the camera is outside the view.
    const Vec4 behind = vp * Vec4(c.eye - forward, 1.0f);
    EXPECT_LT(behind.w, 0.0f);
  }
}

}  // namespace
