/*
 * Computes the sky's colour on the CPU and samples it at the grid's corners to find one unbroken
 * band of rows that differ from the fog.
 */
#include "engine/render/sky.hpp"

#include <algorithm>
#include <array>

namespace engine {

Vec3 skyColorAt(Vec2 p, const Mat4& invViewProj, const Vec3& eye, const Vec3& sunDir,
                const RenderSettings& rs) {
  const Vec4 far = invViewProj * Vec4(p, 1.0f, 1.0f);
  const Vec3 dir = glm::normalize(Vec3(far) / far.w - eye);
  const float up = dir.y;
  // The weight equals 1 - (1 - up)², so it changes fastest at the horizon: up = 0.5 is already
  // 0.75 towards the top colour.
  Vec3 color = up >= 0.0f ? glm::mix(Vec3(rs.skyHorizon), Vec3(rs.skyTop), up * (2.0f - up))
                          : glm::mix(Vec3(rs.skyHorizon), Vec3(rs.fogColor),
                                     std::clamp(-up * kSkyFadeBelow, 0.0f, 1.0f));
  float sun = std::max(glm::dot(dir, -sunDir), 0.0f);
  sun *= sun;
  sun *= sun;
  // The cosine ends up to the 12th power: 0.9 leaves about 0.28 of the glow.
  return color + Vec3(rs.sunColor) * (sun * sun * sun * kSunGlow);
}

std::pair<int, int> skyRowsToDraw(const Mat4& invViewProj, const Vec3& eye, const Vec3& sunDir,
                                  const RenderSettings& rs) {
  constexpr float kSameColour = 0.25f / 255.0f;
  std::array<bool, kSkyRows + 1> edgeShowsSky{};
  for (int edge = 0; edge <= kSkyRows; ++edge) {
    for (int column = 0; column <= kSkyColumns && !edgeShowsSky[size_t(edge)]; ++column) {
      const Vec2 p = Vec2(float(column) / kSkyColumns, float(edge) / kSkyRows) * 2.0f - 1.0f;
      const Vec3 away = glm::abs(skyColorAt(p, invViewProj, eye, sunDir, rs) - Vec3(rs.fogColor));
      edgeShowsSky[size_t(edge)] = std::max({away.r, away.g, away.b}) > kSameColour;
    }
  }
  int lowest = kSkyRows, highest = -1;
  for (int row = 0; row < kSkyRows; ++row) {
    // Neighbouring rows share an edge: sky on edges 3 to 8 gives rows 2 to 7.
    if (edgeShowsSky[size_t(row)] || edgeShowsSky[size_t(row + 1)]) {
      lowest = std::min(lowest, row);
      highest = row;
    }
  }
  // With no sky, 8 and -1 remain, and the count of -8 becomes 0.
  return {lowest, std::max(0, highest - lowest + 1)};
}

}  // namespace engine
