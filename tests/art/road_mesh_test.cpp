/*
 * Checks the shape of road centre lines and of the mesh swept along them. The path tests feed
 * corner points to roundedPath and measure the samples that come back: ends, distance from each
 * corner, spacing, bend, and length round a loop. The mesh test builds on such a path, leaves a
 * stretch out and inspects the triangles. No expected samples are stored; the bounds come from
 * geometry, so the sampling may change as long as they hold.
 */
#include "art/road_mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Vec3;
namespace roads = game::art::roads;

struct PathCase {
  std::string name;
  std::vector<Vec3> points;
};

// The angle in radians between the leg into p and the leg out of it, 0 for straight on. Neither
// leg may have zero length, as normalize would give NaN. The clamp is there because rounding can
// push the dot product just past 1, where acos has no value.
float turnAt(const Vec3& a, const Vec3& p, const Vec3& b) {
  const Vec3 d0 = glm::normalize(p - a), d1 = glm::normalize(b - p);
  return std::acos(std::clamp(glm::dot(d0, d1), -1.0f, 1.0f));
}

TEST(RoadPath, RunsThroughItsEndsCloseToEveryCornerAndTurnsSmoothly) {
  constexpr float kRadius = 60.0f, kStep = 20.0f;
  const PathCase cases[] = {
      {"straight", {{0, 0, 0}, {0, 0, 300}}},
      {"zigzag as the courses run",
       {{0, 0, -40}, {0, 0, 0}, {26, 0, 282}, {-26, 0, 564}, {26, 0, 846}, {0, 0, 1128}}},
      {"a sharp corner between short legs", {{0, 0, 0}, {0, 0, 30}, {30, 0, 30}}},
      {"a point given twice", {{0, 0, 0}, {0, 0, 50}, {0, 0, 50}, {20, 0, 120}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const roads::Path path = roads::roundedPath(c.points, kRadius, kStep);
    ASSERT_GE(path.size(), 2u);
    EXPECT_NEAR(glm::length(path.front().position - c.points.front()), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(path.back().position - c.points.back()), 0.0f, 1e-3f);
    for (size_t i = 1; i + 1 < c.points.size(); ++i) {
      const Vec3 a = c.points[i - 1], p = c.points[i], b = c.points[i + 1];
      // A point given twice has a leg of no length and so no turn to measure. In that case both
      // inner points are skipped, and only the ends and the samples are checked.
      if (glm::length(p - a) < 0.01f || glm::length(b - p) < 0.01f) continue;
      // An arc of the full radius misses its corner by R (1 / cos(turn / 2) - 1); a shortened
      // one by less.
      const float turn = turnAt(a, p, b);
      EXPECT_LE(roads::distanceTo(path, p),
                kRadius * (1.0f / std::cos(turn * 0.5f) - 1.0f) + 0.05f);
    }
    for (size_t i = 1; i < path.size(); ++i) {
      EXPECT_NEAR(glm::length(path[i].forward), 1.0f, 1e-4f);
      const float step = path[i].distance - path[i - 1].distance;
      EXPECT_GT(step, 0.0f);
      EXPECT_LE(step, kStep + 1e-3f);
      const float bend =
          std::acos(std::clamp(glm::dot(path[i].forward, path[i - 1].forward), -1.0f, 1.0f));
      // A full arc of radius 60 sampled every 20 would bend 20 / 60 rad, about 19 degrees, per
      // sample, so arcs need closer samples than kStep alone gives.
      EXPECT_LT(glm::degrees(bend), 6.0f) << "at sample " << i;
    }
  }
}

TEST(RoadPath, ALoopComesBackToItsStartAndTooFewPointsGiveNoPath) {
  const roads::Path loop =
      roads::roundedPath({{0, 0, 0}, {0, 0, 80}, {30, 0, 80}, {30, 0, 0}}, 12.0f, 20.0f, true);
  ASSERT_GE(loop.size(), 4u);
  EXPECT_NEAR(glm::length(loop.front().position - loop.back().position), 0.0f, 1e-3f);
  // Each rounded right angle swaps two straight pieces of 12 for a quarter circle of 12 * pi / 2.
  // Four of them take about 20.6 off the perimeter of 220, leaving about 199.4.
  EXPECT_NEAR(loop.back().distance,
              2.0f * (80.0f + 30.0f) - 4.0f * 12.0f * (2.0f - 3.14159f * 0.5f), 0.5f);
  EXPECT_TRUE(roads::roundedPath({{0, 0, 0}}, 10.0f, 5.0f).empty());
  EXPECT_TRUE(roads::roundedPath({{0, 0, 0}, {0, 0, 0.001f}}, 10.0f, 5.0f).empty());
}

TEST(RoadMesh, LeavesOutItsGapsFacesUpAndStaysWithinItsWidth) {
  const roads::Path path = roads::roundedPath({{0, 0, 0}, {0, 0, 100}}, 60.0f, 20.0f);
  roads::RoadStyle style;
  style.width = 8.0f;
  const auto mesh = roads::roadMesh(path, style, {{40.0f, 60.0f}});
  ASSERT_FALSE(mesh->indices.empty());
  ASSERT_EQ(mesh->uvs.size(), mesh->vertices.size());
  bool before = false, after = false;
  for (const Vec3& v : mesh->vertices) {
    // The path starts at the origin and runs along z, so distance along it equals z here. The
    // centimetre of slack admits the vertices that close the road at the edges of the gap.
    EXPECT_FALSE(v.z > 40.01f && v.z < 59.99f) << "a vertex in the gap at z = " << v.z;
    EXPECT_LE(std::abs(v.x), roads::outerHalfWidth(style) + 1e-3f);
    EXPECT_GE(v.y, -0.01f);
    before = before || v.z < 40.0f;
    after = after || v.z > 60.0f;
  }
  EXPECT_TRUE(before && after);
  // Every face is seen from the side its normals say, and none faces down.
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    const Vec3 face =
        glm::cross(mesh->vertices[b] - mesh->vertices[a], mesh->vertices[c] - mesh->vertices[a]);
    // Strictly above 0, so a triangle without area fails too.
    EXPECT_GT(glm::dot(face, mesh->normals[a] + mesh->normals[b] + mesh->normals[c]), 0.0f);
    EXPECT_GE(mesh->normals[a].y, -1e-4f);
  }
}

}  // namespace
