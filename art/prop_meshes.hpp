#pragma once
// Props and course furniture made in code, low-poly with colours per face: balls, balloons,
// barrels, cones, bottles, targets, pipes, crates, cards, a truck, gates with banners, a
// chequered finish, ramps with sides and bridges with railings. Sizes in metres in the
// object's own frame; each says where its origin lies.

#include <memory>
#include <vector>

#include "engine/mesh.hpp"

namespace game::art::props {

// Turned about the vertical axis through (radius, y) points from the bottom up, each band
// between two points in the colour of its lower point; flat caps where a radius is above 0 at
// the ends.
struct ProfilePoint {
  float radius;
  float y;
  engine::Color color;
};
std::shared_ptr<engine::Mesh> lathe(const std::vector<ProfilePoint>& profile, int sides);

// Centred on the origin: a football's black patches on white; a beach ball in six gores.
std::shared_ptr<engine::Mesh> football(float radius);
std::shared_ptr<engine::Mesh> beachBall(float radius, const engine::Color& a,
                                        const engine::Color& b, const engine::Color& c);
// Centred on the middle of its round part, the knot and a short string below.
std::shared_ptr<engine::Mesh> balloon(float radius, const engine::Color& color);
// Standing on y = 0.
std::shared_ptr<engine::Mesh> barrel(float radius, float height, const engine::Color& color);
std::shared_ptr<engine::Mesh> trafficCone(float radius, float height, const engine::Color& color);
std::shared_ptr<engine::Mesh> bottle(float radius, float height, const engine::Color& glass);
// A round board facing along Z with its centre `centreHeight` up, on a stand, standing on y = 0.
std::shared_ptr<engine::Mesh> target(float radius, float thickness, float centreHeight,
                                     const engine::Color& color);
// Lying along X, centred on the origin.
std::shared_ptr<engine::Mesh> pipe(float radius, float length, const engine::Color& color);
// A box centred on the origin whose every face shows the whole texture (textures::crate).
std::shared_ptr<engine::Mesh> texturedBox(const engine::Vec3& size);
// A playing card standing on its edge, centred on the origin, facing along Z.
std::shared_ptr<engine::Mesh> card(const engine::Vec3& size, const engine::Color& face,
                                   const engine::Color& mark);
// A lorry 2.4 wide, 2.6 high and 6 long, standing on y = 0, its front toward +Z.
std::shared_ptr<engine::Mesh> truck(const engine::Color& cargo, const engine::Color& cab);
// A post with a signal head on top, standing on y = 0.
std::shared_ptr<engine::Mesh> signalPost(float height);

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
