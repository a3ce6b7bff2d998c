#pragma once
// Low-poly scenery made in code: trees, rocks, fences, buildings, lamps and pools of light,
// flat-shaded with colours per face (the horizon's hills and cliffs are in horizon_meshes.hpp).
// Each shape is written into a MeshWriter where it stands, so a whole landscape merges into a
// few meshes; the seed varies its outline. Heights and sizes are metres; every shape stands on
// y = 0 of its placement.

#include <cstdint>

#include "engine/mesh_writer.hpp"

namespace game::art::scenery {

struct Placement {
  engine::Vec3 position{0.0f};
  float yaw = 0.0f;  // degrees
  float scale = 1.0f;
  uint32_t seed = 0;
  // Fewer faces, for a shape seen from far off: round parts get fewer sides, and faces seen
  // only from close by (the undersides of a pine's tiers) are left out.
  bool plain = false;
};

// Building blocks, in the placement's frame.
void frustum(engine::meshes::MeshWriter& w, const Placement& at, const engine::Vec3& base,
             float bottomRadius, float topRadius, float height, int sides,
             const engine::Color& color, bool capTop = true);
void blob(engine::meshes::MeshWriter& w, const Placement& at, const engine::Vec3& centre,
          const engine::Vec3& radii, const engine::Color& color, float jitter = 0.2f);
void block(engine::meshes::MeshWriter& w, const Placement& at, const engine::Vec3& centre,
           const engine::Vec3& size, const engine::Color& color, float yaw = 0.0f);

struct TreeColors {
  engine::Color foliage{0.22f, 0.55f, 0.25f, 1.0f};
  engine::Color trunk{0.45f, 0.30f, 0.18f, 1.0f};
  engine::Color snow{0.0f};  // alpha above 0: snow on the branches
};
void pine(engine::meshes::MeshWriter& w, const Placement& at, float height,
          const TreeColors& colors);
void broadleaf(engine::meshes::MeshWriter& w, const Placement& at, float height,
               const TreeColors& colors);
// Tall and slim, as poplars and cypresses stand.
void poplar(engine::meshes::MeshWriter& w, const Placement& at, float height,
            const TreeColors& colors);
void deadTree(engine::meshes::MeshWriter& w, const Placement& at, float height,
              const engine::Color& wood);
void bush(engine::meshes::MeshWriter& w, const Placement& at, float size,
          const engine::Color& color);
void rock(engine::meshes::MeshWriter& w, const Placement& at, float size,
          const engine::Color& color);
void cactus(engine::meshes::MeshWriter& w, const Placement& at, float height,
            const engine::Color& color);

// Posts and two rails from `from` to `to` (world positions on the ground).
void fence(engine::meshes::MeshWriter& w, const engine::Vec3& from, const engine::Vec3& to,
           const engine::Color& color);
// A small house with a pitched roof, its front toward the placement's +Z; its windows go
// into `windows` (the glowing mesh, at night).
void house(engine::meshes::MeshWriter& w, engine::meshes::MeshWriter& windows, const Placement& at,
           const engine::Vec3& size, const engine::Color& walls, const engine::Color& roof,
           const engine::Color& glass);
// A block of `size` whose walls carry texture coordinates for textures::facade (four bays
// of `bay` metres and four storeys of `storey` metres a repeat), and a flat roof.
void building(engine::meshes::MeshWriter& w, const Placement& at, const engine::Vec3& size,
              const engine::Color& tint, const engine::Color& roof, float bay = 3.5f,
              float storey = 3.2f);
// A lamp post whose arm reaches toward the placement's +X; the lamp itself goes into `glow`,
// drawn unlit.
void lampPost(engine::meshes::MeshWriter& w, engine::meshes::MeshWriter& glow, const Placement& at,
              float height, const engine::Color& pole, const engine::Color& light);
// A shipping container's outer size; a stack's containers stand one height apart.
inline const engine::Vec3 kContainerSize{2.44f, 2.6f, 6.06f};
void container(engine::meshes::MeshWriter& w, const Placement& at, const engine::Color& color);
// A gantry crane's legs, this thick, stand this far to either side of its middle and before and
// behind it; its deck spans them.
inline constexpr float kCraneLeg = 0.6f, kCraneHalfSpan = 4.0f, kCraneHalfDepth = 3.0f;
void crane(engine::meshes::MeshWriter& w, const Placement& at, float height,
           const engine::Color& color);
void lighthouse(engine::meshes::MeshWriter& w, engine::meshes::MeshWriter& glow,
                const Placement& at, float height, const engine::Color& a, const engine::Color& b,
                const engine::Color& light);
void hayBale(engine::meshes::MeshWriter& w, const Placement& at, const engine::Color& color);
void markerPole(engine::meshes::MeshWriter& w, const Placement& at, const engine::Color& a,
                const engine::Color& b);

// A round patch of light on the ground, brightest at its middle and fading out at `radius`,
// for a see-through mesh drawn unlit: the colour's alpha is the light's strength.
void lightPool(engine::meshes::MeshWriter& light, const engine::Vec3& centre, float radius,
               const engine::Color& color);
// A ragged flat pool on the ground, drawn into `glow` (lava, or light from a lamp).
void pool(engine::meshes::MeshWriter& glow, const Placement& at, float radius,
          const engine::Color& color, float lift = 0.03f);

}  // namespace game::art::scenery
