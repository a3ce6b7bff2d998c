/*
 * Turns the player's options into JSON text and back, keeps them on disk and hands them to the
 * running engine. Loading starts from the defaults and lets a field that passes its check replace
 * one, while the names of refused fields collect in `problems` and end up in a one-line complaint.
 * The key bindings are the exception: they are taken as a whole or not at all. Storing updates the
 * copy in memory before the file is written, and applying pushes values to audio, input and
 * screen.
 */
#include "progress/options_file.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/atomic_file.hpp"
#include "engine/audio.hpp"
#include "engine/text_file.hpp"

namespace game {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A hand-edited options file is a few kilobytes; anything this big is not one.
constexpr size_t kMaxBytes = 64 * 1024;

// These names are the fields under "keys" in the file. Renaming one makes an existing file's entry
// go unread without a complaint, and the key falls back to its default codes.
const char* keyName(engine::Key key) {
  switch (key) {
    case engine::Key::Up:
      return "throttle";
    case engine::Key::Down:
      return "reverse";
    case engine::Key::Left:
      return "steerLeft";
    case engine::Key::Right:
      return "steerRight";
    case engine::Key::Brake:
      return "brake";
    case engine::Key::Handbrake:
      return "handbrake";
    case engine::Key::Back:
      return "back";
    case engine::Key::Reset:
      return "reset";
    case engine::Key::Pause:
      return "pause";
    case engine::Key::Fullscreen:
      return "fullscreen";
    case engine::Key::Submit:
      return "select";
    // A key added to kBindableKeys needs a case above, or it would be saved under an empty name.
    default:
      return "";
  }
}

template <class T>
void read(const json& j, const char* field, T& out, std::vector<std::string>& problems, T lo,
          T hi) {
  // A missing field is no problem: `out` keeps the default it came with, so a file may hold just a
  // few fields.
  if (!j.contains(field)) return;
  const json& v = j[field];
  const bool fits = std::is_same_v<T, bool> ? v.is_boolean() : v.is_number();
  if (!fits) {
    problems.push_back(field);
    return;
  }
  if constexpr (std::is_same_v<T, bool>) {
    out = v.get<bool>();
  } else {
    // Checked as a double first: 1e20 read straight into an int or 1e300 into a float is
    // undefined, not merely out of range.
    const double value = v.get<double>();
    // Written as a negated "inside" test so that a NaN, which fails both comparisons, is refused
    // too.
    if (!(value >= static_cast<double>(lo) && value <= static_cast<double>(hi))) {
      problems.push_back(field);
      return;
    }
    // For an int this drops the fraction: a windowWidth of 1280.7 becomes 1280.
    out = static_cast<T>(value);
  }
}

// A field that holds one of `names`, as a string; `out` is the index of the one it holds.
template <class E, size_t N>
void readName(const json& j, const char* field, E& out,
              const std::array<std::string_view, N>& names, std::vector<std::string>& problems) {
  if (!j.contains(field)) return;
  const json& v = j[field];
  if (v.is_string()) {
    for (size_t i = 0; i < N; ++i) {
      if (names[i] == v.get<std::string>()) {
        // The index becomes the enum value, so `names` must follow the enumerators' order: "60" is
        // at index 1 and gives FrameLimit::Fps60.
        out = static_cast<E>(i);
        return;
      }
    }
  }
  problems.push_back(field);
}

// The double whose shortest text is the float's own shortest text: 0.8f is written "0.8",
// not the "0.800000011920929" a plain widening gives, and reads back as the same float.
double shortest(float v) {
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, v).ptr;
  double wide = v;
  std::from_chars(text, end, wide);
  return wide;
}

}  // namespace

fs::path defaultConfigDirectory() {
  // A relative path here is passed over like an empty one, as it would name a different directory
  // for each working directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "gatecrash";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".config" / "gatecrash";
  return fs::path("gatecrash-config");
}

std::string optionsToJson(const GameOptions& o) {
  json keys = json::object();
  for (const auto& b : engine::kBindableKeys) {
    json slots = json::array();
    for (int s = 0; s < engine::Bindings::kSlots; ++s) slots.push_back(o.bindings.code(b.key, s));
    keys[keyName(b.key)] = slots;
  }
  // nlohmann's default object sorts its fields by name, so the order here is not the order in the
  // file.
  const json j = {{"masterVolume", shortest(o.masterVolume)},
                  {"effectsVolume", shortest(o.effectsVolume)},
                  {"engineVolume", shortest(o.engineVolume)},
                  {"fullscreen", o.fullscreen},
                  {"windowWidth", o.windowWidth},
                  {"windowHeight", o.windowHeight},
                  {"ghost", o.ghost},
                  {"stickDeadZone", shortest(o.stickDeadZone)},
                  {"quality", engine::kQualityChoiceNames[static_cast<size_t>(o.quality)]},
                  {"frameLimit", kFrameLimitNames[static_cast<size_t>(o.frameLimit)]},
                  {"vsync", o.vsync},
                  {"keys", keys}};
  return j.dump(2) + "\n";
}

GameOptions optionsFromJson(const std::string& text, std::vector<std::string>& problems) {
  GameOptions o;
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception&) {
    problems.push_back("the file is not JSON");
    return o;
  }
  if (!j.is_object()) {
    problems.push_back("the file is not a JSON object");
    return o;
  }
  read(j, "masterVolume", o.masterVolume, problems, 0.0f, 1.0f);
  read(j, "effectsVolume", o.effectsVolume, problems, 0.0f, 1.0f);
  read(j, "engineVolume", o.engineVolume, problems, 0.0f, 1.0f);
  read(j, "fullscreen", o.fullscreen, problems, false, true);
  read(j, "windowWidth", o.windowWidth, problems, 320, 16384);
  read(j, "windowHeight", o.windowHeight, problems, 200, 16384);
  read(j, "ghost", o.ghost, problems, false, true);
  read(j, "stickDeadZone", o.stickDeadZone, problems, 0.0f, 0.9f);
  readName(j, "quality", o.quality, engine::kQualityChoiceNames, problems);
  readName(j, "frameLimit", o.frameLimit, kFrameLimitNames, problems);
  read(j, "vsync", o.vsync, problems, false, true);
  if (!j.contains("keys")) return o;
  if (!j["keys"].is_object()) {
    problems.push_back("keys");
    return o;
  }
  // Read into a copy and keep it only when no code ends up on two keys that clash.
  engine::Bindings read = o.bindings;
  bool bad = false;
  for (const auto& b : engine::kBindableKeys) {
    const json& keys = j["keys"];
    if (!keys.contains(keyName(b.key))) continue;
    const json& slots = keys[keyName(b.key)];
    // A wrong entry is named and the loop goes on, so the complaint lists each faulty key; `bad`
    // then keeps the whole set from being used.
    if (!slots.is_array() || slots.size() != size_t(engine::Bindings::kSlots)) {
      problems.push_back(std::string("keys.") + keyName(b.key));
      bad = true;
      continue;
    }
    for (int s = 0; s < engine::Bindings::kSlots; ++s) {
      const json& code = slots[size_t(s)];
      // An empty code is accepted in any slot and takes no part in the clash test. Any other must
      // suit its slot: a pad code in kPadSlot, a non-pad code elsewhere.
      const bool kindOk =
          code.is_string() && (code.get<std::string>().empty() ||
                               engine::Bindings::isPadCode(code.get<std::string>()) ==
                                   (s == engine::Bindings::kPadSlot));
      if (!kindOk) {
        problems.push_back(std::string("keys.") + keyName(b.key));
        bad = true;
        break;
      }
      read.set(b.key, s, code.get<std::string>());
    }
  }
  for (const auto& a : engine::kBindableKeys) {
    // `!bad` skips the clash test after a malformed entry and also ends it at the first clash, as
    // the break below leaves just the innermost loop.
    for (int s = 0; s < engine::Bindings::kSlots && !bad; ++s) {
      const std::string& code = read.code(a.key, s);
      if (code.empty()) continue;
      for (engine::Key other : read.keysFor(code)) {
        // Sharing a code is a clash only between keys that overlap; two that do not may both use
        // it.
        if (other != a.key && engine::Bindings::overlap(a.key, other)) {
          problems.push_back(std::string("keys (\"") + code + "\" is on two keys)");
          bad = true;
          break;
        }
      }
    }
  }
  if (!bad) o.bindings = read;
  return o;
}

std::string OptionsFile::load() {
  // Reset first, so a missing or unreadable file gives the defaults and not what an earlier load
  // or store left.
  options_ = GameOptions{};
  if (path_.empty()) return {};
  const engine::TextFile file = engine::readTextFile(path_, kMaxBytes);
  if (file.problem == engine::TextFile::Problem::Missing) return {};
  if (!file.ok()) return file.error + "; the default options are used";
  std::vector<std::string> problems;
  options_ = optionsFromJson(file.text, problems);
  if (problems.empty()) return {};
  std::string list;
  // With masterVolume 2 and vsync "yes" in the file this gives "masterVolume, vsync".
  for (const auto& p : problems) list += (list.empty() ? "" : ", ") + p;
  return path_.string() + ": could not read " + list +
         "; the defaults are used for that, and the file is kept until an option changes";
}

bool OptionsFile::store(const GameOptions& options, std::string& error) {
  options_ = options;
  if (path_.empty()) return true;
  return engine::writeFileAtomically(path_, optionsToJson(options), error);
}

void applyOptions(engine::Runtime& rt, const GameOptions& o) {
  rt.audio().setMasterVolume(o.masterVolume);
  rt.audio().setGroupVolume(engine::SoundGroup::Effects, o.effectsVolume);
  rt.audio().setGroupVolume(engine::SoundGroup::Engine, o.engineVolume);
  rt.input().setStickDeadZone(o.stickDeadZone);
  rt.input().bindings() = o.bindings;
  engine::Screen& screen = rt.screen();
  screen.fullscreen = o.fullscreen;
  screen.requestedWidth = o.windowWidth;
  screen.requestedHeight = o.windowHeight;
  screen.vsync = o.vsync;
  screen.frameLimit = frameLimitRate(o.frameLimit);
}

int frameLimitRate(FrameLimit limit) {
  switch (limit) {
    case FrameLimit::Fps30:
      return 30;
    case FrameLimit::Fps60:
      return 60;
    case FrameLimit::Fps120:
      return 120;
    case FrameLimit::Display:
      return engine::Screen::kDisplayRate;
    case FrameLimit::None:
      return 0;
  }
  // Reached just for a value outside the enum. The switch has no default, which lets the compiler
  // warn when a new limit lacks a case.
  return engine::Screen::kDisplayRate;
}

}  // namespace game
