#pragma once
// Textures made in code from a seed: ground (grass, sand, snow, rock, gravel), water, lava,
// a road with its markings, crates and building fronts. Every one tiles seamlessly and is
// generated the first time it is drawn, so building a scene costs nothing for them. Sizes are
// powers of two; 128 or 256 keeps generation to a few milliseconds.

#include <cstdint>
#include <memory>

#include "engine/texture.hpp"

namespace game::art::textures {

// Periodic noise in 0..1 over a square of `period` cells, so a texture built from it tiles.
float valueNoise(float x, float y, int period, uint32_t seed);
// Octaves of valueNoise, each twice as fine and half as strong, in 0..1.
float fractalNoise(float x, float y, int period, int octaves, uint32_t seed);
// Distance to the nearest and second-nearest of one random point a cell, in cell units.
engine::Vec2 cellDistances(float x, float y, int period, uint32_t seed);

enum class Ground { Grass, Sand, Snow, Rock, Gravel, Ash, Paving };

struct GroundOptions {
  Ground kind = Ground::Grass;
  engine::Color base{0.40f, 0.62f, 0.30f, 1.0f};
  engine::Color accent{0.30f, 0.50f, 0.22f, 1.0f};  // patches, cracks, pebbles
  int size = 256;
  uint32_t seed = 1;
};
std::shared_ptr<engine::Texture> ground(const GroundOptions& options);

// A road seen from above, u across and v along it. The columns of u hold, from 0: the
// kerb's stripes, the verge, a plain white strip for parts painted by their vertex colours
// alone, then the carriageway with an edge line at each side and a dashed centre line; v
// repeats every kRepeatMetres of road.
struct RoadTextureOptions {
  engine::Color asphalt{0.30f, 0.31f, 0.33f, 1.0f};
  engine::Color lines{0.95f, 0.95f, 0.92f, 1.0f};
  engine::Color centreLine{0.95f, 0.95f, 0.92f, 1.0f};
  engine::Color kerbA{0.85f, 0.12f, 0.10f, 1.0f};
  engine::Color kerbB{0.96f, 0.96f, 0.96f, 1.0f};
  engine::Color verge{0.55f, 0.52f, 0.45f, 1.0f};
  int size = 256;
  uint32_t seed = 7;
};
// Where each part of the road lies along u.
struct RoadColumns {
  static constexpr float kKerbStart = 0.0f, kKerbEnd = 0.125f;
  static constexpr float kVergeStart = 0.125f, kVergeEnd = 0.2f;
  static constexpr float kPlain = 0.225f;
  static constexpr float kRoadStart = 0.25f, kRoadEnd = 1.0f;
  // Metres of road one repeat of the texture covers along v, and of the kerb's stripes.
  static constexpr float kRepeatMetres = 8.0f;
};
std::shared_ptr<engine::Texture> road(const RoadTextureOptions& options);

struct WaterOptions {
  engine::Color deep{0.10f, 0.36f, 0.62f, 1.0f};
  engine::Color light{0.45f, 0.75f, 0.92f, 1.0f};
  int size = 128;
  uint32_t seed = 3;
};
std::shared_ptr<engine::Texture> water(const WaterOptions& options);

struct LavaOptions {
  engine::Color crust{0.18f, 0.05f, 0.03f, 1.0f};
  engine::Color hot{1.0f, 0.55f, 0.08f, 1.0f};
  engine::Color core{1.0f, 0.92f, 0.45f, 1.0f};
  int size = 128;
  uint32_t seed = 5;
};
std::shared_ptr<engine::Texture> lava(const LavaOptions& options);

// Planks in a frame with a cross brace: one face of a crate over the whole texture.
std::shared_ptr<engine::Texture> crate(const engine::Color& wood, const engine::Color& frame,
                                       uint32_t seed = 11);

// A building's front: rows of windows on a wall, one storey and one bay a repeat. A share
// `lit` of the windows glows (for dusk and night).
struct FacadeOptions {
  engine::Color wall{0.85f, 0.80f, 0.72f, 1.0f};
  engine::Color glass{0.25f, 0.35f, 0.45f, 1.0f};
  engine::Color litGlass{1.0f, 0.85f, 0.5f, 1.0f};
  float lit = 0.0f;
  int size = 128;
  uint32_t seed = 13;
};
// The texture holds 4 by 4 bays and storeys: v = 1 is four storeys up.
std::shared_ptr<engine::Texture> facade(const FacadeOptions& options);

}  // namespace game::art::textures
