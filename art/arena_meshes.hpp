#pragma once
// The Arena's own place, made in code: grandstands with a crowd behind its walls, floodlight
// masts at its corners, walls of advertising boards and an evening sky. Sizes in metres, every
// shape standing on y = 0 round the arena's middle at the origin.

#include <cstdint>
#include <memory>

#include "engine/mesh.hpp"

namespace game::art::arena {

// A stand in the middle of each of the four sides of a square whose walls' outer faces lie
// `inner` from the middle: `rows` tiers rising outward, `length` long, a crowd on each tier.
std::shared_ptr<engine::Mesh> stands(float inner, float length, int rows, uint32_t seed);
// A mast `height` tall at each corner of a square `half` from the middle, its lamps lit.
std::shared_ptr<engine::Mesh> floodlights(float half, float height);
// A wall `length` along X, centred on the origin, in boards of the sponsors' colours in turn
// with a white coping along its top.
std::shared_ptr<engine::Mesh> boardedWall(float length, float height, float thickness);
// An evening under the floodlights: a low warm sun and a deep sky.
engine::RenderSettings evening();

}  // namespace game::art::arena
