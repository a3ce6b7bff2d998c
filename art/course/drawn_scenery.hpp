#pragma once
// Everything a course's look draws: the ground, the roads, the zones' surfaces, and the scenery
// and horizon cut into cells.

#include <map>
#include <memory>

#include "art/course/cells.hpp"
#include "art/course/scenery_writer.hpp"
#include "art/course_looks.hpp"
#include "content/level_course.hpp"

namespace game::art::course {

// Everything the course's look draws, worked out the first time any of it is drawn.
class DrawnScenery {
 public:
  DrawnScenery(const content::LevelCourse& course, const CourseLook& look, CellGrid cells,
               CellGrid horizonCells, CellGrid roadCells)
      : course_(course),
        look_(look),
        cells_(std::move(cells)),
        horizonCells_(std::move(horizonCells)),
        roadCells_(std::move(roadCells)) {}

  // The cells scenery, the horizon and the roads can lie in, each drawn by an object of its own.
  const CellGrid& cells() const { return cells_; }
  const CellGrid& horizonCells() const { return horizonCells_; }
  const CellGrid& roadCells() const { return roadCells_; }

  struct Meshes {
    std::shared_ptr<engine::Mesh> ground, sea, quay, banks, water, lava;
    // The course's road and the trucks' by cells of roadCells.
    Pieces road;
    // A cell's scenery whole and plain (see kPlainBeyond), both with the bounds of the whole.
    struct CellMeshes {
      std::shared_ptr<engine::Mesh> whole = std::make_shared<engine::Mesh>();
      std::shared_ptr<engine::Mesh> plain = std::make_shared<engine::Mesh>();
    };
    std::map<Cell, CellMeshes> cells;
    Pieces horizon;
    // Glowing, windowed and see-through scenery, few triangles, in one mesh each.
    SceneryMeshes shared;
  };

  const Meshes& meshes() {
    if (!meshes_) meshes_ = make();
    return *meshes_;
  }

 private:
  std::unique_ptr<Meshes> make() const;
  static void finish(SceneryMeshes& m);
  static void finish(Pieces& pieces);

  content::LevelCourse course_;
  CourseLook look_;
  CellGrid cells_, horizonCells_, roadCells_;
  std::unique_ptr<Meshes> meshes_;
};

}  // namespace game::art::course
