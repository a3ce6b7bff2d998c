#pragma once
// Bullet shapes built from the collider components, with the storage their meshes need.
// Internal to the physics folder.

#include "engine/math.hpp"
#include "engine/mesh.hpp"
#include "engine/physics/physics.hpp"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <memory>
#include <vector>

namespace engine::bullet {

inline btVector3 toBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBt(const Vec3& p, const Quat& q) {
  return btTransform(toBt(q), toBt(p));
}

enum class ShapeKind : int { Box, Sphere, Capsule, Mesh, Compound };

// What a collider's shape was built from; a change of any field means a rebuild.
struct ShapeKey {
  ShapeKind kind = ShapeKind::Box;
  bool trigger = false;
  bool hull = false;  // a convex hull (moving body) rather than a triangle mesh
  Vec3 center{0.0f};
  Vec3 dims{0.0f};  // box size, or (radius, height, direction) for the others
  Vec3 scale{1.0f};
  const Mesh* mesh = nullptr;
  uint64_t meshVersion = 0;
  int maxHullPoints = 0;
  const std::vector<ShapePart>* parts = nullptr;  // a compound's
  bool operator==(const ShapeKey&) const = default;
};

// One built shape and whatever its triangles live in.
struct Shape {
  std::unique_ptr<btCollisionShape> shape;
  // Offset of the shape inside the collider's object frame (the collider's centre, scaled);
  // mesh shapes carry their offset in their vertices.
  Vec3 offset{0.0f};
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::unique_ptr<btTriangleInfoMap> edgeInfo;
  std::vector<std::unique_ptr<btCollisionShape>> parts;  // a compound's children
  bool isMesh() const { return triangles != nullptr; }
};

// Builds the shape for a key; `mesh` is the mesh a mesh collider uses (may be null). Returns
// nullptr when there is nothing to collide with (an empty mesh or compound).
std::unique_ptr<Shape> buildShape(const ShapeKey& key, const Mesh* mesh);

// At most `maxPoints` points of the convex hull of `points`, spread over its surface; the
// same input always gives the same points.
std::vector<btVector3> simplifiedHull(const std::vector<btVector3>& points, int maxPoints);

}  // namespace engine::bullet
