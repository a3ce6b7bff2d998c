/*
 * Builds each procedural mesh and checks its geometry by calculation instead of by drawing it.
 * Small helpers measure a mesh: unmatched edges show holes, signed volume shows which way the
 * surface faces, and comparing each winding with its normals shows flipped triangles. The
 * parameterised suite applies them to the basic shapes along with expected sizes, and later tests
 * reuse them on vehicles, props and scenery. Shapes that aren't claimed to be closed skip the edge
 * and volume checks, since an open surface would fail the first and has no well-defined volume.
 */
#include "engine/mesh_builders.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/prop_meshes.hpp"
#include "engine/scenery_meshes.hpp"
#include "engine/vehicle_mesh.hpp"

namespace {

using engine::Mesh;
using engine::Vec3;
namespace meshes = engine::meshes;

using Key = std::tuple<long, long, long>;
// Rounds a position to steps of 1e-4 so that vertices duplicated for different normals or colours
// count as one point. For example, x = 0.50002 and x = 0.5 both become 5000. Details finer than
// that step would merge too.
Key key(const Vec3& p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Counts directed edges by position: in a closed, consistently wound surface every edge is
// walked once in each direction.
int unmatchedEdges(const Mesh& m) {
  std::map<std::pair<Key, Key>, int> edges;
  // The bound i + 2 < size keeps a trailing incomplete triangle from being read past the end.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      const Key a = key(m.vertices[m.indices[i + k]]);
      // The modulo closes the triangle: for k = 2 the edge runs from the third corner back to the
      // first.
      const Key b = key(m.vertices[m.indices[i + (k + 1) % 3]]);
      // Corners that coincide after rounding form no edge, so a triangle collapsed to a line or a
      // point adds no false mismatch.
      if (a == b) continue;
      ++edges[{a, b}];
    }
  }
  int unmatched = 0;
  for (const auto& [edge, n] : edges) {
    auto back = edges.find({edge.second, edge.first});
    // The counts must be equal, not merely present, because several faces may share an edge. In a
    // closed mesh, a single missing triangle leaves its three neighbours' edges without a partner
    // and gives 3; a flipped one also gives 3, as its edges now run the same way as its
    // neighbours'.
    if (back == edges.end() || back->second != n) ++unmatched;
  }
  return unmatched;
}

// Sums the signed volumes of the tetrahedra between the origin and each triangle. Parts outside
// the surface cancel, so for a closed mesh the result doesn't depend on where the origin lies. It
// is positive when the triangles wind counter-clockwise seen from outside, and negative when the
// whole mesh is inside out.
double signedVolume(const Mesh& m) {
  double v = 0.0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
               c = m.vertices[m.indices[i + 2]];
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

struct Shape {
  std::string name;
  std::function<std::shared_ptr<Mesh>()> make;
  // Turns on the edge and orientation checks; leave it false for surfaces with a border.
  bool closed;
  double volume;  // expected enclosed volume; 0 to skip
  Vec3 size;      // expected bounds size
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name on a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const Shape& shape, std::ostream* os) {
  *os << shape.name;
}

class MeshShapes : public testing::TestWithParam<Shape> {};

// Every index in range, one unit normal and one colour a vertex, and each triangle's winding
// (its front face) agreeing with the vertex normals the lighting uses.
void expectWellFormed(const Mesh& m) {
  // A failed ASSERT here returns from this helper only; the calling test carries on with its own
  // checks.
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.colors.size(), m.vertices.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  // This must come before the winding loop, which uses the indices to read vertices and normals
  // without checking them.
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
  int disagreeing = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // The cross product points to the side from which the corners run counter-clockwise, and its
    // length is twice the triangle's area.
    const Vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    const Vec3 normal = m.normals[a] + m.normals[b] + m.normals[c];
    // Equality counts as a failure, so a triangle with no area is reported as well as a flipped
    // one.
    if (glm::dot(face, normal) <= 0.0f) ++disagreeing;
  }
  EXPECT_EQ(disagreeing, 0);
}

TEST_P(MeshShapes, AreWellFormedFacingOutwardAndSized) {
  const Shape& shape = GetParam();
  const auto mesh = shape.make();
  expectWellFormed(*mesh);

  // Matching edges alone can't tell a correct mesh from one turned fully inside out, so the sign
  // of the volume is checked too.
  if (shape.closed) {
    EXPECT_EQ(unmatchedEdges(*mesh), 0) << "holes or flipped triangles";
    EXPECT_GT(signedVolume(*mesh), 0.0) << "faces point inward";
  }
  if (shape.volume > 0.0) {
    // The 3% margin is relative to the volume, so it suits small and large shapes alike.
    EXPECT_NEAR(signedVolume(*mesh), shape.volume, shape.volume * 0.03);
  }
  const Vec3 size = mesh->bounds().size();
  EXPECT_NEAR(size.x, shape.size.x, 1e-3f);
  EXPECT_NEAR(size.y, shape.size.y, 1e-3f);
  EXPECT_NEAR(size.z, shape.size.z, 1e-3f);
}

constexpr float kPi = 3.14159265f;

// Volumes are worked out by hand. The ramp is half its box, 4 * 10 * 2 / 2 = 40. The 64-sided
// cylinder fills about 0.998 of a true circle, hence that factor. The arrow adds a shaft of radius
// 0.1 and length 2.0 - 0.6 = 1.4 to a cone of radius 0.3 and length 0.6, a third of its enclosing
// cylinder. The name generator at the end needs unique names made of letters, digits and
// underscores.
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
              {0.6f, 0.6f, 2.0f}},
        Shape{"wheel",
              [] { return meshes::wheel({.radius = 0.4f, .width = 0.3f}); },
              true,
              0.0,
              {0.3f, 0.8f, 0.8f}}),
    [](const testing::TestParamInfo<Shape>& info) { return info.param.name; });

// Uses dimensions other than the defaults, so the bounds must follow the options passed in. The
// vertex count has both a floor, for denting, and a ceiling.
TEST(MeshBuilders, CarBodyIsDenseEnoughToDentAndStandsOnItsWheels) {
  const auto car =
      meshes::carBody({.length = 4.0f, .width = 2.0f, .height = 1.5f, .groundClearance = 0.25f});
  EXPECT_GE(car->vertices.size(), 2000u);
  EXPECT_LE(car->vertices.size(), 8000u);
  EXPECT_NEAR(car->bounds().min.y, 0.25f, 1e-3f);
  EXPECT_NEAR(car->bounds().max.y, 1.5f, 0.02f);
  EXPECT_NEAR(car->bounds().center().z, 0.0f, 1e-3f);
  // The roof is over the cabin, not over the bonnet: the front end is lower than the middle.
  float frontTop = 0.0f, middleTop = 0.0f;
  for (const Vec3& v : car->vertices) {
    // With a length of 4 centred on zero the nose is at z = 2, so this takes the front 0.4 of the
    // car, while the next line takes a band of 0.3 either side of the middle.
    if (v.z > 1.6f) frontTop = std::max(frontTop, v.y);
    if (std::abs(v.z) < 0.3f) middleTop = std::max(middleTop, v.y);
  }
  EXPECT_LT(frontTop, middleTop - 0.3f);
}

// Each kind of body: the size asked for, dense enough to dent, lamps that glow white at the
// nose and red at the tail, and windows over the cabin.
TEST(MeshBuilders, VehicleBodiesAreSizedLitAndGlazed) {
  using meshes::BodyKind;
  // A new body kind has to be added to this list by hand to be covered.
  for (BodyKind kind : {BodyKind::Roadster, BodyKind::Hauler, BodyKind::Buggy, BodyKind::Muscle,
                        BodyKind::Rally, BodyKind::Monster}) {
    SCOPED_TRACE(int(kind));
    meshes::VehicleBodyOptions o;
    o.kind = kind;
    o.length = 4.4f;
    o.width = 2.0f;
    o.height = 1.6f;
    o.clearance = 0.3f;
    const auto body = meshes::vehicleBody(o);
    expectWellFormed(*body);
    EXPECT_GE(body->vertices.size(), 1500u);
    EXPECT_LE(body->vertices.size(), 8000u);
    const engine::Bounds b = body->bounds();
    EXPECT_NEAR(b.size().z, o.length, 0.12f) << "the lamps stand a little proud";
    EXPECT_NEAR(b.size().x, o.width, 0.03f);
    EXPECT_NEAR(b.min.y, o.clearance, 0.01f);
    EXPECT_NEAR(b.max.y, o.height, 0.03f);
    int headLamp = 0, tailLamp = 0, glass = 0;
    for (size_t i = 0; i < body->vertices.size(); ++i) {
      const Vec3& v = body->vertices[i];
      const engine::Color& c = body->colors[i];
      // Lamp colours go above 1, which ordinary paint isn't expected to do. The position test
      // limits the count to the ends: with a length of 4.4, only vertices beyond z = 1.76 count as
      // head lamps and those below -1.76 as tail lamps.
      if (c.r > 1.0f && c.g > 1.0f && v.z > o.length * 0.4f) ++headLamp;
      if (c.r > 1.0f && c.g < 0.5f && v.z < -o.length * 0.4f) ++tailLamp;
      // Glass is recognised by exact equality with the colour in the options, so the builder has
      // to write that colour unshaded for any to be found.
      if (c == o.glass) {
        ++glass;
        // With a clearance of 0.3 and a height of 1.6 the limit is 0.3 + 1.3 * 0.45 = 0.885.
        EXPECT_GT(v.y, o.clearance + (o.height - o.clearance) * 0.45f) << "glass above the doors";
      }
    }
    EXPECT_GE(headLamp, 16) << "two lamps at the nose";
    EXPECT_GE(tailLamp, 16) << "two at the tail";
    EXPECT_GT(glass, 200);

    // Its shadow's caster: the same outline, closed, in a fraction of the triangles.
    const auto shadow = meshes::vehicleBodyShadow(o);
    expectWellFormed(*shadow);
    EXPECT_EQ(unmatchedEdges(*shadow), 0);
    // Fewer than an eighth of the body's indices, which is the same as an eighth of its triangles.
    // The looser size margins below allow for the coarser outline.
    EXPECT_LT(shadow->indices.size() * 8, body->indices.size());
    EXPECT_NEAR(shadow->bounds().size().z, o.length, 0.12f);
    EXPECT_NEAR(shadow->bounds().size().x, o.width, 0.1f);
    EXPECT_NEAR(shadow->bounds().min.y, o.clearance, 0.02f);
    EXPECT_NEAR(shadow->bounds().max.y, o.height, 0.06f);
  }
}

TEST(MeshBuilders, AppendMovesVerticesTurnsNormalsAndOffsetsIndices) {
  Mesh merged;
  // A unit box is centred on the origin, so a quarter turn leaves its extents alone and any change
  // in the bounds comes from the move.
  const auto a = meshes::box(Vec3(1.0f));
  meshes::append(merged, *a, engine::Mat4(1.0f));
  // The right-hand factor acts first: the box turns about its own centre and is then moved to x =
  // 10. In the other order the move itself would be turned away from the x axis.
  const glm::mat4 move = glm::translate(glm::mat4(1.0f), Vec3(10, 0, 0)) *
                         glm::mat4_cast(engine::angleAxis(90.0f, engine::kUp));
  meshes::append(merged, *a, move);
  ASSERT_EQ(merged.vertices.size(), 2 * a->vertices.size());
  ASSERT_EQ(merged.indices.size(), 2 * a->indices.size());
  // The second copy's indices must be raised by the number of vertices already present, or its
  // triangles would point back into the first copy.
  EXPECT_EQ(merged.indices[a->indices.size()], a->indices[0] + a->vertices.size());
  // The centre at 10 plus half a unit gives 10.5.
  EXPECT_NEAR(merged.bounds().max.x, 10.5f, 1e-4f);
  EXPECT_EQ(unmatchedEdges(merged), 0);
  // Two separate unit boxes enclose 2. A transform that mirrored the second copy would subtract
  // its volume and give 0.
  EXPECT_NEAR(signedVolume(merged), 2.0, 1e-4);
  const uint64_t before = merged.version();
  meshes::append(merged, *a, move);
  // Appending in place has to change the version, since the mesh object itself stays the same.
  EXPECT_NE(merged.version(), before);
}

// Every face is seen from the side its normals say: a flipped face would vanish under the
// renderer's back-face culling.
int facesAgainstTheirNormals(const Mesh& m) {
  // Makes the same comparison as expectWellFormed but returns a count, and needs neither colours
  // nor a passing index check. Indices are used unchecked, so the mesh must already be consistent.
  // Triangles without area count as wrong.
  int wrong = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    const Vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) <= 0.0f) ++wrong;
  }
  return wrong;
}

struct Prop {
  std::string name;
  std::function<std::shared_ptr<Mesh>()> make;
  // Set only for props that form sealed surfaces; the others still have their normals and winding
  // checked.
  bool closed;
};

TEST(PropMeshes, FaceOutwardAndTheSolidOnesAreClosed) {
  const engine::Color red{0.9f, 0.1f, 0.1f, 1.0f};
  // The lambdas that use red capture it by reference, which holds because the table is used up
  // within this test.
  const Prop props[] = {
      {"football", [] { return meshes::football(0.4f); }, true},
      {"beachBall", [&] { return meshes::beachBall(0.9f, red, red, red); }, true},
      {"balloon", [&] { return meshes::balloon(0.8f, red); }, true},
      {"barrel", [&] { return meshes::barrel(0.45f, 1.2f, red); }, true},
      {"trafficCone", [&] { return meshes::trafficCone(0.3f, 0.8f, red); }, true},
      {"bottle", [&] { return meshes::bottle(0.15f, 0.6f, red); }, true},
      {"target", [&] { return meshes::target(1.0f, 0.2f, 1.4f, red); }, true},
      {"pipe", [&] { return meshes::pipe(0.35f, 3.0f, red); }, true},
      {"texturedBox", [] { return meshes::texturedBox(Vec3(1.2f)); }, true},
      {"hazardBox",
       [] {
         return meshes::hazardBox({16.0f, 0.5f, 1.0f});
       },
       true},
      {"card",
       [&] {
         return meshes::card({1.0f, 1.4f, 0.06f}, red, red);
       },
       false},
      {"truck", [&] { return meshes::truck(red, red); }, false},
      {"signalPost", [] { return meshes::signalPost(3.0f); }, false},
      {"gate", [&] { return meshes::gate(12.0f, 5.0f, red); }, false},
      {"finishArch", [] { return meshes::finishArch(16.0f, 5.0f); }, false},
      {"flagPole", [] { return meshes::flagPole(9.0f); }, false},
      {"rampLook", [&] { return meshes::rampLook(10.0f, 6.0f, 1.0f, red); }, false},
      {"bridgeLook",
       [&] {
         return meshes::bridgeLook({10.0f, 1.0f, 34.0f}, 0.2f, red);
       },
       false},
  };
  // The trace adds the prop's name to each failure, as all props share the same assertions.
  for (const auto& prop : props) {
    SCOPED_TRACE(prop.name);
    const auto mesh = prop.make();
    ASSERT_FALSE(mesh->indices.empty());
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    for (const Vec3& n : mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    EXPECT_EQ(facesAgainstTheirNormals(*mesh), 0);
    if (prop.closed) {
      EXPECT_EQ(unmatchedEdges(*mesh), 0) << "holes or flipped triangles";
      EXPECT_GT(signedVolume(*mesh), 0.0) << "faces point inward";
    }
  }
}

TEST(SceneryMeshes, EveryShapeFacesOutwardAndRestsOnTheGround) {
  namespace scenery = engine::scenery;
  const engine::Color green{0.2f, 0.6f, 0.2f, 1.0f};
  // The base sits at y = 0, so the height checks below can compare with the ground directly. The
  // offset and the turn make sure that shapes are checked away from the origin and off the axes.
  const scenery::Placement at{Vec3(5.0f, 0.0f, -3.0f), 37.0f, 1.0f, 9};
  // Every entry takes both writers, lit first and glow second, so one loop can run them all;
  // shapes that need just one leave the other unnamed.
  const std::pair<std::string, std::function<void(meshes::MeshWriter&, meshes::MeshWriter&)>>
      shapes[] = {
          {"pine",
           [&](auto& w, auto&) {
             scenery::pine(w, at, 10.0f, {green, green, green});
           }},
          {"broadleaf", [&](auto& w, auto&) { scenery::broadleaf(w, at, 8.0f, {}); }},
          {"poplar", [&](auto& w, auto&) { scenery::poplar(w, at, 12.0f, {}); }},
          {"deadTree", [&](auto& w, auto&) { scenery::deadTree(w, at, 6.0f, green); }},
          {"rock", [&](auto& w, auto&) { scenery::rock(w, at, 2.0f, green); }},
          {"cactus", [&](auto& w, auto&) { scenery::cactus(w, at, 4.0f, green); }},
          {"fence",
           [&](auto& w, auto&) {
             scenery::fence(w, {0, 0, 0}, {3, 0, 11}, green);
           }},
          {"house",
           [&](auto& w, auto& g) {
             scenery::house(w, g, at, {9, 5, 7}, green, green, green);
           }},
          {"building",
           [&](auto& w, auto&) {
             scenery::building(w, at, {16, 20, 12}, green, green);
           }},
          {"lampPost", [&](auto& w, auto& g) { scenery::lampPost(w, g, at, 6.0f, green, green); }},
          {"container", [&](auto& w, auto&) { scenery::container(w, at, green); }},
          {"crane", [&](auto& w, auto&) { scenery::crane(w, at, 20.0f, green); }},
          {"lighthouse",
           [&](auto& w, auto& g) { scenery::lighthouse(w, g, at, 20.0f, green, green, green); }},
          {"hayBale", [&](auto& w, auto&) { scenery::hayBale(w, at, green); }},
          {"markerPole", [&](auto& w, auto&) { scenery::markerPole(w, at, green, green); }},
          {"hill",
           [&](auto& w, auto&) { scenery::hill(w, at, 100.0f, 40.0f, green, green, green, 0.6f); }},
          {"rollingHill",
           [&](auto& w, auto&) { scenery::rollingHill(w, at, 100.0f, 40.0f, green, green); }},
          {"mesa", [&](auto& w, auto&) { scenery::mesa(w, at, 50.0f, 70.0f, green, green, 3); }},
          {"volcano",
           [&](auto& w, auto& g) { scenery::volcano(w, g, at, 250.0f, 150.0f, green, green); }},
          {"pool", [&](auto&, auto& g) { scenery::pool(g, at, 4.0f, green); }},
          {"lightPool", [&](auto&, auto& g) { scenery::lightPool(g, at.position, 6.0f, green); }},
      };
  for (const auto& [name, write] : shapes) {
    SCOPED_TRACE(name);
    Mesh lit, glow;
    meshes::MeshWriter w(lit, true), g(glow);
    write(w, g);
    // Bounds are brought up to date before the height checks read them.
    lit.recalculateBounds();
    // One mesh may stay empty, as with the pools, which receive only the glow writer, but a shape
    // that writes nothing at all fails.
    ASSERT_FALSE(lit.indices.empty() && glow.indices.empty());
    for (const Mesh* m : {&lit, &glow}) {
      EXPECT_EQ(facesAgainstTheirNormals(*m), 0);
      for (const Vec3& n : m->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    }
    // Resting on the ground or set into it, never floating.
    if (!lit.vertices.empty()) {
      // The lowest point may be below ground but at most 0.02 above it, and the top must rise past
      // that same height, so a shape buried entirely fails too.
      EXPECT_LE(lit.bounds().min.y, 0.02f);
      EXPECT_GT(lit.bounds().max.y, 0.02f);
    }
  }
}

// Rolling hills shade smoothly: wherever faces meet, they share one normal. Mesas, pit walls
// and mountains keep the creases between their faces.
TEST(SceneryMeshes, RollingHillsAreSmoothWhereCliffsAndPeaksStayCrisp) {
  namespace scenery = engine::scenery;
  const engine::Color c{0.4f, 0.6f, 0.3f, 1.0f};
  const scenery::Placement at{Vec3(-40.0f, 0.0f, 900.0f), 12.0f, 1.0f, 31};
  const std::pair<std::string, std::function<void(meshes::MeshWriter&)>> shapes[] = {
      {"rolling hill", [&](auto& w) { scenery::rollingHill(w, at, 300.0f, 80.0f, c, c); }},
      {"mountain", [&](auto& w) { scenery::hill(w, at, 300.0f, 220.0f, c, c, c, 0.55f); }},
      {"mesa", [&](auto& w) { scenery::mesa(w, at, 200.0f, 260.0f, c, c, 2); }},
  };
  for (const auto& [name, write] : shapes) {
    SCOPED_TRACE(name);
    Mesh mesh;
    meshes::MeshWriter w(mesh);
    write(w);
    // The widest turn of the normal at any one point of the surface.
    std::map<std::tuple<float, float, float>, std::vector<Vec3>> at_point;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const Vec3& v = mesh.vertices[i];
      // Points are grouped by exact float coordinates, so corners count as shared only if the
      // builder gave them identical positions.
      at_point[{v.x, v.y, v.z}].push_back(mesh.normals[i]);
    }
    // Holds the smallest cosine between a point's first normal and the others there. It starts at
    // 1, meaning no turn, and a mesh whose faces agree everywhere stays there.
    float crease = 1.0f;
    for (const auto& [point, normals] : at_point) {
      for (const Vec3& n : normals) crease = std::min(crease, glm::dot(n, normals.front()));
    }
    // The name picks the expectation, so renaming the entry in the table would send it to the
    // other branch.
    if (name == "rolling hill") {
      // A cosine of 0.9999 is a turn of about 0.8 degrees, which leaves room for rounding only.
      EXPECT_GT(crease, 0.9999f);
    } else {
      // A cosine of 0.9 is about 26 degrees, and one such crease anywhere on the shape is enough.
      EXPECT_LT(crease, 0.9f);
    }
  }
}

}  // namespace
