#pragma once
// The command line of the gatecrash executable.

#include <optional>
#include <string>

#include "engine/quality.hpp"

namespace app {

struct Options {
  enum class Command {
    Play,
    ProgressShow,
    ProgressReset,
    Notifications,
    Tree,
    Records,
    Replay,
    CourseCheck,
    Edit
  };
  Command command = Command::Play;
  bool headless = false;
  std::optional<double> seconds;  // stop after this much game time (real seconds)
  std::optional<double> frameDt;  // fixed frame step for reproducible runs
  std::string scene;              // empty: the first scene; for Tree, the scene to list
  std::string dataDir;            // empty: the default save directory
  std::string configDir;          // empty: the default configuration directory (the options)
  std::string tracePath;
  std::string scriptPath;
  std::string screenshotPath;
  int windowWidth = 1280;
  int windowHeight = 720;
  bool windowSizeGiven = false;  // else the size the options remember
  // "auto", "off", "smooth" or "multisample".
  std::string antialiasing = "auto";
  // For this run, over the options' quality (which it leaves as it is).
  std::optional<engine::QualityChoice> quality;
  bool verbose = false;
  bool autopilot = false;
  std::optional<int> level;
  std::optional<int> vehicle;
  std::optional<int> mode;
  std::string replayPath;  // the file `replay` plays
  // The course file `--course` plays, `course check` checks or `edit` opens (empty: a new
  // course of the player's own).
  std::string coursePath;
  bool race = false;       // `replay FILE --race`: race the ghost of its run
  bool verify = false;     // `records --verify`: play each kept run's replay again
};

// Parses argv. Returns the options, or sets `exitCode` (0 after --help, 2 for a bad command
// line, with the one-line message already printed) and returns nullopt.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

}  // namespace app
