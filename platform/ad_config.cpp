/*
 * Turns ads.json into an AdConfig, or falls back to the defaults as a whole. loadAdConfig reads
 * the text, parses it as JSON and hands the document to parse, which starts from the defaults and
 * overwrites the fields that are present. The helpers throw a Fault at the first bad value, and
 * loadAdConfig turns that into its warning. A file is never half applied: one bad field discards
 * the good ones too.
 */
#include "platform/ad_config.hpp"

#include "engine/text_file.hpp"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using nlohmann::json;

constexpr size_t kMaxBytes = 64 * 1024;

// Thrown while parsing; names the field that is wrong and what was expected.
struct Fault {
  std::string field;
  std::string expected;
};

// The field must exist, which parse checks first, as at() throws a JSON exception and not a Fault.
// An empty list is accepted and replaces the default one; duplicates are kept. For "banner":
// ["AdMob", ""] the fault names "banner[1]".
std::vector<std::string> parseList(const json& doc, const char* field) {
  std::vector<std::string> out;
  const json& list = doc.at(field);
  if (!list.is_array()) throw Fault{field, "a list of network names"};
  for (size_t i = 0; i < list.size(); ++i) {
    const json& name = list[i];
    if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
      throw Fault{std::string(field) + "[" + std::to_string(i) + "]",
                  "a network name (a non-empty string)"};
    }
    out.push_back(name.get<std::string>());
  }
  return out;
}

// Both bounds are inclusive: 0 and 1 are valid fill rates, while 1.5 or the string "0.5" is a
// fault.
Readiness parseReadiness(const json& value, const std::string& field) {
  const Fault fault{field, "\"always\", \"never\" or a fill rate from 0 to 1"};
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    if (s == "always") return {Readiness::Mode::Always, 1.0};
    if (s == "never") return {Readiness::Mode::Never, 0.0};
    throw fault;
  }
  if (!value.is_number()) throw fault;
  const double rate = value.get<double>();
  if (!(rate >= 0.0 && rate <= 1.0)) throw fault;
  return {Readiness::Mode::FillRate, rate};
}

AdConfig parse(const json& doc) {
  // contains() is false for anything but an object, so without this check an array would pass as a
  // file with no fields set.
  if (!doc.is_object()) throw Fault{"(top level)", "an object"};
  AdConfig config = AdConfig::defaults();
  if (doc.contains("draw")) {
    if (!doc["draw"].is_boolean()) throw Fault{"draw", "true or false"};
    config.draw = doc["draw"].get<bool>();
  }
  if (doc.contains("debug")) {
    if (!doc["debug"].is_boolean()) throw Fault{"debug", "true or false"};
    config.debug = doc["debug"].get<bool>();
  }
  if (doc.contains("seed")) {
    // A negative number or one written with a fraction, such as -1 or 7.0, is not stored as
    // unsigned and fails here.
    if (!doc["seed"].is_number_unsigned()) throw Fault{"seed", "a whole number from 0 up"};
    config.seed = doc["seed"].get<uint64_t>();
  }
  if (doc.contains("interstitial")) config.interstitial = parseList(doc, "interstitial");
  if (doc.contains("banner")) config.banner = parseList(doc, "banner");
  if (doc.contains("rewarded")) config.rewarded = parseList(doc, "rewarded");
  if (doc.contains("networks")) {
    const json& networks = doc["networks"];
    if (!networks.is_object()) throw Fault{"networks", "an object of network names"};
    for (const auto& [name, entry] : networks.items()) {
      const std::string base = "networks." + name;
      if (!entry.is_object())
        throw Fault{base, "an object with \"interstitial\", \"banner\" or \"rewarded\""};
      // Starts as always ready for the three types, so a type the entry leaves out stays ready.
      NetworkReadiness r;
      if (entry.contains("interstitial"))
        r.interstitial = parseReadiness(entry["interstitial"], base + ".interstitial");
      if (entry.contains("banner")) r.banner = parseReadiness(entry["banner"], base + ".banner");
      if (entry.contains("rewarded"))
        r.rewarded = parseReadiness(entry["rewarded"], base + ".rewarded");
      config.networks[name] = r;
    }
  }
  return config;
}

}  // namespace

AdConfig AdConfig::defaults() {
  AdConfig c;
  c.interstitial = {"AdMob", "Vexa", "IronSource", "Facebook", "AppLovin"};
  c.banner = {"AdMob", "AppLovin", "IronSource"};
  c.rewarded = {"AdMob", "IronSource", "AppLovin", "Facebook", "Vexa"};
  return c;
}

// The reference points either at a shared static or into this config's map, so it must not outlive
// the config.
const NetworkReadiness& AdConfig::readiness(const std::string& network) const {
  static const NetworkReadiness always;
  auto it = networks.find(network);
  return it == networks.end() ? always : it->second;
}

AdConfigLoad loadAdConfig(const std::filesystem::path& file) {
  AdConfigLoad load;
  load.config = AdConfig::defaults();
  const engine::TextFile in = engine::readTextFile(file, kMaxBytes);
  if (in.problem == engine::TextFile::Problem::Missing) return load;
  if (!in.ok()) {
    load.warning = in.error + "; using the default ad configuration";
    return load;
  }
  // The false turns off parse exceptions; bad syntax comes back as a discarded value instead.
  json doc = json::parse(in.text, nullptr, false);
  if (doc.is_discarded()) {
    load.warning = file.string() + ": not valid JSON; using the default ad configuration";
    return load;
  }
  try {
    load.config = parse(doc);
    load.fromFile = true;
  } catch (const Fault& f) {
    load.warning = file.string() + ": field \"" + f.field + "\" must be " + f.expected +
                   "; using the default ad configuration";
  }
  return load;
}

}  // namespace platform
