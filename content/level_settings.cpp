/*
 * Turns the JSON text of the places into a Places table holding one LevelSetting for each
 * SettingKind. loadPlaces reads the file and passes its text to parsePlaces, which finds each
 * entry's kind by its name and has readPlace fill a LevelSetting, one section at a time. Each
 * section's reader first names the keys it accepts, then stores the values with their ranges
 * checked. Bad input leaves by an exception, so a caller gets a complete table or none.
 */
#include "content/level_settings.hpp"

#include "content/json_reader.hpp"
#include "engine/text_file.hpp"

namespace game::content {

namespace {

// Marks a colour the place does not have. Its alpha of 0 tells it from a colour read from the
// file, since color() sets alpha to 1.
constexpr engine::Color kNone{0.0f, 0.0f, 0.0f, 0.0f};
// Farther than any fog or view reaches.
constexpr float kFarthest = 100000.0f;

// The names a file uses for the values of Kind. A name's index is the number of its enumerator, so
// a table must follow its enum's order in the header; one name out of place would shift the
// meaning of the others without a compile error.
template <class Kind, size_t N>
struct Named {
  std::array<std::string_view, N> names;
  // The noun that error messages use, as in "a kind of ground, one of ...".
  const char* what;
};

constexpr Named<GroundKind, 7> kGrounds{
    {"grass", "sand", "snow", "rock", "gravel", "ash", "paving"}, "ground"};
constexpr Named<SceneryKind, 27> kScenery{
    {"pine",     "snowPine",   "broadleaf", "poplar",   "deadTree",   "bush",    "rock",
     "boulder",  "cactus",     "house",     "building", "container",  "crane",   "hayBale",
     "lavaPool", "gravelPile", "fence",     "lampPost", "markerPole", "bollard", "lighthouse",
     "hill",     "mountain",   "mesa",      "tower",    "pitWall",    "volcano"},
    "scenery"};
constexpr Named<HorizonKind, 6> kHorizons{
    {"hills", "mountains", "mesas", "skyline", "pit", "volcanoes"}, "horizon"};
constexpr Named<RoadSide, 5> kRoadSides{{"none", "fence", "markerPoles", "lamps", "bollards"},
                                        "road side"};

// What a name-valued entry expects: one of "a", "b", ...
template <size_t N>
std::string oneOf(const std::array<std::string_view, N>& names) {
  std::string text = "one of ";
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) text += ", ";
    text += '"';
    text += names[i];
    text += '"';
  }
  return text;
}

// The index of the matching name is cast straight to the enum: "sand" is at index 1 of kGrounds
// and comes back as GroundKind::Sand. The match is exact, capitals included. An unknown name ends
// in fail, which has to throw because no value is returned after it.
template <class Kind, size_t N>
Kind readKind(const JsonReader& r, const Named<Kind, N>& table) {
  const std::string name = r.string();
  for (size_t i = 0; i < N; ++i) {
    if (name == table.names[i]) return static_cast<Kind>(i);
  }
  r.fail(std::string("a kind of ") + table.what + ", " + oneOf(table.names) + ", got \"" + name +
         "\"");
}

// Takes exactly three numbers from 0 to 1 and adds an alpha of 1: [0.2, 0.4, 0.6] becomes {0.2,
// 0.4, 0.6, 1}.
engine::Color color(const JsonReader& r) {
  const std::vector<float> c = r.numbers(3, 3, 0.0f, 1.0f);
  return {c[0], c[1], c[2], 1.0f};
}

void readSky(const JsonReader& r, LevelSetting& s) {
  r.allowOnly({"top", "horizon", "fog", "fogStart", "fogEnd"});
  s.skyTop = color(r.at("top"));
  s.skyHorizon = color(r.at("horizon"));
  s.fog = color(r.at("fog"));
  s.fogStart = r.at("fogStart").number(0.0f, kFarthest);
  s.fogEnd = r.at("fogEnd").number(0.0f, kFarthest);
  // The two range checks cannot see each other's value, so the order is checked here. Equal
  // distances fail as well: 50 and 50 is refused, 50 and 51 passes, and fogEnd - fogStart stays
  // above zero.
  if (s.fogEnd <= s.fogStart) r.at("fogEnd").fail("a distance beyond fogStart");
}

void readSun(const JsonReader& r, LevelSetting& s) {
  r.allowOnly({"azimuth", "elevation", "color", "ambient"});
  // A direction may be given either way round, so -90 and 270 mean the same; the elevation's range
  // keeps the sun from going below the horizon.
  s.sunAzimuth = r.at("azimuth").number(-360.0f, 360.0f);
  s.sunElevation = r.at("elevation").number(0.0f, 90.0f);
  s.sun = color(r.at("color"));
  s.ambient = color(r.at("ambient"));
}

void readGround(const JsonReader& r, LevelSetting& s) {
  r.allowOnly({"kind", "base", "accent", "tile"});
  s.ground = readKind(r.at("kind"), kGrounds);
  s.groundBase = color(r.at("base"));
  s.groundAccent = color(r.at("accent"));
  // The lower bound keeps the tile size above zero, so it can be divided by.
  s.groundTile = r.at("tile").number(0.1f, 1000.0f);
}

void readRoad(const JsonReader& r, LevelSetting& s) {
  r.allowOnly({"asphalt", "lines", "centreLine", "kerbA", "kerbB", "verge"});
  s.asphalt = color(r.at("asphalt"));
  s.lines = color(r.at("lines"));
  s.centreLine = color(r.at("centreLine"));
  s.kerbA = color(r.at("kerbA"));
  s.kerbB = color(r.at("kerbB"));
  s.verge = color(r.at("verge"));
}

// Reads an entry that holds two colours and nothing else. Each key comes just before the colour it
// fills, so swapping two arguments of the same type would swap the colours unnoticed.
void readPair(const JsonReader& r, const char* a, engine::Color& first, const char* b,
              engine::Color& second) {
  r.allowOnly({a, b});
  first = color(r.at(a));
  second = color(r.at(b));
}

void readScenery(const JsonReader& r, LevelSetting& s) {
  r.allowOnly({"mix", "per100m", "foliage", "foliageDark", "trunk", "rock", "walls", "roof"});
  const JsonReader mix = r.at("mix");
  // The array in LevelSetting has a fixed size of five, so a mix of four or six is refused before
  // the loop pairs items with slots by index.
  if (mix.size() != s.scenery.size()) {
    mix.fail("an array of " + std::to_string(s.scenery.size()) + " kinds and their weights");
  }
  for (size_t i = 0; i < s.scenery.size(); ++i) {
    const JsonReader share = mix.item(i);
    share.allowOnly({"kind", "weight"});
    s.scenery[i] = {readKind(share.at("kind"), kScenery), share.at("weight").number(0.0f, 100.0f)};
  }
  s.sceneryPer100m = r.at("per100m").number(0.0f, 100.0f);
  s.foliage = color(r.at("foliage"));
  s.foliageDark = color(r.at("foliageDark"));
  s.trunk = color(r.at("trunk"));
  s.rock = color(r.at("rock"));
  s.walls = color(r.at("walls"));
  s.roof = color(r.at("roof"));
}

// A road side of "none" has no colour; the others need one.
void readRoadSide(const JsonReader& r, LevelSetting& s) {
  r.allowOnly({"kind", "color"});
  s.roadSide = readKind(r.at("kind"), kRoadSides);
  if (s.roadSide == RoadSide::None) {
    // A colour beside "none" is reported instead of ignored, so a leftover entry does not go
    // unnoticed.
    if (r.has("color")) r.at("color").fail("no colour for a road side of \"none\"");
    s.roadSideColor = kNone;
    return;
  }
  s.roadSideColor = color(r.at("color"));
}

// Only a horizon of snowy peaks gives the snow its colour.
void readHorizon(const JsonReader& r, LevelSetting& s) {
  r.allowOnly({"kind", "low", "high", "snow"});
  s.horizon = readKind(r.at("kind"), kHorizons);
  s.horizonLow = color(r.at("low"));
  s.horizonHigh = color(r.at("high"));
  // The one optional colour of the horizon; left out, it becomes kNone.
  s.horizonSnow = r.has("snow") ? color(r.at("snow")) : kNone;
}

// `kind` was already found from the entry's name, so "name" is allowed here but not read again;
// the stored name comes from kPlaceNames.
LevelSetting readPlace(const JsonReader& r, SettingKind kind) {
  r.allowOnly({"name", "sky", "sun", "ground", "road", "water", "lava", "scenery", "roadSide",
               "horizon", "sea", "litWindows"});
  LevelSetting s{};
  s.kind = kind;
  s.name = std::string(kPlaceNames[static_cast<size_t>(kind)]);
  readSky(r.at("sky"), s);
  readSun(r.at("sun"), s);
  readGround(r.at("ground"), s);
  readRoad(r.at("road"), s);
  readPair(r.at("water"), "deep", s.waterDeep, "light", s.waterLight);
  readPair(r.at("lava"), "crust", s.lavaCrust, "hot", s.lavaHot);
  readScenery(r.at("scenery"), s);
  readRoadSide(r.at("roadSide"), s);
  readHorizon(r.at("horizon"), s);
  s.sea = r.at("sea").boolean();
  s.litWindows = r.at("litWindows").number(0.0f, 1.0f);
  return s;
}

}  // namespace

std::optional<SettingKind> settingNamed(std::string_view name) {
  for (size_t i = 0; i < kPlaceNames.size(); ++i) {
    if (name == kPlaceNames[i]) return static_cast<SettingKind>(i);
  }
  return std::nullopt;
}

// Entries may stand in any order, because each is stored at the index of its kind and not at its
// position in the list.
Places parsePlaces(const std::string& text, const std::string& fileName) {
  const nlohmann::json doc = JsonReader::parse(text, fileName);
  const JsonReader top(doc, fileName, "");
  top.allowOnly({"places"});
  const JsonReader list = top.at("places");
  std::array<LevelSetting, kPlaceCount> places{};
  std::array<bool, kPlaceCount> seen{};
  for (size_t i = 0; i < list.size(); ++i) {
    const JsonReader entry = list.item(i);
    const JsonReader name = entry.at("name");
    const auto kind = settingNamed(name.string());
    if (!kind) name.fail(oneOf(kPlaceNames));
    const auto at = static_cast<size_t>(*kind);
    // Checked before the entry's sections are read, so a second "snow" fails on its name and does
    // not overwrite the first.
    if (seen[at]) name.fail("a place no other entry names, got \"" + name.string() + "\"");
    seen[at] = true;
    places[at] = readPlace(entry, *kind);
  }
  // Places::of indexes by kind without a check, so every slot must have been filled. The first
  // kind without an entry, in enum order, is the one reported.
  for (size_t k = 0; k < kPlaceCount; ++k) {
    if (!seen[k])
      list.fail("an entry for every place; \"" + std::string(kPlaceNames[k]) + "\" has none");
  }
  return Places(std::move(places));
}

Places loadPlaces(const std::string& path) {
  // The ten places are about 12 KB.
  const engine::TextFile in = engine::readTextFile(path, 1 << 20);
  // A file that cannot be read gives the same exception type as a bad entry, so callers have one
  // kind of failure to handle.
  if (!in.ok()) throw ContentError(in.error + "; expected the places the levels are set in here");
  return parsePlaces(in.text, path);
}

}  // namespace game::content
