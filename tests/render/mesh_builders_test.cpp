/*
 * Builds meshes and measures them with the shared mesh checks. A table of shapes feeds one
 * parameterised test, where each row says which checks apply and what volume and size to expect.
 * Two further tests cover what the table cannot: the proportions of the car body and the merging
 * of one mesh into another.
 */
#include "engine/mesh_builders.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "mesh_checks.hpp"

namespace {

using engine::Mesh;
using engine::Vec3;
using meshcheck::expectWellFormed;
using meshcheck::signedVolume;
using meshcheck::unmatchedEdges;
namespace meshes = engine::meshes;

struct Shape {
  // Also becomes the test's name suffix, so it must be unique and made of letters and digits.
  std::string name;
  std::function<std::shared_ptr<Mesh>()> make;
  bool closed;
  double volume;  // expected enclosed volume; 0 to skip
  Vec3 size;      // expected bounds size
};

// GoogleTest finds this by argument type and prints the shape's name in place of its raw bytes.
void PrintTo(const Shape& shape, std::ostream* os) {
  *os << shape.name;
}

class MeshShapes : public testing::TestWithParam<Shape> {};

TEST_P(MeshShapes, AreWellFormedFacingOutwardAndSized) {
  const Shape& shape = GetParam();
  const auto mesh = shape.make();
  expectWellFormed(*mesh);

  // An open sheet such as the ground has unpaired border edges and encloses nothing, so neither
  // check would mean anything for it.
  if (shape.closed) {
    EXPECT_EQ(unmatchedEdges(*mesh), 0) << "holes or flipped triangles";
    EXPECT_GT(signedVolume(*mesh), 0.0) << "faces point inward";
  }
  if (shape.volume > 0.0) {
    // The tolerance is relative: 3 percent of the box's 24 allows 0.72 either way.
    EXPECT_NEAR(signedVolume(*mesh), shape.volume, shape.volume * 0.03);
  }
  const Vec3 size = mesh->bounds().size();
  EXPECT_NEAR(size.x, shape.size.x, 1e-3f);
  EXPECT_NEAR(size.y, shape.size.y, 1e-3f);
  EXPECT_NEAR(size.z, shape.size.z, 1e-3f);
}

constexpr float kPi = 3.14159265f;

// The ramp is half of its 4 x 2 x 10 box, so 40. Round shapes are scaled down a little because
// flat facets lie inside the true curve: a 64-sided cylinder holds about 0.998 of the round one.
// The arrow adds a shaft of radius 0.1 and length 1.4 to a cone of radius 0.3 and length 0.6.
INSTANTIATE_TEST_SUITE_P(
    Builders, MeshShapes,
    testing::Values(
        Shape{"box",
              [] {
                return meshes::box({2, 3, 4});
              },
              true,
              24.0,
              {2, 3, 4}},
        Shape{"subdividedBox",
              [] {
                return meshes::subdividedBox({2, 1, 1}, 6);
              },
              true,
              2.0,
              {2, 1, 1}},
        Shape{"ramp", [] { return meshes::ramp(4, 10, 2); }, true, 40.0, {4, 2, 10}},
        Shape{"cylinder",
              [] { return meshes::cylinder(1, 2, 64); },
              true,
              kPi * 2.0 * 0.998,
              {2, 2, 2}},
        Shape{"sphere",
              [] { return meshes::sphere(1, 24, 48); },
              true,
              4.0 / 3.0 * kPi * 0.99,
              {2, 2, 2}},
        Shape{"gateArch", [] { return meshes::gateArch(8, 5, 1); }, true, 0.0, {10, 6, 1}},
        Shape{"ground",
              [] { return meshes::ground({.size = 100, .cells = 10}); },
              false,
              0.0,
              {100.6f, 0.02f, 100.6f}},
        Shape{"carBody", [] { return meshes::carBody(); }, true, 0.0, {1.8f, 1.1f, 4.2f}},
        Shape{"arrow",
              [] { return meshes::arrow(2.0f, 0.1f, 0.3f, 0.6f, 64); },
              true,
              kPi*(0.01 * 1.4 + 0.09 * 0.6 / 3.0) * 0.998,
              {0.6f, 0.6f, 2.0f}}),
    [](const testing::TestParamInfo<Shape>& info) { return info.param.name; });

TEST(MeshBuilders, CarBodyIsDenseEnoughToDentAndStandsOnItsWheels) {
  const auto car =
      meshes::carBody({.length = 4.0f, .width = 2.0f, .height = 1.5f, .groundClearance = 0.25f});
  EXPECT_GE(car->vertices.size(), 2000u);
  EXPECT_LE(car->vertices.size(), 8000u);
  EXPECT_NEAR(car->bounds().min.y, 0.25f, 1e-3f);
  // The top is at 1.5, not 1.75: the height is measured from the ground and includes the
  // clearance.
  EXPECT_NEAR(car->bounds().max.y, 1.5f, 0.02f);
  EXPECT_NEAR(car->bounds().center().z, 0.0f, 1e-3f);
  // The roof is over the cabin, not over the bonnet: the front end is lower than the middle.
  float frontTop = 0.0f, middleTop = 0.0f;
  for (const Vec3& v : car->vertices) {
    // The car spans about -2 to 2 in z, so this takes the foremost 0.4.
    if (v.z > 1.6f) frontTop = std::max(frontTop, v.y);
    if (std::abs(v.z) < 0.3f) middleTop = std::max(middleTop, v.y);
  }
  EXPECT_LT(frontTop, middleTop - 0.3f);
}

TEST(MeshBuilders, AppendMovesVerticesTurnsNormalsAndOffsetsIndices) {
  Mesh merged;
  const auto a = meshes::box(Vec3(1.0f));
  meshes::append(merged, *a, engine::Mat4(1.0f));
  // The turn applies first, about the cube's own centre, and then the move.
  const glm::mat4 move = glm::translate(glm::mat4(1.0f), Vec3(10, 0, 0)) *
                         glm::mat4_cast(engine::angleAxis(90.0f, engine::kUp));
  meshes::append(merged, *a, move);
  ASSERT_EQ(merged.vertices.size(), 2 * a->vertices.size());
  ASSERT_EQ(merged.indices.size(), 2 * a->indices.size());
  // The second copy's indices must be shifted by the first copy's vertex count, or its triangles
  // would point into the first copy.
  EXPECT_EQ(merged.indices[a->indices.size()], a->indices[0] + a->vertices.size());
  // The moved cube is centred at 10 with half a side of 0.5.
  EXPECT_NEAR(merged.bounds().max.x, 10.5f, 1e-4f);
  EXPECT_EQ(unmatchedEdges(merged), 0);
  EXPECT_NEAR(signedVolume(merged), 2.0, 1e-4);
  // Appending must change the version, so that whoever compares versions can notice the new
  // geometry.
  const uint64_t before = merged.version();
  meshes::append(merged, *a, move);
  EXPECT_NE(merged.version(), before);
}

}  // namespace
