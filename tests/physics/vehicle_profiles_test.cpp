/*
 * Writes vehicle lists as JSON to real files and checks what loadVehicleProfiles returns for them,
 * or what its error says. Real files are needed because the loader takes a path and its messages
 * quote that path. One valid profile, kGood, is the base of both tests: the first loads it beside
 * a fuller profile, the second damages it in one place per case and looks for the path and the
 * field in the message.
 */
#include "engine/physics/physics.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using engine::loadVehicleProfiles;

std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = std::string(GATECRASH_TEST_BINARY_DIR) + "/" + name;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the caller loads the file.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string messageFor(const std::string& path) {
  try {
    loadVehicleProfiles(path);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  // Reached when the load succeeds. The text holds none of the expected fragments, so a bad file
  // that loads still fails its case.
  return "(no error)";
}

// Leaves out chassisSize, wheelRadius, drive, airDamping and the colour's alpha, which the first
// test relies on to see defaults. The cases below edit it by exact text, so its spacing matters
// too.
const char* kGood = R"({"name": "Test", "color": [1, 0, 0], "mass": 1000, "engineForce": 5000,
  "topSpeed": 30, "brakeForce": 9000, "steering": 0.5, "suspensionStiffness": 30,
  "suspensionDamping": 4, "suspensionTravel": 0.25, "grip": 2, "centerOfMass": [0, -0.3, 0]})";

TEST(VehicleProfiles, ReadsEveryFieldWithDefaultsForTheOptionalOnes) {
  const std::string path = writeFile("good.json", std::string(R"({"vehicles": [)") + kGood + R"(,
    {"name": "Buggy", "color": [0, 1, 0, 0.5], "mass": 600, "engineForce": 4000, "topSpeed": 35,
     "brakeForce": 7000, "steering": 0.6, "suspensionStiffness": 20, "suspensionDamping": 3,
     "suspensionTravel": 0.45, "grip": 2.4, "centerOfMass": [0, -0.2, 0.1],
     "chassisSize": [1.6, 0.7, 3.0], "wheelRadius": 0.45, "drive": "all", "airDamping": 3}]})");
  const auto profiles = loadVehicleProfiles(path);
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[0].name, "Test");
  EXPECT_EQ(profiles[0].drive, engine::VehicleProfile::Drive::Rear);
  EXPECT_FLOAT_EQ(profiles[0].color.a, 1.0f);
  EXPECT_FLOAT_EQ(profiles[0].wheelRadius, engine::VehicleProfile{}.wheelRadius);
  EXPECT_EQ(profiles[1].drive, engine::VehicleProfile::Drive::All);
  EXPECT_FLOAT_EQ(profiles[1].color.a, 0.5f);
  EXPECT_FLOAT_EQ(profiles[1].centerOfMass.z, 0.1f);
  EXPECT_FLOAT_EQ(profiles[1].chassisSize.z, 3.0f);
  EXPECT_FLOAT_EQ(profiles[1].airDamping, 3.0f);
}

TEST(VehicleProfiles, MalformedFilesNameTheFileAndTheField) {
  const std::string good = kGood;
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    // Replaces the first match only: "1000" hits the mass. If the text is not found, find gives
    // npos and replace throws std::out_of_range, so a change to kGood must be carried into the
    // cases.
    s.replace(s.find(from), from.size(), to);
    return R"({"vehicles": [)" + s + "]}";
  };
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"not_json", "{\"vehicles\": [", "not valid JSON"},
      {"no_list", "{}", "vehicles: missing"},
      {"empty_list", R"({"vehicles": []})", "vehicles: expected a non-empty array"},
      {"not_object", R"({"vehicles": [3]})", "vehicles[0]: expected an object"},
      {"no_mass", with(R"("mass": 1000, )", ""), "vehicles[0].mass: missing"},
      {"text_mass", with("1000", "\"heavy\""), "vehicles[0].mass: expected a number"},
      {"zero_mass", with("1000", "0"),
       "vehicles[0].mass: expected a number from 1 to 100000, got 0"},
      {"bad_color", with("[1, 0, 0]", "[1, 0]"),
       "vehicles[0].color: expected an array of 3 to 4 numbers"},
      {"bright_color", with("[1, 0, 0]", "[2, 0, 0]"),
       "vehicles[0].color[0]: expected a number from 0 to 1"},
      {"bad_drive", with(R"("grip": 2,)", R"("grip": 2, "drive": "sideways",)"),
       "vehicles[0].drive"},
      {"no_name", with(R"("name": "Test", )", ""), "vehicles[0].name: missing"},
      {"twice", R"({"vehicles": [)" + good + "," + good + "]}",
       "vehicles[1].name: \"Test\" is used twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeFile(std::string(c.name) + ".json", c.text);
    const std::string message = messageFor(path);
    // The path in the message must be the one just written, so each case has its own file name.
    EXPECT_NE(message.find(path + ": "), std::string::npos) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
  const std::string missing = std::string(GATECRASH_TEST_BINARY_DIR) + "/no_such_file.json";
  EXPECT_EQ(messageFor(missing), missing + ": cannot be opened");
}

}  // namespace
