/*
 * Works out one vertex's colour from sky light, sun and glow, with the part a full shadow would
 * remove in alpha.
 */
#include "engine/render/light.hpp"

#include <algorithm>

namespace engine {

Vec4 lightVertex(const Vec3& normal, const Vec4& vertexColor, const Color& color,
                 const glm::mat3& normalMatrix, const Vec3& sunDir, const Vec3& sunColor,
                 const Vec3& ambient) {
  // Colour above 1 is glow, added untinted and unshaded.
  const Vec3 glow = glm::max(Vec3(vertexColor) - 1.0f, Vec3(0.0f));
  const Vec3 base = Vec3(glm::min(vertexColor, Vec4(1.0f)) * color);
  Vec3 n = normalMatrix * normal;
  const float len = glm::length(n);
  // A zero-length normal counts as facing up, avoiding division by zero.
  n = len > 1e-5f ? n / len : Vec3(0.0f, 1.0f, 0.0f);
  const float diffuse = std::max(glm::dot(n, -sunDir), 0.0f);
  const Vec3 lit = base * ambient * glm::mix(kSkyLightBelow, kSkyLightAbove, n.y * 0.5f + 0.5f);
  const Vec3 sun = base * sunColor * diffuse;
  const Vec3 full = lit + sun + glow;
  const float sunSum = sun.x + sun.y + sun.z, fullSum = full.x + full.y + full.z;
  // With sunSum 1 and fullSum 2, alpha is 0.36.
  return Vec4(full, kShadowDarkness * std::clamp(sunSum / std::max(fullSum, 1e-4f), 0.0f, 1.0f));
}

}  // namespace engine
