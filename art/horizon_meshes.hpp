#pragma once
// The horizon's shapes made in code: hills, mountains, mesas and volcanoes, flat-shaded with
// colours per face but for rolling hills, which shade smoothly. Written into a MeshWriter where
// they stand, as the rest of the scenery (scenery_meshes.hpp).

#include "art/scenery_meshes.hpp"

namespace game::art::scenery {

// A hill or mountain, coloured `low` at its foot to `high` at its top, with snow above
// `snowLine` of its height when snow's alpha is above 0.
void hill(engine::meshes::MeshWriter& w, const Placement& at, float radius, float height,
          const engine::Color& low, const engine::Color& high,
          const engine::Color& snow = engine::Color(0.0f), float snowLine = 0.7f);
// A rolling hill: the same outline, shaded smoothly over its slopes, `low` to `high`.
void rollingHill(engine::meshes::MeshWriter& w, const Placement& at, float radius, float height,
                 const engine::Color& low, const engine::Color& high);
// A flat-topped rock tower in bands of the two colours, as mesas and quarry walls stand.
void mesa(engine::meshes::MeshWriter& w, const Placement& at, float radius, float height,
          const engine::Color& a, const engine::Color& b, int tiers = 2);
// A cone with a crater; the lava in it goes into `glow`.
void volcano(engine::meshes::MeshWriter& w, engine::meshes::MeshWriter& glow, const Placement& at,
             float radius, float height, const engine::Color& rock, const engine::Color& lava);

}  // namespace game::art::scenery
