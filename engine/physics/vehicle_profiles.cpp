/*
 * Reads a JSON list of vehicle profiles and turns a bad entry into an exception that names the
 * file, the field and the trouble. loadVehicleProfiles opens and parses the document, then hands
 * each array element to readProfile, which starts from the struct's defaults and overwrites them
 * through a ProfileReader. Loading is all or nothing: the first failure throws, so a caller gets
 * either the full list or none.
 */
#include "engine/physics/physics.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <stdexcept>

namespace engine {

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& file, const std::string& field, const std::string& what) {
  throw std::runtime_error(file + ": " + field + ": " + what);
}

// Holds references to the file name and the entry, so both must outlive the reader.
class ProfileReader {
 public:
  ProfileReader(const std::string& file, const json& entry, std::string at)
      : file_(file), entry_(entry), at_(std::move(at)) {}

  // Null means absent and optional; an absent required field throws, so text() can use the result
  // unchecked. A field written as null counts as present and then fails the caller's type check.
  // The pointer leads into the entry and is good only while the document lives.
  const json* field(const char* name, bool required) const {
    auto it = entry_.find(name);
    if (it == entry_.end()) {
      if (required) fail(file_, at_ + "." + name, "missing");
      return nullptr;
    }
    return &*it;
  }

  // A finite number in [lo, hi].
  void number(const char* name, float& out, float lo, float hi, bool required = true) const {
    const json* v = field(name, required);
    if (!v) return;
    if (!v->is_number()) fail(file_, at_ + "." + name, "expected a number");
    // The range is tested in double before narrowing, so 1e300 is refused rather than cast to a
    // float that cannot hold it. `out` keeps its default unless every test passes.
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
      fail(file_, at_ + "." + name,
           "expected a number from " + trim(lo) + " to " + trim(hi) + ", got " + v->dump());
    }
    out = static_cast<float>(d);
  }

  // Reads minCount to maxCount numbers, each in [lo, hi]; `out` needs room for maxCount. Only as
  // many elements as the array has are written, so the rest keep what the caller put there.
  void vector(const char* name, float* out, size_t minCount, size_t maxCount, float lo, float hi,
              bool required = true) const {
    const json* v = field(name, required);
    if (!v) return;
    const std::string where = at_ + "." + name;
    if (!v->is_array() || v->size() < minCount || v->size() > maxCount) {
      fail(file_, where,
           minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                : "expected an array of " + std::to_string(minCount) + " to " +
                                      std::to_string(maxCount) + " numbers");
    }
    for (size_t i = 0; i < v->size(); ++i) {
      const json& x = (*v)[i];
      if (!x.is_number() || !std::isfinite(x.get<double>()) || x.get<double>() < lo ||
          x.get<double>() > hi) {
        fail(file_, where + "[" + std::to_string(i) + "]",
             "expected a number from " + trim(lo) + " to " + trim(hi) + ", got " + x.dump());
      }
      out[i] = x.get<float>();
    }
  }

  std::string text(const char* name) const {
    const json* v = field(name, true);
    if (!v->is_string() || v->get<std::string>().empty())
      fail(file_, at_ + "." + name, "expected a non-empty string");
    return v->get<std::string>();
  }

  const std::string& at() const { return at_; }

 private:
  // Shortens a bound for messages: 1.2 prints as 1.200000 and becomes 1.2, while 30 becomes "30."
  // and then loses the point. Zeros before the point stay, since stripping stops at the point.
  static std::string trim(float v) {
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  const std::string& file_;
  const json& entry_;
  std::string at_;
};

VehicleProfile readProfile(const std::string& file, const json& entry, size_t index) {
  const std::string at = "vehicles[" + std::to_string(index) + "]";
  // Checked before any field is read, so a stray number or string in the list is reported as such
  // and not as a missing name.
  if (!entry.is_object()) fail(file, at, "expected an object");
  const ProfileReader r(file, entry, at);
  VehicleProfile p;
  p.name = r.text("name");
  // Alpha starts at 1, so a colour of three numbers comes out opaque.
  float color[4] = {p.color.r, p.color.g, p.color.b, 1.0f};
  r.vector("color", color, 3, 4, 0.0f, 1.0f);
  p.color = Color(color[0], color[1], color[2], color[3]);
  r.number("mass", p.mass, 1.0f, 100000.0f);
  r.number("engineForce", p.engineForce, 0.0f, 1.0e6f);
  r.number("topSpeed", p.topSpeed, 0.1f, 200.0f);
  r.number("brakeForce", p.brakeForce, 0.0f, 1.0e6f);
  r.number("steering", p.steering, 0.0f, 1.2f);
  r.number("suspensionStiffness", p.suspensionStiffness, 1.0f, 1000.0f);
  r.number("suspensionDamping", p.suspensionDamping, 0.0f, 100.0f);
  r.number("suspensionTravel", p.suspensionTravel, 0.01f, 2.0f);
  r.number("grip", p.grip, 0.0f, 50.0f);
  float com[3] = {p.centerOfMass.x, p.centerOfMass.y, p.centerOfMass.z};
  r.vector("centerOfMass", com, 3, 3, -10.0f, 10.0f);
  p.centerOfMass = Vec3(com[0], com[1], com[2]);
  float size[3] = {p.chassisSize.x, p.chassisSize.y, p.chassisSize.z};
  // From here on fields are optional: the trailing false keeps the default when one is absent, but
  // a value that is present must still pass its checks.
  r.vector("chassisSize", size, 3, 3, 0.1f, 50.0f, false);
  p.chassisSize = Vec3(size[0], size[1], size[2]);
  r.number("wheelRadius", p.wheelRadius, 0.05f, 5.0f, false);
  r.number("trackWidth", p.trackWidth, 0.1f, 20.0f, false);
  r.number("wheelBase", p.wheelBase, 0.1f, 50.0f, false);
  r.number("rollInfluence", p.rollInfluence, 0.0f, 1.0f, false);
  r.number("highSpeedSteering", p.highSpeedSteering, 0.0f, 1.0f, false);
  r.number("reverseRatio", p.reverseRatio, 0.0f, 1.0f, false);
  r.number("handbrakeGrip", p.handbrakeGrip, 0.0f, 1.0f, false);
  r.number("airDamping", p.airDamping, 0.0f, 100.0f, false);
  if (const json* drive = r.field("drive", false)) {
    // A value that is not a string becomes empty text, which matches no drive, so it reaches the
    // message below instead of a type error from the JSON library.
    const std::string d = drive->is_string() ? drive->get<std::string>() : "";
    if (d == "rear") {
      p.drive = VehicleProfile::Drive::Rear;
    } else if (d == "front") {
      p.drive = VehicleProfile::Drive::Front;
    } else if (d == "all") {
      p.drive = VehicleProfile::Drive::All;
    } else {
      fail(file, at + ".drive", "expected \"rear\", \"front\" or \"all\", got " + drive->dump());
    }
  }
  return p;
}

}  // namespace

std::vector<VehicleProfile> loadVehicleProfiles(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be opened");
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::parse_error& e) {
    throw std::runtime_error(path + ": not valid JSON (" + e.what() + ")");
  }
  // Tested before the lookup below, because operator[] on a non-const object would add a null
  // "vehicles" rather than report it.
  if (!doc.is_object() || !doc.contains("vehicles")) fail(path, "vehicles", "missing");
  const json& list = doc["vehicles"];
  if (!list.is_array() || list.empty()) fail(path, "vehicles", "expected a non-empty array");
  std::vector<VehicleProfile> out;
  std::set<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    out.push_back(readProfile(path, list[i], i));
    // Names must be unique, compared exactly. For names A, B, A the error points at vehicles[2],
    // the later use.
    if (!names.insert(out.back().name).second) {
      fail(path, "vehicles[" + std::to_string(i) + "].name",
           "\"" + out.back().name + "\" is used twice");
    }
  }
  return out;
}

}  // namespace engine
