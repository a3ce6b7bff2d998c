/*
 * Hits car bodies with made-up collisions or direct forces and checks the dented vertices, the
 * rebuilt collider, the crash sound and the log. A scene builder creates the cars, one frame lets
 * the damage component collect its meshes, and then the test applies a hit. Dents show at once in
 * the filter's own mesh, while the old collider is gone after the next frame. Cars can share a
 * source mesh, which must come through unchanged. Numbers assume the default range of 0.5, squared
 * 0.25, unless a test sets its own.
 */
#include "vehicle/mesh_damage.hpp"

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace game {
namespace {

using engine::Vec3;

constexpr double kFrame = 1.0 / 60.0;

std::shared_ptr<engine::Mesh> meshOf(std::vector<Vec3> vertices) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices = std::move(vertices);
  mesh->recalculateBounds();
  return mesh;
}

// Counts them all, because get returns a single component and would hide a leftover collider.
size_t meshColliders(const engine::SceneObject& o) {
  size_t n = 0;
  for (const auto& c : o.components()) n += dynamic_cast<engine::MeshCollider*>(c.get()) != nullptr;
  return n;
}

// Plain pointers into a scene; the runtime owns what they point to, so a Car must not outlive it.
struct Car {
  engine::SceneObject* body = nullptr;
  engine::MeshFilter* filter = nullptr;
  MeshDamage* damage = nullptr;
  engine::MeshCollider* collider = nullptr;
};

class MeshDamageTest : public ::testing::Test {
 protected:
  // A body at the origin whose one mesh holds `vertices`, with a collider and crash sounds.
  Car addCar(engine::Runtime& rt, const std::string& name,
             std::shared_ptr<const engine::Mesh> mesh) {
    Car car;
    car.body = &rt.createObject(name);
    car.filter = &car.body->add<engine::MeshFilter>();
    car.filter->sharedMesh = std::move(mesh);
    car.collider = &car.body->add<engine::MeshCollider>();
    car.damage = &car.body->add<MeshDamage>();
    // The sounds sit on child objects, which leaves the body itself with just its filter, collider
    // and damage component.
    auto& hard = rt.createObject("Hard", car.body).add<engine::AudioSource>();
    hard.clip = {"crash"};
    auto& low = rt.createObject("Low", car.body).add<engine::AudioSource>();
    low.clip = {"thud"};
    car.damage->hardCrashSound = hard;
    car.damage->lowCrashSound = low;
    return car;
  }

  Car start(std::vector<Vec3> vertices) {
    shared_ = meshOf(std::move(vertices));
    Car car;
    // The builder writes to the local car by reference, so it has to run before start returns.
    // Loading this scene again later would write to a variable that no longer exists.
    rt_.registerScene("Test", [&](engine::Runtime& rt) {
      car = addCar(rt, "Car", shared_);
      wall_ = &rt.createObject("Wall");
    });
    rt_.startScene("Test");
    // The damage component needs this frame before a hit, as its mesh list is checked right after
    // start.
    rt_.frame(kFrame);
    return car;
  }

  // Builds a collision with a single contact. The dot product of velocity and normal matters in
  // these tests, so a normal facing the body gives force and one facing away gives none.
  engine::Collision hit(const Vec3& velocity, const Vec3& point, const Vec3& normal) const {
    engine::Collision c;
    c.other = wall_;
    c.relativeVelocity = velocity;
    c.contacts.push_back({point, normal});
    return c;
  }

  engine::Runtime rt_;
  std::shared_ptr<engine::Mesh> shared_;
  engine::SceneObject* wall_ = nullptr;
};

TEST_F(MeshDamageTest, StartsWithItsOwnInstanceAndSquaredRange) {
  Car car = start({{1, 0, 0}});
  ASSERT_EQ(car.damage->meshfilters.size(), 1u);
  EXPECT_TRUE(car.filter->hasInstance());
  // The range is kept squared so that distances can be compared without a square root.
  EXPECT_FLOAT_EQ(car.damage->sqrDemRange, 0.25f);
}

// Contact at (1, 0, 0), default range 0.5, force 0.8: each vertex moves away from the contact
// by 0.8 x falloff, falloff = 1 - squared distance / squared range.
TEST_F(MeshDamageTest, FalloffOverSquaredDistance) {
  struct Case {
    float offset;
    float expectedMove;
  };
  const Case cases[] = {
      {0.5f, 0.0f},                             // exactly at the range: untouched
      {0.6f, 0.0f},                             // outside
      {0.05f, 0.99f * 0.8f},                    // a tenth of the range
      {std::sqrt(0.75f) * 0.5f, 0.25f * 0.8f},  // squared distance 0.75 x range: a quarter
  };
  std::vector<Vec3> vertices;
  // The vertices lie on the x axis beyond the contact, so the push is along +x and y and z must
  // stay exactly 0.
  for (const Case& c : cases) vertices.push_back({1.0f + c.offset, 0.0f, 0.0f});
  Car car = start(vertices);
  // Offset 0.05 gives 0.0025 / 0.25 = 0.01, so falloff 0.99 and a move of 0.792.
  car.damage->OnMeshForce(Vec3(1, 0, 0), 0.8f);
  const auto& moved = car.filter->mesh().vertices;
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NEAR(moved[i].x - vertices[i].x, cases[i].expectedMove, 1e-5f)
        << "offset " << cases[i].offset;
    EXPECT_EQ(moved[i].y, 0.0f);
    EXPECT_EQ(moved[i].z, 0.0f);
  }
  // The box kept during the pass is the one a full recount gives.
  engine::Mesh recount = car.filter->mesh();
  recount.recalculateBounds();
  EXPECT_EQ(car.filter->mesh().bounds().min, recount.bounds().min);
  EXPECT_EQ(car.filter->mesh().bounds().max, recount.bounds().max);
  // The shared source mesh is never touched.
  EXPECT_EQ(shared_->vertices, vertices);
}

TEST_F(MeshDamageTest, ForceIsClampedAndTheVectorFormMatches) {
  const std::vector<Vec3> vertices{{1.1f, 0.1f, 0.0f}, {0.9f, -0.2f, 0.1f}, {1.0f, 0.0f, 0.3f}};
  shared_ = meshOf(vertices);
  Car a, b, c, d;
  rt_.registerScene("Test", [&](engine::Runtime& rt) {
    a = addCar(rt, "A", shared_);
    b = addCar(rt, "B", shared_);
    c = addCar(rt, "C", shared_);
    d = addCar(rt, "D", shared_);
  });
  rt_.startScene("Test");
  rt_.frame(kFrame);
  // 3 is cut to 1, so this car must end up identical to the next one.
  a.damage->OnMeshForce(Vec3(1, 0, 0), 3.0f);
  b.damage->OnMeshForce(Vec3(1, 0, 0), 1.0f);
  // The fourth component carries the force, the first three the contact point.
  c.damage->OnMeshForce(engine::Vec4(1, 0, 0, 0.5f));
  d.damage->OnMeshForce(Vec3(1, 0, 0), 0.5f);
  EXPECT_EQ(a.filter->mesh().vertices, b.filter->mesh().vertices);
  EXPECT_EQ(c.filter->mesh().vertices, d.filter->mesh().vertices);
  // Rules out that the equalities above hold merely because force has no effect.
  EXPECT_NE(a.filter->mesh().vertices, c.filter->mesh().vertices);
}

TEST_F(MeshDamageTest, ImpactDirManipulatorBlendsThePush) {
  // Contact (1, 0.2, 0); vertex (1.2, 0.3, 0.1); body origin at the world origin.
  const Vec3 contact(1.0f, 0.2f, 0.0f);
  // The squared distance to the contact is 0.04 + 0.01 + 0.01 = 0.06, well within the range, so
  // the vertex does move.
  const Vec3 vertex(1.2f, 0.3f, 0.1f);
  for (float blend : {0.0f, 1.0f}) {
    engine::Runtime rt;
    Car car;
    auto mesh = meshOf({vertex});
    rt.registerScene("Test", [&](engine::Runtime& r) { car = addCar(r, "Car", mesh); });
    rt.startScene("Test");
    rt.frame(kFrame);
    car.damage->impactDirManipulator = blend;
    car.damage->OnMeshForce(contact, 1.0f);
    const Vec3 move = car.filter->mesh().vertices[0] - vertex;
    // Blend 0 gives (0.2, 0.1, 0.1), away from the contact. Blend 1 gives (-1.2, 0, -0.1), level
    // towards the body's origin.
    const Vec3 expected = blend == 0.0f ? vertex - contact : Vec3(-vertex.x, 0.0f, -vertex.z);
    // Both sides are normalized, as the length of the move depends on the falloff and isn't the
    // point here.
    EXPECT_NEAR(glm::dot(glm::normalize(move), glm::normalize(expected)), 1.0f, 1e-5f)
        << "blend " << blend;
    if (blend == 1.0f) {
      // Exact zero, because the height is removed from the direction before it is used.
      EXPECT_EQ(move.y, 0.0f);
    }
  }
}

TEST_F(MeshDamageTest, DisplacementIsTurnedIntoTheBodyFrame) {
  // Body turned 90 degrees: local +x points along world -z.
  Car car = start({{0.5f, 0.0f, 0.0f}});
  car.body->setRotation(engine::fromEuler(0, 90, 0));
  const Vec3 before = car.body->transformPoint(car.filter->mesh().vertices[0]);
  // The vertex is at (0, 0, -0.5) in the world and the contact at (0, 0, -0.4), so the push is
  // along world -z, which is the body's local +x. A displacement left in world axes would move the
  // vertex sideways.
  const Vec3 contact = before + Vec3(0.0f, 0.0f, 0.1f);
  car.damage->OnMeshForce(contact, 1.0f);
  const Vec3 after = car.body->transformPoint(car.filter->mesh().vertices[0]);
  // Pushed straight away from the contact, by 1 x (1 - 0.01 / 0.25) in world space.
  EXPECT_NEAR(after.x - before.x, 0.0f, 1e-5f);
  EXPECT_NEAR(after.y - before.y, 0.0f, 1e-5f);
  EXPECT_NEAR(after.z - before.z, -0.96f, 1e-5f);
}

TEST_F(MeshDamageTest, ConcreteChangesNothing) {
  Car car = start({{1.05f, 0, 0}});
  wall_->setTag("Concrete");
  // On an untagged wall this hit would have force 40 / 50 = 0.8 and leave a clear dent.
  car.body->sendCollisionEnter(hit({-40, 0, 0}, {1, 0, 0}, {-1, 0, 0}));
  // A collider swap would show after a frame, so the frame must run before the collider is
  // checked.
  rt_.frame(kFrame);
  // Not even the log line is written, so the tag is tested before anything else happens.
  EXPECT_EQ(rt_.trace().count("log", {{"text", "Collision Entered"}}), 0u);
  EXPECT_EQ(car.body->get<engine::MeshCollider>(), car.collider);
  EXPECT_EQ(meshColliders(*car.body), 1u);
  EXPECT_EQ(car.filter->mesh().vertices[0], Vec3(1.05f, 0, 0));
  EXPECT_EQ(rt_.trace().count("sound"), 0u);
}

TEST_F(MeshDamageTest, FacingAwayGivesNoDentButStillRebuildsTheCollider) {
  Car car = start({{1.05f, 0, 0}});
  // The normal points away from the body's origin: negative dot, force 0.
  car.body->sendCollisionEnter(hit({-40, 0, 0}, {1, 0, 0}, {1, 0, 0}));
  EXPECT_EQ(rt_.trace().count("log", {{"text", "Collision Entered"}}), 1u);
  // Until this frame has run, the replaced collider may still be on the body.
  rt_.frame(kFrame);
  EXPECT_EQ(car.filter->mesh().vertices[0], Vec3(1.05f, 0, 0));
  ASSERT_EQ(meshColliders(*car.body), 1u);
  auto* rebuilt = car.body->get<engine::MeshCollider>();
  EXPECT_NE(rebuilt, car.collider);
  EXPECT_TRUE(rebuilt->convex);
  ASSERT_TRUE(rebuilt->mesh);
  // The collider gets its own points, taken from the car's current vertices.
  EXPECT_EQ(rebuilt->mesh->vertices, std::vector<Vec3>{Vec3(1.05f, 0, 0)});
  EXPECT_EQ(rt_.trace().count("sound"), 0u);
}

TEST_F(MeshDamageTest, StrengthPicksTheCrashSound) {
  struct Case {
    float speed;
    const char* clip;  // nullptr: silent
  };
  // Strength = speed x 1 (the normal points at the body); force = strength / 50.
  const Case cases[] = {{30.0f, "crash"}, {25.0f, "crash"}, {10.0f, "thud"}, {0.0f, nullptr}};
  for (const Case& c : cases) {
    // A new runtime per speed starts with an empty trace and an undented car, so the counts and
    // the vertex belong to this hit alone.
    engine::Runtime rt;
    Car car;
    auto mesh = meshOf({{1.05f, 0, 0}});
    rt.registerScene("Test", [&](engine::Runtime& r) { car = addCar(r, "Car", mesh); });
    rt.startScene("Test");
    rt.frame(kFrame);
    engine::Collision col;
    col.relativeVelocity = {-c.speed, 0, 0};
    col.contacts.push_back({{1, 0, 0}, {-1, 0, 0}});
    car.body->sendCollisionEnter(col);
    EXPECT_EQ(rt.trace().count("sound"), c.clip ? 1u : 0u) << "speed " << c.speed;
    if (c.clip) {
      EXPECT_EQ(rt.trace().count("sound", {{"clip", c.clip}}), 1u) << "speed " << c.speed;
    }
    // At speed 30 the force is 0.6 and the falloff 0.99, so x goes from 1.05 to 1.644.
    EXPECT_NEAR(car.filter->mesh().vertices[0].x, 1.05f + 0.99f * c.speed / 50.0f, 1e-5f);
  }
}

TEST_F(MeshDamageTest, VerticalLandingIsDamped) {
  // Landing straight down at 50 on a contact under the body: strength 50 x 0.1 = 5, force 0.1.
  Car car = start({{0.0f, -0.55f, 0.0f}});
  // The vertex is 0.05 below the contact, which gives the falloff of 0.99 and pushes it further
  // down.
  car.body->sendCollisionEnter(hit({0, -50, 0}, {0, -0.5f, 0}, {0, 1, 0}));
  EXPECT_NEAR(car.filter->mesh().vertices[0].y, -0.55f - 0.99f * 0.1f, 1e-5f);
}

TEST_F(MeshDamageTest, OneColliderAfterTwoHitsInOneFrame) {
  Car car = start({{1.05f, 0, 0}});
  car.body->sendCollisionEnter(hit({-10, 0, 0}, {1, 0, 0}, {-1, 0, 0}));
  // No frame lies between the hits, so the collider made by the first hit has to be replaced as
  // well as the original.
  car.body->sendCollisionEnter(hit({-10, 0, 0}, {1, 0, 0}, {-1, 0, 0}));
  rt_.frame(kFrame);
  EXPECT_EQ(meshColliders(*car.body), 1u);
  // Both hits are handled in full; they are not merged into one.
  EXPECT_EQ(rt_.trace().count("log", {{"text", "Collision Entered"}}), 2u);
}

TEST_F(MeshDamageTest, DentLeavesAnotherCarFromTheSameMeshUntouched) {
  // The second vertex is 2 away from the contact and out of range, so the first alone makes the
  // mesh differ.
  const std::vector<Vec3> vertices{{1.05f, 0, 0}, {-1.0f, 0, 0}};
  shared_ = meshOf(vertices);
  Car a, b;
  rt_.registerScene("Test", [&](engine::Runtime& rt) {
    a = addCar(rt, "A", shared_);
    b = addCar(rt, "B", shared_);
  });
  rt_.startScene("Test");
  rt_.frame(kFrame);
  a.body->sendCollisionEnter(hit({-40, 0, 0}, {1, 0, 0}, {-1, 0, 0}));
  rt_.frame(kFrame);
  EXPECT_NE(a.filter->mesh().vertices, vertices);
  // Reads the mesh in use without asking for a changeable one.
  EXPECT_EQ(b.filter->current()->vertices, vertices);
  EXPECT_EQ(shared_->vertices, vertices);
}

TEST_F(MeshDamageTest, ChoosesLiveDescendantsOrTheOptionalList) {
  auto mesh = meshOf({{0, 0, 0}});
  MeshDamage* all = nullptr;
  MeshDamage* listed = nullptr;
  engine::MeshFilter* chosen = nullptr;
  rt_.registerScene("Test", [&](engine::Runtime& rt) {
    engine::SceneObject& body = rt.createObject("Body");
    body.add<engine::MeshFilter>().sharedMesh = mesh;
    engine::SceneObject& wheel = rt.createObject("Wheel", &body);
    wheel.add<engine::MeshFilter>().sharedMesh = mesh;
    engine::SceneObject& hidden = rt.createObject("Hidden", &body);
    hidden.add<engine::MeshFilter>().sharedMesh = mesh;
    // Deactivated before the component starts, so this filter must be left out although it is a
    // descendant.
    hidden.setActive(false);
    all = &body.add<MeshDamage>();

    engine::SceneObject& other = rt.createObject("Other");
    other.add<engine::MeshFilter>().sharedMesh = mesh;
    engine::SceneObject& part = rt.createObject("Part", &other);
    chosen = &part.add<engine::MeshFilter>();
    chosen->sharedMesh = mesh;
    listed = &other.add<MeshDamage>();
    // The list replaces the search: the filter on the object itself is not added to it.
    listed->optionalMeshList = {chosen};
  });
  rt_.startScene("Test");
  rt_.frame(kFrame);
  // The body's own filter and the wheel's; the hidden one is missing.
  EXPECT_EQ(all->meshfilters.size(), 2u);
  ASSERT_EQ(listed->meshfilters.size(), 1u);
  EXPECT_EQ(listed->meshfilters[0].get(), chosen);
}

TEST_F(MeshDamageTest, ColliderPointsCoverChildMeshesInTheBodyFrame) {
  auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}});
  engine::SceneObject* body = nullptr;
  rt_.registerScene("Test", [&](engine::Runtime& rt) {
    body = &rt.createObject("Body");
    // The body is moved away from the origin so that points left in world space would show up with
    // an extra 10 in x.
    body->setLocalPosition({10, 0, 0});
    engine::SceneObject& part = rt.createObject("Part", body);
    part.setLocalPosition({0, 2, 0});
    part.add<engine::MeshFilter>().sharedMesh = mesh;
    body->add<MeshDamage>();
  });
  rt_.startScene("Test");
  rt_.frame(kFrame);
  // The contact is far out of range, so no vertex moves, yet the collider is still rebuilt, and
  // that is all this test needs.
  body->get<MeshDamage>()->OnMeshForce(Vec3(100, 0, 0), 1.0f);
  auto* collider = body->get<engine::MeshCollider>();
  ASSERT_TRUE(collider && collider->mesh);
  auto points = collider->mesh->vertices;
  // The order in which points are picked isn't part of the contract, so they are sorted before
  // being compared.
  std::sort(points.begin(), points.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
  // Each vertex is an extreme in many directions but must appear once.
  ASSERT_EQ(points.size(), 2u);
  // The part's offset of 2 in y is included and the body's 10 in x is not.
  EXPECT_NEAR(glm::length(points[0] - Vec3(0, 2, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(points[1] - Vec3(1, 2, 0)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace game
