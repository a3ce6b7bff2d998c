/*
 * Builds the arena's stands, floodlight masts and boarded walls out of plain blocks, quads and
 * frustums, and fills in the light, sky and fog that go with them. The three mesh builders share
 * one course: make an empty mesh, write coloured shapes into it through a MeshWriter, then work
 * out its bounds and mark it changed before handing it over. They keep no state between calls, and
 * the stands' scatter comes from the caller's seed alone.
 */
#include "art/arena_meshes.hpp"

#include <algorithm>
#include <array>

#include "art/scenery_meshes.hpp"
#include "art/scenery_parts.hpp"

namespace game::art::arena {

namespace {

using engine::Color;
using engine::Vec3;
using engine::meshes::MeshWriter;
using scenery::Placement;

// Shirts and scarves: a crowd reads as a crowd by its scatter of colours.
constexpr std::array<Color, 6> kCrowd = {{{0.85f, 0.2f, 0.18f, 1.0f},
                                          {0.95f, 0.85f, 0.2f, 1.0f},
                                          {0.2f, 0.4f, 0.85f, 1.0f},
                                          {0.92f, 0.92f, 0.9f, 1.0f},
                                          {0.15f, 0.15f, 0.18f, 1.0f},
                                          {0.3f, 0.7f, 0.35f, 1.0f}}};
// boardedWall takes these in turn and starts over after the fourth, so a fifth board is red again.
constexpr std::array<Color, 4> kBoards = {{{0.85f, 0.18f, 0.16f, 1.0f},
                                           {0.12f, 0.3f, 0.75f, 1.0f},
                                           {0.95f, 0.75f, 0.1f, 1.0f},
                                           {0.15f, 0.15f, 0.17f, 1.0f}}};
const Color kConcrete{0.62f, 0.62f, 0.6f, 1.0f};
// Tiers this deep and this much higher than the one in front.
constexpr float kTierDepth = 1.8f, kTierRise = 0.9f;
// The crowd stands in blocks this long, as tall as a seated spectator.
constexpr float kCrowdBlock = 1.6f, kCrowdHeight = 0.7f;

}  // namespace

// Builds one stand along +Z and repeats it at yaws of 0, 90, 180 and 270 degrees, so the code
// below works in a single stand's frame, where -Z faces the arena.
std::shared_ptr<engine::Mesh> stands(float inner, float length, int rows, uint32_t seed) {
  auto mesh = std::make_shared<engine::Mesh>();
  MeshWriter w(*mesh);
  // Numbers the crowd blocks across all sides and rows. It goes up before an empty seat is
  // skipped, so a block's height and colour do not depend on which others are empty.
  uint32_t n = 0;
  for (int side = 0; side < 4; ++side) {
    const Placement at{Vec3(0.0f), 90.0f * static_cast<float>(side), 1.0f, seed + uint32_t(side)};
    const scenery::parts::Frame frame(at);
    for (int row = 0; row < rows; ++row) {
      const float z = inner + kTierDepth * (static_cast<float>(row) + 0.5f);
      // Each tier is a solid block from the ground up, not a slab: with inner = 50, row 0 is
      // centred at z = 50.9 and 0.9 high, row 1 at z = 52.7 and 1.8 high.
      const float top = kTierRise * static_cast<float>(row + 1);
      scenery::block(w, at, {0.0f, top * 0.5f, z}, {length, top, kTierDepth}, kConcrete);
      // The crowd faces the arena from the front of its tier.
      const float front = z - kTierDepth * 0.3f;
      // Only whole blocks are placed: a length of 50 gives 31 of them, and the last 0.4 m at the
      // +X end stays bare.
      const int blocks = static_cast<int>(length / kCrowdBlock);
      for (int b = 0; b < blocks; ++b) {
        ++n;
        if (scenery::parts::random01(seed, n) < 0.18f) continue;  // empty seats
        const float x0 = -length * 0.5f + kCrowdBlock * static_cast<float>(b);
        const float x1 = x0 + kCrowdBlock * 0.92f;
        const float h = kCrowdHeight * (0.85f + 0.3f * scenery::parts::random01(seed + 7u, n));
        // The factor stays just under 6 so that even a draw of 1 gives index 5, the last colour.
        const Color c = kCrowd[static_cast<size_t>(scenery::parts::random01(seed + 3u, n) * 5.99f)];
        w.flatQuad(frame.point({x0, top, front}), frame.point({x1, top, front}),
                   frame.point({x1, top + h, front}), frame.point({x0, top + h, front}), c,
                   frame.direction({0.0f, 0.0f, -1.0f}));
      }
    }
    // A roof over the back rows, on the stand's back wall.
    const float back = inner + kTierDepth * static_cast<float>(rows);
    const float roof = kTierRise * static_cast<float>(rows) + 3.2f;
    scenery::block(w, at, {0.0f, roof * 0.5f, back + 0.3f}, {length, roof, 0.6f}, kConcrete);
    // The slab covers 0.8 of the stand's depth: with 5 rows (9 m) it runs from 6.3 m in front of
    // the back line to 0.9 m behind it, past the 0.6 m wall.
    scenery::block(w, at, {0.0f, roof + 0.15f, back - kTierDepth * rows * 0.3f},
                   {length + 2.0f, 0.3f, kTierDepth * static_cast<float>(rows) * 0.8f},
                   Color(0.85f, 0.86f, 0.88f, 1.0f));
  }
  mesh->recalculateBounds();
  mesh->markChanged();
  return mesh;
}

std::shared_ptr<engine::Mesh> floodlights(float half, float height) {
  auto mesh = std::make_shared<engine::Mesh>();
  MeshWriter w(*mesh);
  const Color steel{0.55f, 0.57f, 0.6f, 1.0f};
  // Above 1: the lamps glow whatever the light.
  const Color lamp{2.2f, 2.1f, 1.8f, 1.0f};
  for (int corner = 0; corner < 4; ++corner) {
    const float yaw = 45.0f + 90.0f * static_cast<float>(corner);
    // A corner lies half times the square root of 2 from the middle, so half = 40 puts the mast
    // about 56.57 m out along the diagonal, at 40 on both axes.
    const Placement at{engine::fromEuler(0.0f, yaw, 0.0f) * Vec3(0.0f, 0.0f, half * 1.41421f), yaw,
                       1.0f, uint32_t(corner)};
    scenery::frustum(w, at, Vec3(0.0f), 0.6f, 0.3f, height, 6, steel);
    scenery::block(w, at, {0.0f, height + 1.2f, -0.4f}, {5.0f, 2.6f, 0.5f}, steel);
    // The lamps face the middle of the arena, which is toward -Z of the mast's frame.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 2; ++j) {
        // The lamps reach from 0.625 to 0.775 m in front of the mast's axis and the panel's face
        // is at 0.65, so they sit slightly sunk in it and no gap shows behind them.
        scenery::block(w, at,
                       {-1.6f + 1.6f * static_cast<float>(i), height + 0.6f + 1.2f * float(j), -0.7f},
                       {1.2f, 0.9f, 0.15f}, lamp);
      }
    }
  }
  mesh->recalculateBounds();
  mesh->markChanged();
  return mesh;
}

std::shared_ptr<engine::Mesh> boardedWall(float length, float height, float thickness) {
  auto mesh = std::make_shared<engine::Mesh>();
  MeshWriter w(*mesh);
  constexpr float kBoard = 12.0f;
  // Boards are stretched to fill the wall exactly: 50 m gives 4 boards of 12.5 m. A wall under 12
  // m still gets one board, which also keeps the division below from being by zero.
  const int boards = std::max(1, static_cast<int>(length / kBoard));
  const float step = length / static_cast<float>(boards);
  const float coping = 0.2f;
  const Placement at{};
  for (int b = 0; b < boards; ++b) {
    const float x = -length * 0.5f + step * (static_cast<float>(b) + 0.5f);
    scenery::block(w, at, {x, (height - coping) * 0.5f, 0.0f}, {step, height - coping, thickness},
                   kBoards[static_cast<size_t>(b) % kBoards.size()]);
  }
  // The coping fills the 0.2 m the boards leave free at the top and stands out 0.05 m on both
  // faces.
  scenery::block(w, at, {0.0f, height - coping * 0.5f, 0.0f}, {length, coping, thickness + 0.1f},
                 Color(0.93f, 0.93f, 0.9f, 1.0f));
  mesh->recalculateBounds();
  mesh->markChanged();
  return mesh;
}

engine::RenderSettings evening() {
  engine::RenderSettings rs;
  // This slopes about 25 degrees from the horizontal; it is normalised because the three numbers
  // are only nearly of unit length.
  rs.sunDirection = glm::normalize(Vec3(0.55f, -0.42f, 0.72f));
  rs.sunColor = {1.0f, 0.78f, 0.55f, 1.0f};
  rs.ambient = {0.36f, 0.34f, 0.42f, 1.0f};
  rs.skyTop = {0.16f, 0.22f, 0.45f, 1.0f};
  rs.skyHorizon = {0.95f, 0.62f, 0.4f, 1.0f};
  rs.fogColor = {0.82f, 0.6f, 0.46f, 1.0f};
  rs.fogStart = 180.0f;
  rs.fogEnd = 520.0f;
  return rs;
}

}  // namespace game::art::arena
