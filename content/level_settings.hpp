#pragma once
// The settings a level can be set in, named by its file's "setting": each one's sky, light
// and fog, ground, road colours, hazards' colours, the scenery scattered beside the road and
// the shapes on the horizon. One table; the course builder reads it, the loader its names.

#include <array>
#include <optional>
#include <string_view>

#include "engine/math.hpp"

namespace game::content {

enum class SettingKind {
  Meadow,
  Harbour,
  Forest,
  Canyon,
  Snow,
  Town,
  Quarry,
  Dusk,
  Night,
  Volcano
};

enum class GroundKind { Grass, Sand, Snow, Rock, Gravel, Ash, Paving };

enum class SceneryKind {
  Pine,
  SnowPine,
  Broadleaf,
  Poplar,
  DeadTree,
  Bush,
  Rock,
  Boulder,
  Cactus,
  House,
  Building,
  Container,
  Crane,
  HayBale,
  LavaPool,
  GravelPile,
  // Along the road.
  Fence,
  LampPost,
  MarkerPole,
  Bollard,
  // On the horizon, and the harbour's lighthouse on its quay.
  Lighthouse,
  Hill,
  Mountain,
  Mesa,
  Tower,
  PitWall,
  Volcano,
};

enum class HorizonKind { Hills, Mountains, Mesas, Skyline, Pit, Volcanoes };

// Things along the road itself.
enum class RoadSide { None, Fence, MarkerPoles, Lamps, Bollards };

struct SceneryShare {
  SceneryKind kind;
  float weight;
};

struct LevelSetting {
  SettingKind kind;
  const char* name;

  // Sky, light and fog; the sun shines from `sunAzimuth` degrees (0 ahead, along +Z, 90 to
  // the right) at `sunElevation` above the horizon.
  engine::Color skyTop, skyHorizon, fog;
  float fogStart, fogEnd;
  float sunAzimuth, sunElevation;
  engine::Color sun, ambient;

  GroundKind ground;
  engine::Color groundBase, groundAccent;
  float groundTile;  // metres of ground one repeat of its texture covers

  engine::Color asphalt, lines, centreLine, kerbA, kerbB, verge;
  engine::Color waterDeep, waterLight;
  engine::Color lavaCrust, lavaHot;

  std::array<SceneryShare, 5> scenery;
  float sceneryPer100m;  // items each side of every 100 m of road
  engine::Color foliage, foliageDark, trunk, rock, walls, roof;
  RoadSide roadSide;
  engine::Color roadSideColor;

  HorizonKind horizon;
  engine::Color horizonLow, horizonHigh, horizonSnow;
  bool sea;          // open water off the right of the course
  float litWindows;  // share of windows lit, for dusk and night
};

const std::array<LevelSetting, 10>& levelSettings();
const LevelSetting& levelSetting(SettingKind kind);
std::optional<SettingKind> settingNamed(std::string_view name);

}  // namespace game::content
