#pragma once
// Roads as drawn ribbons: a path through a list of points, straight between them with every
// corner rounded, and the mesh along it (carriageway with its markings, raised kerbs and a
// verge each side), textured with textures::road. Sizes in metres; the path runs on the
// points' own heights, the road a little above them.

#include <memory>
#include <vector>

#include "engine/mesh.hpp"

namespace game::art::roads {

struct PathPoint {
  engine::Vec3 position{0.0f};
  engine::Vec3 forward{0.0f, 0.0f, 1.0f};  // level, unit length
  float distance = 0.0f;                   // along the path from its start
};
using Path = std::vector<PathPoint>;

// Through `points` in order (a loop back to the first when `closed`), each corner an arc of
// `cornerRadius`, shortened where the straights beside it are short. Straights are sampled
// at least every `maxStep` metres, arcs every few degrees. Points closer than 1 cm to the one
// before are dropped; fewer than two points give an empty path.
Path roundedPath(const std::vector<engine::Vec3>& points, float cornerRadius, float maxStep,
                 bool closed = false);

// The path's point at `distance` along it, clamped to its ends.
PathPoint pointAt(const Path& path, float distance);
// Level (XZ) distance from `p` to the nearest point of the path.
float distanceTo(const Path& path, const engine::Vec3& p);
// The right of a level forward direction, in the game's frame.
inline engine::Vec3 rightOf(const engine::Vec3& forward) {
  return {forward.z, 0.0f, -forward.x};
}

struct RoadStyle {
  float width = 10.0f;  // the carriageway, kerb to kerb
  float kerbWidth = 0.5f;
  float kerbHeight = 0.12f;
  float vergeWidth = 1.6f;
  float lift = 0.02f;  // above the path's points
  engine::Color tint{1.0f, 1.0f, 1.0f, 1.0f};
};
// Half the road's whole width, carriageway, kerbs and verges.
float outerHalfWidth(const RoadStyle& style);

// Stretches of the path to leave out, by distance along it (where a bridge carries the road).
struct Span {
  float from = 0.0f;
  float to = 0.0f;
};

std::shared_ptr<engine::Mesh> roadMesh(const Path& path, const RoadStyle& style,
                                       const std::vector<Span>& gaps = {});

}  // namespace game::art::roads
