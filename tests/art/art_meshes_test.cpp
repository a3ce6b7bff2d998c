// The game's own shapes: vehicle bodies and wheels, props and course furniture, scenery.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../render/mesh_checks.hpp"
#include "art/course_furniture.hpp"
#include "art/horizon_meshes.hpp"
#include "art/prop_meshes.hpp"
#include "art/scenery_meshes.hpp"
#include "art/vehicle_bodies.hpp"
#include "engine/mesh_writer.hpp"

namespace {

using engine::Mesh;
using engine::Vec3;
using meshcheck::expectWellFormed;
using meshcheck::facesAgainstTheirNormals;
using meshcheck::signedVolume;
using meshcheck::unmatchedEdges;
namespace art = game::art;
namespace meshes = engine::meshes;
namespace props = game::art::props;

// The axle runs along x: the x extent is the width, 0.3, while y and z each span the diameter,
// twice the radius of 0.4.
TEST(VehicleMeshes, AWheelIsClosedFacingOutwardAndSized) {
  const auto wheel = art::wheel({.radius = 0.4f, .width = 0.3f});
  expectWellFormed(*wheel);
  EXPECT_EQ(unmatchedEdges(*wheel), 0) << "holes or flipped triangles";
  // An inside-out wheel is still closed and would pass the edge check. The signed volume tells the
  // two apart, as it is positive only when the triangles wind outward.
  EXPECT_GT(signedVolume(*wheel), 0.0) << "faces point inward";
  const Vec3 size = wheel->bounds().size();
  EXPECT_NEAR(size.x, 0.3f, 1e-3f);
  EXPECT_NEAR(size.y, 0.8f, 1e-3f);
  EXPECT_NEAR(size.z, 0.8f, 1e-3f);
}

// Each kind of body: the size asked for, dense enough to dent, lamps that glow white at the
// nose and red at the tail, and windows over the cabin.
TEST(VehicleMeshes, BodiesAreSizedLitAndGlazed) {
  using art::BodyKind;
  for (BodyKind kind : {BodyKind::Roadster, BodyKind::Hauler, BodyKind::Buggy, BodyKind::Muscle,
                        BodyKind::Rally, BodyKind::Monster}) {
    SCOPED_TRACE(int(kind));
    art::VehicleBodyOptions o;
    o.kind = kind;
    o.length = 4.4f;
    o.width = 2.0f;
    o.height = 1.6f;
    o.clearance = 0.3f;
    const auto body = art::vehicleBody(o);
    expectWellFormed(*body);
    // The floor keeps enough vertices to deform, and the ceiling bounds what one body may cost.
    EXPECT_GE(body->vertices.size(), 1500u);
    EXPECT_LE(body->vertices.size(), 8000u);
    const engine::Bounds b = body->bounds();
    EXPECT_NEAR(b.size().z, o.length, 0.12f) << "the lamps stand a little proud";
    EXPECT_NEAR(b.size().x, o.width, 0.03f);
    // Heights are measured from the ground, not from the underside. With a clearance of 0.3 and a
    // height of 1.6, the body itself is 1.3 tall.
    EXPECT_NEAR(b.min.y, o.clearance, 0.01f);
    EXPECT_NEAR(b.max.y, o.height, 0.03f);
    int headLamp = 0, tailLamp = 0, glass = 0;
    for (size_t i = 0; i < body->vertices.size(); ++i) {
      const Vec3& v = body->vertices[i];
      const engine::Color& c = body->colors[i];
      // Lamps are found by colour and place. A red channel above 1 marks a glowing vertex, green
      // then tells white from red, and the vertex must lie in the outer tenth of the length:
      // beyond z 1.76 at the nose or below -1.76 at the tail, for a body reaching about 2.2 each
      // way.
      if (c.r > 1.0f && c.g > 1.0f && v.z > o.length * 0.4f) ++headLamp;
      if (c.r > 1.0f && c.g < 0.5f && v.z < -o.length * 0.4f) ++tailLamp;
      // An exact comparison, so only vertices that carry the glass colour unchanged are counted.
      // Shading it into the vertex colours would bring the count to zero.
      if (c == o.glass) {
        ++glass;
        // With these sizes the limit is 0.3 + 1.3 * 0.45, or 0.885 above the ground.
        EXPECT_GT(v.y, o.clearance + (o.height - o.clearance) * 0.45f) << "glass above the doors";
      }
    }
    EXPECT_GE(headLamp, 16) << "two lamps at the nose";
    EXPECT_GE(tailLamp, 16) << "two at the tail";
    EXPECT_GT(glass, 200);

    // Its shadow's caster: the same outline, closed, in a fraction of the triangles.
    const auto shadow = art::vehicleBodyShadow(o);
    expectWellFormed(*shadow);
    EXPECT_EQ(unmatchedEdges(*shadow), 0);
    // Three indices make a triangle in both meshes, so this holds the shadow to less than an
    // eighth of the body's triangles.
    EXPECT_LT(shadow->indices.size() * 8, body->indices.size());
    EXPECT_NEAR(shadow->bounds().size().z, o.length, 0.12f);
    // The caster may stray further from the asked size than the body does: 0.1 in width here
    // against 0.03 above, and 0.06 against 0.03 at the roof.
    EXPECT_NEAR(shadow->bounds().size().x, o.width, 0.1f);
    EXPECT_NEAR(shadow->bounds().min.y, o.clearance, 0.02f);
    EXPECT_NEAR(shadow->bounds().max.y, o.height, 0.06f);
  }
}

// One row of the prop table. The mesh is built only when make is called, so a failure while
// building it is reported under the prop's name.
struct Prop {
  std::string name;
  std::function<std::shared_ptr<Mesh>()> make;
  // Whether the mesh must be watertight. Rows with false skip the edge and volume checks but still
  // have their normals and winding checked.
  bool closed;
};

// Runs each prop through the same checks. A new prop needs only a row here, with closed set to
// true if its surface has no open edges.
TEST(PropMeshes, FaceOutwardAndTheSolidOnesAreClosed) {
  // Most rows capture this by reference, so it has to outlive the calls to make further down.
  const engine::Color red{0.9f, 0.1f, 0.1f, 1.0f};
  const Prop props[] = {
      {"football", [] { return props::football(0.4f); }, true},
      {"beachBall", [&] { return props::beachBall(0.9f, red, red, red); }, true},
      {"balloon", [&] { return props::balloon(0.8f, red); }, true},
      {"barrel", [&] { return props::barrel(0.45f, 1.2f, red); }, true},
      {"trafficCone", [&] { return props::trafficCone(0.3f, 0.8f, red); }, true},
      {"bottle", [&] { return props::bottle(0.15f, 0.6f, red); }, true},
      {"target", [&] { return props::target(1.0f, 0.2f, 1.4f, red); }, true},
      {"pipe", [&] { return props::pipe(0.35f, 3.0f, red); }, true},
      {"texturedBox", [] { return props::texturedBox(Vec3(1.2f)); }, true},
      {"hazardBox",
       [] {
         return props::hazardBox({16.0f, 0.5f, 1.0f});
       },
       true},
      {"card",
       [&] {
         return props::card({1.0f, 1.4f, 0.06f}, red, red);
       },
       false},
      {"truck", [&] { return props::truck(red, red); }, false},
      {"signalPost", [] { return props::signalPost(3.0f); }, false},
      {"gate", [&] { return props::gate(12.0f, 5.0f, red); }, false},
      {"finishArch", [] { return props::finishArch(16.0f, 5.0f); }, false},
      {"flagPole", [] { return props::flagPole(9.0f); }, false},
      {"rampLook", [&] { return props::rampLook(10.0f, 6.0f, 1.0f, red); }, false},
      {"bridgeLook",
       [&] {
         return props::bridgeLook({10.0f, 1.0f, 34.0f}, 0.2f, red);
       },
       false},
  };
  for (const auto& prop : props) {
    SCOPED_TRACE(prop.name);
    const auto mesh = prop.make();
    // An empty mesh would pass the checks below without testing anything, so it stops the test
    // here.
    ASSERT_FALSE(mesh->indices.empty());
    // Normals are stored per vertex, and a mismatch in count would leave the comparison of faces
    // with their normals meaningless.
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    for (const Vec3& n : mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    EXPECT_EQ(facesAgainstTheirNormals(*mesh), 0);
    // An open mesh has edges with no partner by design, and its signed volume depends on where the
    // origin lies, so neither number says anything about it.
    if (prop.closed) {
      EXPECT_EQ(unmatchedEdges(*mesh), 0) << "holes or flipped triangles";
      EXPECT_GT(signedVolume(*mesh), 0.0) << "faces point inward";
    }
  }
}

// Writes each shape into a pair of fresh meshes, one lit and one glowing, and checks both. Shapes
// that only glow leave the lit mesh empty and are excused from the height checks.
TEST(SceneryMeshes, EveryShapeFacesOutwardAndRestsOnTheGround) {
  namespace scenery = game::art::scenery;
  const engine::Color green{0.2f, 0.6f, 0.2f, 1.0f};
  // The spot is away from the origin but at height 0, so the ground the shapes must rest on is y =
  // 0.
  const scenery::Placement at{Vec3(5.0f, 0.0f, -3.0f), 37.0f, 1.0f, 9};
  // Each entry takes both writers so that one loop can call them all. The first receives lit
  // geometry and the second glowing geometry; a shape that needs just one leaves the other
  // parameter unnamed.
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
    // The height checks read the stored bounds, so these have to be brought up to date after
    // writing. The glowing mesh's bounds are not read and stay as they are.
    lit.recalculateBounds();
    // Fails only when both meshes are empty. A pool, for instance, writes nothing lit and passes
    // on its glowing part alone.
    ASSERT_FALSE(lit.indices.empty() && glow.indices.empty());
    for (const Mesh* m : {&lit, &glow}) {
      EXPECT_EQ(facesAgainstTheirNormals(*m), 0);
      for (const Vec3& n : m->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    }
    // Resting on the ground or set into it, never floating.
    if (!lit.vertices.empty()) {
      // There is no lower limit, so a shape may reach as deep as it likes; the next check makes
      // sure that some of it still shows above the ground.
      EXPECT_LE(lit.bounds().min.y, 0.02f);
      EXPECT_GT(lit.bounds().max.y, 0.02f);
    }
  }
}

// Rolling hills shade smoothly: wherever faces meet, they share one normal. Mesas, pit walls
// and mountains keep the creases between their faces.
TEST(SceneryMeshes, RollingHillsAreSmoothWhereCliffsAndPeaksStayCrisp) {
  namespace scenery = game::art::scenery;
  const engine::Color c{0.4f, 0.6f, 0.3f, 1.0f};
  const scenery::Placement at{Vec3(-40.0f, 0.0f, 900.0f), 12.0f, 1.0f, 31};
  // These shapes take a single writer, since none of them has a glowing part. The names matter:
  // the loop picks the expected result by comparing them.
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
      // Vertices are grouped by exact position. Faces that meet at a corner are compared only if
      // they wrote bit-identical coordinates; a rounding difference would split the group and hide
      // the crease between them.
      at_point[{v.x, v.y, v.z}].push_back(mesh.normals[i]);
    }
    // The cosine of the widest turn found so far, starting at 1 for no turn at all. It is kept
    // over the whole mesh, so a single sharp corner is enough to lower it.
    float crease = 1.0f;
    for (const auto& [point, normals] : at_point) {
      // Each normal is measured against the first one at its point rather than against every
      // other. Two normals that lean opposite ways from the first can therefore be up to twice as
      // far apart as the figure shows.
      for (const Vec3& n : normals) crease = std::min(crease, glm::dot(n, normals.front()));
    }
    // A cosine of 0.9999 allows a turn of about 0.8 degrees, which leaves room for rounding only.
    // The crisp shapes need at least one turn of more than about 26 degrees, where the cosine
    // drops below 0.9.
    if (name == "rolling hill") {
      EXPECT_GT(crease, 0.9999f);
    } else {
      EXPECT_LT(crease, 0.9f);
    }
  }
}

}  // namespace
