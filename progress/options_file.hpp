#pragma once
// The player's options: sound, screen, on-screen controls, the ghost and the controls. They
// live in their own JSON file in the configuration directory, apart from the save. A file that
// cannot be read in part is reported in one line and what could not be read stays at its
// default; the file is left as it is until the player changes an option.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/bindings.hpp"
#include "engine/runtime.hpp"

namespace game {

// The frame limits Options offers, in the order it steps through them.
enum class FrameLimit { Fps30, Fps60, Fps120, Display, None };
// As the options file writes them, and as Options shows them.
inline constexpr std::array<std::string_view, 5> kFrameLimitNames = {"30", "60", "120", "display",
                                                                     "none"};
inline constexpr std::array<std::string_view, 5> kFrameLimitShown = {"30", "60", "120", "Display",
                                                                     "None"};

struct GameOptions {
  float masterVolume = 1.0f;
  float effectsVolume = 1.0f;
  float engineVolume = 1.0f;
  bool fullscreen = false;
  int windowWidth = 1280;
  int windowHeight = 720;
  bool ghost = true;
  float stickDeadZone = 0.15f;
  engine::Bindings bindings = engine::Bindings::defaults();
  engine::QualityChoice quality = engine::QualityChoice::Auto;
  FrameLimit frameLimit = FrameLimit::Display;
  bool vsync = true;

  bool operator==(const GameOptions&) const = default;
};

// The window sizes the options offer, smallest first.
inline constexpr std::array<std::pair<int, int>, 5> kWindowSizes = {
    {{960, 540}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}}};

// $XDG_CONFIG_HOME/gatecrash, else ~/.config/gatecrash, else gatecrash-config in the working
// directory.
std::filesystem::path defaultConfigDirectory();

class OptionsFile {
 public:
  // An empty path keeps the options in memory only (tests, listings).
  explicit OptionsFile(std::filesystem::path path = {}) : path_(std::move(path)) {}

  // Reads the file. Returns a one-line complaint when some or all of it could not be read (the
  // rest is used), empty when it read cleanly or does not exist yet.
  std::string load();
  const GameOptions& options() const { return options_; }
  const std::filesystem::path& path() const { return path_; }

  // Replaces the options and writes the file at once (a temporary file renamed over it, so a
  // crash leaves the old file or the new, never half of one). False with a one-line `error`
  // when it could not be written; the options are kept in memory all the same.
  bool store(const GameOptions& options, std::string& error);

 private:
  std::filesystem::path path_;
  GameOptions options_;
};

// The options that take effect at once: volumes, the dead zone, the bindings, full screen, the
// window size, waiting for the display and the frame limit. The quality is the caller's to
// apply (rt.quality().choose), as the command line may have asked for another for the run.
void applyOptions(engine::Runtime& rt, const GameOptions& options);
// Frames a second at most for `limit`, as the screen takes it (engine::Screen::frameLimit).
int frameLimitRate(FrameLimit limit);

// The JSON form of the options, and back; `problems` names each field that could not be read.
std::string optionsToJson(const GameOptions& options);
GameOptions optionsFromJson(const std::string& text, std::vector<std::string>& problems);

}  // namespace game
