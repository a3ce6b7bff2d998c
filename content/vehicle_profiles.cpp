/*
 * Reads vehicle profiles from JSON, checking each number against a table that pairs its key with
 * the VehicleProfile member it fills and the range allowed. loadVehicleProfiles fetches the text
 * and parseVehicleProfiles walks the "vehicles" array, building one profile per entry through
 * readProfile. Entries keep the order of the file, and no two may share a name, since prices are
 * later looked up by it. A new number needs only a row in one of the tables, which both the
 * reading and the check for unknown keys go through.
 */
#include "content/vehicle_profiles.hpp"

#include <set>

#include "content/json_reader.hpp"
#include "engine/text_file.hpp"

namespace game::content {

namespace {

using engine::VehicleProfile;

// Needs at least three values; the callers ask numbers() for exactly three.
engine::Vec3 vec3(const std::vector<float>& v) {
  return {v[0], v[1], v[2]};
}

// Nothing is returned after the last line, so this relies on fail() throwing.
VehicleProfile::Drive readDrive(const JsonReader& r) {
  const std::string d = r.string();
  if (d == "rear") return VehicleProfile::Drive::Rear;
  if (d == "front") return VehicleProfile::Drive::Front;
  if (d == "all") return VehicleProfile::Drive::All;
  r.fail("one of \"rear\", \"front\", \"all\", got \"" + d + "\"");
}

// A tuning number and the range it must lie in.
struct Tuning {
  const char* key;
  // A pointer to member, so one loop can fill any float of a profile through p.*t.field.
  float VehicleProfile::*field;
  float lo;
  float hi;
};

// Every profile gives these.
constexpr Tuning kRequired[] = {
    {"mass", &VehicleProfile::mass, 1.0f, 100000.0f},
    {"engineForce", &VehicleProfile::engineForce, 0.0f, 1.0e6f},
    {"topSpeed", &VehicleProfile::topSpeed, 0.1f, 200.0f},
    {"brakeForce", &VehicleProfile::brakeForce, 0.0f, 1.0e6f},
    {"steering", &VehicleProfile::steering, 0.0f, 1.2f},
    {"suspensionStiffness", &VehicleProfile::suspensionStiffness, 1.0f, 1000.0f},
    {"suspensionDamping", &VehicleProfile::suspensionDamping, 0.0f, 100.0f},
    {"suspensionTravel", &VehicleProfile::suspensionTravel, 0.01f, 2.0f},
    {"grip", &VehicleProfile::grip, 0.0f, 50.0f},
};

// A profile that leaves one of these out keeps the value VehicleProfile gives it.
constexpr Tuning kOptional[] = {
    {"wheelRadius", &VehicleProfile::wheelRadius, 0.05f, 5.0f},
    {"trackWidth", &VehicleProfile::trackWidth, 0.1f, 20.0f},
    {"wheelBase", &VehicleProfile::wheelBase, 0.1f, 50.0f},
    {"rollInfluence", &VehicleProfile::rollInfluence, 0.0f, 1.0f},
    {"cornering", &VehicleProfile::cornering, 0.5f, 100.0f},
    {"steeringRate", &VehicleProfile::steeringRate, 0.1f, 100.0f},
    {"steeringReturn", &VehicleProfile::steeringReturn, 0.1f, 100.0f},
    {"reverseRatio", &VehicleProfile::reverseRatio, 0.0f, 1.0f},
    {"handbrakeGrip", &VehicleProfile::handbrakeGrip, 0.0f, 1.0f},
    {"airDamping", &VehicleProfile::airDamping, 0.0f, 100.0f},
    {"topSpeedFade", &VehicleProfile::topSpeedFade, 0.01f, 1.0f},
    {"reverseSwitchSpeed", &VehicleProfile::reverseSwitchSpeed, 0.0f, 10.0f},
    {"holdSpeed", &VehicleProfile::holdSpeed, 0.0f, 10.0f},
    {"holdBrake", &VehicleProfile::holdBrake, 0.0f, 1.0f},
    {"rollingResistance", &VehicleProfile::rollingResistance, 0.0f, 10.0f},
    {"engineBraking", &VehicleProfile::engineBraking, 0.0f, 20.0f},
    {"drag", &VehicleProfile::drag, 0.0f, 0.1f},
    {"handbrakeShare", &VehicleProfile::handbrakeShare, 0.0f, 1.0f},
    {"compressionDamping", &VehicleProfile::compressionDamping, 0.0f, 10.0f},
    {"maxSuspensionForce", &VehicleProfile::maxSuspensionForce, 1.0f, 1000.0f},
    {"rightingDelay", &VehicleProfile::rightingDelay, 0.0f, 60.0f},
    {"rightingSpeed", &VehicleProfile::rightingSpeed, 0.0f, 10.0f},
    {"rightingTime", &VehicleProfile::rightingTime, 0.0f, 5.0f},
};

// The entries that are not tuning numbers.
constexpr const char* kOtherKeys[] = {"name", "color", "centerOfMass", "chassisSize", "drive"};

// Looks through both tables and the other keys. A new entry that isn't a plain number must be
// added to kOtherKeys, or profiles that use it are refused.
bool known(const std::string& key) {
  for (const Tuning& t : kRequired)
    if (key == t.key) return true;
  for (const Tuning& t : kOptional)
    if (key == t.key) return true;
  for (const char* k : kOtherKeys)
    if (key == k) return true;
  return false;
}

// Here raw and r are the same entry: raw lets the keys be listed, while r reads values and reports
// errors by their place in the file. Unknown keys are refused before any value is read.
VehicleProfile readProfile(const nlohmann::json& raw, const JsonReader& r) {
  // A misspelt tuning name would otherwise leave its value at the default unnoticed.
  if (raw.is_object()) {
    for (const auto& [key, value] : raw.items()) {
      if (!known(key)) r.at(key.c_str()).fail("no such entry (a misspelt name?)");
    }
  }
  VehicleProfile p;
  p.name = r.at("name").string();
  if (p.name.empty()) r.at("name").fail("a non-empty string");
  const std::vector<float> color = r.at("color").numbers(3, 4, 0.0f, 1.0f);
  // The colour may have three or four parts; without the fourth, alpha is 1, so [1, 0, 0] is
  // opaque red.
  p.color = engine::Color(color[0], color[1], color[2], color.size() == 4 ? color[3] : 1.0f);
  for (const Tuning& t : kRequired) p.*t.field = r.at(t.key).number(t.lo, t.hi);
  p.centerOfMass = vec3(r.at("centerOfMass").numbers(3, 3, -10.0f, 10.0f));
  // Asking has() first leaves the profile's own default in place when the entry is missing, as
  // with the optional numbers and the drive below.
  if (r.has("chassisSize")) p.chassisSize = vec3(r.at("chassisSize").numbers(3, 3, 0.1f, 50.0f));
  for (const Tuning& t : kOptional) {
    if (r.has(t.key)) p.*t.field = r.at(t.key).number(t.lo, t.hi);
  }
  if (r.has("drive")) p.drive = readDrive(r.at("drive"));
  return p;
}

}  // namespace

std::vector<VehicleProfile> parseVehicleProfiles(const std::string& text,
                                                 const std::string& fileName) {
  const nlohmann::json doc = JsonReader::parse(text, fileName);
  const JsonReader list = JsonReader(doc, fileName, "").at("vehicles");
  // At least one vehicle is needed, since the first one is the vehicle that the garage prices at
  // 0.
  if (list.size() == 0) list.fail("a non-empty array");
  std::vector<VehicleProfile> out;
  std::set<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    const JsonReader entry = list.item(i);
    // The index must be the same as the one given to item(), so that the keys checked and the
    // values read come from one entry. The key "vehicles" is known to be there, because at() has
    // already looked it up.
    out.push_back(readProfile(doc["vehicles"][i], entry));
    // insert() reports false in second when the name is already in the set. The profile has been
    // added to out by then, but the failure abandons the whole list.
    if (!names.insert(out.back().name).second)
      entry.at("name").fail("a name no other vehicle uses, got \"" + out.back().name + "\"");
  }
  return out;
}

std::vector<VehicleProfile> loadVehicleProfiles(const std::string& path) {
  // The six profiles are about 3 KB.
  const engine::TextFile in = engine::readTextFile(path, 1 << 20);
  // A file that can't be read raises the same kind of error as bad content, so a caller handles
  // both in one place.
  if (!in.ok()) throw ContentError(in.error + "; expected the vehicle profiles here");
  return parseVehicleProfiles(in.text, path);
}

}  // namespace game::content
