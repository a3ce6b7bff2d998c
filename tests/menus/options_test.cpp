// The options panel over the main menu on an options file of the test's own: each option takes
// effect and is stored, rebinding swaps, and a damaged file is kept while defaults are used.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include "../platform/temp_dir.hpp"
#include "app/assembly.hpp"
#include "engine/ui/focus_navigation.hpp"
#include "menus/options_panel.hpp"
#include "names/game_names.hpp"
#include "platform/fakes.hpp"
#include "progress/options_file.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/options_ui.hpp"
#include "services/service_objects.hpp"

namespace {

namespace paths = game::scenes;
using engine::Key;
using game::GameOptions;
using game::OptionsFile;

// The file is read in binary so that a comparison with the text written is byte for byte. A file
// that cannot be opened gives an empty string.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The test keeps a share of the OptionsFile that the scenes get, and checks results through a
// second OptionsFile on the same path. Members are built in declaration order and destroyed in
// reverse, so the folder and the options outlive the runtime that uses them.
class OptionsPanelTest : public ::testing::Test {
 protected:
  platform::testing::TempDir dir;
  // Nothing in this fixture makes the "config" folder, so storing an option has to create it.
  std::filesystem::path file = dir.path() / "config" / "options.json";
  std::shared_ptr<OptionsFile> options = std::make_shared<OptionsFile>(file);
  engine::Runtime rt;
  platform::FakePlatform fakes = platform::installFakePlatform(rt);
  // Not owned: it points into the backend held by the runtime's audio, so it is good only while
  // that backend stays in place.
  engine::RecordingAudioBackend* sound = nullptr;

  // The recording backend goes in before the scenes so that the menu's sounds reach it, and the
  // cast holds because the backend was set one line earlier. The rating dialog, if this opening
  // shows it, is dismissed so that the tests start on the bare menu.
  void SetUp() override {
    rt.audio().setBackend(std::make_unique<engine::RecordingAudioBackend>());
    sound = static_cast<engine::RecordingAudioBackend*>(&rt.audio().backend());
    app::registerScenes(rt, options);
    game::createServiceObjects(rt);
    rt.addSystem(engine::SystemSlot::Ui, std::make_unique<engine::FocusNavigation>());
    rt.startScene(game::scene_names::MainMenu);
    frame();
    if (shown(paths::kRateDialog)) press(paths::kMenuRateLaterButton);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) rt.frame(1.0 / 60.0);
  }
  // A failed ASSERT here leaves this helper, not the calling test: the frame is skipped and the
  // test goes on.
  void press(const std::string& path) {
    ASSERT_TRUE(rt.press(path)) << path;
    frame();
  }
  // Takes a path relative to the panel, with its leading slash. A binding button's path is already
  // whole, so it goes to press() instead.
  void pressOption(const char* control) { press(std::string(paths::kMenuOptionsPanel) + control); }
  // An object that does not exist counts as hidden, and so does one whose parent is inactive.
  bool shown(const std::string& path) const {
    const engine::SceneObject* o = rt.find(path);
    return o && o->activeInHierarchy();
  }
  // Loads through a new OptionsFile, so the result comes from the disk and not from the values
  // held by the running menu. An empty complaint means that the file was read without a problem.
  GameOptions reread() {
    OptionsFile again(file);
    EXPECT_EQ(again.load(), "");
    return again.options();
  }
};

TEST_F(OptionsPanelTest, OpensOverTheMainMenuAndHandsItBackOnBackOrEscape) {
  press(paths::kMenuOptionsButton);
  EXPECT_TRUE(shown(paths::kMenuOptionsPanel));
  EXPECT_FALSE(shown(paths::kPlayButton));
  // Escape closes the options, and is not also taken as the menu's ask to quit.
  rt.input().setKey(Key::Back, true);
  // The key stays down for a second frame: by then the options are closed, and the menu underneath
  // must not take the same press as its own.
  frame(2);
  rt.input().setKey(Key::Back, false);
  frame();
  EXPECT_FALSE(shown(paths::kMenuOptionsPanel));
  EXPECT_TRUE(shown(paths::kPlayButton));
  EXPECT_FALSE(shown(paths::kExitDialog));
  press(paths::kMenuOptionsButton);
  pressOption(paths::kOptionsBack);
  EXPECT_TRUE(shown(paths::kPlayButton));
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed, nothing written";
}

// One press and its two effects. Both checks are needed, since an option could change the runtime
// without being saved, or be saved without taking effect.
struct OptionCase {
  const char* control;
  const char* what;
  // What the runtime shows of it, and what the file keeps.
  std::function<bool(engine::Runtime&)> applied;
  std::function<bool(const GameOptions&)> stored;
};

// Defaults is pressed before and after each case, so a case is one step from a known start:
// volumes go from 1.0 to 0.9, and the two frame limit cases go down and up from the same default.
TEST_F(OptionsPanelTest, EachOptionTakesEffectAndIsStored) {
  const OptionCase cases[] = {
      {paths::kOptionsMasterDown, "volume down",
       [](engine::Runtime& r) { return r.audio().masterVolume() == 0.9f; },
       [](const GameOptions& o) { return o.masterVolume == 0.9f; }},
      {paths::kOptionsEffectsDown, "effects down",
       [](engine::Runtime& r) {
         // Compared with ==, so a step has to land exactly on the float 0.9f. The dead zone gets a
         // tolerance of 1e-6 instead.
         return r.audio().groupVolume(engine::SoundGroup::Effects) == 0.9f;
       },
       [](const GameOptions& o) { return o.effectsVolume == 0.9f; }},
      {paths::kOptionsEngineDown, "engine down",
       [](engine::Runtime& r) { return r.audio().groupVolume(engine::SoundGroup::Engine) == 0.9f; },
       [](const GameOptions& o) { return o.engineVolume == 0.9f; }},
      {paths::kOptionsFullscreen, "full screen",
       [](engine::Runtime& r) { return r.screen().fullscreen; },
       [](const GameOptions& o) { return o.fullscreen; }},
      {paths::kOptionsLarger, "a larger window",
       [](engine::Runtime& r) {
         return r.screen().requestedWidth == 1366 && r.screen().requestedHeight == 768;
       },
       [](const GameOptions& o) { return o.windowWidth == 1366 && o.windowHeight == 768; }},
      {paths::kOptionsQualityUp, "quality from Auto to Low",
       [](engine::Runtime& r) {
         // The choice and the settings are separate: picking Low must also load the Low preset.
         return r.quality().choice() == engine::QualityChoice::Low &&
                r.quality().settings() == engine::qualityPreset(engine::QualityLevel::Low);
       },
       [](const GameOptions& o) { return o.quality == engine::QualityChoice::Low; }},
      {paths::kOptionsFrameLimitDown, "a frame limit of 120",
       [](engine::Runtime& r) { return r.screen().frameLimit == 120; },
       [](const GameOptions& o) { return o.frameLimit == game::FrameLimit::Fps120; }},
      {paths::kOptionsFrameLimitUp, "no frame limit",
       [](engine::Runtime& r) { return r.screen().frameLimit == 0; },
       [](const GameOptions& o) { return o.frameLimit == game::FrameLimit::None; }},
      {paths::kOptionsVsync, "vsync off",
       [](engine::Runtime& r) { return !r.screen().vsync; },
       [](const GameOptions& o) { return !o.vsync; }},
      {paths::kOptionsDeadZoneUp, "a wider dead zone",
       [](engine::Runtime& r) { return std::abs(r.input().stickDeadZone() - 0.2f) < 1e-6f; },
       [](const GameOptions& o) { return std::abs(o.stickDeadZone - 0.2f) < 1e-6f; }},
  };
  press(paths::kMenuOptionsButton);
  for (const auto& c : cases) {
    // Pressed from whichever page the previous case left open.
    pressOption(paths::kOptionsDefaults);
    // Its page opened by its tab, as a player reaches it.
    pressOption(std::string_view(c.control).starts_with("/Screen") ? paths::kOptionsShowScreen
                                                                   : paths::kOptionsShowSound);
    pressOption(c.control);
    EXPECT_TRUE(c.applied(rt)) << c.what;
    EXPECT_TRUE(c.stored(reread())) << c.what;
    pressOption(paths::kOptionsDefaults);
    // Defaults is stored as well as applied, so the file must read back as a default GameOptions.
    EXPECT_EQ(reread(), GameOptions{}) << c.what;
  }
  EXPECT_EQ(rt.quality().choice(), engine::QualityChoice::Auto) << "Defaults puts Auto back";
  // The on-screen controls are the save's "Control", which the levels read.
  pressOption(paths::kOptionsShowSound);
  // A toggle kept in the prefs, not in the options file: the first press gives 1, the second 0.
  pressOption(paths::kOptionsControl);
  EXPECT_EQ(game::progress::get(rt.prefs(), game::progress::Control), 1);
  pressOption(paths::kOptionsControl);
  EXPECT_EQ(game::progress::get(rt.prefs(), game::progress::Control), 0);
}

// Each volume step is heard at once, in its own group, at the new level; ten steps down reach
// silence and stop there.
TEST_F(OptionsPanelTest, VolumesAreHeardAsTheyChangeDownToSilence) {
  press(paths::kMenuOptionsButton);
  pressOption(paths::kOptionsEngineDown);
  // The newest voice is the last one in the list, so back() is the sound that the press has just
  // caused.
  EXPECT_EQ(sound->voices().back().clip, "engine");
  EXPECT_FLOAT_EQ(sound->voices().back().volume, 0.9f);
  // With the press above this makes twelve. Ten steps of 0.1 take 1.0 to 0, and the last two must
  // leave it at 0 instead of going negative.
  for (int i = 0; i < 11; ++i) pressOption(paths::kOptionsEngineDown);
  EXPECT_FLOAT_EQ(sound->voices().back().volume, 0.0f);
  EXPECT_EQ(rt.find(std::string(paths::kMenuOptionsPanel) + "/Sound/Engine/Value")
                ->get<engine::Label>()
                ->text,
            "0%");
  // The engine steps left the effects group at 1.0, so its first step gives 0.9.
  pressOption(paths::kOptionsEffectsDown);
  EXPECT_EQ(sound->voices().back().clip, "click");
  EXPECT_FLOAT_EQ(sound->voices().back().volume, 0.9f);
}

TEST_F(OptionsPanelTest, RebindingTakesTheNextPressAndSwapsWithTheKeyThatHadIt) {
  press(paths::kMenuOptionsButton);
  pressOption(paths::kOptionsShowControls);
  // Row 0, slot 0 is the first code of Key::Up, as the stored bindings show further down.
  const std::string throttle = paths::bindingButtonPath(paths::kMenuOptionsPanel, 0, 0);
  press(throttle);
  EXPECT_EQ(rt.find(throttle)->get<engine::Button>()->text, "Press a key");
  // A gamepad button is not a key: the slot waits on.
  rt.input().pressCode("Pad a", true);
  frame();
  // While the slot waits, the pad press must not act as a brake either.
  EXPECT_FALSE(rt.input().key(Key::Brake));
  rt.input().pressCode("Space", true);
  frame();
  rt.input().pressCode("Space", false);
  rt.input().pressCode("Pad a", false);
  EXPECT_EQ(rt.find(throttle)->get<engine::Button>()->text, "Space");
  const GameOptions stored = reread();
  EXPECT_EQ(stored.bindings.code(Key::Up, 0), "Space");
  // Space was the brake's first code and W the throttle's. The swap hands W to the brake, so that
  // no code sits on two keys and the brake is not left without one.
  EXPECT_EQ(stored.bindings.code(Key::Brake, 0), "W");
  EXPECT_FALSE(rt.input().key(Key::Up)) << "the captured press pressed nothing";
  rt.input().pressCode("Space", true);
  EXPECT_TRUE(rt.input().key(Key::Up));
  rt.input().pressCode("Space", false);

  // Escape leaves a binding as it was.
  press(throttle);
  // The waiting slot takes Escape before the panel does: the capture ends, the binding stays and
  // the options remain open.
  rt.input().pressCode("Escape", true);
  frame();
  rt.input().pressCode("Escape", false);
  EXPECT_EQ(reread().bindings.code(Key::Up, 0), "Space");
  EXPECT_TRUE(shown(paths::kMenuOptionsPanel));
}

// In the first four cases one entry is bad and effectsVolume is good, so 0.5 must survive while
// the rest falls back to defaults. The last text breaks off midway, so nothing can be taken from
// it. Space appears once in its case but still clashes, because the brake has it by default.
TEST(OptionsFileTest, ADamagedFileIsReportedInOneLineKeptAndReadForWhatItCan) {
  platform::testing::TempDir dir;
  const auto path = dir.path() / "options.json";
  const struct {
    const char* text;
    const char* named;  // in the complaint
  } cases[] = {
      {"{\"masterVolume\": \"loud\", \"effectsVolume\": 0.5}", "masterVolume"},
      {"{\"effectsVolume\": 0.5, \"keys\": {\"throttle\": [\"Space\", \"Up\", \"Pad dpup\"]}}",
       "\"Space\" is on two keys"},
      {"{\"effectsVolume\": 0.5, \"windowWidth\": -3}", "windowWidth"},
      {"{\"effectsVolume\": 0.5, \"keys\": {\"throttle\": [\"Pad a\", \"Up\", \"W\"]}}",
       "keys.throttle"},
      {"{\"effects", "not JSON"},
  };
  for (const auto& c : cases) {
    { std::ofstream(path) << c.text; }
    OptionsFile options(path);
    const std::string complaint = options.load();
    EXPECT_NE(complaint.find(c.named), std::string::npos) << complaint;
    EXPECT_EQ(complaint.find('\n'), std::string::npos);
    GameOptions expected;
    // A text that cannot be parsed leaves plain defaults.
    if (std::string(c.named) != "not JSON") expected.effectsVolume = 0.5f;
    EXPECT_EQ(options.options(), expected) << c.text;
    EXPECT_EQ(slurp(path), c.text) << "the file stays until an option changes";
  }
  // A change writes a whole, readable file in its place, and no temporary file stays.
  OptionsFile options(path);
  // The file still holds the broken text of the last case, so loading gives defaults. Its
  // complaint was checked in the loop.
  options.load();
  GameOptions next = options.options();
  next.masterVolume = 0.3f;
  std::string error;
  ASSERT_TRUE(options.store(next, error)) << error;
  OptionsFile again(path);
  EXPECT_EQ(again.load(), "");
  EXPECT_EQ(again.options(), next);
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    EXPECT_EQ(entry.path(), path) << "only the options file";

  // A directory where the file should be is reported, not read.
  std::filesystem::remove(path);
  // With a directory at that path, load() must complain and store() must return false.
  std::filesystem::create_directory(path);
  EXPECT_NE(OptionsFile(path).load(), "");
  EXPECT_FALSE(OptionsFile(path).store(next, error));
}

// A person editing the file reads 0.8, not 0.800000011920929, and the game reads back the
// same value.
TEST(OptionsFileTest, EachNumberIsWrittenAsTheShortestTextThatReadsBack) {
  platform::testing::TempDir dir;
  const auto path = dir.path() / "options.json";
  // A whole number keeps its decimal, as in 1.0, and the last value needs eight digits to come
  // back as the same float.
  const std::pair<float, const char*> cases[] = {
      {0.8f, "0.8"}, {0.3f, "0.3"}, {0.15f, "0.15"}, {1.0f, "1.0"}, {0.0f, "0.0"},
      {0.123456789f, "0.12345679"}};
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    GameOptions o;
    o.masterVolume = value;
    // Half the value gives a second field other numbers to carry, such as 0.4 for 0.8. It is
    // checked by the round trip alone.
    o.stickDeadZone = value * 0.5f;
    OptionsFile file(path);
    std::string error;
    ASSERT_TRUE(file.store(o, error)) << error;
    // The comma ends the number: without it, 0.3 would also be found at the start of 0.30000001.
    EXPECT_NE(slurp(path).find(std::string("\"masterVolume\": ") + text + ","), std::string::npos)
        << slurp(path);
    OptionsFile again(path);
    EXPECT_EQ(again.load(), "");
    EXPECT_EQ(again.options(), o);
  }
}

}  // namespace
