#pragma once
// The dent itself: one pass over a mesh's vertices that pushes those near an impact point
// away from it, with a falloff over the squared distance, and keeps the bounding box.

#include "engine/mesh.hpp"

#include <cstddef>
#include <vector>

namespace game {

// Where the mesh and the body that carries it stand in the world. The vertices are seen at
// the mesh's world placement scaled by the body's own local scale.
struct DentPlacement {
  engine::Vec3 bodyScale{1.0f};
  engine::Vec3 bodyPosition{0.0f};
  engine::Quat bodyRotation{engine::kIdentity};
  engine::Vec3 meshPosition{0.0f};
  engine::Quat meshRotation{engine::kIdentity};
};

struct DentTuning {
  float maxMoveDelta = 1.0f;
  float sqrRange = 0.25f;
  // 0 pushes straight away from the impact, 1 horizontally toward the body's origin.
  float impactDirManipulator = 0.0f;
};

// Dents `mesh` in place around the world point `originPos` with `force` in 0..1, writes the
// new bounding box and marks the mesh changed.
void dentVertices(engine::Mesh& mesh, const DentPlacement& placement, const DentTuning& tuning,
                  const engine::Vec3& originPos, float force);

// Bounding box of vertices [begin, end), which must not be empty.
engine::Bounds vertexBounds(const std::vector<engine::Vec3>& vertices, size_t begin, size_t end);

}  // namespace game
