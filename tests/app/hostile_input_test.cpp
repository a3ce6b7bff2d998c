// Inputs that once crashed or hung the game, each given to the whole game as the executable
// runs it: every one is refused in one line naming the file, line or field, and the game goes
// on with defaults (exit 0) or stops as it does for any bad input (2 for the command line and
// scripts, 1 for the game's content).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "child_game.hpp"
#include "gameplay/run_files.hpp"

namespace {

namespace fs = std::filesystem;

using apptest::GameRun;
using apptest::runGame;

// Gives each case a scratch tree named after the process id, so test processes running side by
// side don't share files. Under root lie data and config, which every run is pointed at, and
// content when a case needs its own copy.
class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("gatecrash-hostile-" + std::to_string(::getpid()));
    // A process that died before TearDown may have left a tree under the same id.
    fs::remove_all(root);
  }
  // remove_all deletes a symlink itself and doesn't follow it, so the links to /dev/zero made by
  // some cases go without touching the device.
  void TearDown() override { fs::remove_all(root); }

  fs::path root;
};

// Binary mode keeps each byte as given, including a NUL, and trunc replaces what the file held.
// The parent directory must already exist, as ofstream doesn't create one.
void write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Level 1 of the game's own content with `entry` added to its course.
std::function<void(const fs::path&)> levelOneWith(std::string entry) {
  // The entry is captured by value because the returned function runs later, when the case table
  // is walked.
  return [entry](const fs::path& content) {
    const fs::path file = content / "levels" / "level01.json";
    std::ifstream in(file);
    // The whole file is in memory before write truncates that same file below.
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The last brace closes the top-level object, so the entry becomes its final member: {"a": 1}
    // with "coins": [] added turns into {"a": 1, then "coins": []}. The object must already have a
    // member, or the leading comma would break the JSON; with no brace at all, insert throws.
    text.insert(text.rfind('}'), ",\n" + entry);
    write(file, text);
  };
}

// Joins copies with commas and adds no brackets, so the caller supplies them: repeated("x", 3)
// gives x,x,x and a count of 0 gives an empty string.
std::string repeated(const std::string& entry, int times) {
  std::string list;
  for (int i = 0; i < times; ++i) list += (i ? "," : "") + entry;
  return list;
}

TEST_F(HostileInput, IsRefusedInOneLineAndTheGameGoesOnOrStops) {
  using Prepare = std::function<void(const fs::path&)>;
  // One row of the table: what to prepare, how to start the game and what must come back. A
  // Prepare left as {} is an empty function and its step is skipped.
  struct Case {
    const char* name;
    std::vector<std::string> args;  // added to a short headless run of level 1
    Prepare data;                   // makes files in the save directory
    Prepare content;                // changes a copy of the game's content
    int exitCode;
    // A part of the error line, not the whole of it, so the wording around it may change freely.
    std::string mentions;
    // The default lets rows that drop nothing end at mentions.
    std::vector<std::string> dropped = {};  // options of the short run left out
  };
  // Opening a FIFO for reading normally blocks until a writer appears, so a reader that doesn't
  // check the file type first would hang here.
  const auto fifo = [](const char* name) {
    return [name](const fs::path& d) { ::mkfifo((d / name).c_str(), 0644); };
  };
  const auto folder = [](const char* name) {
    return [name](const fs::path& d) { fs::create_directories(d / name); };
  };
  // Reading through this link never reaches an end, and a device reports no useful size, so a size
  // limit checked beforehand would not catch it.
  const auto zeros = [](const char* name) {
    return [name](const fs::path& d) { fs::create_symlink("/dev/zero", d / name); };
  };
  const auto text = [](const char* name, std::string t) {
    return [name, t](const fs::path& d) { write(d / name, t); };
  };
  // The name run.txt has to match runTxt, which the script cases pass to --script.
  const auto script = [](std::string t) {
    return [t](const fs::path& d) { write(d / "run.txt", t); };
  };
  // These paths are built before any directory exists. They hold for every case because the loop
  // below recreates the same data directory each time.
  const std::string runTxt = (root / "data" / "run.txt").string();
  const auto inData = [this](const char* name) { return (root / "data" / name).string(); };
  const auto sparse = [](const char* name) {
    return [name](const fs::path& d) {
      // resize_file needs an existing file, so an empty one is made first. Growing it to 2^30
      // bytes writes no data, and on file systems with holes it takes almost no disk space.
      std::ofstream(d / name).close();
      fs::resize_file(d / name, std::uintmax_t{1} << 30);
    };
  };
  // A whole replay with a good checksum whose fixed step would take forever to play.
  const auto tinyStep = [](const fs::path& d) {
    game::Replay r;
    r.origin = {std::string(game::kGameVersion), 0, 1, 1};
    // At this step even one second of play would need about 1e300 steps. Encoding with the game's
    // own function leaves the rest of the file well formed, so the refusal has to come from a
    // range check.
    r.fixedStep = 1e-300;
    r.inputs.resize(10);
    r.steps = 5;
    write(d / "tiny.replay", game::encodeReplay(r));
  };
  // The short run passes --frame-dt, which a replay refuses with exit code 2, as the case at
  // another step shows. The other replay cases drop it so that the game gets as far as the replay
  // file.
  const std::vector<std::string> noFrameDt = {"--frame-dt"};
  // Rows with exit code 0 are those where the game falls back and plays on; the message is
  // expected all the same.
  const Case cases[] = {
      {"settings.json is a folder",
       {},
       folder("settings.json"),
       {},
       0,
       "settings.json: not a regular file"},
      {"settings.json is a FIFO",
       {},
       fifo("settings.json"),
       {},
       0,
       "settings.json: not a regular file"},
      {"settings.json is endless",
       {},
       zeros("settings.json"),
       {},
       0,
       "settings.json: not a regular file"},
      {"settings.json is huge",
       {},
       text("settings.json", std::string(100000, ' ')),
       {},
       0,
       "settings.json: too large"},
      {"a negative delay",
       {},
       text("settings.json", R"({"interstitialCloseDelay": -1})"),
       {},
       0,
       R"(settings.json: field "interstitialCloseDelay" must be a number of seconds from 0 to 3600)"},
      {"a count beyond an int",
       {},
       text("settings.json", R"({"ratingMinLaunches": 1e20})"),
       {},
       0,
       R"(settings.json: field "ratingMinLaunches" must be a whole number from 0 to 1000000)"},
      {"a number beyond a double",
       {},
       text("settings.json", R"({"rewardedSeconds": 1e400})"),
       {},
       0,
       "settings.json: holds a number too large to read"},
      {"ads.json is endless", {}, zeros("ads.json"), {}, 0, "ads.json: not a regular file"},
      {"a window wider than an int",
       {},
       [](const fs::path& d) {
         // The parent of the data directory is root, so this is the directory given as
         // --config-dir. The loop creates only data, hence the extra call. Two bad fields in one
         // file must still share one line.
         fs::create_directories(d.parent_path() / "config");
         write(d.parent_path() / "config" / "options.json",
               R"({"windowWidth": 1e20, "masterVolume": 1e300})");
       },
       {},
       0,
       "options.json: could not read masterVolume, windowWidth"},
      {"ads.json with a number beyond a double",
       {},
       text("ads.json", R"({"seed": 1e400})"),
       {},
       0,
       "ads.json: not valid JSON"},
      {"ads.json is a FIFO", {}, fifo("ads.json"), {}, 0, "ads.json: not a regular file"},
      {"--frame-dt nan",
       {"--frame-dt", "nan"},
       {},
       {},
       2,
       R"(--frame-dt: expected a step from 0.0001 to 1 second, got "nan")"},
      {"--seconds nan",
       {"--seconds", "nan"},
       {},
       {},
       2,
       R"(--seconds: expected a number of seconds above 0, got "nan")"},
      {"--seconds 0",
       {"--seconds", "0"},
       {},
       {},
       2,
       R"(--seconds: expected a number of seconds above 0, got "0")"},
      {"--seconds 1e400",
       {"--seconds", "1e400"},
       {},
       {},
       2,
       "--seconds: expected a number of seconds above 0"},
      {"--data-dir empty",
       {"--data-dir", ""},
       {},
       {},
       2,
       "--data-dir: expected a directory, got an empty name"},
      {"wait nan",
       {"--script", runTxt},
       script("wait nan\n"),
       {},
       2,
       "run.txt:1: expected a number of seconds"},
      {"axis steer nan",
       {"--script", runTxt},
       script("wait 0\naxis steer nan\n"),
       {},
       2,
       "run.txt:2: expected an axis value from -1 to 1"},
      {"a binary script",
       {"--script", runTxt},
       script(std::string("\x7f"
                          "ELF\x02\x01\x01\0\x1b[2J",
                          12)),
       {},
       2,
       "run.txt:1: expected a command"},
      {"a trace to a full disk",
       {"--trace", "/dev/full"},
       {},
       {},
       0,
       "cannot write the trace to /dev/full"},
      {"a replay that is a FIFO",
       {"replay", inData("fifo.replay")},
       fifo("fifo.replay"),
       {},
       1,
       "fifo.replay: not a regular file",
       noFrameDt},
      {"a replay that is endless",
       {"replay", inData("zero.replay")},
       zeros("zero.replay"),
       {},
       1,
       "zero.replay: not a regular file",
       noFrameDt},
      {"a replay of a sparse gigabyte",
       {"replay", inData("big.replay")},
       sparse("big.replay"),
       {},
       1,
       "big.replay: too large",
       noFrameDt},
      {"a replay with a step of 1e-300",
       {"replay", inData("tiny.replay")},
       tinyStep,
       {},
       1,
       "tiny.replay is damaged (a number out of range)",
       noFrameDt},
      {"a replay at another step",
       {"replay", inData("tiny.replay")},
       tinyStep,
       {},
       2,
       "replay: --frame-dt does not apply"},
      {"a trace to a FIFO nobody reads",
       {"--trace", inData("trace.fifo")},
       fifo("trace.fifo"),
       {},
       2,
       "trace.fifo: it is a FIFO that nothing reads"},
      {"--level with a space before",
       {"--level", " 1"},
       {},
       {},
       2,
       R"(--level: expected a level from 1 to 10, got " 1")"},
      {"--level with a space after",
       {"--level", "1 "},
       {},
       {},
       2,
       R"(--level: expected a level from 1 to 10, got "1 ")"},
      {"vehicles.json is a folder",
       {},
       {},
       [](const fs::path& c) {
         // The file has to go first, since a directory can't be created where a file of that name
         // stands.
         fs::remove(c / "vehicles.json");
         fs::create_directories(c / "vehicles.json");
       },
       1,
       "vehicles.json: not a regular file"},
      {"thousands of props at one spot",
       {},
       {},
       levelOneWith(R"("props": [)" +
                    repeated(R"({"tag": "bottle", "position": [0, 0, 30]})", 5000) + "]"),
       1,
       "level01.json: props: expected at most 128 entries"},
      {"a hundred props at one spot",
       {},
       {},
       levelOneWith(R"("props": [)" +
                    repeated(R"({"tag": "bottle", "position": [0, 0, 30]})", 100) + "]"),
       1,
       "level01.json: props[1].position: expected a solid prop at least 1 m from every other"},
      {"a level with a number beyond a double",
       {},
       {},
       levelOneWith(R"("coins": [[0, 0, 1e4003]])"),
       1,
       "level01.json: holds a number too large to read"},
      {"200 trucks on one route",
       {},
       {},
       levelOneWith(R"("traffic": [)" +
                    repeated(R"({"route": [[0, 0, 20], [0, 0, 60], [20, 0, 60]]})", 200) + "]"),
       1,
       "level01.json: traffic: expected at most 8 entries"},
  };
  // The checks are EXPECTs, so one failing case doesn't hide the rest, and the trace names the
  // case in each failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty tree, so a settings file or FIFO from the one before can't
    // cause its error.
    fs::remove_all(root);
    const fs::path data = root / "data";
    fs::create_directories(data);
    if (c.data) c.data(data);
    fs::path content;
    if (c.content) {
      content = root / "content";
      // Changes are made to a copy, so the content that other tests read stays as it was. For the
      // remaining cases the path stays empty.
      fs::copy(GATECRASH_CONTENT_DIR, content, fs::copy_options::recursive);
      c.content(content);
    }
    // Every option after --headless is followed by its value, which the erasing below depends on.
    // At 0.05 a frame, 0.3 seconds is about six frames.
    std::vector<std::string> args = {"--headless",
                                     "--frame-dt",
                                     "0.05",
                                     "--seconds",
                                     "0.3",
                                     "--data-dir",
                                     data.string(),
                                     "--config-dir",
                                     (root / "config").string(),
                                     "--level",
                                     "1",
                                     "--vehicle",
                                     "1",
                                     "--mode",
                                     "1"};
    // Removes the option together with its value, so only options that take one may be listed in
    // dropped.
    for (const std::string& option : c.dropped) {
      auto given = std::find(args.begin(), args.end(), option);
      if (given != args.end()) args.erase(given, given + 2);
    }
    // Arguments are taken in pairs, and a pair replaces the default of the same name: --seconds
    // nan removes --seconds 0.3 first, so the option isn't given twice. The pair of replay and its
    // path matches nothing and is just appended. Writing the bound as i + 1 keeps an empty list
    // from wrapping below zero.
    for (size_t i = 0; i + 1 < c.args.size(); i += 2) {
      auto given = std::find(args.begin(), args.end(), c.args[i]);
      if (given != args.end()) args.erase(given, given + 2);
      args.push_back(c.args[i]);
      args.push_back(c.args[i + 1]);
    }
    const GameRun run = runGame(args, content);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // Exactly one newline: silence fails, and so does a second message about the same input.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    // The limit also catches a message that echoes a large input back.
    EXPECT_LT(run.err.size(), 400u) << "one short line";
    for (char ch : run.err) {
      // Control bytes copied from the input, such as the 0x1b in the binary script, must not reach
      // the terminal. The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text,
      // would be negative and fail the comparison.
      EXPECT_TRUE(ch == '\n' || (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f))
          << "printable: " << run.err;
    }
  }
}

}  // namespace
