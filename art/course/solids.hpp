#pragma once
// What of a course's scenery a vehicle cannot drive through, for the physics: simple shapes
// where the trees, buildings, fences and lamps beside the road stand, and the horizon's hills,
// cliffs and towers as triangles. Made from where the scenery stands and how large it is, never
// from what is drawn of it, so a thing is as solid however much of it is drawn.

#include <memory>
#include <vector>

#include "art/course/scatter.hpp"
#include "content/level_course.hpp"
#include "content/level_settings.hpp"
#include "engine/mesh.hpp"
#include "engine/physics/physics.hpp"

namespace game::art::course {

struct Solids {
  // The scenery beside the road, one list of shapes for each cell of ground it stands in.
  std::vector<std::vector<engine::ShapePart>> cells;
  // The horizon's shapes, one mesh for each of its cells.
  std::vector<std::shared_ptr<engine::Mesh>> horizon;
};

// The solid scenery of a course: the same course always gives the same shapes.
Solids solidScenery(const content::LevelCourse& course);

// Adds the shapes that make `item`, standing beside the road in setting `s`, solid. Bushes and
// snow poles add none: a vehicle drives through them.
void addSolidShapes(const SceneryItem& item, const content::LevelSetting& s,
                    std::vector<engine::ShapePart>& out);

}  // namespace game::art::course
