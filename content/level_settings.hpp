#pragma once
// The places a level can be set in, named by its file's "setting": each one's sky, light
// and fog, ground, road colours, hazards' colours, the scenery scattered beside the road and
// the shapes on the horizon, read from content/places.json.

#include <array>
#include <optional>
#include <string>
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

inline constexpr size_t kPlaceCount = 10;

struct LevelSetting {
  SettingKind kind;
  std::string name;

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

// The name a level file gives each place by, in kind order.
inline constexpr std::array<std::string_view, kPlaceCount> kPlaceNames = {
    "meadow", "harbour", "forest", "canyon", "snow", "town", "quarry", "dusk", "night", "volcano"};
std::optional<SettingKind> settingNamed(std::string_view name);

// Every place, one for each kind.
class Places {
 public:
  explicit Places(std::array<LevelSetting, kPlaceCount> places) : places_(std::move(places)) {}
  const LevelSetting& of(SettingKind kind) const { return places_[static_cast<size_t>(kind)]; }

 private:
  std::array<LevelSetting, kPlaceCount> places_;
};

// Throws ContentError naming the file and the entry on bad input: an unknown, missing or
// repeated place, a misspelt entry, or a value out of its range.
Places parsePlaces(const std::string& text, const std::string& fileName);
Places loadPlaces(const std::string& path);

}  // namespace game::content
