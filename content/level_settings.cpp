/*
 * Holds a compile-time table of ten level settings and gives three ways into it: the whole table,
 * one row by kind, and a kind by name. Text goes through settingNamed to a SettingKind, which
 * levelSetting then uses as an index to return a reference to the full row. That index is right
 * only while the rows stand in the order of the enumerators, so a static_assert checks the order
 * during compilation. The table is constant and needs no set-up call, and references into it stay
 * valid for as long as the program runs.
 */
#include "content/level_settings.hpp"

namespace game::content {

namespace {

// Builds an opaque colour: alpha is fixed at 1, so a row writes just red, green and blue. The
// meadow's skyTop, c(0.30f, 0.56f, 0.92f), becomes {0.30, 0.56, 0.92, 1}. It must stay constexpr
// because kSettings is. Rows are filled by position, so two neighbouring colours swapped by
// mistake still compile; check an edited row against the field order of LevelSetting.
constexpr engine::Color c(float r, float g, float b) {
  return {r, g, b, 1.0f};
}
// Fills a colour field that a row has no use for, since rows filled by position can't skip one:
// roadSideColor where roadSide is None, as in the forest and the canyon, and horizonSnow in every
// row but snow's. Its alpha is 0, so it differs from c(0, 0, 0), which is opaque black.
constexpr engine::Color kNone{0.0f, 0.0f, 0.0f, 0.0f};

using K = SceneryKind;

// One setting to a paragraph, its fields in the order of LevelSetting.
// clang-format off
constexpr std::array<LevelSetting, 10> kSettings = {{
    {SettingKind::Meadow, "meadow",
     c(0.30f, 0.56f, 0.92f), c(0.80f, 0.90f, 0.98f), c(0.78f, 0.88f, 0.96f), 180.0f, 900.0f,
     200.0f, 55.0f, c(1.0f, 0.97f, 0.90f), c(0.42f, 0.45f, 0.52f),
     GroundKind::Grass, c(0.33f, 0.53f, 0.21f), c(0.26f, 0.44f, 0.17f), 12.0f,
     c(0.34f, 0.35f, 0.38f), c(0.96f, 0.96f, 0.94f), c(0.96f, 0.96f, 0.94f),
     c(0.86f, 0.14f, 0.12f), c(0.96f, 0.96f, 0.96f), c(0.64f, 0.60f, 0.50f),
     c(0.10f, 0.40f, 0.66f), c(0.50f, 0.80f, 0.95f), c(0.78f, 0.22f, 0.05f), c(1.0f, 0.58f, 0.12f),
     {{{K::Broadleaf, 5}, {K::Bush, 3}, {K::Pine, 1.5f}, {K::Rock, 1}, {K::House, 0.4f}}},
     9.0f, c(0.30f, 0.60f, 0.24f), c(0.20f, 0.46f, 0.20f), c(0.46f, 0.32f, 0.20f),
     c(0.62f, 0.60f, 0.56f), c(0.95f, 0.92f, 0.84f), c(0.75f, 0.25f, 0.18f),
     RoadSide::Fence, c(0.92f, 0.90f, 0.85f),
     HorizonKind::Hills, c(0.36f, 0.58f, 0.30f), c(0.50f, 0.68f, 0.38f), kNone, false, 0.0f},

    {SettingKind::Harbour, "harbour",
     c(0.34f, 0.58f, 0.88f), c(0.82f, 0.88f, 0.93f), c(0.80f, 0.86f, 0.91f), 160.0f, 820.0f,
     160.0f, 48.0f, c(1.0f, 0.96f, 0.90f), c(0.42f, 0.46f, 0.54f),
     GroundKind::Paving, c(0.50f, 0.49f, 0.47f), c(0.36f, 0.36f, 0.36f), 8.0f,
     c(0.28f, 0.29f, 0.32f), c(0.96f, 0.96f, 0.94f), c(0.98f, 0.82f, 0.15f),
     c(0.98f, 0.80f, 0.10f), c(0.12f, 0.12f, 0.14f), c(0.55f, 0.55f, 0.53f),
     c(0.06f, 0.32f, 0.52f), c(0.40f, 0.70f, 0.88f), c(0.78f, 0.22f, 0.05f), c(1.0f, 0.58f, 0.12f),
     {{{K::Container, 6}, {K::Building, 2}, {K::Crane, 0.5f}, {K::Bush, 0.5f}, {K::Rock, 0.3f}}},
     6.0f, c(0.30f, 0.56f, 0.26f), c(0.22f, 0.45f, 0.22f), c(0.45f, 0.32f, 0.22f),
     c(0.50f, 0.50f, 0.50f), c(0.78f, 0.80f, 0.82f), c(0.40f, 0.42f, 0.46f),
     RoadSide::Bollards, c(0.98f, 0.80f, 0.10f),
     HorizonKind::Hills, c(0.40f, 0.52f, 0.42f), c(0.55f, 0.62f, 0.55f), kNone, true, 0.0f},

    {SettingKind::Forest, "forest",
     c(0.38f, 0.60f, 0.82f), c(0.76f, 0.85f, 0.86f), c(0.70f, 0.78f, 0.76f), 110.0f, 620.0f,
     200.0f, 50.0f, c(1.0f, 0.95f, 0.85f), c(0.38f, 0.44f, 0.46f),
     GroundKind::Grass, c(0.25f, 0.40f, 0.18f), c(0.30f, 0.31f, 0.17f), 10.0f,
     c(0.32f, 0.32f, 0.34f), c(0.96f, 0.96f, 0.94f), c(0.96f, 0.96f, 0.94f),
     c(0.86f, 0.14f, 0.12f), c(0.96f, 0.96f, 0.96f), c(0.45f, 0.38f, 0.28f),
     c(0.08f, 0.30f, 0.36f), c(0.40f, 0.68f, 0.70f), c(0.78f, 0.22f, 0.05f), c(1.0f, 0.58f, 0.12f),
     {{{K::Pine, 7}, {K::Broadleaf, 2}, {K::Rock, 1}, {K::Bush, 1.5f}, {K::DeadTree, 0.2f}}},
     15.0f, c(0.18f, 0.44f, 0.22f), c(0.12f, 0.34f, 0.18f), c(0.40f, 0.28f, 0.18f),
     c(0.55f, 0.55f, 0.52f), c(0.90f, 0.86f, 0.78f), c(0.55f, 0.22f, 0.16f),
     RoadSide::None, kNone,
     HorizonKind::Hills, c(0.16f, 0.36f, 0.20f), c(0.24f, 0.44f, 0.26f), kNone, false, 0.0f},

    {SettingKind::Canyon, "canyon",
     c(0.22f, 0.48f, 0.86f), c(0.92f, 0.84f, 0.70f), c(0.90f, 0.80f, 0.66f), 220.0f, 950.0f,
     150.0f, 58.0f, c(1.0f, 0.95f, 0.84f), c(0.50f, 0.44f, 0.42f),
     GroundKind::Sand, c(0.62f, 0.48f, 0.33f), c(0.54f, 0.39f, 0.26f), 14.0f,
     c(0.36f, 0.33f, 0.32f), c(0.96f, 0.94f, 0.90f), c(0.98f, 0.80f, 0.20f),
     c(0.86f, 0.16f, 0.12f), c(0.96f, 0.96f, 0.96f), c(0.80f, 0.62f, 0.42f),
     c(0.10f, 0.40f, 0.60f), c(0.50f, 0.80f, 0.92f), c(0.78f, 0.22f, 0.05f), c(1.0f, 0.58f, 0.12f),
     {{{K::Rock, 4}, {K::Cactus, 3}, {K::Bush, 2}, {K::Boulder, 1.2f}, {K::DeadTree, 0.4f}}},
     8.0f, c(0.55f, 0.58f, 0.30f), c(0.32f, 0.52f, 0.26f), c(0.50f, 0.36f, 0.22f),
     c(0.74f, 0.42f, 0.26f), c(0.85f, 0.75f, 0.60f), c(0.60f, 0.30f, 0.18f),
     RoadSide::None, kNone,
     HorizonKind::Mesas, c(0.74f, 0.40f, 0.24f), c(0.86f, 0.56f, 0.34f), kNone, false, 0.0f},

    {SettingKind::Snow, "snow",
     c(0.42f, 0.63f, 0.90f), c(0.88f, 0.93f, 0.98f), c(0.88f, 0.92f, 0.97f), 150.0f, 720.0f,
     210.0f, 30.0f, c(1.0f, 0.97f, 0.94f), c(0.52f, 0.58f, 0.68f),
     GroundKind::Snow, c(0.88f, 0.90f, 0.95f), c(0.72f, 0.78f, 0.88f), 12.0f,
     c(0.30f, 0.31f, 0.34f), c(0.96f, 0.96f, 0.94f), c(0.98f, 0.80f, 0.20f),
     c(0.86f, 0.14f, 0.12f), c(0.96f, 0.96f, 0.96f), c(0.90f, 0.92f, 0.96f),
     c(0.08f, 0.34f, 0.55f), c(0.55f, 0.80f, 0.95f), c(0.78f, 0.22f, 0.05f), c(1.0f, 0.58f, 0.12f),
     {{{K::SnowPine, 7}, {K::Rock, 1.5f}, {K::Boulder, 0.5f}, {K::Pine, 1}, {K::House, 0.2f}}},
     9.5f, c(0.16f, 0.40f, 0.28f), c(0.12f, 0.32f, 0.24f), c(0.38f, 0.28f, 0.20f),
     c(0.55f, 0.57f, 0.62f), c(0.70f, 0.45f, 0.30f), c(0.92f, 0.94f, 0.98f),
     RoadSide::MarkerPoles, c(0.88f, 0.14f, 0.10f),
     HorizonKind::Mountains, c(0.42f, 0.48f, 0.58f), c(0.62f, 0.66f, 0.74f), c(0.96f, 0.97f, 1.0f),
     false, 0.0f},

    {SettingKind::Town, "town",
     c(0.32f, 0.56f, 0.90f), c(0.82f, 0.88f, 0.95f), c(0.80f, 0.86f, 0.93f), 150.0f, 800.0f,
     170.0f, 50.0f, c(1.0f, 0.96f, 0.90f), c(0.44f, 0.46f, 0.54f),
     GroundKind::Paving, c(0.54f, 0.51f, 0.47f), c(0.40f, 0.38f, 0.36f), 6.0f,
     c(0.30f, 0.31f, 0.34f), c(0.96f, 0.96f, 0.94f), c(0.96f, 0.96f, 0.94f),
     c(0.70f, 0.70f, 0.72f), c(0.86f, 0.86f, 0.88f), c(0.66f, 0.64f, 0.60f),
     c(0.10f, 0.38f, 0.62f), c(0.50f, 0.78f, 0.94f), c(0.78f, 0.22f, 0.05f), c(1.0f, 0.58f, 0.12f),
     {{{K::Building, 6}, {K::Broadleaf, 2.5f}, {K::House, 1}, {K::Bush, 1}, {K::Poplar, 0.5f}}},
     7.0f, c(0.30f, 0.58f, 0.26f), c(0.22f, 0.46f, 0.22f), c(0.45f, 0.32f, 0.22f),
     c(0.60f, 0.60f, 0.58f), c(0.92f, 0.86f, 0.76f), c(0.42f, 0.40f, 0.42f),
     RoadSide::Lamps, c(0.32f, 0.34f, 0.38f),
     HorizonKind::Skyline, c(0.60f, 0.66f, 0.74f), c(0.70f, 0.75f, 0.82f), kNone, false, 0.0f},

    {SettingKind::Quarry, "quarry",
     c(0.40f, 0.60f, 0.86f), c(0.86f, 0.85f, 0.80f), c(0.84f, 0.80f, 0.72f), 160.0f, 760.0f,
     190.0f, 45.0f, c(1.0f, 0.95f, 0.86f), c(0.46f, 0.45f, 0.46f),
     GroundKind::Gravel, c(0.54f, 0.50f, 0.45f), c(0.40f, 0.37f, 0.34f), 8.0f,
     c(0.33f, 0.32f, 0.32f), c(0.96f, 0.96f, 0.94f), c(0.98f, 0.80f, 0.20f),
     c(0.98f, 0.76f, 0.10f), c(0.14f, 0.14f, 0.14f), c(0.58f, 0.54f, 0.48f),
     c(0.16f, 0.40f, 0.46f), c(0.50f, 0.76f, 0.80f), c(0.78f, 0.22f, 0.05f), c(1.0f, 0.58f, 0.12f),
     {{{K::GravelPile, 3}, {K::Boulder, 3}, {K::Rock, 3}, {K::Container, 1}, {K::DeadTree, 0.4f}}},
     7.0f, c(0.40f, 0.50f, 0.28f), c(0.30f, 0.42f, 0.24f), c(0.45f, 0.35f, 0.25f),
     c(0.62f, 0.58f, 0.52f), c(0.90f, 0.86f, 0.76f), c(0.50f, 0.46f, 0.40f),
     RoadSide::Bollards, c(0.98f, 0.76f, 0.10f),
     HorizonKind::Pit, c(0.60f, 0.55f, 0.48f), c(0.72f, 0.66f, 0.56f), kNone, false, 0.0f},

    {SettingKind::Dusk, "dusk",
     c(0.26f, 0.24f, 0.50f), c(0.98f, 0.60f, 0.38f), c(0.86f, 0.58f, 0.48f), 140.0f, 700.0f,
     150.0f, 9.0f, c(1.0f, 0.64f, 0.38f), c(0.40f, 0.34f, 0.46f),
     GroundKind::Grass, c(0.56f, 0.62f, 0.32f), c(0.62f, 0.58f, 0.30f), 12.0f,
     c(0.32f, 0.31f, 0.34f), c(0.96f, 0.94f, 0.90f), c(0.96f, 0.94f, 0.90f),
     c(0.86f, 0.14f, 0.12f), c(0.96f, 0.96f, 0.96f), c(0.62f, 0.56f, 0.46f),
     c(0.18f, 0.26f, 0.50f), c(0.95f, 0.62f, 0.52f), c(0.78f, 0.22f, 0.05f), c(1.0f, 0.58f, 0.12f),
     {{{K::Poplar, 4}, {K::Broadleaf, 2.5f}, {K::HayBale, 2}, {K::Bush, 1.5f}, {K::House, 0.5f}}},
     8.0f, c(0.36f, 0.50f, 0.24f), c(0.26f, 0.40f, 0.22f), c(0.40f, 0.28f, 0.18f),
     c(0.60f, 0.55f, 0.52f), c(0.95f, 0.88f, 0.78f), c(0.62f, 0.26f, 0.20f),
     RoadSide::Fence, c(0.60f, 0.44f, 0.30f),
     HorizonKind::Hills, c(0.38f, 0.32f, 0.46f), c(0.50f, 0.40f, 0.52f), kNone, false, 0.4f},

    {SettingKind::Night, "night",
     c(0.02f, 0.04f, 0.12f), c(0.12f, 0.16f, 0.32f), c(0.09f, 0.12f, 0.24f), 90.0f, 520.0f,
     200.0f, 40.0f, c(0.36f, 0.42f, 0.62f), c(0.22f, 0.25f, 0.38f),
     GroundKind::Grass, c(0.36f, 0.50f, 0.34f), c(0.28f, 0.42f, 0.30f), 12.0f,
     c(0.36f, 0.37f, 0.42f), c(0.98f, 0.98f, 0.96f), c(1.0f, 0.86f, 0.30f),
     c(0.92f, 0.18f, 0.14f), c(0.98f, 0.98f, 0.98f), c(0.52f, 0.52f, 0.50f),
     c(0.08f, 0.20f, 0.45f), c(0.40f, 0.55f, 0.85f), c(0.78f, 0.22f, 0.05f), c(1.0f, 0.6f, 0.12f),
     {{{K::Pine, 3}, {K::Broadleaf, 3}, {K::House, 1}, {K::Bush, 1.5f}, {K::Rock, 0.8f}}},
     6.5f, c(0.22f, 0.44f, 0.28f), c(0.16f, 0.34f, 0.22f), c(0.40f, 0.30f, 0.22f),
     c(0.55f, 0.55f, 0.58f), c(0.80f, 0.78f, 0.74f), c(0.40f, 0.22f, 0.20f),
     RoadSide::Lamps, c(0.40f, 0.42f, 0.46f),
     HorizonKind::Hills, c(0.08f, 0.11f, 0.18f), c(0.12f, 0.15f, 0.24f), kNone, false, 0.6f},

    {SettingKind::Volcano, "volcano",
     c(0.24f, 0.12f, 0.12f), c(0.72f, 0.36f, 0.22f), c(0.52f, 0.30f, 0.24f), 150.0f, 900.0f,
     170.0f, 35.0f, c(1.0f, 0.62f, 0.42f), c(0.42f, 0.32f, 0.32f),
     GroundKind::Ash, c(0.30f, 0.27f, 0.27f), c(0.16f, 0.15f, 0.15f), 10.0f,
     c(0.22f, 0.22f, 0.24f), c(0.95f, 0.92f, 0.88f), c(1.0f, 0.70f, 0.20f),
     c(0.98f, 0.70f, 0.10f), c(0.12f, 0.12f, 0.12f), c(0.34f, 0.30f, 0.30f),
     c(0.10f, 0.28f, 0.40f), c(0.40f, 0.60f, 0.70f), c(0.78f, 0.2f, 0.05f), c(1.0f, 0.58f, 0.1f),
     {{{K::Rock, 4}, {K::Boulder, 2}, {K::DeadTree, 2}, {K::LavaPool, 1.5f}, {K::GravelPile, 0.6f}}},
     7.0f, c(0.30f, 0.30f, 0.22f), c(0.22f, 0.22f, 0.18f), c(0.20f, 0.17f, 0.16f),
     c(0.24f, 0.21f, 0.21f), c(0.50f, 0.45f, 0.42f), c(0.30f, 0.20f, 0.18f),
     RoadSide::MarkerPoles, c(1.0f, 0.70f, 0.10f),
     HorizonKind::Volcanoes, c(0.20f, 0.16f, 0.16f), c(0.30f, 0.24f, 0.22f), kNone, false, 0.0f},
}};
// clang-format on

constexpr bool inKindOrder() {
  // Compares each row's kind, taken as a number, with its position. SettingKind sets no explicit
  // values, so Meadow is 0 and Volcano is 9. With the harbour and forest rows swapped, Forest,
  // which is 2, would stand at index 1 and the loop would stop there.
  for (size_t i = 0; i < kSettings.size(); ++i) {
    // A missing last row is caught as well: the array still has ten elements, the tenth would hold
    // kind 0, and 0 differs from its index 9.
    if (static_cast<size_t>(kSettings[i].kind) != i) return false;
  }
  return true;
}
// Stops the build on a wrong order, since levelSetting would otherwise quietly hand out another
// kind's row. The check looks at rows and not at enumerators, so a kind added to SettingKind needs
// its row and a larger array size in the same change.
static_assert(inKindOrder(), "levelSetting indexes the table by kind");

}  // namespace

// Hands out the table itself, in SettingKind order and without copying, for callers that walk all
// the settings. The size is part of the return type, so it has to change here, in the header and
// in kSettings together.
const std::array<LevelSetting, 10>& levelSettings() {
  return kSettings;
}

// Finds a row by direct indexing, with no search: Snow is 4, so it gets the fifth row. The kind
// must be one of the enumerators, because operator[] makes no range check and a number outside 0
// to 9 cast to SettingKind would be undefined behaviour. Kinds returned by settingNamed come from
// the rows themselves and so are in range.
const LevelSetting& levelSetting(SettingKind kind) {
  return kSettings[static_cast<size_t>(kind)];
}

// Searches the same table that levelSetting indexes, so a name and its row can't drift apart. The
// match is exact and case-sensitive: "dusk" is found at the eighth row, while "Dusk" and an empty
// string match nothing. An unknown name is reported by an empty optional, and the caller decides
// whether that is an error.
std::optional<SettingKind> settingNamed(std::string_view name) {
  for (const LevelSetting& s : kSettings) {
    // Compares characters and not pointers, because name is a string_view and the row's const
    // char* is converted to one. The names in the table are all different, so the first match is
    // the only one.
    if (name == s.name) return s.kind;
  }
  return std::nullopt;
}

}  // namespace game::content
