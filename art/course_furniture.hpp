#pragma once
// The course's furniture made in code, low-poly with colours per face: gates with banners, a
// chequered finish, ramps with sides and bridges with railings. Sizes in metres in the
// object's own frame; each says where its origin lies.

#include <memory>

#include "engine/mesh.hpp"

namespace game::art::props {

// Two posts and a banner across the top, standing on y = 0 and facing along Z; the opening
// is `width` wide and `height` high.
std::shared_ptr<engine::Mesh> gate(float width, float height, const engine::Color& color);
// A chequered arch over the finish, standing on y = 0.
std::shared_ptr<engine::Mesh> finishArch(float width, float height);
// A pole `height` high with a chequered flag.
std::shared_ptr<engine::Mesh> flagPole(float height);

// The ramp's look over its collider (rising along +Z from its low edge at z = 0): a deck in
// road texture coordinates (textures::road) with side walls in `side` and hazard stripes.
std::shared_ptr<engine::Mesh> rampLook(float width, float length, float height,
                                       const engine::Color& side);
// A bridge deck with its top face at y = 0, centred on x and z, railings along its sides and
// piers `pierDepth` down.
std::shared_ptr<engine::Mesh> bridgeLook(const engine::Vec3& size, float pierDepth,
                                         const engine::Color& steel);
// A box in yellow and black bands along its longest side, centred on the origin.
std::shared_ptr<engine::Mesh> hazardBox(const engine::Vec3& size);

}  // namespace game::art::props
