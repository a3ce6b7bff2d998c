#pragma once
// The "Main Menu" scene as the game builds it, on scripted platform services, with the
// service singletons made first (as a start at the menu makes them) and keyboard focus on.
// "GamePlay" is a stand-in: these tests stop at the launch.

#include <gtest/gtest.h>

#include <string>

#include "app/assembly.hpp"
#include "engine/runtime.hpp"
#include "engine/ui/focus_navigation.hpp"
#include "engine/widgets.hpp"
#include "menus/levelselection.hpp"
#include "menus/main_menu.hpp"
#include "menus/vehicle_selection.hpp"
#include "names/game_names.hpp"
#include "platform/fakes.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/main_menu_scene.hpp"
#include "services/service_objects.hpp"

namespace menustest {

namespace progress = game::progress;
namespace paths = game::scenes;
constexpr double kFrame = 1.0 / 60.0;

class MenuScene : public ::testing::Test {
 protected:
  engine::Runtime rt;
  platform::FakePlatform fakes = platform::installFakePlatform(rt);

  void SetUp() override {
    app::registerScenes(rt);
    rt.registerScene("GamePlay", [](engine::Runtime& r) { r.createObject("Level"); });
    game::createServiceObjects(rt);
    rt.addSystem(engine::SystemSlot::Ui, std::make_unique<engine::FocusNavigation>());
  }

  // Loads "Main Menu" afresh, as a return from play does, and runs its first frame.
  void open() {
    rt.startScene(game::scene_names::MainMenu);
    frame();
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) rt.frame(kFrame);
  }
  // Presses a control and lets a frame run, as a player's press is followed by one.
  void press(const std::string& path) {
    ASSERT_TRUE(rt.press(path)) << path;
    frame();
  }
  bool shown(const std::string& path) const {
    const engine::SceneObject* o = rt.find(path);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& path) const {
    return rt.find(path)->get<engine::Label>()->text;
  }
  int stored(progress::IntKey k) { return progress::get(rt.prefs(), k); }
  void store(progress::IntKey k, int v) { progress::set(rt.prefs(), k, v); }
  size_t ads(const char* op) { return rt.trace().count("ads.call", {{"op", op}}); }

  game::MainMenu& menu() { return *rt.find("MainMenuScript")->get<game::MainMenu>(); }
  game::VehicleSelection& garage() {
    return *rt.find("VehicleSelectionScript")->get<game::VehicleSelection>();
  }
  game::Levelselection& levels() {
    return *rt.find("LevelSelectionScript")->get<game::Levelselection>();
  }
  bool camerasOn(bool menuCamera, bool vehicleCamera) const {
    return shown("MenuCameraRig/MenuCamera") == menuCamera &&
           shown("VehicleCamera") == vehicleCamera;
  }

  void toGarage() {
    open();
    if (shown(paths::kRateDialog)) press(paths::kMenuRateLaterButton);  // every third opening
    press(paths::kPlayButton);
  }
  void toModeSelect() {
    toGarage();
    press(paths::kGarageNextButton);
  }
  void toLevels(int mode = 1) {
    toModeSelect();
    press(mode == 1 ? paths::kLevelModeButton : paths::kFreeModeButton);
  }
};

}  // namespace menustest
