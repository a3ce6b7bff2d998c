// The gatecrash executable's start-up as a player meets it: headless runs of app::run with a
// save directory of their own, read back through the trace file and the printed output.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../platform/temp_dir.hpp"
#include "app/game_app.hpp"
#include "app/options.hpp"
#include "content/content_error.hpp"
#include "content/links.hpp"

namespace {

// What one run leaves behind: its exit status, its printed output and the trace, one JSON object
// per line in file order.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<nlohmann::json> trace;

  std::vector<std::string> scenesLoaded() const {
    std::vector<std::string> scenes;
    for (const auto& e : trace) {
      if (e["kind"] == "scene.loaded") scenes.push_back(e["scene"]);
    }
    return scenes;
  }
  // With no key, the kind alone decides. An event that lacks the key compares as null, so it
  // doesn't match a real value. The pointer leads into trace and is valid only while this Outcome
  // lives and isn't assigned again.
  const nlohmann::json* first(const std::string& kind, const std::string& key = "",
                              const nlohmann::json& value = {}) const {
    for (const auto& e : trace) {
      if (e["kind"] == kind && (key.empty() || e.value(key, nlohmann::json()) == value)) return &e;
    }
    return nullptr;
  }
};

class Launch : public testing::Test {
 protected:
  platform::testing::TempDir dir;

  Outcome run(std::vector<std::string> args) {
    const std::string tracePath = (dir.path() / "trace.jsonl").string();
    // A test may run the game several times in one directory; without this, a run that writes no
    // trace would be read back with the events of the one before.
    std::filesystem::remove(tracePath);
    // Arguments that begin with an option, or none, mean play. A command such as tree comes first
    // without dashes and gets no play options.
    const bool play = args.empty() || args[0].rfind("--", 0) == 0;
    if (play) {
      for (const char* a : {"--headless", "--frame-dt", "0.0166667", "--trace"})
        args.emplace_back(a);
      args.push_back(tracePath);
    }
    args.insert(args.begin(), "gatecrash");
    args.push_back("--data-dir");
    args.push_back((dir.path() / "save").string());
    // The options too stay out of the real home.
    args.push_back("--config-dir");
    args.push_back((dir.path() / "config").string());
    // The pointers lead into the strings of args, so they are taken only after the last argument
    // is added; a later push_back could move the strings.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Outcome r;
    // Capturing starts before the options are parsed, so a message about a bad argument lands in
    // err as well.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = 0;
    auto options = app::parseOptions(static_cast<int>(argv.size()), argv.data(), code);
    // When parsing yields no options there is nothing to run, and the code it set becomes the
    // status.
    r.status = options ? app::run(*options) : code;
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    std::ifstream in(tracePath);
    // If no trace was written the stream fails at once and trace stays empty.
    for (std::string line; std::getline(in, line);) r.trace.push_back(nlohmann::json::parse(line));
    return r;
  }
};

TEST_F(Launch, NoOptionsOpenTheSplashAndThenTheMainMenu) {
  // Four seconds leave time for the menu, which is expected at 3.5.
  const Outcome r = run({"--seconds", "4"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.scenesLoaded(), (std::vector<std::string>{"Splash", "Main Menu"}));
  const auto* menu = r.first("scene.loaded", "scene", "Main Menu");
  ASSERT_NE(menu, nullptr);
  // The tolerance is three frames of 0.0166667 seconds.
  EXPECT_NEAR((*menu)["t"].get<double>(), 3.5, 0.05);
  EXPECT_NE(r.first("ads.call", "op", "ShowBannerIronSource"), nullptr);
}

TEST_F(Launch, TheAutopilotWithoutALevelStartsTheStoredChoiceAtOnce) {
  Outcome r = run({"--autopilot", "--seconds", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.scenesLoaded(), std::vector<std::string>{"GamePlay"});
  EXPECT_NE(r.err.find("no level chosen yet; starting from level 1"), std::string::npos) << r.err;
  EXPECT_NE(r.first("pref.set", "key", "Level"), nullptr);

  // The save directory is shared by the runs of a test, so this brief run stores level 3 for the
  // next one to find.
  ASSERT_EQ(run({"--level", "3", "--vehicle", "2", "--mode", "1", "--seconds", "0.1"}).status, 0);
  r = run({"--autopilot", "--seconds", "1"});
  EXPECT_EQ(r.scenesLoaded(), std::vector<std::string>{"GamePlay"});
  EXPECT_EQ(r.first("pref.set", "key", "Level"), nullptr) << "the stored level 3 is played";
  EXPECT_EQ(r.first("scene.request"), nullptr) << "and set up, not sent back to the menu";
}

TEST_F(Launch, TreeListsTheObjectsScriptsPressWithTheirHandlers) {
  const Outcome r = run({"tree", "Main Menu"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The entry ending in a newline also checks that nothing, such as a handler, follows the name on
  // that line.
  for (const char* line :
       {"on   Canvas/MainMenu/Play", "button -> MainMenu.Play", "off  Canvas/Garage\n",
        "button -> VehicleSelection.BackButtonFun  keys: back",
        "Canvas/LevelSelection/Page2/Row/Level7", "button -> Levelselection.LoadLevel(7)"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out.substr(0, 2000);
  }
  // The tree command was given this directory too, so its absence shows that it was never created.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "save"))
      << "nothing of the player's is touched";

  const Outcome level = run({"tree", "GamePlay"});
  EXPECT_NE(level.out.find("HUD/Pause/MainMenu"), std::string::npos);
  EXPECT_NE(level.out.find("button -> HudCameraScript.pauseFunction  keys: pause, back"),
            std::string::npos);

  const Outcome bad = run({"tree", "Nowhere"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("Nowhere"), std::string::npos);
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
}

// The rating prompt comes up in the splash, and its "Rate now" opens the game's store page.
TEST_F(Launch, RatePromptInTheSplashOpensTheConfiguredStorePage) {
  // Made by hand because settings.json has to be in place before the game first starts.
  std::filesystem::create_directories(dir.path() / "save");
  // With a minimum of 1, the very first launch is enough for the prompt.
  std::ofstream(dir.path() / "save" / "settings.json") << R"({"ratingMinLaunches": 1})";
  std::ofstream(dir.path() / "script.txt")
      << "wait 0.2\npress PlatformOverlays/RateDialog/Card/RateNow\n";
  // One second ends the run well before the menu would load, so the prompt can only have come up
  // in the splash.
  const Outcome r = run({"--seconds", "1", "--script", (dir.path() / "script.txt").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto* shown = r.first("platform.rating.shown");
  ASSERT_NE(shown, nullptr);
  // The address is read from the game's own content, so changing the store page there doesn't
  // break the test.
  const std::string page =
      game::content::loadLinks(game::content::contentDirectory() + "/links.json").gameStorePage;
  EXPECT_NE(r.first("platform.link.recorded", "address", page), nullptr);
  EXPECT_NE(r.first("platform.rating.answer", "answer", "rate"), nullptr);
}

// A player opens the options from the main menu, rebinds throttle to T by pressing it, and the
// next run drives with T while W, its old key, no longer moves the vehicle.
TEST_F(Launch, ThrottleReboundInTheOptionsDrivesTheNextRun) {
  const auto script = [&](const std::string& name, const std::string& text) {
    const auto path = dir.path() / name;
    std::ofstream(path) << text;
    return path.string();
  };
  // The menu must be loaded before its buttons can be pressed, hence the wait of 4 seconds. The
  // short waits of about six frames put the press on the slot, the key going down and the key
  // coming up in separate frames.
  Outcome r = run({"--script", script("rebind.txt", R"(wait 4
press Canvas/MainMenu/Options
press Canvas/Options/Tabs/Controls
press Canvas/Options/Controls/Throttle/Slot0
wait 0.1
keydown T
wait 0.1
keyup T
wait 0.1
quit
)")});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto options = nlohmann::json::parse(std::ifstream(dir.path() / "config" / "options.json"));
  EXPECT_EQ(options["keys"]["throttle"][0], "T");

  // Each call is a new run over the same config directory, which is how the rebound key reaches
  // it.
  const auto drivenFor = [&](const char* key) {
    const Outcome d =
        run({"--level", "1", "--vehicle", "1", "--mode", "1", "--script",
             script("drive.txt", std::string("keydown ") + key + "\nwait 6\nquit\n")});
    EXPECT_EQ(d.status, 0) << d.err;
    const auto* start = d.first("app.stop");
    // The third number of the player entry is taken as the distance; 0.0 stands in when the event
    // or the entry is absent.
    return start && start->contains("player") ? (*start)["player"][2].get<double>() : 0.0;
  };
  // T is checked along with W because a distance below 1 alone would also result from a missing
  // entry.
  EXPECT_GT(drivenFor("T"), 10.0);
  EXPECT_LT(drivenFor("W"), 1.0);
}

}  // namespace
