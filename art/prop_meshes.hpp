#pragma once
// Props made in code, low-poly with colours per face: balls, balloons, barrels, cones, bottles,
// targets, pipes, crates, cards, a truck and a signal. Sizes in metres in the object's own
// frame; each says where its origin lies.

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
// A checkpoint line painted across the road, `width` along X and `depth` along Z, in two rows
// of squares, amber and white in turn, a hair above y = 0.
std::shared_ptr<engine::Mesh> checkpointLine(float width, float depth);
// A playing card standing on its edge, centred on the origin, facing along Z.
std::shared_ptr<engine::Mesh> card(const engine::Vec3& size, const engine::Color& face,
                                   const engine::Color& mark);
// A lorry 2.4 wide, 2.6 high and 6 long, standing on y = 0, its front toward +Z.
std::shared_ptr<engine::Mesh> truck(const engine::Color& cargo, const engine::Color& cab);
// A post with a signal head on top, standing on y = 0.
std::shared_ptr<engine::Mesh> signalPost(float height);

}  // namespace game::art::props
