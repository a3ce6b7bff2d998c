/*
 * Turns argv into an Options value by declaring the whole command line as a CLI11 table, parsing
 * against it and copying the results over. Some options write straight into the result; others go
 * through locals, so that "not given" stays distinct from a value. Checks attached to the options
 * run during the parse, and rules that span several options are tested after it. Help, version,
 * the manual page and errors end in an exit code and no options. The manual page is made from the
 * same table, so an option added here shows up there too.
 */
#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include "app/build_commit.hpp"
#include "app/manual_page.hpp"
#include "engine/text_file.hpp"
#include "gameplay/run_files.hpp"

namespace app {

namespace {

// A finite number from `lo` to `hi` (above `lo` when `above`), named in the message when not.
CLI::Validator numberIn(double lo, double hi, bool above, const std::string& expected) {
  // The validator outlives this call, so [=] copies the bounds and the text. An empty result means
  // accepted, anything else is the error message. The empty description at the end adds nothing to
  // the type name that --help shows.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double v = 0.0;
        const char* end = text.data() + text.size();
        const auto [p, ec] = std::from_chars(text.data(), end, v);
        // from_chars also reads "inf" and "nan", hence isfinite, and stops at the first character
        // that does not fit, hence p == end: "5s" is refused. An overflow such as "1e999" is
        // caught by ec.
        const bool ok = ec == std::errc() && p == end && std::isfinite(v) && v <= hi &&
                        (above ? v > lo : v >= lo);
        return ok ? std::string()
                  : "expected " + expected + ", got \"" + engine::printable(text) + "\"";
      },
      "");
}

// A whole number from `lo` to `hi`, written as nothing but its digits (no spaces around it).
CLI::Validator wholeNumberIn(int lo, int hi, const std::string& expected) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        int v = 0;
        const char* end = text.data() + text.size();
        const auto [p, ec] = std::from_chars(text.data(), end, v);
        // "3.0" stops at the dot and "+3" or " 3" does not start, so all three are refused, as is
        // empty text. A number too large for int sets ec and leaves v at 0.
        const bool ok = ec == std::errc() && p == end && v >= lo && v <= hi;
        return ok ? std::string()
                  : "expected " + expected + ", got \"" + engine::printable(text) + "\"";
      },
      "");
}

// An empty name would quietly mean the default; say so instead.
CLI::Validator nonEmpty(const std::string& expected) {
  return CLI::Validator(
      [=](std::string& text) {
        return text.empty() ? "expected " + expected + ", got an empty name" : std::string();
      },
      "");
}

}  // namespace

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
  Options o;
  CLI::App cli{
      "Gatecrash: a stunt-driving game. Drive through the gates in order, beat the clock, "
      "reach the finish.",
      "gatecrash"};
  // Has to precede the options: each takes these settings when it is added. It makes --help show
  // defaults such as "auto" for --antialiasing.
  cli.option_defaults()->always_capture_default();
  // Kept without the commit because the manual page uses it too; only --version adds the commit.
  const std::string version = "gatecrash " + std::string(game::kGameVersion);
  cli.set_version_flag("--version", version + " (commit " + buildCommit() + ")",
                       "Print the version and the commit it was built from, and exit");
  // Hidden (no group): the build writes the manual page from this very table.
  bool manual = false;
  cli.add_flag("--manual", manual, "Print the manual page (roff) and exit")->group("");
  // These only hold values during the parse. Whether one was given is asked of its option
  // afterwards, so the zeros here never pass for a choice.
  double seconds = 0.0;
  double frameDt = 0.0;
  int level = 0, vehicle = 0, mode = 0;
  // 0 itself is refused, and the largest double as upper bound leaves any finite time above it
  // open.
  auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after S seconds of game time")
                         ->check(numberIn(0.0, std::numeric_limits<double>::max(), true,
                                          "a number of seconds above 0"));
  // Both ends count: "0.0001" and "1" pass, "0" and "1.5" do not.
  auto* dtOpt = cli.add_option("--frame-dt", frameDt,
                               "Run frames of a fixed step DT seconds (reproducible runs)")
                    ->check(numberIn(0.0001, 1.0, false, "a step from 0.0001 to 1 second"));
  cli.add_flag("--headless", o.headless, "Run without a window, sound or input devices");
  cli.add_option("--scene", o.scene, "Start at the scene NAME instead of the first scene")
      ->check(nonEmpty("a scene name"));
  cli.add_option("--data-dir", o.dataDir,
                 "Keep the save in DIR instead of the default save directory")
      ->check(nonEmpty("a directory"));
  cli.add_option("--config-dir", o.configDir,
                 "Keep the options in DIR instead of the default configuration directory")
      ->check(nonEmpty("a directory"));
  cli.add_option("--trace", o.tracePath, "Write the event trace to FILE as JSON lines")
      ->check(nonEmpty("a file"));
  // Checks run in the order they are added, so an empty name gets its own message before the file
  // is looked for.
  cli.add_option("--script", o.scriptPath, "Play timed input from FILE (see the README)")
      ->check(nonEmpty("a file"))
      ->check(CLI::ExistingFile);
  cli.add_option("--screenshot", o.screenshotPath, "Write a PNG of the last frame drawn to FILE")
      ->check(nonEmpty("a file"));
  cli.add_option("--antialiasing", o.antialiasing,
                 "Smooth edges: auto (four samples on a GPU, none on a software renderer), off, "
                 "smooth (a pass over the picture) or multisample")
      ->check(CLI::IsMember({"auto", "off", "smooth", "multisample"}));
  std::string quality;
  auto* qualityOpt =
      cli.add_option("--quality", quality,
                     "Draw at this quality for this run: auto (by the renderer, and lower if "
                     "frames come late), low, medium or high; the options keep their own")
          ->check(CLI::IsMember({"auto", "low", "medium", "high"}));
  std::string windowSize;
  cli.add_option("--window-size", windowSize,
                 "Open the window WxH pixels (default: the size the options remember)")
      ->check([](const std::string& v) -> std::string {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        // The fourth conversion catches trailing text: "1024x768" fills three fields, "1024x768p"
        // four and "1024" one. The count is tested first, so w and h are compared only when both
        // were read.
        if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 400 ||
            h < 240 || w > 16384 || h > 16384)
          return "expected WIDTHxHEIGHT of at least 400x240, e.g. 1024x768";
        return {};
      });
  cli.add_flag("--verbose", o.verbose, "Echo the game's diagnostic log to the console");
  cli.add_flag("--autopilot", o.autopilot, "Let the autopilot drive the chosen vehicle");
  auto* levelOpt = cli.add_option("--level", level, "Start level N (1-10) straight away")
                       ->check(wholeNumberIn(1, 10, "a level from 1 to 10"));
  auto* vehicleOpt = cli.add_option("--vehicle", vehicle, "Drive vehicle V (1-6)")
                         ->check(wholeNumberIn(1, 6, "a vehicle from 1 to 6"));
  auto* modeOpt = cli.add_option("--mode", mode, "Play mode: 1 level mode, 2 free mode")
                      ->check(wholeNumberIn(1, 2, "a mode, 1 or 2"));
  // Giving --level as well is a parse error, since both choose what to drive. The command stays
  // Play; a filled coursePath is what marks the choice.
  cli.add_option("--course", o.coursePath,
                 "Play the course in FILE (a level file, as the editor saves them) straight away")
      ->check(nonEmpty("a file"))
      ->excludes(levelOpt);

  auto* progress = cli.add_subcommand("progress", "Show or reset the saved progress");
  // Exactly one subcommand must follow; "progress" alone makes the parse throw, and the handler
  // below words the message.
  progress->require_subcommand(1);
  auto* show =
      progress->add_subcommand("show", "List every progress key with its value, or its default");
  auto* reset = progress->add_subcommand(
      "reset", "Move the save aside (it is never deleted) and start fresh");
  auto* notifications = cli.add_subcommand("notifications", "List the reminders that are pending");
  auto* tree = cli.add_subcommand("tree",
                                  "List a scene's objects, whether each is active, and the "
                                  "handler of each button (the paths --script presses)");
  // Separate from o.scene, which --scene is bound to; it is copied over only when tree was the
  // command.
  std::string treeScene;
  tree->add_option("SCENE", treeScene, "The scene to list, e.g. \"Main Menu\"")->required();
  auto* records = cli.add_subcommand("records", "List the best run of each level and vehicle");
  records->add_flag("--verify", o.verify,
                    "Play each run's replay again, headless, and say whether it reaches its time");
  auto* replay = cli.add_subcommand(
      "replay",
      "Watch a recorded run in the viewer (headless: play it again on the real physics and say "
      "whether it is the same run)");
  replay->add_option("FILE", o.replayPath, "The replay file")->required();
  auto* course = cli.add_subcommand("course", "Check a course file");
  course->require_subcommand(1);
  auto* check = course->add_subcommand(
      "check", "Print each problem of a course file as FILE:LINE: message; exit status 2 if any");
  check->add_option("FILE", o.coursePath, "The course file")->required();
  auto* edit = cli.add_subcommand(
      "edit", "Open the course editor on FILE (made when it is not there), or on a new course");
  // Not required, unlike the FILE of check: left out, coursePath stays empty and asks for a new
  // course.
  edit->add_option("FILE", o.coursePath, "The course file to edit");
  replay->add_flag("--race", o.race,
                   "Race the ghost of the run in FILE, on the course it was recorded on");
  // Options such as --data-dir may follow a subcommand.
  for (auto* sub : {progress, show, reset, notifications, tree, records, replay, course, check, edit})
    sub->fallthrough();

  // CLI::Success derives from CLI::ParseError, so it must be caught first, or --help would be
  // reported as an error with status 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help or --version, printed
    exitCode = cli.exit(e);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    // The parsed marks survive the throw and show how far the parse got, which allows a more
    // helpful message than the library's.
    if (progress->parsed() && !show->parsed() && !reset->parsed()) {
      std::cerr << "gatecrash: progress: expected \"show\" or \"reset\" (see gatecrash progress "
                   "--help)\n";
      exitCode = 2;
      return std::nullopt;
    }
    // "course check" without its FILE does not match here, as check was parsed; it falls to the
    // general message below.
    if (course->parsed() && !check->parsed()) {
      std::cerr << "gatecrash: course: expected \"check FILE\" (see gatecrash course --help)\n";
      exitCode = 2;
      return std::nullopt;
    }
    // A failed check arrives here with its option's name in front, as in "gatecrash: --level:
    // expected a level from 1 to 10, ...". The status is set to 2 rather than taken from the
    // library.
    std::cerr << "gatecrash: " << e.what() << " (see gatecrash --help)\n";
    exitCode = 2;
    return std::nullopt;
  }
  // Tested after the parse because the flag is set there, so a bad command line beside --manual
  // still ends with status 2. The page goes to standard output, where it can be redirected.
  if (manual) {
    std::cout << manualPage(cli, version);
    exitCode = 0;
    return std::nullopt;
  }
  // Tested by hand because it depends on three things at once: with --race the fixed step is
  // accepted.
  if (replay->parsed() && *dtOpt && !o.race) {
    std::cerr << "gatecrash: replay: --frame-dt does not apply: a replay runs in the frames it "
                 "was recorded in\n";
    exitCode = 2;
    return std::nullopt;
  }
  if (!windowSize.empty()) {
    // The check has already passed this text, so both numbers are there to read. Without the
    // option, 1280x720 stays and windowSizeGiven remains false.
    std::sscanf(windowSize.c_str(), "%dx%d", &o.windowWidth, &o.windowHeight);
    o.windowSizeGiven = true;
  }
  // The check let through only the four listed names, so a name added there must be known to
  // qualityChoiceNamed as well.
  if (*qualityOpt) o.quality = engine::qualityChoiceNamed(quality);
  if (*secondsOpt) o.seconds = seconds;
  if (*dtOpt) o.frameDt = frameDt;
  if (*levelOpt) o.level = level;
  if (*vehicleOpt) o.vehicle = vehicle;
  if (*modeOpt) o.mode = mode;
  // With no command parsed, Play stays. The groups progress and course have no value of their own,
  // since their subcommands decide. If several tests hold, the last one wins.
  if (show->parsed()) o.command = Options::Command::ProgressShow;
  if (reset->parsed()) o.command = Options::Command::ProgressReset;
  if (notifications->parsed()) o.command = Options::Command::Notifications;
  if (tree->parsed()) {
    o.command = Options::Command::Tree;
    // Replaces a name given with --scene, so "--scene A tree B" lists B.
    o.scene = treeScene;
  }
  if (records->parsed()) o.command = Options::Command::Records;
  if (replay->parsed()) o.command = Options::Command::Replay;
  if (check->parsed()) o.command = Options::Command::CourseCheck;
  if (edit->parsed()) o.command = Options::Command::Edit;
  return o;
}

}  // namespace app
