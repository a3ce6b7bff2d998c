/*
 * Makes the flat ground, the sea and the quay between them. Ground and sea are grids written row
 * by row and joined by levelGrid, with uneven spacing so that the vertices lie closest near the
 * road or the shore. seaEdge sets the x where land gives way to water, and seaMesh and quayMesh
 * both call it, so they must be given the same path to meet. The quay also shares the sea's rows
 * and ends where they do.
 */
#include "art/course/ground.hpp"

#include <algorithm>
#include <vector>

#include "art/procedural_textures.hpp"
#include "engine/mesh_writer.hpp"

namespace game::art::course {

namespace {

using content::LevelSetting;
using roads::Path;

// In metres, below the ground's y = 0; the quay's wall goes down to the same height, so it meets
// the water.
constexpr float kSeaLevel = -1.4f;

std::vector<float> seaRows(const Path& path) {
  std::vector<float> zs;
  // Sea and quay both take their ends from here: a 500 m road gives rows from -1400 to 2000.
  for (float z = -1400.0f; z < path.back().distance + 1600.0f; z += 100.0f) zs.push_back(z);
  return zs;
}

// The faces of a level grid whose vertices were written row by row, `columns` to a row.
void levelGrid(engine::meshes::MeshWriter& w, size_t columns, size_t rows) {
  const auto row = static_cast<uint32_t>(columns);
  for (uint32_t j = 0; j + 1 < rows; ++j) {
    for (uint32_t i = 0; i + 1 < row; ++i) {
      // With 15 columns the first face joins vertices 0, 1, 16 and 15. Rows of any other width
      // than the one written would join the wrong vertices.
      const uint32_t a = j * row + i;
      w.quad(a, a + 1, a + row + 1, a + row, engine::kUp);
    }
  }
}

}  // namespace

std::shared_ptr<engine::Mesh> drawnGround(const Path& path, const LevelSetting& setting, float xMax,
                                          uint32_t seed) {
  float zMin = path.front().position.z, zMax = zMin;
  for (const auto& p : path) {
    zMin = std::min(zMin, p.position.z);
    zMax = std::max(zMax, p.position.z);
  }
  std::vector<float> xs;
  for (float x : {-1800.0f, -900.0f, -450.0f, -220.0f, -110.0f, -55.0f, -25.0f, 0.0f, 25.0f, 55.0f,
                  110.0f, 220.0f, 450.0f, 900.0f, 1800.0f}) {
    // Strictly less, because xMax is added as the last column: at 1800 it would otherwise appear
    // twice and leave faces of no width.
    if (x < xMax) xs.push_back(x);
  }
  xs.push_back(xMax);
  std::vector<float> zs;
  for (float z = zMin - 1400.0f; z < zMin - 200.0f; z += 200.0f) zs.push_back(z);
  // Rows are 60 m apart alongside the road and 200 m apart beyond it. The first two loops stop
  // short of their limit, as the next one starts with a row exactly there.
  for (float z = zMin - 200.0f; z < zMax + 200.0f; z += 60.0f) zs.push_back(z);
  for (float z = zMax + 200.0f; z <= zMax + 1600.0f; z += 200.0f) zs.push_back(z);
  auto mesh = std::make_shared<engine::Mesh>();
  engine::meshes::MeshWriter w(*mesh, true);
  const float tile = 1.0f / setting.groundTile;
  for (float z : zs) {
    for (float x : xs) {
      const float patch = textures::fractalNoise(x / 350.0f, z / 350.0f, 64, 3, seed);
      // The noise only varies the brightness: 0 gives 0.88, 0.5 gives 0.98 and 1 gives 1.08.
      const float tint = 0.88f + 0.2f * patch;
      w.vertex({x, 0.0f, z}, engine::kUp, {tint, tint, tint, 1.0f}, {x * tile, z * tile});
    }
  }
  levelGrid(w, xs.size(), zs.size());
  mesh->recalculateBounds();
  return mesh;
}

float seaEdge(const Path& path) {
  // Starting from 0 keeps the shore at x = 75 or beyond, even for a road that stays on the
  // negative side; a bend out to x = 120 moves it to 195.
  float x = 0.0f;
  for (const auto& p : path) x = std::max(x, p.position.x);
  return x + 75.0f;
}

std::shared_ptr<engine::Mesh> seaMesh(const Path& path) {
  const float edge = seaEdge(path);
  auto sea = std::make_shared<engine::Mesh>();
  engine::meshes::MeshWriter w(*sea, true);
  // The last column is fixed, so these ascend only while the edge is below 1200.
  const std::vector<float> xs = {edge,          edge + 40.0f,  edge + 120.0f,
                                 edge + 300.0f, edge + 700.0f, 1900.0f};
  const std::vector<float> zs = seaRows(path);
  for (float z : zs) {
    for (float x : xs)
      w.vertex({x, kSeaLevel, z}, engine::kUp, engine::Color(1.0f), {x / 14.0f, z / 14.0f});
  }
  levelGrid(w, xs.size(), zs.size());
  sea->recalculateBounds();
  return sea;
}

std::shared_ptr<engine::Mesh> quayMesh(const Path& path) {
  const float edge = seaEdge(path);
  const std::vector<float> zs = seaRows(path);
  auto quay = std::make_shared<engine::Mesh>();
  engine::meshes::MeshWriter q(*quay);
  const engine::Color stone(0.55f, 0.54f, 0.52f, 1.0f);
  const engine::Color cap(0.75f, 0.74f, 0.70f, 1.0f);
  const float top = -kGroundDrop;
  q.flatQuad({edge, kSeaLevel, zs.front()}, {edge, kSeaLevel, zs.back()}, {edge, top, zs.back()},
             {edge, top, zs.front()}, stone, {1.0f, 0.0f, 0.0f});
  // The cap is 0.9 m wide, from 0.8 m inland to 0.1 m out over the water, and lies 0.25 m above
  // the wall's top. The next quad closes its seaward side.
  q.flatQuad({edge - 0.8f, top + 0.25f, zs.front()}, {edge - 0.8f, top + 0.25f, zs.back()},
             {edge + 0.1f, top + 0.25f, zs.back()}, {edge + 0.1f, top + 0.25f, zs.front()}, cap,
             engine::kUp);
  q.flatQuad({edge + 0.1f, top, zs.front()}, {edge + 0.1f, top, zs.back()},
             {edge + 0.1f, top + 0.25f, zs.back()}, {edge + 0.1f, top + 0.25f, zs.front()}, cap,
             {1.0f, 0.0f, 0.0f});
  quay->recalculateBounds();
  return quay;
}

}  // namespace game::art::course
