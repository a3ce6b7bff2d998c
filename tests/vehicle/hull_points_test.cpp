/*
 * Feeds the point picker a box with inner points and then a sphere, and checks which points
 * survive and how many. A picker is reused through reset, add and points, in that order.
 */
#include "vehicle/hull_points.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace game {
namespace {

using engine::Vec3;

TEST(HullPointPicker, KeepsCornersDropsInsideAndStaysBounded) {
  std::vector<Vec3> vertices;
  // The low three bits of i choose the signs: i = 5 gives (1, -1, 1).
  for (int i = 0; i < 8; ++i)
    vertices.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
  // These stay within 0.9 on each axis, inside the box, so none may be picked.
  for (int i = 0; i < 500; ++i) {
    const float a = static_cast<float>(i);
    vertices.push_back({0.9f * std::sin(a), 0.9f * std::cos(a * 1.3f), 0.9f * std::sin(a * 0.7f)});
  }
  HullPointPicker picker;
  picker.reset(64);
  const engine::Mat4 shift = glm::translate(engine::Mat4(1.0f), Vec3(5, 0, 0));
  picker.add(vertices, shift);
  std::vector<Vec3> points;
  picker.points(points);
  ASSERT_EQ(points.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(
        std::find(points.begin(), points.end(), vertices[static_cast<size_t>(i)] + Vec3(5, 0, 0)),
        points.end());
  }

  // A round mesh has many extremes, but never more than asked for.
  std::vector<Vec3> sphere;
  for (int i = 0; i < 2000; ++i) {
    const float a = static_cast<float>(i) * 2.39996f;
    // y falls in even steps from 0.9995 to -0.9995, and r keeps the point on the unit sphere.
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / 2000.0f;
    const float r = std::sqrt(1.0f - y * y);
    sphere.push_back({r * std::cos(a), y, r * std::sin(a)});
  }
  for (int limit : {6, 20, 64}) {
    // Starts afresh, so points from the previous limit don't count.
    picker.reset(limit);
    picker.add(sphere, engine::Mat4(1.0f));
    picker.points(points);
    EXPECT_LE(points.size(), static_cast<size_t>(limit));
    EXPECT_GT(points.size(), static_cast<size_t>(limit) / 2) << "limit " << limit;
  }
}

}  // namespace
}  // namespace game
