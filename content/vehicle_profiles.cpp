/*
 * Builds the list of vehicle profiles from JSON and rejects bad input with an error.
 * loadVehicleProfiles reads the file and passes its text to parseVehicleProfiles, which calls
 * readProfile for each entry of "vehicles" and keeps the names unique. readProfile fills one
 * profile field by field, giving each number its allowed range.
 */
#include "content/vehicle_profiles.hpp"

#include <set>

#include "content/json_reader.hpp"
#include "engine/text_file.hpp"

namespace game::content {

namespace {

using engine::VehicleProfile;

// An entry the profile may leave out keeps the value it has.
void optional(const JsonReader& r, const char* key, float& out, float lo, float hi) {
  // Writing through the reference only when the key exists is what keeps the profile's default; a
  // value that is present must still fit lo to hi.
  if (r.has(key)) out = r.at(key).number(lo, hi);
}

// Needs at least three numbers and doesn't check; both calls ask numbers() for exactly 3.
engine::Vec3 vec3(const std::vector<float>& v) {
  return {v[0], v[1], v[2]};
}

VehicleProfile::Drive readDrive(const JsonReader& r) {
  const std::string d = r.string();
  if (d == "rear") return VehicleProfile::Drive::Rear;
  if (d == "front") return VehicleProfile::Drive::Front;
  if (d == "all") return VehicleProfile::Drive::All;
  // No return follows, so this relies on fail() throwing.
  r.fail("one of \"rear\", \"front\", \"all\", got \"" + d + "\"");
}

VehicleProfile readProfile(const JsonReader& r) {
  VehicleProfile p;
  p.name = r.at("name").string();
  if (p.name.empty()) r.at("name").fail("a non-empty string");
  const std::vector<float> color = r.at("color").numbers(3, 4, 0.0f, 1.0f);
  // Alpha may be left out: [1, 0.5, 0] gives an alpha of 1, while a fourth number is used as
  // given.
  p.color = engine::Color(color[0], color[1], color[2], color.size() == 4 ? color[3] : 1.0f);
  p.mass = r.at("mass").number(1.0f, 100000.0f);
  p.engineForce = r.at("engineForce").number(0.0f, 1.0e6f);
  p.topSpeed = r.at("topSpeed").number(0.1f, 200.0f);
  p.brakeForce = r.at("brakeForce").number(0.0f, 1.0e6f);
  p.steering = r.at("steering").number(0.0f, 1.2f);
  p.suspensionStiffness = r.at("suspensionStiffness").number(1.0f, 1000.0f);
  p.suspensionDamping = r.at("suspensionDamping").number(0.0f, 100.0f);
  p.suspensionTravel = r.at("suspensionTravel").number(0.01f, 2.0f);
  p.grip = r.at("grip").number(0.0f, 50.0f);
  p.centerOfMass = vec3(r.at("centerOfMass").numbers(3, 3, -10.0f, 10.0f));
  if (r.has("chassisSize")) p.chassisSize = vec3(r.at("chassisSize").numbers(3, 3, 0.1f, 50.0f));
  optional(r, "wheelRadius", p.wheelRadius, 0.05f, 5.0f);
  optional(r, "trackWidth", p.trackWidth, 0.1f, 20.0f);
  optional(r, "wheelBase", p.wheelBase, 0.1f, 50.0f);
  optional(r, "rollInfluence", p.rollInfluence, 0.0f, 1.0f);
  optional(r, "highSpeedSteering", p.highSpeedSteering, 0.0f, 1.0f);
  optional(r, "reverseRatio", p.reverseRatio, 0.0f, 1.0f);
  optional(r, "handbrakeGrip", p.handbrakeGrip, 0.0f, 1.0f);
  optional(r, "airDamping", p.airDamping, 0.0f, 100.0f);
  optional(r, "topSpeedFade", p.topSpeedFade, 0.01f, 1.0f);
  optional(r, "reverseSwitchSpeed", p.reverseSwitchSpeed, 0.0f, 10.0f);
  optional(r, "holdSpeed", p.holdSpeed, 0.0f, 10.0f);
  optional(r, "holdBrake", p.holdBrake, 0.0f, 1.0f);
  optional(r, "rollingResistance", p.rollingResistance, 0.0f, 10.0f);
  optional(r, "handbrakeShare", p.handbrakeShare, 0.0f, 1.0f);
  optional(r, "compressionDamping", p.compressionDamping, 0.0f, 10.0f);
  optional(r, "maxSuspensionForce", p.maxSuspensionForce, 1.0f, 1000.0f);
  optional(r, "rightingDelay", p.rightingDelay, 0.0f, 60.0f);
  optional(r, "rightingSpeed", p.rightingSpeed, 0.0f, 10.0f);
  if (r.has("drive")) p.drive = readDrive(r.at("drive"));
  return p;
}

}  // namespace

std::vector<VehicleProfile> parseVehicleProfiles(const std::string& text,
                                                 const std::string& fileName) {
  const nlohmann::json doc = JsonReader::parse(text, fileName);
  const JsonReader list = JsonReader(doc, fileName, "").at("vehicles");
  // A list without vehicles is an error, so callers get at least one profile.
  if (list.size() == 0) list.fail("a non-empty array");
  std::vector<VehicleProfile> out;
  std::set<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    const JsonReader entry = list.item(i);
    out.push_back(readProfile(entry));
    // The second member of insert's result is false when the name is already in the set, so the
    // error points at the later of two entries sharing a name. The comparison is exact: "Van" and
    // "van" count as different.
    if (!names.insert(out.back().name).second)
      entry.at("name").fail("a name no other vehicle uses, got \"" + out.back().name + "\"");
  }
  return out;
}

std::vector<VehicleProfile> loadVehicleProfiles(const std::string& path) {
  // The six profiles are about 3 KB.
  const engine::TextFile in = engine::readTextFile(path, 1 << 20);
  if (!in.ok()) throw ContentError(in.error + "; expected the vehicle profiles here");
  return parseVehicleProfiles(in.text, path);
}

}  // namespace game::content
