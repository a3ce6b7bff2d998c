/*
 * Hands command lines to app::parseOptions inside the test process and checks what comes back: the
 * options, the exit status and the text on stderr. Every case goes through parse(), which builds
 * an argv and captures both output streams around the call. Bad input and --help alike yield no
 * options and are told apart by the exit status, 2 against 0, so a caller has to look at both
 * results.
 */
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct Parsed {
  std::optional<app::Options> options;
  // Starts at -1, which no test expects, so a status that was never set cannot pass for 0 or 2.
  int exitCode = -1;
  std::string err;
};

// Takes the arguments by value because argv needs writable char pointers, and these point into the
// strings of this copy. The program name has to go in before the pointers are gathered: inserting
// at the front moves the strings and would leave earlier pointers dangling.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "gatecrash");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  Parsed p;
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  p.options = app::parseOptions(static_cast<int>(argv.size()), argv.data(), p.exitCode);
  ::testing::internal::GetCapturedStdout();
  p.err = ::testing::internal::GetCapturedStderr();
  return p;
}

}  // namespace

TEST(CommandLine, BadInputGetsOneLineNamingTheProblemAndExitStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // The second column is text that stderr must contain. Where it is a whole message, the accepted
  // range and the echoed value are pinned too: "2" is a valid number but lies above the 1 second
  // limit for --frame-dt.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--level", "11"}, "--level"},
      {{"--vehicle", "0"}, "--vehicle"},
      {{"--mode", "3"}, "--mode"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--frame-dt", "abc"}, "--frame-dt"},
      {{"--frame-dt", "nan"}, "--frame-dt: expected a step from 0.0001 to 1 second, got \"nan\""},
      {{"--frame-dt", "2"}, "--frame-dt: expected a step from 0.0001 to 1 second, got \"2\""},
      {{"--seconds", "0"}, "--seconds: expected a number of seconds above 0, got \"0\""},
      {{"--seconds", "inf"}, "--seconds: expected a number of seconds above 0, got \"inf\""},
      {{"--data-dir", ""}, "--data-dir: expected a directory, got an empty name"},
      {{"--scene", ""}, "--scene: expected a scene name, got an empty name"},
      {{"--script", "/nonexistent/run.txt"}, "run.txt"},
      {{"progress"}, "progress"},
      {{"--window-size", "10x10"}, "--window-size"},
      {{"--window-size", "wide"}, "--window-size"},
      {{"--antialiasing", "blur"}, "--antialiasing"},
      {{"--quality", "ultra"}, "--quality"},
      {{"tree"}, "SCENE"},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_FALSE(p.options) << c.args[0];
    EXPECT_EQ(p.exitCode, 2) << c.args[0];
    EXPECT_NE(p.err.find(c.mentions), std::string::npos) << p.err;
    // One newline means a single finished line, so usage text printed after the message would fail
    // here.
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
    EXPECT_LT(p.err.size(), 200u) << p.err;
  }
}

TEST(CommandLine, OptionsAndSubcommandsAreRead) {
  Parsed p = parse({"--headless", "--seconds", "5", "--frame-dt", "0.02", "--level", "3",
                    "--vehicle", "2", "--mode", "1", "--autopilot", "--data-dir", "/tmp/x"});
  ASSERT_TRUE(p.options);
  EXPECT_TRUE(p.options->headless);
  EXPECT_DOUBLE_EQ(*p.options->seconds, 5.0);
  EXPECT_DOUBLE_EQ(*p.options->frameDt, 0.02);
  EXPECT_EQ(*p.options->level, 3);
  EXPECT_EQ(*p.options->vehicle, 2);
  EXPECT_EQ(*p.options->mode, 1);
  EXPECT_TRUE(p.options->autopilot);
  // With no arguments argv holds just the program name.
  EXPECT_FALSE(parse({}).options->level) << "absent stays absent";
  p = parse({"--window-size", "1024x768"});
  ASSERT_TRUE(p.options);
  EXPECT_EQ(p.options->windowWidth, 1024);
  EXPECT_EQ(p.options->windowHeight, 768);
  EXPECT_EQ(p.options->antialiasing, "auto");
  EXPECT_EQ(parse({"--antialiasing", "smooth"}).options->antialiasing, "smooth");
  // Still the result of the --window-size run, where neither setting was given: antialiasing then
  // reads "auto", while quality stays empty.
  EXPECT_FALSE(p.options->quality) << "the options' own quality unless one is asked for";
  EXPECT_EQ(parse({"--quality", "medium"}).options->quality, engine::QualityChoice::Medium);
  // The scene name is one argument, space included, as a shell passes it when quoted.
  p = parse({"tree", "Main Menu"});
  ASSERT_TRUE(p.options);
  EXPECT_EQ(p.options->command, app::Options::Command::Tree);
  EXPECT_EQ(p.options->scene, "Main Menu");

  p = parse({"progress", "show", "--data-dir", "/tmp/x"});
  ASSERT_TRUE(p.options);
  EXPECT_EQ(p.options->command, app::Options::Command::ProgressShow);
  EXPECT_EQ(p.options->dataDir, "/tmp/x");
  EXPECT_EQ(parse({"progress", "reset"}).options->command, app::Options::Command::ProgressReset);
  EXPECT_EQ(parse({"notifications"}).options->command, app::Options::Command::Notifications);

  p = parse({"--help"});
  EXPECT_FALSE(p.options);
  EXPECT_EQ(p.exitCode, 0);
}
