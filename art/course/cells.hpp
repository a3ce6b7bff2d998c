#pragma once
// Square cells of the ground a course's look is cut into, each drawn by an object of its own so
// that what is out of view is culled.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "art/road_mesh.hpp"
#include "content/level_course.hpp"
#include "engine/mesh.hpp"

namespace game::art::course {

// Scenery is grouped by square cells of the ground, so that what is out of view is culled; a
// cell is drawn whole while any of it lies nearer the camera than kPlainBeyond, and plainer
// (fewer faces, no small things) from there on.
constexpr float kCellSize = 100.0f;
constexpr float kPlainBeyond = 120.0f;

struct Cell {
  int x = 0, z = 0;
  auto operator<=>(const Cell&) const = default;
};

// Square cells of ground `size` metres a side: those some scenery can stand in.
struct CellGrid {
  float size = kCellSize;
  std::set<Cell> cells;

  Cell of(const engine::Vec3& p) const {
    return {static_cast<int>(std::floor(p.x / size)), static_cast<int>(std::floor(p.z / size))};
  }
  // The cell a thing standing at `p` is drawn with: its own, or should it stand outside them
  // all, the nearest, so that it is drawn all the same.
  Cell holding(const engine::Vec3& p) const {
    const Cell own = of(p);
    if (cells.empty() || cells.count(own)) return own;
    return *std::min_element(cells.begin(), cells.end(), [&](const Cell& a, const Cell& b) {
      const auto far = [&](const Cell& c) {
        return (c.x - own.x) * (c.x - own.x) + (c.z - own.z) * (c.z - own.z);
      };
      return far(a) < far(b);
    });
  }
};

// Every cell within `reach` of the road, from `before` its start to `after` its end, sampled
// closely enough that none is missed.
CellGrid cellsNear(const roads::Path& path, float size, float before, float after, float reach);
// The cells scenery beside the road can stand in (see scatterBeside in scatter.cpp; a fence's
// far end may lie a long step on).
CellGrid sceneryCells(const roads::Path& path);
// The cells of the horizon's hills, cliffs and skylines (see scatterHorizon), larger, as they
// are large and far; one further out is drawn with the nearest.
CellGrid horizonCells(const roads::Path& path);
// The cells the drawn road and the trucks' roads cross, each drawn by an object of its own so
// that the road out of view is culled, and only the stretch near the camera looks the sun's
// shadow up.
CellGrid roadCells(const content::LevelCourse& course, const roads::Path& path);

// A mesh for each cell some of a thing lies in.
using Pieces = std::map<Cell, std::shared_ptr<engine::Mesh>>;

// Adds each of `whole`'s triangles to the piece of the cell that holds its middle.
void cutByCells(const engine::Mesh& whole, const CellGrid& grid, Pieces& pieces);

}  // namespace game::art::course
