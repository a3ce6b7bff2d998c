/*
 * Gives a course's solid scenery its colliders, under one root object: a compound collider for
 * each cell of ground and a mesh collider for each piece of horizon.
 */
#include "scenes/course_solids.hpp"

#include <string>

#include "art/course/solids.hpp"
#include "engine/physics/physics.hpp"

namespace game::scenes {

void buildSolids(engine::Runtime& rt, engine::SceneObject& group,
                 const content::LevelCourse& course) {
  art::course::Solids solids = art::course::solidScenery(course);
  engine::SceneObject& root = rt.createObject("Solids", &group);
  for (size_t i = 0; i < solids.cells.size(); ++i) {
    engine::SceneObject& cell = rt.createObject("SolidCell" + std::to_string(i), &root);
    // The shapes are moved out of the local list into shared, read-only storage, so that cell's
    // list must not be read afterwards.
    cell.add<engine::CompoundCollider>().parts =
        std::make_shared<const std::vector<engine::ShapePart>>(std::move(solids.cells[i]));
  }
  for (size_t i = 0; i < solids.horizon.size(); ++i) {
    engine::SceneObject& piece = rt.createObject("SolidHorizon" + std::to_string(i), &root);
    piece.add<engine::MeshCollider>().mesh = std::move(solids.horizon[i]);
  }
}

}  // namespace game::scenes
