/*
 * Works out which ground cells a path passes near, and cuts a mesh into one piece per cell. The
 * scenery, horizon and road grids all come from cellsNear, with their own cell size, overrun and
 * reach. A grid made here is later asked, through its holding(), which cell a triangle or a piece
 * of scenery belongs to, so grid and mesh should come from the same course.
 */
#include "art/course/cells.hpp"

#include <vector>

#include "art/course/geometry.hpp"
#include "art/course/scatter.hpp"

namespace game::art::course {

namespace {

using content::LevelCourse;
using engine::Vec3;
using roads::Path;

// The horizon is grouped likewise, in larger cells.
constexpr float kHorizonCellSize = 300.0f;

}  // namespace

CellGrid cellsNear(const Path& path, float size, float before, float after, float reach) {
  constexpr float kSample = 10.0f;
  CellGrid grid{size, {}};
  // Reach grows by one sample step, so a cell near the road between two samples is still caught
  // from one of them.
  reach += kSample;
  for (float s = -before - kSample; s <= path.back().distance + after; s += kSample) {
    const Vec3 c = beside(path, s, 0.0f).position;
    const Cell lo = grid.of(c - Vec3(reach, 0.0f, reach)),
               hi = grid.of(c + Vec3(reach, 0.0f, reach));
    for (int x = lo.x; x <= hi.x; ++x) {
      for (int z = lo.z; z <= hi.z; ++z) {
        // The cell's nearest point to the road here.
        const float dx = std::max({float(x) * size - c.x, 0.0f, c.x - float(x + 1) * size});
        const float dz = std::max({float(z) * size - c.z, 0.0f, c.z - float(z + 1) * size});
        // With 100 m cells and a sample at x = 130, cell 0 is 30 m away along x, cell 1 none and
        // cell 2 70 m. This drops the corner cells of the square searched that lie outside the
        // circle.
        if (dx * dx + dz * dz <= reach * reach) grid.cells.insert({x, z});
      }
    }
  }
  return grid;
}

CellGrid sceneryCells(const Path& path) {
  constexpr float kLongestStep = 200.0f;
  return cellsNear(path, kCellSize, kScatterStart, kScatterEnd + kLongestStep, kScatterReach);
}

CellGrid horizonCells(const Path& path) {
  constexpr float kBefore = 520.0f, kAfter = 620.0f, kReach = 600.0f;
  return cellsNear(path, kHorizonCellSize, kBefore, kAfter, kReach);
}

CellGrid roadCells(const LevelCourse& course, const Path& path) {
  CellGrid grid = cellsNear(path, kCellSize, 0.0f, 0.0f, roads::outerHalfWidth(roadStyle(course)));
  for (const auto& t : course.traffic) {
    const Path loop = truckPath(t);
    // cellsNear reads the path's last point, so an empty loop must not get there.
    if (loop.size() < 2) continue;
    const CellGrid lane =
        cellsNear(loop, kCellSize, 0.0f, 0.0f, roads::outerHalfWidth(truckLane()));
    grid.cells.insert(lane.cells.begin(), lane.cells.end());
  }
  return grid;
}

// Triangles are not split, so a piece may stick out past its cell. Pieces already in the map are
// added to, and their bounds are left for the caller to work out.
void cutByCells(const engine::Mesh& whole, const CellGrid& grid, Pieces& pieces) {
  constexpr uint32_t kNone = ~0u;
  std::map<Cell, std::vector<uint32_t>> moved;  // each piece's index of a vertex of `whole`
  for (size_t i = 0; i + 2 < whole.indices.size(); i += 3) {
    const Vec3 middle = (whole.vertices[whole.indices[i]] + whole.vertices[whole.indices[i + 1]] +
                         whole.vertices[whole.indices[i + 2]]) /
                        3.0f;
    const Cell cell = grid.holding(middle);
    std::shared_ptr<engine::Mesh>& piece = pieces[cell];
    if (!piece) piece = std::make_shared<engine::Mesh>();
    std::vector<uint32_t>& to = moved[cell];
    if (to.empty()) to.assign(whole.vertices.size(), kNone);
    for (size_t k = i; k < i + 3; ++k) {
      const uint32_t v = whole.indices[k];
      if (to[v] == kNone) {
        to[v] = static_cast<uint32_t>(piece->vertices.size());
        piece->vertices.push_back(whole.vertices[v]);
        // Normals, colours and uvs are copied only if the whole mesh has them. Meshes cut into the
        // same pieces must therefore carry the same kinds, or these arrays fall out of step with
        // the vertices.
        if (!whole.normals.empty()) piece->normals.push_back(whole.normals[v]);
        if (!whole.colors.empty()) piece->colors.push_back(whole.colors[v]);
        if (!whole.uvs.empty()) piece->uvs.push_back(whole.uvs[v]);
      }
      piece->indices.push_back(to[v]);
    }
  }
}

}  // namespace game::art::course
