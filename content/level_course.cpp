#include "content/level_course.hpp"

#include <array>
#include <cstdio>
#include <set>

#include "content/json_reader.hpp"
#include "engine/text_file.hpp"
#include "names/game_names.hpp"

namespace game::content {

namespace {

// What a name-valued entry expects: one of "a", "b", ...
std::string oneOf(const std::vector<std::string_view>& names) {
  std::string text = "one of ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += '"';
    text += names[i];
    text += '"';
  }
  return text;
}

float optionalNumber(const JsonReader& r, const char* key, float fallback) {
  return r.has(key) ? r.at(key).number() : fallback;
}

Block readBlock(const JsonReader& r) {
  return {r.at("position").vec3(), r.at("size").size3(), optionalNumber(r, "yaw", 0.0f)};
}

template <class T, class F>
std::vector<T> readList(const JsonReader& r, const char* key, F read) {
  std::vector<T> out;
  if (!r.has(key)) return out;
  const JsonReader list = r.at(key);
  for (size_t i = 0; i < list.size(); ++i) out.push_back(read(list.item(i)));
  return out;
}

std::vector<engine::Vec3> readPoints(const JsonReader& r, const char* key) {
  return readList<engine::Vec3>(r, key, [](const JsonReader& e) { return e.vec3(); });
}

const std::set<std::string> kKnownKeys = {
    "name",  "timeLimit", "spawn",       "gates",         "endPoint", "finish",     "roads",
    "ramps", "failZones", "crashZones",  "balls",         "coins",    "breakBoxes", "balloonGates",
    "props", "barrels",   "nextTargets", "freeModeBoxes", "traffic",  "medals",     "road",
    "setting"};

constexpr float kNarrowestRoad = 4.0f;
constexpr float kWidestRoad = 30.0f;
// Seeds are read as numbers; above this a float no longer holds every whole number.
constexpr float kLargestSeed = 16777215.0f;

RoadLook readRoad(const JsonReader& r) {
  RoadLook road;
  if (!r.has("width")) return road;
  road.width = r.at("width").number();
  if (road.width < kNarrowestRoad || road.width > kWidestRoad) {
    r.at("width").fail("a width from 4 to 30 m");
  }
  return road;
}

SettingChoice readSetting(const JsonReader& r) {
  SettingChoice choice;
  const auto kind = settingNamed(r.at("name").string());
  if (!kind) r.at("name").fail(oneOf({kPlaceNames.begin(), kPlaceNames.end()}));
  choice.kind = *kind;
  if (r.has("seed")) {
    const float seed = r.at("seed").number();
    if (seed < 0.0f || seed > kLargestSeed ||
        seed != static_cast<float>(static_cast<int64_t>(seed))) {
      r.at("seed").fail("a whole number from 0 to 16777215");
    }
    choice.seed = static_cast<uint32_t>(seed);
  }
  return choice;
}

// How many objects of each kind a course may hold: well beyond what a level needs, well short
// of what would stall the physics or the frame.
struct Limit {
  const char* key;
  size_t most;
};
constexpr Limit kLimits[] = {
    {"gates", 32},      {"roads", 64},  {"ramps", 64},       {"failZones", 32},
    {"crashZones", 32}, {"balls", 64},  {"coins", 256},      {"breakBoxes", 64},
    {"props", 128},     {"barrels", 8}, {"nextTargets", 32}, {"freeModeBoxes", 64},
    {"traffic", 8},
};
constexpr size_t kMostWaypoints = 32;
// Solid bodies closer than this start inside each other, and the solver throws them apart.
constexpr float kSolidSpacing = 1.0f;
// Trucks are 6 m long: starting closer, two would overlap.
constexpr float kTruckSpacing = 8.0f;
// A signal's volume is 4 m across; closer waypoints would overlap theirs.
constexpr float kWaypointSpacing = 5.0f;

void checkCounts(const JsonReader& top) {
  for (const Limit& limit : kLimits) {
    if (top.has(limit.key) && top.at(limit.key).size() > limit.most) {
      top.at(limit.key).fail("at most " + std::to_string(limit.most) + " entries");
    }
  }
}

struct Spot {
  engine::Vec3 at;
  std::string entry;  // "props[3].position", for the message
};

// Every pair of spots stands at least `spacing` apart; the error names both entries.
void checkSpacing(const std::vector<Spot>& spots, float spacing, const std::string& file,
                  const char* what) {
  for (size_t i = 0; i < spots.size(); ++i) {
    for (size_t j = i + 1; j < spots.size(); ++j) {
      const float d = glm::distance(spots[j].at, spots[i].at);
      if (d < spacing) {
        char gap[32];
        std::snprintf(gap, sizeof gap, "%.2f", d);
        throw ContentError(file + ": " + spots[j].entry + ": expected " + what + " at least " +
                           std::to_string(static_cast<int>(spacing)) + " m from every other, but " +
                           spots[i].entry + " stands " + gap + " m away");
      }
    }
  }
}

void checkSpacings(const LevelCourse& c) {
  std::vector<Spot> solids;
  auto add = [&](const std::vector<engine::Vec3>& points, const std::string& key) {
    for (size_t i = 0; i < points.size(); ++i)
      solids.push_back({points[i], key + "[" + std::to_string(i) + "]"});
  };
  add(c.balls, "balls");
  add(c.breakBoxes, "breakBoxes");
  add(c.freeModeBoxes, "freeModeBoxes");
  for (size_t i = 0; i < c.props.size(); ++i)
    solids.push_back({c.props[i].position, "props[" + std::to_string(i) + "].position"});
  for (size_t i = 0; i < c.barrels.size(); ++i) {
    for (size_t k = 0; k < c.barrels[i].barrels.size(); ++k) {
      solids.push_back({c.barrels[i].barrels[k],
                        "barrels[" + std::to_string(i) + "].barrels[" + std::to_string(k) + "]"});
    }
  }
  checkSpacing(solids, kSolidSpacing, c.file, "a solid prop");

  std::vector<Spot> trucks;
  for (size_t i = 0; i < c.traffic.size(); ++i) {
    const Traffic& t = c.traffic[i];
    const std::string at = "traffic[" + std::to_string(i) + "]";
    trucks.push_back({t.route[static_cast<size_t>(t.start)], at + ".start"});
    std::vector<Spot> waypoints;
    for (size_t k = 0; k < t.route.size(); ++k)
      waypoints.push_back({t.route[k], at + ".route[" + std::to_string(k) + "]"});
    checkSpacing(waypoints, kWaypointSpacing, c.file, "a waypoint");
  }
  checkSpacing(trucks, kTruckSpacing, c.file, "a truck's start");
}

}  // namespace

LevelCourse parseLevel(const std::string& text, const std::string& fileName, const Places& places) {
  const nlohmann::json doc = JsonReader::parse(text, fileName);
  const JsonReader top(doc, fileName, "");
  if (!doc.is_object()) top.fail("an object with the level's entries");
  for (const auto& [key, value] : doc.items()) {
    if (!kKnownKeys.count(key))
      JsonReader(value, fileName, key).fail("no such entry (a misspelt name?)");
  }

  checkCounts(top);

  LevelCourse c;
  c.file = fileName;
  c.name = top.has("name") ? top.at("name").string() : fileName;
  c.timeLimit = top.at("timeLimit").positive();

  if (top.has("medals")) {
    const JsonReader medals = top.at("medals");
    c.medals = {medals.at("gold").positive(), medals.at("silver").positive(),
                medals.at("bronze").positive()};
    if (!(c.medals.gold < c.medals.silver && c.medals.silver < c.medals.bronze))
      medals.fail("gold faster than silver, silver faster than bronze");
  }

  const JsonReader spawn = top.at("spawn");
  c.spawn = {spawn.at("position").vec3(), optionalNumber(spawn, "yaw", 0.0f)};

  const JsonReader gates = top.at("gates");
  if (gates.size() == 0) gates.fail("at least one gate");
  for (size_t i = 0; i < gates.size(); ++i) {
    const JsonReader g = gates.item(i);
    Gate gate{g.at("position").vec3(), optionalNumber(g, "yaw", 0.0f), 10.0f};
    if (g.has("width")) gate.width = g.at("width").positive();
    c.gates.push_back(gate);
  }
  c.endPoint = top.at("endPoint").vec3();
  c.finish = readBlock(top.at("finish"));

  c.roads = readList<Block>(top, "roads", readBlock);
  c.ramps = readList<Ramp>(top, "ramps", [](const JsonReader& r) {
    return Ramp{r.at("position").vec3(), r.at("size").size3(), optionalNumber(r, "yaw", 0.0f)};
  });
  c.failZones = readList<Block>(top, "failZones", readBlock);
  c.crashZones = readList<Block>(top, "crashZones", readBlock);
  c.balls = readPoints(top, "balls");
  c.coins = readPoints(top, "coins");
  c.breakBoxes = readPoints(top, "breakBoxes");
  c.nextTargets = readPoints(top, "nextTargets");
  c.freeModeBoxes = readPoints(top, "freeModeBoxes");

  std::set<std::string> balloonNames;
  c.balloonGates = readList<BalloonGate>(top, "balloonGates", [&](const JsonReader& r) {
    BalloonGate b{r.at("name").string(), r.at("position").vec3(), optionalNumber(r, "yaw", 0.0f),
                  r.at("balloon").vec3()};
    bool known = false;
    for (const char* n : kBalloonGates) known = known || b.name == n;
    if (!known) r.at("name").fail(oneOf({kBalloonGates.begin(), kBalloonGates.end()}));
    if (!balloonNames.insert(b.name).second)
      r.at("name").fail("a balloon gate name not used before in this level");
    return b;
  });
  c.props = readList<Prop>(top, "props", [](const JsonReader& r) {
    const auto kind = propKindTagged(r.at("tag").string());
    if (!kind) {
      std::vector<std::string_view> tags;
      for (const PropSpec& look : kPropSpecs) tags.emplace_back(look.tag);
      r.at("tag").fail(oneOf(tags));
    }
    return Prop{*kind, r.at("position").vec3()};
  });
  c.barrels = readList<Barrels>(top, "barrels", [](const JsonReader& r) {
    Barrels b{readBlock(r.at("zone")), {}};
    const JsonReader list = r.at("barrels");
    if (list.size() != 2) list.fail("exactly 2 barrel positions");
    b.barrels = {list.item(0).vec3(), list.item(1).vec3()};
    return b;
  });
  c.traffic = readList<Traffic>(top, "traffic", [](const JsonReader& r) {
    if (r.at("route").size() > kMostWaypoints) r.at("route").fail("at most 32 waypoints");
    Traffic t{readPoints(r, "route")};
    if (t.route.size() < 3) r.at("route").fail("at least 3 waypoints");
    const float start = optionalNumber(r, "start", 0.0f);
    if (start < 0.0f || start >= static_cast<float>(t.route.size()) ||
        start != static_cast<int>(start)) {
      r.at("start").fail("a waypoint index from 0 to " + std::to_string(t.route.size() - 1));
    }
    t.start = static_cast<int>(start);
    t.speedLimit = optionalNumber(r, "speedLimit", t.speedLimit);
    if (t.speedLimit <= 0.0f || t.speedLimit > 40.0f)
      r.at("speedLimit").fail("a speed from 0 to 40 m/s");
    return t;
  });
  if (top.has("road")) c.road = readRoad(top.at("road"));
  if (top.has("setting")) c.setting = readSetting(top.at("setting"));
  c.setting.place = places.of(c.setting.kind);
  checkSpacings(c);
  return c;
}

LevelCourse loadLevel(const std::string& path, const Places& places) {
  // A level is about 10 KB.
  const engine::TextFile in = engine::readTextFile(path, 1 << 20);
  if (!in.ok()) throw ContentError(in.error + "; expected a level file here");
  return parseLevel(in.text, path, places);
}

std::vector<LevelCourse> loadLevels(const std::string& directory, int count, const Places& places) {
  std::vector<LevelCourse> out;
  for (int level = 1; level <= count; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", level);
    out.push_back(loadLevel(directory + "/" + name, places));
  }
  return out;
}

}  // namespace game::content
