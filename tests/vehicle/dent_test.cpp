/*
 * Checks the dent pass and the hull point picker against slow, plain versions of the same work.
 * The dent tests copy a mesh, run dentVertices on one copy and a per-vertex reference on the
 * other, then compare vertices and bounds. The picker test compares the reach of the picked points
 * with a full scan. Random input comes from fixed seeds, so a failure repeats.
 */
#include "vehicle/dent.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "vehicle/hull_points.hpp"

namespace game {
namespace {

using engine::Vec3;

// The dent written out step by step, one vertex at a time, as the game describes it.
void referenceDent(std::vector<Vec3>& vertices, const DentPlacement& p, const DentTuning& t,
                   const Vec3& origin, float force) {
  for (Vec3& v : vertices) {
    // Takes the vertex to world space in the order scale, rotate, move. Distances are measured
    // there, so the range isn't affected by the scale.
    const Vec3 s = v * p.bodyScale;
    const Vec3 w = p.meshPosition + p.meshRotation * s;
    const Vec3 diff = w - origin;
    Vec3 h = p.bodyPosition - w;
    // The pull towards the body stays horizontal.
    h.y = 0.0f;
    const float sqr = glm::dot(diff, diff);
    // A vertex exactly at the range is left alone, and the negated form also skips a distance that
    // isn't a number.
    if (!(sqr < t.sqrRange)) continue;
    const float falloff = 1.0f - engine::clamp01(sqr / t.sqrRange);
    const float amount = t.maxMoveDelta * (force * falloff);
    // Blend 0 pushes straight away from the origin, 1 towards the body's axis. A zero direction
    // stays zero, where plain normalizing would divide by zero.
    const Vec3 dir = engine::normalizeOrZero(engine::slerpVector(diff, h, t.impactDirManipulator));
    // The push goes back through the body's rotation, not the mesh's, and is not divided by the
    // scale.
    v += glm::inverse(p.bodyRotation) * (dir * amount);
  }
}

std::vector<Vec3> cloud(std::mt19937& rng, size_t count, float extent) {
  std::uniform_real_distribution<float> u(-extent, extent);
  std::vector<Vec3> v(count);
  for (Vec3& x : v) x = {u(rng), u(rng), u(rng)};
  return v;
}

// Blocks skipped by their boxes must never hide a vertex in range: compare with the plain
// step-by-step form on scattered and on ordered meshes, turned, scaled and offset.
TEST(DentVertices, MatchesTheStepByStepForm) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int round = 0; round < 12; ++round) {
    // The count grows from 1000 to 1407 over the rounds, so the vertices don't always fill whole
    // blocks.
    std::vector<Vec3> vertices = cloud(rng, 1000 + static_cast<size_t>(round) * 37, 1.5f);
    // Sorting puts neighbours in space next to each other in memory, which makes the boxes of the
    // blocks tight and lets more of them be skipped.
    if (round % 2)
      std::sort(vertices.begin(), vertices.end(),
                [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
    const DentPlacement placement{
        Vec3(1.0f + 0.5f * u(rng), 1.0f, 1.0f - 0.3f * u(rng)), Vec3(u(rng), u(rng), u(rng)),
        engine::fromEuler(20 * u(rng), 180 * u(rng), 10 * u(rng)), Vec3(u(rng), u(rng), u(rng)),
        engine::fromEuler(0, 90 * u(rng), 0)};
    // The squared range 0.36 is a range of 0.6. The last value cycles through both ends of the
    // blend and a point between.
    const DentTuning tuning{0.3f, 0.36f, round % 3 == 0 ? 0.0f : (round % 3 == 1 ? 1.0f : 0.4f)};
    // Uses the world position of one of the mesh's own vertices, so the dent can't miss the cloud.
    const Vec3 origin =
        placement.meshPosition +
        placement.meshRotation * (vertices[vertices.size() / 3] * placement.bodyScale);

    engine::Mesh mesh;
    mesh.vertices = vertices;
    dentVertices(mesh, placement, tuning, origin, 0.7f);
    std::vector<Vec3> expected = vertices;
    referenceDent(expected, placement, tuning, origin, 0.7f);

    size_t moved = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
      moved += expected[i] != vertices[i];
      ASSERT_NEAR(glm::length(mesh.vertices[i] - expected[i]), 0.0f, 2e-5f)
          << "round " << round << " vertex " << i;
    }
    // Without this the comparison could pass on a round in which nothing was dented.
    EXPECT_GT(moved, 5u) << "round " << round;
    engine::Mesh recount = mesh;
    recount.recalculateBounds();
    EXPECT_EQ(mesh.bounds().min, recount.bounds().min);
    EXPECT_EQ(mesh.bounds().max, recount.bounds().max);
  }
}

// The first vertex pushed inward must not hold the bounds where it stood before the dent.
TEST(DentVertices, BoundsFollowAFirstVertexPushedInward) {
  engine::Mesh mesh;
  mesh.vertices = {{1.0f, 0.0f, 0.0f}, {-1.0f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
  // The first vertex is 0.2 from the origin: falloff 1 - 0.04 / 0.25 = 0.84, times 0.6 is 0.504,
  // so x goes from 1 to 0.496. The other two are out of range, and the third now sets the maximum
  // at 0.5.
  dentVertices(mesh, DentPlacement{}, DentTuning{0.6f, 0.25f, 0.0f}, Vec3(1.2f, 0.0f, 0.0f), 1.0f);
  ASSERT_LT(mesh.vertices[0].x, 0.5f);
  engine::Mesh recount = mesh;
  recount.recalculateBounds();
  EXPECT_EQ(mesh.bounds().min, recount.bounds().min);
  EXPECT_EQ(mesh.bounds().max, recount.bounds().max);
  EXPECT_EQ(mesh.bounds().max.x, 0.5f);
}

TEST(HullPointPicker, FindsTheSameExtremesAsAFullScan) {
  std::mt19937 rng(11);
  std::vector<Vec3> vertices = cloud(rng, 5000, 2.0f);
  std::sort(vertices.begin(), vertices.end(),
            [](const Vec3& a, const Vec3& b) { return a.z < b.z; });
  // The turn and the uneven scale make sure that extremes are sought after the transform, not in
  // mesh space.
  const engine::Mat4 toHull = glm::scale(
      glm::rotate(glm::translate(engine::Mat4(1.0f), Vec3(1, 2, 3)), 0.7f, Vec3(0, 1, 0)),
      Vec3(1.0f, 0.5f, 2.0f));
  HullPointPicker picker;
  picker.reset(40);
  picker.add(vertices, toHull);
  std::vector<Vec3> points;
  picker.points(points);
  ASSERT_LE(points.size(), 40u);

  // Along x, y and z (the first three axes) the picked points reach as far as any vertex.
  for (int axis = 0; axis < 3; ++axis) {
    float hi = -1e9f, lo = 1e9f;
    for (const Vec3& v : vertices) {
      const float d = Vec3(toHull * engine::Vec4(v, 1.0f))[axis];
      hi = std::max(hi, d);
      lo = std::min(lo, d);
    }
    // Starting values far outside the cloud make the checks fail if no points come back.
    float pickedHi = -1e9f, pickedLo = 1e9f;
    for (const Vec3& p : points) {
      pickedHi = std::max(pickedHi, p[axis]);
      pickedLo = std::min(pickedLo, p[axis]);
    }
    EXPECT_NEAR(pickedHi, hi, 1e-4f) << "axis " << axis;
    EXPECT_NEAR(pickedLo, lo, 1e-4f) << "axis " << axis;
  }
}

}  // namespace
}  // namespace game
