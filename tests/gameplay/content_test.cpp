/*
 * Checks the readers of the game's data files: levels, places, tuning, links and vehicles. The
 * shipped files must load with the expected values, and malformed text must be refused with a
 * ContentError that names the file and the path of the entry. Many malformed texts are made from a
 * good one, by adding an entry to a minimal level or replacing a piece of a shipped file, so that
 * the fault under test is what the reader meets. Levels are read against the places and tuning
 * against the vehicles, so these are loaded first and passed in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "content/content_error.hpp"
#include "content/level_course.hpp"
#include "content/links.hpp"
#include "content/tuning.hpp"
#include "content/vehicle_profiles.hpp"
#include "engine/text_file.hpp"

namespace gameplaytest {
namespace {

using game::content::ContentError;
using testing::HasSubstr;

// The macro must expand to a string with the directory of the shipped files. Tests that read from
// it depend on the real content, so an edit to that content can fail them.
const std::string kContent = GATECRASH_TEST_CONTENT_DIR;

// The raw text, not yet parsed, for tests that spoil one piece of it with replaced.
std::string shipped(const std::string& name) {
  return engine::readTextFile(kContent + "/" + name, 1 << 20).text;
}

const game::content::Places& places() {
  // Loaded at the first call and shared by the tests after that. If loading throws, the static
  // stays uninitialised and the next call tries again.
  static const auto all = game::content::loadPlaces(kContent + "/places.json");
  return all;
}

// `text` with its first `from` made `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // EXPECT_NE records a failure but does not stop, so the guard below is needed: replacing at npos
  // would throw. A failure here means that the shipped file's wording or spacing has changed and
  // the case no longer spoils what it was written for.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// What a malformed data file must say: its name and the entry, with what was expected.
struct BadFile {
  // Doubles as the file name given to the reader, with .json added, so each case also proves that
  // the message carries the name it was handed.
  const char* name;
  std::string text;
  // Has to follow the file name and ": " directly, so it starts with the path of the entry.
  const char* expected;
};

// Each case, read by `parse(text, fileName)`, is refused with its message.
template <size_t N, class Parse>
void expectEachRefused(const BadFile (&cases)[N], Parse parse) {
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parse(c.text, std::string(c.name) + ".json");
      // Reached only if parse returns. An exception of another type is not caught here; it leaves
      // the loop and fails the test without trying the remaining cases.
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_THAT(e.what(), HasSubstr(std::string(c.name) + ".json: " + c.expected));
    }
  }
}

// The base that with adds to. It has to be accepted as it stands, or the malformed cases would be
// refused for a reason other than their own.
const std::string kMinimal = R"({
  "timeLimit": 60,
  "spawn": {"position": [0, 1, 0]},
  "gates": [{"position": [0, 0, 40]}],
  "endPoint": [0, 0, 80],
  "finish": {"position": [0, 2, 90], "size": [12, 4, 3]}
})";

std::string with(const std::string& entry) {
  std::string text = kMinimal;
  // The last brace closes the top-level object, so the entry lands inside it, after finish. The
  // caller passes a bare "key": value, as the comma in front is added here and one behind would
  // spoil the JSON.
  text.insert(text.rfind('}'), ",\n" + entry);
  return text;
}

std::string repeated(const std::string& entry, int times) {
  std::string list;
  // Commas go only between the copies: "[0,0,0]" three times gives [0,0,0],[0,0,0],[0,0,0]. The
  // caller adds the outer brackets.
  for (int i = 0; i < times; ++i) list += (i ? "," : "") + entry;
  return list;
}

TEST(LevelData, TheTenLevelsLoadAndRiseInDifficulty) {
  const auto levels = game::content::loadLevels(kContent + "/levels", 10, places());
  ASSERT_EQ(levels.size(), 10u);
  for (size_t i = 1; i < levels.size(); ++i) {
    // Difficulty is measured by the number of gates alone. Neighbours may have equally many, but a
    // level may not have fewer than the one before it.
    EXPECT_GE(levels[i].gates.size(), levels[i - 1].gates.size()) << levels[i].file;
  }
  size_t balloonGates = 0;
  for (const auto& l : levels) balloonGates += l.balloonGates.size();
  EXPECT_GT(balloonGates, 0u);
  // Each level is set in a place of its own.
  std::set<game::content::SettingKind> settings;
  for (const auto& l : levels) settings.insert(l.setting.kind);
  // A set keeps each kind once, so the sizes are equal only if no two levels share a kind.
  EXPECT_EQ(settings.size(), levels.size());
}

TEST(LevelData, AMinimalLevelParses) {
  const auto level = game::content::parseLevel(kMinimal, "level01.json", places());
  EXPECT_FLOAT_EQ(level.timeLimit, 60.0f);
  ASSERT_EQ(level.gates.size(), 1u);
  // kMinimal gives no gate width, setting or road, so the width of 10, the meadow and the road's
  // 10 below are the reader's defaults.
  EXPECT_FLOAT_EQ(level.gates[0].width, 10.0f);
  EXPECT_FLOAT_EQ(level.finish.size.x, 12.0f);
  EXPECT_EQ(level.setting.kind, game::content::SettingKind::Meadow);
  EXPECT_FLOAT_EQ(level.road.width, 10.0f);
}

// The spacing cases rest on these distances: the pipe and the vlc differ only in height, 0.5 m, so
// height counts; the ball and the break box are 0.2 m apart, so props are compared across lists;
// the two trucks start 3 m apart where 8 are needed; and the two waypoints are 2 m apart where 5
// are.
TEST(LevelData, MalformedFilesNameTheFileTheEntryAndWhatWasExpected) {
  // Counts are tried just past their limits, 129 props for 128, 257 coins for 256 and 33 waypoints
  // for 32, and 200 trucks for 8. The repeated trucks and waypoints all stand on one spot and
  // would break the spacing rules too, so the expected messages also fix an order: the reader must
  // check the count before the distances.
  const std::pair<std::string, std::string> cases[] = {
      {"{ not json", "level07.json: not valid JSON"},
      {with(R"("coins": [[0, 0, 1e4003]])"), "level07.json: holds a number too large to read"},
      {"[1, 2]", "level07.json: (top level): expected an object"},
      {R"({"spawn": {"position": [0,0,0]}})", "level07.json: timeLimit: expected an entry here"},
      {with(R"("ramps": [{"position": [0, 0], "size": [1, 1, 1]}])"),
       "level07.json: ramps[0].position: expected an array of 3 numbers"},
      {with(R"("roads": [{"position": [0, 0, 0], "size": [4, -1, 9]}])"),
       "level07.json: roads[0].size[1]: expected a number above 0"},
      {with(R"("balloonGates": [{"name": "c9b9", "position": [0,0,0], "balloon": [0,3,0]}])"),
       "level07.json: balloonGates[0].name: expected one of"},
      {with(R"("props": [{"tag": "Football", "position": [0,0,0]}])"),
       "level07.json: props[0].tag: expected one of"},
      {with(
           R"("barrels": [{"zone": {"position": [0,0,0], "size": [1,1,1]}, "barrels": [[0,0,0]]}])"),
       "level07.json: barrels[0].barrels: expected exactly 2"},
      {with(R"("coins": [[0, 0, "x"]])"), "level07.json: coins[0][2]: expected a number"},
      {with(R"("gate": [])"), "level07.json: gate: expected no such entry"},
      {R"({"timeLimit": 0})", "level07.json: timeLimit: expected a number above 0"},
      {with(R"("traffic": [{"route": [[0,0,0], [0,0,9]]}])"),
       "level07.json: traffic[0].route: expected at least 3"},
      {with(R"("traffic": [{"route": [[0,0,0], [0,0,9], [9,0,9]], "start": 3}])"),
       "level07.json: traffic[0].start: expected a waypoint index from 0 to 2"},
      {with(R"("traffic": [{"route": [[0,0,0], [0,0,9], [9,0,9]], "speedLimit": 0}])"),
       "level07.json: traffic[0].speedLimit: expected a speed from 0 to 40 m/s"},
      {with(R"("failZones": [{"position": [0,0,0], "size": [1,1,1]}, {"size": [1,1,1]}])"),
       "level07.json: failZones[1].position: expected an entry here"},
      {with(R"("road": {"width": 2})"),
       "level07.json: road.width: expected a width from 4 to 30 m"},
      {with(R"("setting": {"name": "moon"})"),
       "level07.json: setting.name: expected one of \"meadow\", \"harbour\""},
      {with(R"("setting": {"name": "snow", "seed": 1.5})"),
       "level07.json: setting.seed: expected a whole number from 0 to 16777215"},
      {with(R"("setting": {"seed": 3})"), "level07.json: setting.name: expected an entry here"},
      {with(R"("props": [)" + repeated(R"({"tag": "bottle", "position": [0,0,0]})", 129) + "]"),
       "level07.json: props: expected at most 128 entries"},
      {with(R"("coins": [)" + repeated("[0,0,0]", 257) + "]"),
       "level07.json: coins: expected at most 256 entries"},
      {with(R"("traffic": [)" + repeated(R"({"route": [[0,0,0], [0,0,20], [20,0,20]]})", 200) +
            "]"),
       "level07.json: traffic: expected at most 8 entries"},
      {with(
           R"("props": [{"tag": "pipe", "position": [5,0,5]}, {"tag": "vlc", "position": [5,0.5,5]}])"),
       "level07.json: props[1].position: expected a solid prop at least 1 m from every other, but "
       "props[0].position stands 0.50 m away"},
      {with(R"("balls": [[3,0,3]], "breakBoxes": [[3,0,3.2]])"),
       "level07.json: breakBoxes[0]: expected a solid prop at least 1 m from every other, but "
       "balls[0] stands 0.20 m"},
      {with(
           R"("traffic": [{"route": [[0,0,0], [0,0,20], [20,0,20]]}, {"route": [[0,0,3], [0,0,30], [9,0,9]]}])"),
       "level07.json: traffic[1].start: expected a truck's start at least 8 m from every other, "
       "but traffic[0].start"},
      {with(R"("traffic": [{"route": [[0,0,0], [0,0,2], [20,0,20]]}])"),
       "level07.json: traffic[0].route[1]: expected a waypoint at least 5 m from every other"},
      {with(R"("traffic": [{"route": [)" + repeated("[0,0,0]", 33) + "]}]"),
       "level07.json: traffic[0].route: expected at most 32 waypoints"},
  };
  for (const auto& [text, message] : cases) {
    // These cases have no name, so the text itself tells which one failed.
    SCOPED_TRACE(text);
    try {
      game::content::parseLevel(text, "level07.json", places());
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      // A substring is enough, so an expected message may stop before the reader's does, as
      // "expected one of" does ahead of its list.
      EXPECT_THAT(e.what(), HasSubstr(message));
    }
  }
}

// The level files' texts, spelt out here, must land on the kinds the builder shapes.
TEST(LevelData, EachPropTagLoadsAsItsKindAndKeepsItsTag) {
  using game::content::PropKind;
  // The kinds are compared in both directions: parsing must turn the tag into the kind, and
  // propSpec must give the same tag back for it.
  const std::pair<const char*, PropKind> cases[] = {
      {"football", PropKind::Football}, {"card", PropKind::Card}, {"cards", PropKind::Cards},
      {"bottle", PropKind::Bottle},     {"vlc", PropKind::Vlc},   {"target", PropKind::Target},
      {"pipe", PropKind::Pipe},
  };
  for (const auto& [tag, kind] : cases) {
    SCOPED_TRACE(tag);
    // The raw strings leave the quotes round the tag open, so "card" becomes "props": [{"tag":
    // "card", "position": [1, 0, 2]}].
    const auto level = game::content::parseLevel(
        with(std::string(R"("props": [{"tag": ")") + tag + R"(", "position": [1, 0, 2]}])"),
        "level07.json", places());
    ASSERT_EQ(level.props.size(), 1u);
    EXPECT_EQ(level.props[0].kind, kind);
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(game::content::propSpec(kind).tag, tag);
  }
  try {
    game::content::parseLevel(with(R"("props": [{"tag": "ball", "position": [0,0,0]}])"), "l.json",
                              places());
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    // The order of the tags is part of the expectation. A tag inserted or moved within the list
    // breaks it, while one added after "pipe" would still match as a substring.
    EXPECT_THAT(e.what(), HasSubstr(R"(expected one of "football", "card", "cards", "bottle", )"
                                    R"("vlc", "target", "pipe")"));
  }
}

TEST(LevelData, AMissingFileIsNamed) {
  // EXPECT_THROW sees the type of the exception but not its message. The inner catch therefore
  // checks the text and throws it on; without that the outer check would find no exception and
  // fail.
  EXPECT_THROW(
      {
        try {
          game::content::loadLevel("/nonexistent/level03.json", places());
        } catch (const ContentError& e) {
          EXPECT_THAT(e.what(), HasSubstr("/nonexistent/level03.json"));
          throw;
        }
      },
      ContentError);
}

TEST(Places, EachLevelCarriesTheLookOfThePlaceItIsSetIn) {
  using game::content::SettingKind;
  const auto& night = places().of(SettingKind::Night);
  EXPECT_EQ(night.name, "night");
  EXPECT_EQ(night.roadSide, game::content::RoadSide::Lamps);
  EXPECT_GT(night.litWindows, 0.0f);
  // The alpha tells whether there is such a colour at all: 1 where peaks are snowy, 0 where they
  // are not. The forest's road side is checked in the same way below.
  EXPECT_EQ(places().of(SettingKind::Snow).horizonSnow.a, 1.0f);
  EXPECT_EQ(places().of(SettingKind::Meadow).horizonSnow.a, 0.0f) << "only snow has snowy peaks";
  EXPECT_EQ(places().of(SettingKind::Forest).roadSideColor.a, 0.0f);
  const auto level = game::content::parseLevel(with(R"("setting": {"name": "night", "seed": 4})"),
                                               "level09.json", places());
  // The level names its place only by "night", and parseLevel copies or attaches the look that
  // places() holds under that name, so both must agree.
  EXPECT_EQ(level.setting.place.name, "night");
  EXPECT_EQ(level.setting.place.skyTop, night.skyTop);
}

TEST(Places, MalformedPlacesNameTheFileAndTheEntry) {
  const std::string good = shipped("places.json");
  // replaced changes the first match only. A piece that recurs, such as "fogEnd", is therefore
  // spoilt in places[0], the first road side of "none" is met in places[2], and a name leads to
  // its own entry, 7 for dusk and 9 for volcano. Reordering the shipped file shifts these numbers.
  // When two entries share a name, the later one is blamed: volcano renamed to dusk is reported at
  // 9, not at 7.
  const BadFile cases[] = {
      {"unknown_place", replaced(good, R"("name": "dusk")", R"("name": "moon")"),
       "places[7].name: expected one of \"meadow\", \"harbour\""},
      {"twice", replaced(good, R"("name": "dusk")", R"("name": "town")"),
       "places[7].name: expected a place no other entry names, got \"town\""},
      {"misspelt", replaced(good, R"("fogEnd")", R"("fogend")"),
       "places[0].sky.fogend: expected no such entry (a misspelt name?)"},
      {"missing", replaced(good, R"(, "fogEnd": 900)", ""),
       "places[0].sky.fogEnd: expected an entry here (it is missing)"},
      {"fog_backwards",
       replaced(good, R"("fogStart": 180, "fogEnd": 900)", R"("fogStart": 900, "fogEnd": 180)"),
       "places[0].sky.fogEnd: expected a distance beyond fogStart"},
      {"bright", replaced(good, R"("top": [0.3,)", R"("top": [3,)"),
       "places[0].sky.top[0]: expected a number from 0 to 1, got 3"},
      {"grey", replaced(good, R"("top": [0.3, 0.56, 0.92])", R"("top": [0.3])"),
       "places[0].sky.top: expected an array of 3 numbers"},
      {"no_ground", replaced(good, R"("kind": "grass")", R"("kind": "lawn")"),
       "places[0].ground.kind: expected a kind of ground, one of \"grass\""},
      {"short_mix", replaced(good, R"(, {"kind": "house", "weight": 0.4}])", "]"),
       "places[0].scenery.mix: expected an array of 5 kinds and their weights"},
      {"bare_side",
       replaced(good, R"({"kind": "fence", "color": [0.92, 0.9, 0.85]})", R"({"kind": "fence"})"),
       "places[0].roadSide.color: expected an entry here"},
      {"coloured_none",
       replaced(good, R"({"kind": "none"})", R"({"kind": "none", "color": [0, 0, 0]})"),
       "places[2].roadSide.color: expected no colour for a road side of \"none\""},
      {"sea_text", replaced(good, R"("sea": false)", R"("sea": "no")"),
       "places[0].sea: expected true or false"},
      {"nine", replaced(good, R"("name": "volcano")", R"("name": "dusk")"),
       "places[9].name: expected a place no other entry names"},
  };
  expectEachRefused(cases, game::content::parsePlaces);
  // A file that leaves a place out altogether says which.
  std::string eight = good;
  // Searches for the entry with the comma, line breaks and indentation of the shipped file, so the
  // cut falls before the comma and the new ending closes the list and the object properly. The
  // text stays valid JSON and is refused for the absent place alone. This needs volcano to be the
  // last entry, since whatever follows it is cut off too.
  const size_t volcano = eight.rfind(",\n    {\n      \"name\": \"volcano\"");
  // Must stop the test: with npos, substr would keep the whole text, and the second ending would
  // turn the case into one of broken JSON.
  ASSERT_NE(volcano, std::string::npos);
  eight = eight.substr(0, volcano) + "\n  ]\n}\n";
  try {
    game::content::parsePlaces(eight, "places.json");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    EXPECT_THAT(e.what(), HasSubstr("places.json: places: expected an entry for every place; "
                                    "\"volcano\" has none"));
  }
}

TEST(Tuning, PricesGoByVehicleNameInGarageOrder) {
  const auto vehicles = game::content::loadVehicleProfiles(kContent + "/vehicles.json");
  const auto tuning = game::content::loadTuning(kContent + "/tuning.json", vehicles);
  // The prices come out as a list without names, so they are matched to vehicles by position. The
  // first has to be 0, as the case first_paid below shows.
  EXPECT_EQ(tuning.prices, (std::vector<int32_t>{0, 300, 600, 1000, 1500, 2200}));
  EXPECT_FLOAT_EQ(tuning.arenaTimeLimit, 180.0f);
}

TEST(Tuning, MalformedTuningNamesTheFileAndTheEntry) {
  const auto vehicles = game::content::loadVehicleProfiles(kContent + "/vehicles.json");
  const std::string good = shipped("tuning.json");
  // Renaming Hopper to Hoppr causes two faults, a name that no vehicle has and a vehicle without a
  // price. The expected message is about the first, so unknown names must be found before absent
  // ones.
  const BadFile cases[] = {
      {"no_price", replaced(good, R"("Hopper": 600,)", ""),
       "garage.prices.Hopper: expected an entry here (it is missing)"},
      {"stranger", replaced(good, R"("Hopper")", R"("Hoppr")"),
       "garage.prices.Hoppr: expected the name of a vehicle of vehicles.json"},
      {"first_paid", replaced(good, R"("Roadster": 0)", R"("Roadster": 5)"),
       "garage.prices.Roadster: expected 0: the first vehicle is always unlocked"},
      {"cents", replaced(good, R"("Hauler": 300)", R"("Hauler": 300.5)"),
       "garage.prices.Hauler: expected a whole number of coins"},
      {"debt", replaced(good, R"("Hauler": 300)", R"("Hauler": -300)"),
       "garage.prices.Hauler: expected a number from 0 to 1000000000, got -300"},
      {"misspelt", replaced(good, R"("timeLimit")", R"("timelimit")"),
       "arena.timelimit: expected no such entry (a misspelt name?)"},
      {"no_clock", replaced(good, R"("timeLimit": 180)", R"("timeLimit": 0)"),
       "arena.timeLimit: expected a number from 1 to 3600, got 0"},
  };
  // parseTuning needs the vehicles as a third argument; the lambda adds them to fit the call with
  // text and file name that expectEachRefused makes.
  expectEachRefused(cases, [&](const std::string& text, const std::string& file) {
    return game::content::parseTuning(text, file, vehicles);
  });
}

TEST(Links, TheStorePageMustBeAnHttpsAddress) {
  const auto links =
      game::content::loadLinks(std::string(GATECRASH_TEST_CONTENT_DIR) + "/links.json");
  EXPECT_EQ(links.gameStorePage.rfind("https://", 0), 0u);
  // The raw string needs its delimiter j because the text holds )" after alert(1, which would end
  // a plain one early.
  EXPECT_THROW(
      game::content::parseLinks(R"j({"gameStorePage": "javascript:alert(1)"})j", "links.json"),
      ContentError);
  EXPECT_THROW(game::content::parseLinks(R"({})", "links.json"), ContentError);
}

// Leaves out the optional fields, so it shows their defaults. The malformed cases search it for
// exact pieces, so its spacing matters, and so does 1000 occurring only as the mass.
const char* kGoodVehicle =
    R"({"name": "Test", "color": [1, 0, 0], "mass": 1000, "engineForce": 5000,
  "topSpeed": 30, "brakeForce": 9000, "steering": 0.5, "suspensionStiffness": 30,
  "suspensionDamping": 4, "suspensionTravel": 0.25, "grip": 2, "centerOfMass": [0, -0.3, 0]})";

TEST(VehicleProfiles, ReadsEveryFieldWithDefaultsForTheOptionalOnes) {
  const auto profiles =
      game::content::parseVehicleProfiles(std::string(R"({"vehicles": [)") + kGoodVehicle + R"(,
    {"name": "Buggy", "color": [0, 1, 0, 0.5], "mass": 600, "engineForce": 4000, "topSpeed": 35,
     "brakeForce": 7000, "steering": 0.6, "suspensionStiffness": 20, "suspensionDamping": 3,
     "suspensionTravel": 0.45, "grip": 2.4, "centerOfMass": [0, -0.2, 0.1],
     "chassisSize": [1.6, 0.7, 3.0], "wheelRadius": 0.45, "drive": "all", "airDamping": 3,
     "holdBrake": 0.7, "maxSuspensionForce": 60, "cornering": 9, "steeringRate": 2.5,
     "engineBraking": 3, "drag": 0.002}]})",
                                          "vehicles.json");
  ASSERT_EQ(profiles.size(), 2u);
  // The expected defaults are taken from a freshly made profile and not written as numbers, so the
  // test follows when a default changes.
  const engine::VehicleProfile defaults;
  EXPECT_EQ(profiles[0].name, "Test");
  EXPECT_EQ(profiles[0].drive, engine::VehicleProfile::Drive::Rear);
  // Three colour numbers leave the alpha at 1; the Buggy's fourth sets it to 0.5.
  EXPECT_FLOAT_EQ(profiles[0].color.a, 1.0f);
  EXPECT_FLOAT_EQ(profiles[0].wheelRadius, defaults.wheelRadius);
  EXPECT_FLOAT_EQ(profiles[0].holdBrake, defaults.holdBrake);
  EXPECT_EQ(profiles[1].drive, engine::VehicleProfile::Drive::All);
  EXPECT_FLOAT_EQ(profiles[1].color.a, 0.5f);
  EXPECT_FLOAT_EQ(profiles[1].centerOfMass.z, 0.1f);
  EXPECT_FLOAT_EQ(profiles[1].chassisSize.z, 3.0f);
  EXPECT_FLOAT_EQ(profiles[1].airDamping, 3.0f);
  EXPECT_FLOAT_EQ(profiles[1].holdBrake, 0.7f);
  EXPECT_FLOAT_EQ(profiles[1].maxSuspensionForce, 60.0f);
  EXPECT_FLOAT_EQ(profiles[1].cornering, 9.0f);
  EXPECT_FLOAT_EQ(profiles[1].steeringRate, 2.5f);
  // The Buggy's entry sets steeringRate but not steeringReturn, which must keep its default all
  // the same.
  EXPECT_FLOAT_EQ(profiles[1].steeringReturn, defaults.steeringReturn);
  EXPECT_FLOAT_EQ(profiles[1].engineBraking, 3.0f);
  EXPECT_FLOAT_EQ(profiles[1].drag, 0.002f);
}

TEST(VehicleProfiles, MalformedFilesNameTheFileAndTheField) {
  const std::string good = kGoodVehicle;
  // Inside this test the lambda hides the function of the same name. A piece that is not found
  // gives npos, on which replace throws std::out_of_range, so a mistyped case ends the test while
  // the table is still being built. The spoilt vehicle is the list's single entry, hence
  // vehicles[0] in the messages.
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return R"({"vehicles": [)" + s + "]}";
  };
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
  // "grip": 2, serves as the place to slip in a further field: it becomes "grip": 2, "cornering":
  // 0, and the rest stays as it was. A field that may be left out is still checked when it is
  // given, so a topSpeedFade of 0 is refused for lying below 0.01.
  const Case cases[] = {
      {"not_json", "{\"vehicles\": [", "not valid JSON"},
      {"no_list", "{}", "vehicles: expected an entry here"},
      {"empty_list", R"({"vehicles": []})", "vehicles: expected a non-empty array"},
      {"not_object", R"({"vehicles": [3]})", "vehicles[0]: expected an object"},
      {"no_mass", with(R"("mass": 1000, )", ""), "vehicles[0].mass: expected an entry here"},
      {"text_mass", with("1000", "\"heavy\""), "vehicles[0].mass: expected a number"},
      {"zero_mass", with("1000", "0"),
       "vehicles[0].mass: expected a number from 1 to 100000, got 0"},
      {"bad_color", with("[1, 0, 0]", "[1, 0]"),
       "vehicles[0].color: expected an array of 3 to 4 numbers"},
      {"bright_color", with("[1, 0, 0]", "[2, 0, 0]"),
       "vehicles[0].color[0]: expected a number from 0 to 1"},
      {"bad_drive", with(R"("grip": 2,)", R"("grip": 2, "drive": "sideways",)"),
       "vehicles[0].drive"},
      {"no_fade", with(R"("grip": 2,)", R"("grip": 2, "topSpeedFade": 0,)"),
       "vehicles[0].topSpeedFade: expected a number from 0.01 to 1, got 0"},
      {"misspelt", with(R"("grip": 2,)", R"("grip": 2, "corneing": 12,)"),
       "vehicles[0].corneing: expected no such entry (a misspelt name?)"},
      {"wild_cornering", with(R"("grip": 2,)", R"("grip": 2, "cornering": 0,)"),
       "vehicles[0].cornering: expected a number from 0.5 to 100, got 0"},
      {"no_name", with(R"("name": "Test", )", ""), "vehicles[0].name: expected an entry here"},
      {"twice", R"({"vehicles": [)" + good + "," + good + "]}",
       "vehicles[1].name: expected a name no other vehicle uses, got \"Test\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      game::content::parseVehicleProfiles(c.text, std::string(c.name) + ".json");
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      // The file name and the expected text are checked separately, so here the text need not
      // follow the name directly as it must in expectEachRefused.
      EXPECT_THAT(e.what(), HasSubstr(std::string(c.name) + ".json: "));
      EXPECT_THAT(e.what(), HasSubstr(c.expected));
    }
  }
  const std::string missing = "/nonexistent/vehicles.json";
  EXPECT_THROW(
      {
        try {
          game::content::loadVehicleProfiles(missing);
        } catch (const ContentError& e) {
          // The message has to give the whole path and say that the file could not be read, so
          // that it is not mistaken for a fault in the contents.
          EXPECT_THAT(e.what(), HasSubstr(missing + ": cannot be read"));
          throw;
        }
      },
      ContentError);
}

}  // namespace
}  // namespace gameplaytest
