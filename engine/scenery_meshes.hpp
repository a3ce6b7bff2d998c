#pragma once
// Low-poly scenery made in code: trees, rocks, fences, buildings, lamps, hills and cliffs,
// flat-shaded with colours per face (rolling hills shade smoothly). Each shape is written into a
// MeshWriter where it stands, so a whole landscape merges into a few meshes; the seed varies its
// outline. Heights and sizes are metres; every shape stands on y = 0 of its placement.

#include <cstdint>

#include "engine/mesh_writer.hpp"

namespace engine::scenery {

struct Placement {
  Vec3 position{0.0f};
  float yaw = 0.0f;  // degrees
  float scale = 1.0f;
  uint32_t seed = 0;
  // Fewer faces, for a shape seen from far off: round parts get fewer sides, and faces seen
  // only from close by (the undersides of a pine's tiers) are left out.
  bool plain = false;
};

// Building blocks, in the placement's frame.
void frustum(meshes::MeshWriter& w, const Placement& at, const Vec3& base, float bottomRadius,
             float topRadius, float height, int sides, const Color& color, bool capTop = true);
void blob(meshes::MeshWriter& w, const Placement& at, const Vec3& centre, const Vec3& radii,
          const Color& color, float jitter = 0.2f);
void block(meshes::MeshWriter& w, const Placement& at, const Vec3& centre, const Vec3& size,
           const Color& color, float yaw = 0.0f);

struct TreeColors {
  Color foliage{0.22f, 0.55f, 0.25f, 1.0f};
  Color trunk{0.45f, 0.30f, 0.18f, 1.0f};
  Color snow{0.0f};  // alpha above 0: snow on the branches
};
void pine(meshes::MeshWriter& w, const Placement& at, float height, const TreeColors& colors);
void broadleaf(meshes::MeshWriter& w, const Placement& at, float height, const TreeColors& colors);
// Tall and slim, as poplars and cypresses stand.
void poplar(meshes::MeshWriter& w, const Placement& at, float height, const TreeColors& colors);
void deadTree(meshes::MeshWriter& w, const Placement& at, float height, const Color& wood);
void bush(meshes::MeshWriter& w, const Placement& at, float size, const Color& color);
void rock(meshes::MeshWriter& w, const Placement& at, float size, const Color& color);
void cactus(meshes::MeshWriter& w, const Placement& at, float height, const Color& color);

// Posts and two rails from `from` to `to` (world positions on the ground).
void fence(meshes::MeshWriter& w, const Vec3& from, const Vec3& to, const Color& color);
// A small house with a pitched roof, its front toward the placement's +Z; its windows go
// into `windows` (the glowing mesh, at night).
void house(meshes::MeshWriter& w, meshes::MeshWriter& windows, const Placement& at,
           const Vec3& size, const Color& walls, const Color& roof, const Color& glass);
// A block of `size` whose walls carry texture coordinates for textures::facade (four bays
// of `bay` metres and four storeys of `storey` metres a repeat), and a flat roof.
void building(meshes::MeshWriter& w, const Placement& at, const Vec3& size, const Color& tint,
              const Color& roof, float bay = 3.5f, float storey = 3.2f);
// A lamp post whose arm reaches toward the placement's +X; the lamp itself goes into `glow`,
// drawn unlit.
void lampPost(meshes::MeshWriter& w, meshes::MeshWriter& glow, const Placement& at, float height,
              const Color& pole, const Color& light);
void container(meshes::MeshWriter& w, const Placement& at, const Color& color);
void crane(meshes::MeshWriter& w, const Placement& at, float height, const Color& color);
void lighthouse(meshes::MeshWriter& w, meshes::MeshWriter& glow, const Placement& at, float height,
                const Color& a, const Color& b, const Color& light);
void hayBale(meshes::MeshWriter& w, const Placement& at, const Color& color);
void markerPole(meshes::MeshWriter& w, const Placement& at, const Color& a, const Color& b);

// Horizon shapes. A hill or mountain is coloured `low` at its foot to `high` at its top,
// with snow above `snowLine` of its height when snow's alpha is above 0.
void hill(meshes::MeshWriter& w, const Placement& at, float radius, float height, const Color& low,
          const Color& high, const Color& snow = Color(0.0f), float snowLine = 0.7f);
// A rolling hill: the same outline, shaded smoothly over its slopes, `low` to `high`.
void rollingHill(meshes::MeshWriter& w, const Placement& at, float radius, float height,
                 const Color& low, const Color& high);
// A flat-topped rock tower in bands of the two colours, as mesas and quarry walls stand.
void mesa(meshes::MeshWriter& w, const Placement& at, float radius, float height, const Color& a,
          const Color& b, int tiers = 2);
// A cone with a crater; the lava in it goes into `glow`.
void volcano(meshes::MeshWriter& w, meshes::MeshWriter& glow, const Placement& at, float radius,
             float height, const Color& rock, const Color& lava);
// A round patch of light on the ground, brightest at its middle and fading out at `radius`,
// for a see-through mesh drawn unlit: the colour's alpha is the light's strength.
void lightPool(meshes::MeshWriter& light, const Vec3& centre, float radius, const Color& color);
// A ragged flat pool on the ground, drawn into `glow` (lava, or light from a lamp).
void pool(meshes::MeshWriter& glow, const Placement& at, float radius, const Color& color,
          float lift = 0.03f);

}  // namespace engine::scenery
