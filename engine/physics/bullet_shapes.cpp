/*
 * Turns a ShapeKey into a Bullet shape, bundled with the storage that shape points into.
 * buildShape picks the path by kind: boxes, spheres and capsules are made in place and report
 * their centre as a separate offset, while meshes and compounds bake the centre into their
 * vertices or child transforms and leave the offset at zero. Convex meshes go through
 * simplifiedHull to limit their point count. Bullet keeps raw pointers to triangle arrays, edge
 * data and compound children, so the returned Shape must outlive each use of its collision shape.
 */
#include "engine/physics/bullet_shapes.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

namespace engine::bullet {

namespace {

// Hull shapes grow by their margin; keep it small so a hull sits where its mesh is drawn.
constexpr btScalar kHullMargin = 0.01f;

std::unique_ptr<Shape> buildMesh(const ShapeKey& key, const Mesh& mesh) {
  if (mesh.vertices.empty()) return nullptr;
  auto out = std::make_unique<Shape>();
  const Vec3 s = glm::abs(key.scale);
  if (key.hull) {
    std::vector<btVector3> points;
    points.reserve(mesh.vertices.size());
    for (const Vec3& v : mesh.vertices) points.push_back(toBt((v + key.center) * s));
    // Four points are the fewest that can enclose a volume, so a smaller limit in the key is
    // raised to 4.
    const std::vector<btVector3> hull = simplifiedHull(points, std::max(4, key.maxHullPoints));
    auto shape = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update on each point; the single recalcLocalAabb below
    // does it once for all of them.
    for (const btVector3& p : hull) shape->addPoint(p, false);
    shape->recalcLocalAabb();
    shape->setMargin(kHullMargin);
    out->shape = std::move(shape);
    return out;
  }
  // Leftover indices that do not fill a triangle are dropped: 8 indices give 2 triangles and only
  // the first 6 are copied.
  const size_t triangleCount = mesh.indices.size() / 3;
  if (triangleCount == 0) return nullptr;
  out->vertices.reserve(mesh.vertices.size() * 3);
  for (const Vec3& v : mesh.vertices) {
    const Vec3 p = (v + key.center) * s;
    out->vertices.insert(out->vertices.end(), {p.x, p.y, p.z});
  }
  const auto vertexCount = static_cast<uint32_t>(mesh.vertices.size());
  out->indices.reserve(triangleCount * 3);
  for (size_t i = 0; i < triangleCount * 3; ++i) {
    // An index past the vertices would read outside the array; collapse it to vertex 0.
    const uint32_t index = mesh.indices[i];
    out->indices.push_back(index < vertexCount ? static_cast<int>(index) : 0);
  }
  // Bullet does not copy these arrays, it reads them through the pointers given here. The two
  // vectors must not grow or be reassigned from now on.
  out->triangles = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(triangleCount), out->indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(vertexCount), out->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(out->triangles.get(), true);
  out->edgeInfo = std::make_unique<btTriangleInfoMap>();
  // Records how neighbouring triangles meet, which contact handling needs to keep bodies from
  // catching on edges inside a flat surface. The shape holds only a pointer to the map, so the map
  // is stored beside it.
  btGenerateInternalEdgeInfo(shape.get(), out->edgeInfo.get());
  out->shape = std::move(shape);
  return out;
}

// The smallest size any part keeps, so a degenerate one still makes a valid shape.
constexpr float kLeast = 0.001f;

// Takes half extents. A half size of 0.5 gets the full 0.04 margin, while a thinnest half size of
// 0.05 gets 0.01; the switch comes at 0.2.
std::unique_ptr<btBoxShape> boxShape(const Vec3& half) {
  auto box = std::make_unique<btBoxShape>(toBt(half));
  // The default margin would round off small boxes; keep it within the box.
  box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
  return box;
}

// The part's size is its full extent, and the round kinds read x as their diameter and ignore z. A
// cylinder of size (1, 2, 1) at scale (2, 1, 1) gets radius 1 and half height 1. Bullet takes half
// the height for a cylinder but the whole height for a cone.
std::unique_ptr<btCollisionShape> buildPart(const ShapePart& part, const Vec3& scale) {
  const Vec3 size = glm::max(part.size * scale, Vec3(kLeast));
  const float across = size.x * 0.5f;
  std::unique_ptr<btCollisionShape> shape;
  switch (part.kind) {
    case ShapePart::Kind::Box:
      shape = boxShape(size * 0.5f);
      break;
    case ShapePart::Kind::Sphere:
      shape = std::make_unique<btSphereShape>(across);
      break;
    case ShapePart::Kind::Cylinder:
      shape = std::make_unique<btCylinderShape>(btVector3(across, size.y * 0.5f, across));
      break;
    case ShapePart::Kind::Cone:
      shape = std::make_unique<btConeShape>(across, size.y);
      break;
  }
  return shape;
}

// One static shape of many parts, in the collider's object frame scaled by `scale`.
std::unique_ptr<Shape> buildCompound(const ShapeKey& key) {
  if (!key.parts || key.parts->empty()) return nullptr;
  const Vec3 s = glm::abs(key.scale);
  auto out = std::make_unique<Shape>();
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(key.parts->size()));
  for (const ShapePart& part : *key.parts) {
    out->parts.push_back(buildPart(part, s));
    const btTransform at = toBt((part.position + key.center) * key.scale, part.rotation);
    // The compound stores only the child's pointer; ownership stays in `parts`.
    compound->addChildShape(at, out->parts.back().get());
  }
  out->shape = std::move(compound);
  return out;
}

}  // namespace

// Inputs whose hull already fits the limit come back whole. Otherwise the result can hold fewer
// than `maxPoints` points, since one corner may be the extreme in several directions and is kept
// once.
std::vector<btVector3> simplifiedHull(const std::vector<btVector3>& points, int maxPoints) {
  if (points.empty()) return {};
  btConvexHullComputer computer;
  computer.compute(&points[0].x(), static_cast<int>(sizeof(btVector3)),
                   static_cast<int>(points.size()), 0.0f, 0.0f);
  std::vector<btVector3> hull;
  hull.reserve(static_cast<size_t>(computer.vertices.size()));
  for (int i = 0; i < computer.vertices.size(); ++i) hull.push_back(computer.vertices[i]);
  if (hull.empty()) hull = points;  // flat or degenerate input: keep the raw points
  if (static_cast<int>(hull.size()) <= maxPoints) return hull;

  // Keep the extreme point in each of `maxPoints` directions spread evenly over the sphere, so
  // the simplified hull keeps the outline in every direction.
  std::vector<btVector3> kept;
  std::vector<bool> taken(hull.size(), false);
  const float golden = 2.39996323f;
  for (int d = 0; d < maxPoints; ++d) {
    // Heights are the middles of equal bands: with maxPoints 4 they are 0.75, 0.25, -0.25 and
    // -0.75. Each direction also turns by a fixed angle about y, so successive ones do not line
    // up.
    const float y = 1.0f - 2.0f * (static_cast<float>(d) + 0.5f) / static_cast<float>(maxPoints);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float phi = golden * static_cast<float>(d);
    const btVector3 dir(r * std::cos(phi), y, r * std::sin(phi));
    size_t best = 0;
    btScalar bestDot = hull[0].dot(dir);
    for (size_t i = 1; i < hull.size(); ++i) {
      const btScalar dot = hull[i].dot(dir);
      // The strict comparison lets the lowest index win a tie, which keeps the choice repeatable.
      if (dot > bestDot) {
        bestDot = dot;
        best = i;
      }
    }
    if (!taken[best]) {
      taken[best] = true;
      kept.push_back(hull[best]);
    }
  }
  return kept;
}

std::unique_ptr<Shape> buildShape(const ShapeKey& key, const Mesh* mesh) {
  const Vec3 s = glm::abs(key.scale);
  auto out = std::make_unique<Shape>();
  // The signed scale moves the centre to the mirrored side, while sizes use its magnitude: centre
  // x 1 at scale -2 gives offset -2.
  out->offset = key.center * key.scale;
  switch (key.kind) {
    case ShapeKind::Box: {
      out->shape = boxShape(glm::max(key.dims * s * 0.5f, Vec3(kLeast)));
      return out;
    }
    case ShapeKind::Sphere: {
      // A sphere cannot stretch, so the largest axis scale counts: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5.
      const float radius = std::max(0.001f, key.dims.x * std::max({s.x, s.y, s.z}));
      out->shape = std::make_unique<btSphereShape>(radius);
      return out;
    }
    case ShapeKind::Capsule: {
      const int axis = std::clamp(static_cast<int>(key.dims.z), 0, 2);
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float radius = std::max(0.001f, key.dims.x * across);
      // The height counts the rounded ends; Bullet wants the distance between their centres.
      const float between = std::max(0.0f, key.dims.y * along - 2.0f * radius);
      if (axis == 0) out->shape = std::make_unique<btCapsuleShapeX>(radius, between);
      if (axis == 1) out->shape = std::make_unique<btCapsuleShape>(radius, between);
      if (axis == 2) out->shape = std::make_unique<btCapsuleShapeZ>(radius, between);
      return out;
    }
    case ShapeKind::Mesh:
      if (!mesh) return nullptr;
      if (auto built = buildMesh(key, *mesh)) {
        built->offset = Vec3(0.0f);
        return built;
      }
      return nullptr;
    case ShapeKind::Compound:
      return buildCompound(key);
  }
  return nullptr;
}

}  // namespace engine::bullet
