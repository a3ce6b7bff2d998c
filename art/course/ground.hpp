#pragma once
// The ground a course is drawn on, and at the harbour the sea off its right below a quay.

#include <cstdint>
#include <memory>

#include "art/road_mesh.hpp"
#include "content/level_settings.hpp"
#include "engine/mesh.hpp"

namespace game::art::course {

// The drawn ground lies this far below the driven one, so the road never fights it for depth.
constexpr float kGroundDrop = 0.06f;

// The drawn ground: a grid, fine near the course and coarse far off, so that light and fog
// change smoothly over it, tinted in broad patches so its texture's repeats do not show.
std::shared_ptr<engine::Mesh> drawnGround(const roads::Path& path,
                                          const content::LevelSetting& setting, float xMax,
                                          uint32_t seed);
// Where the sea begins: a little right of the road at its rightmost.
float seaEdge(const roads::Path& path);
// Open water off the course's right, below a quay.
std::shared_ptr<engine::Mesh> seaMesh(const roads::Path& path);
std::shared_ptr<engine::Mesh> quayMesh(const roads::Path& path);

}  // namespace game::art::course
