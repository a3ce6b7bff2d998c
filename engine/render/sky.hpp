#pragma once
// The sky behind everything: a grid over the screen whose colour the sky shader (content's
// shaders/sky.vert) works out at its corners, the gradient from the horizon to the top, the
// sun's glow, and below the horizon a fade into the fog's colour.

#include <utility>

#include "engine/math.hpp"
#include "engine/mesh.hpp"

namespace engine {

// The grid's cells across and up the screen.
constexpr int kSkyColumns = 12, kSkyRows = 8;
// The fade below the horizon reaches the fog's colour about 7 degrees down; the sun's glow is
// this strong at its centre. The sky shader is given the same numbers as defines.
constexpr float kSkyFadeBelow = 8.0f, kSunGlow = 0.18f;

// The sky's colour at point `p` of the screen (-1 to 1 across), worked out as the sky shader
// does.
Vec3 skyColorAt(Vec2 p, const Mat4& invViewProj, const Vec3& eye, const Vec3& sunDir,
                const RenderSettings& rs);

// The rows of the sky's grid to draw, as the first and how many: those with a corner whose
// colour is not the fog's. Below the horizon the sky fades into the fog's colour, which the
// frame is cleared to, and a software renderer pays for every pixel a draw covers, those the
// ground hides as well.
std::pair<int, int> skyRowsToDraw(const Mat4& invViewProj, const Vec3& eye, const Vec3& sunDir,
                                  const RenderSettings& rs);

}  // namespace engine
