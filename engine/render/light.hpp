#pragma once
// The light a lit mesh takes, worked out on the processor as the mesh shader works it out on
// the GPU (content's shaders/mesh.vert), step for step: a mesh that stands still is drawn from
// the light worked out once beforehand.

#include "engine/math.hpp"

namespace engine {

// Sky light on a face turned down and on one turned up, and the most of a face's light the
// sun's shadow takes; the mesh shader is given the same numbers as defines.
constexpr float kSkyLightBelow = 0.75f, kSkyLightAbove = 1.15f;
constexpr float kShadowDarkness = 0.72f;

// The lit colour of one vertex, and the share of it the sun gives that its shadow takes away.
Vec4 lightVertex(const Vec3& normal, const Vec4& vertexColor, const Color& color,
                 const glm::mat3& normalMatrix, const Vec3& sunDir, const Vec3& sunColor,
                 const Vec3& ambient);

}  // namespace engine
