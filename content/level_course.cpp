/*
 * Reads level files into LevelCourse values and reports what is wrong with them. checkLevel works
 * in stages: it parses the text, reads the entries while collecting a problem for each malformed
 * one, and, when there were none, has levelProblems weigh the values against limits and each
 * other. Each problem is then given its line in the text. parseLevel makes the same check but
 * throws the first problem, and fills in the setting's place, which checkLevel leaves undone.
 * loadLevel and loadLevels add the reading of files on top.
 */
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
  // Only a missing entry takes the fallback; one that is there but is not a number is still an
  // error.
  return r.has(key) ? r.at(key).number() : fallback;
}

Block readBlock(const JsonReader& r) {
  return {r.at("position").vec3(), r.at("size").size3(), optionalNumber(r, "yaw", 0.0f)};
}

// Reading goes on past a malformed entry, so one reading names every one; each becomes a
// problem at its entry.
class Problems {
 public:
  explicit Problems(std::vector<CourseProblem>& out) : out_(out) {}

  // Runs one read and tells whether it succeeded. Only ContentError is caught. A read that assigns
  // its result as its last act leaves the course's field at its default when it fails. The line
  // stays 0 until checkLevel looks it up.
  template <class F>
  bool attempt(F read) {
    try {
      read();
      return true;
    } catch (const ContentError& e) {
      out_.push_back({e.entry(), e.what(), 0});
      return false;
    }
  }

 private:
  std::vector<CourseProblem>& out_;
};

template <class T, class F>
std::vector<T> readList(const JsonReader& r, const char* key, Problems& problems, F read) {
  std::vector<T> out;
  // A missing list is an empty one, not a problem; an entry that must exist needs its own check.
  if (!r.has(key)) return out;
  const JsonReader list = r.at(key);
  size_t count = 0;
  if (!problems.attempt([&] { count = list.size(); })) return out;
  // Each item is tried on its own, so one bad item does not hide the next. It is left out of
  // `out`, which shifts the later ones: positions match the file's only when nothing failed, and
  // checkLevel calls levelProblems, which names entries by position, in that case alone.
  for (size_t i = 0; i < count; ++i) problems.attempt([&] { out.push_back(read(list.item(i))); });
  return out;
}

std::vector<engine::Vec3> readPoints(const JsonReader& r, const char* key, Problems& problems) {
  return readList<engine::Vec3>(r, key, problems, [](const JsonReader& e) { return e.vec3(); });
}

// The top-level names a level may use. A key newly read in readEntries has to be added here too,
// or checkLevel refuses the files that use it.
const std::set<std::string> kKnownKeys = {
    "name",       "timeLimit",    "spawn",     "gates",      "endPoint",    "finish",
    "roads",      "ramps",        "failZones", "crashZones", "balls",       "coins",
    "breakBoxes", "balloonGates", "props",     "barrels",    "nextTargets", "freeModeBoxes",
    "traffic",    "medals",       "road",      "setting"};

// The message in readRoad spells out these two bounds, so they change together with it.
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
    // Past the million other numbers are held to, up to the largest seed the README promises.
    const float seed = r.at("seed").number(0.0f, kLargestSeed);
    // The trip through an integer drops any fraction: 12.5 comes back as 12 and is refused, while
    // 12 comes back unchanged.
    if (seed != static_cast<float>(static_cast<int64_t>(seed))) {
      r.at("seed").fail("a whole number from 0 to 16777215");
    }
    choice.seed = static_cast<uint32_t>(seed);
  }
  return choice;
}

Traffic readTraffic(const JsonReader& r) {
  Traffic t;
  const JsonReader route = r.at("route");
  for (size_t i = 0; i < route.size(); ++i) t.route.push_back(route.item(i).vec3());
  const float start = optionalNumber(r, "start", 0.0f);
  // With 5 waypoints, 0 to 4 pass, while 5 and 1.5 are refused. Taking at least 1 as the length
  // lets the default start of 0 pass on an empty route, whose length levelProblems reports
  // instead. The range is tested first, so the conversion to int only sees small values.
  if (start < 0.0f || start >= static_cast<float>(std::max<size_t>(t.route.size(), 1)) ||
      start != static_cast<int>(start)) {
    r.at("start").fail("a waypoint index from 0 to " +
                       std::to_string(std::max<size_t>(t.route.size(), 1) - 1));
  }
  t.start = static_cast<int>(start);
  t.speedLimit = optionalNumber(r, "speedLimit", t.speedLimit);
  if (t.speedLimit <= 0.0f || t.speedLimit > 40.0f)
    r.at("speedLimit").fail("a speed from 0 to 40 m/s");
  return t;
}

// The entries of a course that is read whole: what the checks below start from.
void readEntries(const JsonReader& top, LevelCourse& c, Problems& problems) {
  // A level without a name goes by its file name, so `file` has to be set before this runs.
  problems.attempt([&] { c.name = top.has("name") ? top.at("name").string() : c.file; });
  problems.attempt([&] { c.timeLimit = top.at("timeLimit").positive(); });
  if (top.has("medals")) {
    problems.attempt([&] {
      const JsonReader medals = top.at("medals");
      // The three times are assigned together, so a malformed one leaves none of them set.
      c.medals = {medals.at("gold").number(), medals.at("silver").number(),
                  medals.at("bronze").number()};
    });
  }
  problems.attempt([&] {
    const JsonReader spawn = top.at("spawn");
    c.spawn = {spawn.at("position").vec3(), optionalNumber(spawn, "yaw", 0.0f)};
  });
  // readList takes a missing list as empty, so this separate look is what turns a missing gates
  // entry into a problem.
  problems.attempt([&] { top.at("gates").size(); });
  c.gates = readList<Gate>(top, "gates", problems, [](const JsonReader& g) {
    // A gate without a width is 10 m wide.
    Gate gate{g.at("position").vec3(), optionalNumber(g, "yaw", 0.0f), 10.0f};
    if (g.has("width")) gate.width = g.at("width").positive();
    return gate;
  });
  problems.attempt([&] { c.endPoint = top.at("endPoint").vec3(); });
  problems.attempt([&] { c.finish = readBlock(top.at("finish")); });

  c.roads = readList<Block>(top, "roads", problems, readBlock);
  c.ramps = readList<Ramp>(top, "ramps", problems, [](const JsonReader& r) {
    return Ramp{r.at("position").vec3(), r.at("size").size3(), optionalNumber(r, "yaw", 0.0f)};
  });
  c.failZones = readList<Block>(top, "failZones", problems, readBlock);
  c.crashZones = readList<Block>(top, "crashZones", problems, readBlock);
  c.balls = readPoints(top, "balls", problems);
  c.coins = readPoints(top, "coins", problems);
  c.breakBoxes = readPoints(top, "breakBoxes", problems);
  c.nextTargets = readPoints(top, "nextTargets", problems);
  c.freeModeBoxes = readPoints(top, "freeModeBoxes", problems);

  c.balloonGates = readList<BalloonGate>(top, "balloonGates", problems, [](const JsonReader& r) {
    BalloonGate b{r.at("name").string(), r.at("position").vec3(), optionalNumber(r, "yaw", 0.0f),
                  r.at("balloon").vec3()};
    bool known = false;
    for (const char* n : kBalloonGates) known = known || b.name == n;
    // The refusal lists the accepted names. Whether a name is used twice is left to levelProblems,
    // which sees the whole list.
    if (!known) r.at("name").fail(oneOf({kBalloonGates.begin(), kBalloonGates.end()}));
    return b;
  });
  c.props = readList<Prop>(top, "props", problems, [](const JsonReader& r) {
    const auto kind = propKindTagged(r.at("tag").string());
    if (!kind) {
      // Built from the prop table itself, so a prop added there shows up in the message.
      std::vector<std::string_view> tags;
      for (const PropSpec& look : kPropSpecs) tags.emplace_back(look.tag);
      r.at("tag").fail(oneOf(tags));
    }
    return Prop{*kind, r.at("position").vec3()};
  });
  c.barrels = readList<Barrels>(top, "barrels", problems, [](const JsonReader& r) {
    Barrels b{readBlock(r.at("zone")), {}};
    const JsonReader list = r.at("barrels");
    // The count is settled before item(1) is reached, which must not be asked for past the end.
    if (list.size() != 2) list.fail("exactly 2 barrel positions");
    b.barrels = {list.item(0).vec3(), list.item(1).vec3()};
    return b;
  });
  c.traffic = readList<Traffic>(top, "traffic", problems, readTraffic);
  if (top.has("road")) problems.attempt([&] { c.road = readRoad(top.at("road")); });
  if (top.has("setting")) problems.attempt([&] { c.setting = readSetting(top.at("setting")); });
}

// How many objects of each kind a course may hold: well beyond what a level needs, well short
// of what would stall the physics or the frame.
struct Limit {
  const char* key;
  size_t most;
  size_t (*count)(const LevelCourse&);
};
// The lambdas capture nothing, so they convert to the plain function pointers this table holds.
// For barrels the limit counts groups: 8 groups of 2 make 16 barrels. balloonGates has no row; its
// names must come from kBalloonGates, and levelProblems refuses repeats.
constexpr Limit kLimits[] = {
    {"gates", 32, [](const LevelCourse& c) { return c.gates.size(); }},
    {"roads", 64, [](const LevelCourse& c) { return c.roads.size(); }},
    {"ramps", 64, [](const LevelCourse& c) { return c.ramps.size(); }},
    {"failZones", 32, [](const LevelCourse& c) { return c.failZones.size(); }},
    {"crashZones", 32, [](const LevelCourse& c) { return c.crashZones.size(); }},
    {"balls", 64, [](const LevelCourse& c) { return c.balls.size(); }},
    {"coins", 256, [](const LevelCourse& c) { return c.coins.size(); }},
    {"breakBoxes", 64, [](const LevelCourse& c) { return c.breakBoxes.size(); }},
    {"props", 128, [](const LevelCourse& c) { return c.props.size(); }},
    {"barrels", 8, [](const LevelCourse& c) { return c.barrels.size(); }},
    {"nextTargets", 32, [](const LevelCourse& c) { return c.nextTargets.size(); }},
    {"freeModeBoxes", 64, [](const LevelCourse& c) { return c.freeModeBoxes.size(); }},
    {"traffic", 8, [](const LevelCourse& c) { return c.traffic.size(); }},
};
// The messages in levelProblems spell out 32 and 3, so they change together with these.
constexpr size_t kMostWaypoints = 32;
constexpr size_t kFewestWaypoints = 3;
// Solid bodies closer than this start inside each other, and the solver throws them apart.
constexpr float kSolidSpacing = 1.0f;
// Trucks are 6 m long: starting closer, two would overlap.
constexpr float kTruckSpacing = 8.0f;
// A signal's volume is 4 m across; closer waypoints would overlap theirs.
constexpr float kWaypointSpacing = 5.0f;

// The checks name entries as the reader does: "FILE: ENTRY: expected WHAT".
void expect(std::vector<CourseProblem>& out, const LevelCourse& c, const std::string& entry,
            const std::string& what) {
  out.push_back({entry, c.file + ": " + entry + ": expected " + what, 0});
}

struct Spot {
  engine::Vec3 at;
  std::string entry;  // "props[3].position", for the message
};

// Every pair of spots stands at least `spacing` apart; each spot too near one before it is a
// problem that names both entries.
void checkSpacing(std::vector<CourseProblem>& out, const std::vector<Spot>& spots, float spacing,
                  const std::string& file, const char* what) {
  // Each pair is looked at once, and the later spot takes the blame. Three spots on the same point
  // give two problems, for the second and the third.
  for (size_t j = 0; j < spots.size(); ++j) {
    for (size_t i = 0; i < j; ++i) {
      const float d = glm::distance(spots[j].at, spots[i].at);
      // Standing exactly `spacing` apart is allowed.
      if (d >= spacing) continue;
      char gap[32];
      std::snprintf(gap, sizeof gap, "%.2f", d);
      out.push_back({spots[j].entry,
                     file + ": " + spots[j].entry + ": expected " + what + " at least " +
                         std::to_string(static_cast<int>(spacing)) + " m from every other, but " +
                         spots[i].entry + " stands " + gap + " m away",
                     0});
      // One close neighbour is enough; further ones would report the same spot again.
      break;
    }
  }
}

// Solid objects are compared across their kinds, so a ball too near a prop is found. Within the
// limits that is at most 64 + 64 + 64 + 128 + 16 = 336 spots, or 56280 pairs. Truck starts are
// compared with each other, but waypoints only within their own route, so two routes may cross.
void checkSpacings(std::vector<CourseProblem>& out, const LevelCourse& c) {
  std::vector<Spot> solids;
  auto add = [&](const std::vector<engine::Vec3>& points, const std::string& key) {
    for (size_t i = 0; i < points.size(); ++i)
      solids.push_back({points[i], key + "[" + std::to_string(i) + "]"});
  };
  add(c.balls, "balls");
  add(c.breakBoxes, "breakBoxes");
  add(c.freeModeBoxes, "freeModeBoxes");
  // A prop is an object in the file, so its entry ends in ".position"; balls and boxes are bare
  // points and end at the index.
  for (size_t i = 0; i < c.props.size(); ++i)
    solids.push_back({c.props[i].position, "props[" + std::to_string(i) + "].position"});
  for (size_t i = 0; i < c.barrels.size(); ++i) {
    for (size_t k = 0; k < c.barrels[i].barrels.size(); ++k) {
      solids.push_back({c.barrels[i].barrels[k],
                        "barrels[" + std::to_string(i) + "].barrels[" + std::to_string(k) + "]"});
    }
  }
  checkSpacing(out, solids, kSolidSpacing, c.file, "a solid prop");

  std::vector<Spot> trucks;
  for (size_t i = 0; i < c.traffic.size(); ++i) {
    const Traffic& t = c.traffic[i];
    const std::string at = "traffic[" + std::to_string(i) + "]";
    // An empty route has no start to compare; levelProblems reports its length.
    if (static_cast<size_t>(t.start) < t.route.size())
      trucks.push_back({t.route[static_cast<size_t>(t.start)], at + ".start"});
    std::vector<Spot> waypoints;
    for (size_t k = 0; k < t.route.size(); ++k)
      waypoints.push_back({t.route[k], at + ".route[" + std::to_string(k) + "]"});
    checkSpacing(out, waypoints, kWaypointSpacing, c.file, "a waypoint");
  }
  checkSpacing(out, trucks, kTruckSpacing, c.file, "a truck's start");
}

void checkMedals(std::vector<CourseProblem>& out, const LevelCourse& c) {
  const MedalTimes& m = c.medals;
  // All zero stands for a level without medals, which is allowed.
  if (m.gold == 0.0f && m.silver == 0.0f && m.bronze == 0.0f) return;
  bool positive = true;
  for (const auto& [name, time] :
       {std::pair{"gold", m.gold}, std::pair{"silver", m.silver}, std::pair{"bronze", m.bronze}}) {
    if (time > 0.0f) continue;
    expect(out, c, std::string("medals.") + name, "a number above 0");
    positive = false;
  }
  // The order is judged only when the three times are positive. With 30, 0, 50 just medals.silver
  // is reported; 30, 30, 50 fails here, since equal times do not count as faster.
  if (positive && !(m.gold < m.silver && m.silver < m.bronze))
    expect(out, c, "medals", "gold faster than silver, silver faster than bronze");
}

}  // namespace

std::vector<CourseProblem> levelProblems(const LevelCourse& c) {
  std::vector<CourseProblem> out;
  for (const Limit& limit : kLimits) {
    if (limit.count(c) > limit.most)
      expect(out, c, limit.key, "at most " + std::to_string(limit.most) + " entries");
  }
  const auto route = [](size_t i) { return "traffic[" + std::to_string(i) + "].route"; };
  for (size_t i = 0; i < c.traffic.size(); ++i) {
    if (c.traffic[i].route.size() > kMostWaypoints)
      expect(out, c, route(i), "at most 32 waypoints");
  }
  // A course over a limit is weighed no further: the spacing of thousands would take long.
  if (!out.empty()) return out;
  for (size_t i = 0; i < c.traffic.size(); ++i) {
    if (c.traffic[i].route.size() < kFewestWaypoints)
      expect(out, c, route(i), "at least 3 waypoints");
  }
  if (c.gates.empty()) expect(out, c, "gates", "at least one gate");
  checkMedals(out, c);
  std::set<std::string> balloonNames;
  for (size_t i = 0; i < c.balloonGates.size(); ++i) {
    // insert() reports false for a name already in the set, so the first use stands and each
    // repeat is the problem.
    if (!balloonNames.insert(c.balloonGates[i].name).second) {
      expect(out, c, "balloonGates[" + std::to_string(i) + "].name",
             "a balloon gate name not used before in this level");
    }
  }
  checkSpacings(out, c);
  return out;
}

CourseCheck checkLevel(const std::string& text, const std::string& fileName) {
  CourseCheck check;
  check.course.file = fileName;
  // Writes straight into check.problems, which is why that list can be tested for emptiness
  // further down.
  Problems problems(check.problems);
  size_t errorByte = 0;
  nlohmann::json doc;
  try {
    doc = JsonReader::parse(text, fileName, &errorByte);
  } catch (const ContentError& e) {
    check.problems.push_back({"", e.what(), byteLine(text, errorByte)});
    return check;
  }
  const JsonReader top(doc, fileName, "");
  if (!doc.is_object()) {
    problems.attempt([&] { top.fail("an object with the level's entries"); });
  } else {
    for (const auto& [key, value] : doc.items()) {
      if (kKnownKeys.count(key)) continue;
      // The reader is built directly on the stray value with its key as the path, so the problem
      // points at that entry.
      problems.attempt(
          [&] { JsonReader(value, fileName, key).fail("no such entry (a misspelt name?)"); });
    }
    readEntries(top, check.course, problems);
  }
  // Values are only weighed against each other once every entry could be read.
  check.readable = check.problems.empty();
  // The list is empty at this point, so the assignment loses nothing.
  if (check.readable) check.problems = levelProblems(check.course);
  // A problem about a missing entry gets the line of the nearest enclosing value that exists.
  for (CourseProblem& p : check.problems) p.line = entryLine(text, p.entry);
  return check;
}

// For callers that need a usable course or an error: any problem at all refuses the level, and the
// error carries only the first. checkLevel gives the full list.
LevelCourse parseLevel(const std::string& text, const std::string& fileName, const Places& places) {
  CourseCheck check = checkLevel(text, fileName);
  if (!check.problems.empty()) {
    const CourseProblem& first = check.problems.front();
    throw ContentError(first.message, first.entry);
  }
  inPlace(check.course, places);
  // Returning a member of a local would copy it; the explicit move hands over its lists instead.
  return std::move(check.course);
}

// Sets the place from the kind, so it has to run again whenever a course's kind changes. A course
// from checkLevel needs this call before its place can be used.
void inPlace(LevelCourse& course, const Places& places) {
  course.setting.place = places.of(course.setting.kind);
}

// Reports a failed read in the returned file's error instead of throwing, so a caller can show it;
// loadLevel turns it into a ContentError.
engine::TextFile readLevelFile(const std::string& path) {
  // A level is about 10 KB.
  engine::TextFile in = engine::readTextFile(path, 1 << 20);
  if (!in.ok()) in.error += "; expected a level file here";
  return in;
}

LevelCourse loadLevel(const std::string& path, const Places& places) {
  const engine::TextFile in = readLevelFile(path);
  if (!in.ok()) throw ContentError(in.error);
  // The full path serves as the file name, so errors show it and a level without a name is called
  // by it.
  return parseLevel(in.text, path, places);
}

// Reads level01.json, level02.json and so on up to `count`, so out[0] is level 1, the numbering
// courseList also gives. The first level that fails throws and no list is returned; a count of 0
// gives an empty one.
std::vector<LevelCourse> loadLevels(const std::string& directory, int count, const Places& places) {
  std::vector<LevelCourse> out;
  for (int level = 1; level <= count; ++level) {
    char name[32];
    // %02d pads to two digits but does not cut longer numbers: level 100 would be level100.json.
    std::snprintf(name, sizeof name, "level%02d.json", level);
    out.push_back(loadLevel(directory + "/" + name, places));
  }
  return out;
}

}  // namespace game::content
