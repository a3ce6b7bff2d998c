#pragma once
// Writes a course's scenery, item by item, into the few meshes it merges into.

#include <memory>

#include "art/course/scatter.hpp"
#include "content/level_settings.hpp"
#include "engine/mesh.hpp"

namespace game::art::course {

// The meshes scenery merges into: lit shapes, glowing ones drawn unlit, and
// building walls drawn with the window texture.
struct SceneryMeshes {
  std::shared_ptr<engine::Mesh> lit = std::make_shared<engine::Mesh>();
  std::shared_ptr<engine::Mesh> glow = std::make_shared<engine::Mesh>();
  std::shared_ptr<engine::Mesh> walls = std::make_shared<engine::Mesh>();
  std::shared_ptr<engine::Mesh> light = std::make_shared<engine::Mesh>();  // see-through
};

// Things too small to make out from beyond the plain distance, left out of the plain meshes.
bool smallThing(content::SceneryKind kind);

// The sizes of a house's walls, a building's block and a stack of containers as they are drawn,
// which the solid scenery takes its shapes from too.
engine::Vec3 houseSize(const SceneryItem& item);
engine::Vec3 buildingSize(const SceneryItem& item, const content::LevelSetting& s);
int containerStack(const SceneryItem& item);

// Writes `item` in the colours of setting `s`; `plain` leaves out the faces seen only from close
// by.
void writeScenery(SceneryMeshes& m, const SceneryItem& item, const content::LevelSetting& s,
                  bool plain = false);

}  // namespace game::art::course
