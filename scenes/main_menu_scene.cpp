#include "scenes/main_menu_scene.hpp"

#include "engine/audio.hpp"
#include "engine/mesh.hpp"
#include "engine/widgets.hpp"
#include "gameplay/modal_panel.hpp"
#include "menus/levelselection.hpp"
#include "menus/main_menu.hpp"
#include "menus/multires.hpp"
#include "menus/scroll_rect_snap.hpp"
#include "menus/vehicle_selection.hpp"
#include "progress/game_names.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/menu_world.hpp"
#include "scenes/options_ui.hpp"
#include "scenes/shapes.hpp"
#include "scenes/ui_builders.hpp"
#include "vehicle/circling_camera.hpp"
#include "vehicle/orbit_camera.hpp"
#include "vehicle/turning_camera.hpp"

namespace game::scenes {

namespace {

using engine::Key;
using engine::Rect;
using engine::SceneObject;
using engine::Vec3;
using ui::bar;
using ui::button;
using ui::Dialog;
using ui::dialog;
using ui::dialogButton;
using ui::kBar;
using ui::kQuiet;
using ui::label;
using ui::onPress;
using ui::widget;

constexpr int kLevelsPerPage = 5;
constexpr float kLevelSpacing = 160.0f;
constexpr float kLevelButtonSize = 110.0f;
constexpr float kRowHeight = 180.0f;
const Vec3 kTurntableAt{0.0f, 0.0f, 44.0f};

SceneObject& group(engine::Runtime& rt, const std::string& name, SceneObject& parent, bool on) {
  SceneObject& o = rt.createObject(name, &parent);
  o.setActive(on);
  return o;
}

// The three objects that carry the screens' behaviours, each with its sound source.
template <class T>
T& screenBehaviour(engine::Runtime& rt, const std::string& name, bool on) {
  SceneObject& o = rt.createObject(name);
  o.add<engine::AudioSource>();
  T& behaviour = o.add<T>();
  o.setActive(on);
  return behaviour;
}

struct Cameras {
  SceneObject* menu = nullptr;
  SceneObject* vehicle = nullptr;
};

// The menu camera circles the world and, over the game's first seconds, tilts down onto it
// from the sky; the vehicle camera orbits the turntable and follows the player's drag.
Cameras buildCameras(engine::Runtime& rt, const MenuWorld& world, SceneObject& pivot) {
  Cameras c;
  SceneObject& rig = rt.createObject("MenuCameraRig");
  rig.setPosition({0.0f, 15.0f, -50.0f});
  auto& circle = rig.add<rotatecamera>();
  circle.target = world.focus;
  circle.speedMod = 0.15f;
  SceneObject& from = rt.createObject("From", &rig);
  from.setLocalRotation(engine::fromEuler(-32.0f, 0.0f, 0.0f));
  SceneObject& to = rt.createObject("To", &rig);
  c.menu = &rt.createObject("MenuCamera", &rig);
  c.menu->setTag(tags::MainCamera);
  c.menu->add<engine::Camera>();
  auto& tilt = c.menu->add<lerpcamera>();
  tilt.from = from;
  tilt.to = to;

  c.vehicle = &rt.createObject("VehicleCamera");
  c.vehicle->add<engine::Camera>().depth = 1;
  c.vehicle->setRotation(engine::fromEuler(14.0f, 150.0f, 0.0f));
  c.vehicle->setPosition(pivot.position() + c.vehicle->rotation() * Vec3(0.0f, 0.0f, -9.0f));
  auto& orbit = c.vehicle->add<MouseOrbitScript>();
  orbit.target = pivot;
  orbit.distance = 9.0f;
  orbit.yMinLimit = 2.0f;
  orbit.yMaxLimit = 45.0f;
  c.vehicle->setActive(false);
  return c;
}

struct Garage3D {
  SceneObject* group = nullptr;
  SceneObject* pivot = nullptr;
  std::vector<engine::Ref<SceneObject>> cars;
};

Garage3D buildTurntable(engine::Runtime& rt, const std::vector<engine::VehicleProfile>& vehicles) {
  Garage3D g;
  g.group = &rt.createObject("Garage3D");
  g.group->setPosition(kTurntableAt);
  SceneObject& table = rt.createObject("Turntable", g.group);
  addMesh(table, cylinderMesh(3.4f, 0.3f), rgb(0.55f, 0.57f, 0.62f));
  SceneObject& rim = rt.createObject("Rim", &table);
  addMesh(rim, cylinderMesh(3.7f, 0.12f), rgb(0.95f, 0.6f, 0.1f));
  g.pivot = &rt.createObject("Pivot", g.group);
  g.pivot->setLocalPosition({0.0f, 1.0f, 0.0f});
  for (size_t i = 0; i < vehicles.size(); ++i) {
    SceneObject& car = rt.createObject("Car" + std::to_string(i + 1), g.group);
    car.setLocalPosition({0.0f, 0.3f, 0.0f});
    car.setLocalRotation(engine::fromEuler(0.0f, 30.0f, 0.0f));
    // The car's origin is on the table top.
    addVehicleModel(rt, car, vehicles[i], i, {0.0f, -groundBelowChassis(vehicles[i]), 0.0f});
    car.setActive(i == 0);
    g.cars.emplace_back(car);
  }
  g.group->setActive(false);
  return g;
}

struct Dialogs {
  SceneObject* rate = nullptr;
  SceneObject* exit = nullptr;
  SceneObject* unlock = nullptr;
  SceneObject* insufficient = nullptr;
  SceneObject* freeCoins = nullptr;
  SceneObject* lock = nullptr;
  SceneObject* loading = nullptr;
};

Dialogs buildDialogs(engine::Runtime& rt, SceneObject& canvas) {
  Dialogs d;
  const Rect card{210, 120, 380, 230};
  const Rect left{30, 150, 150, 56}, right{200, 150, 150, 56}, middle{115, 150, 150, 56};
  const Dialog rate =
      dialog(rt, "RateDialog", canvas, card, "Enjoying Gatecrash? Rate it on the store!");
  dialogButton(rt, rate, "RateNow", left, "Rate now");
  dialogButton(rt, rate, "Later", right, "Later").color = kQuiet;
  d.rate = rate.object;

  const Dialog exit = dialog(rt, "ExitDialog", canvas, card, "Quit Gatecrash?");
  dialogButton(rt, exit, "No", left, "No");
  dialogButton(rt, exit, "Yes", right, "Yes").color = kQuiet;
  d.exit = exit.object;

  const Dialog unlock =
      dialog(rt, "UnlockDialog", canvas, card, "Unlock this vehicle for the price shown?");
  dialogButton(rt, unlock, "Yes", left, "Unlock");
  dialogButton(rt, unlock, "No", right, "Not now").color = kQuiet;
  d.unlock = unlock.object;

  const Dialog poor =
      dialog(rt, "InsufficientCoins", canvas, card,
             "Not enough coins yet. Finish levels, or watch a video for free coins.");
  dialogButton(rt, poor, "OK", middle, "OK");
  d.insufficient = poor.object;

  const Dialog free =
      dialog(rt, "FreeCoins", canvas, card, "Watch a short video to earn 100 coins?");
  dialogButton(rt, free, "Watch", left, "Watch");
  dialogButton(rt, free, "Close", right, "Close").color = kQuiet;
  d.freeCoins = free.object;

  const Dialog lock = dialog(rt, "LockDialog", canvas, card,
                             "This level is locked. Finish the level before it to open it.");
  dialogButton(rt, lock, "OK", middle, "OK");
  d.lock = lock.object;

  d.loading = &ui::loadingPanel(rt, canvas);
  return d;
}

void buildMainMenuPanel(engine::Runtime& rt, SceneObject& panel) {
  label(rt, "Title", panel, {150, 70, 500, 90}, "GATECRASH", 72.0f).color = {1.0f, 0.78f, 0.2f,
                                                                             1.0f};
  button(rt, "Play", panel, {290, 190, 220, 90}, "Play").fontSize = 44.0f;
  auto& options = button(rt, "Options", panel, {220, 295, 170, 52}, "Options");
  options.fontSize = 26.0f;
  options.color = kQuiet;
  auto& records = button(rt, "Records", panel, {410, 295, 170, 52}, "Records");
  records.fontSize = 26.0f;
  records.color = kQuiet;
  SceneObject& bottom = bar<Multires>(rt, "BottomBar", panel, {0, 400, 800, 80}, kBar);
  const char* names[] = {"Rate", "MoreGames", "Leaderboard", "Achievements", "InHouseAd"};
  const char* texts[] = {"Rate us", "More games", "Leaderboard", "Achievements", "New: Offroad"};
  for (int i = 0; i < 5; ++i) {
    auto& b = button(rt, names[i], bottom, {12.0f + 157.0f * float(i), 14, 148, 52}, texts[i]);
    b.fontSize = 18.0f;  // "Achievements" fits on one line at 4:3
    if (i > 0) b.color = kQuiet;
  }
}

struct GarageUi {
  SceneObject* panel = nullptr;
  engine::Label* balance = nullptr;
  engine::Label* price = nullptr;
  SceneObject* locked = nullptr;
  std::vector<engine::Ref<SceneObject>> names;
};

GarageUi buildGaragePanel(engine::Runtime& rt, SceneObject& panel,
                          const std::vector<engine::VehicleProfile>& vehicles) {
  GarageUi g;
  g.panel = &panel;
  // Drags over the middle of the screen turn the view of the vehicle.
  auto& area = widget<engine::Image>(rt, "Turntable", &panel, {120, 60, 560, 300});
  area.color = {0.0f, 0.0f, 0.0f, 0.0f};
  area.object().add<engine::EventTrigger>();

  SceneObject& bottom = bar<MultiresolutionObject>(rt, "BottomBar", panel, {0, 410, 800, 70}, kBar);
  button(rt, "Next", bottom, {650, 8, 140, 54}, "Next").fontSize = 28.0f;
  button(rt, "Buy", bottom, {300, 8, 200, 54}, "Unlock").color = {0.2f, 0.7f, 0.3f, 0.95f};
  auto& back = button(rt, "Back", bottom, {10, 8, 140, 54}, "Back");
  back.color = kQuiet;
  back.shortcuts = {Key::Back};

  SceneObject& arrows =
      bar<MultiresolutionObject>(rt, "Arrows", panel, {0, 180, 800, 100}, {0, 0, 0, 0});
  button(rt, "Left", arrows, {14, 5, 80, 90}, "<").shortcuts = {Key::Left};
  button(rt, "Right", arrows, {706, 5, 80, 90}, ">").shortcuts = {Key::Right};

  SceneObject& names = rt.createObject("Names", &panel);
  for (size_t i = 0; i < vehicles.size(); ++i) {
    auto& name = label(rt, "Name" + std::to_string(i + 1), names, {250, 300, 300, 44},
                       vehicles[i].name, 34.0f);
    name.object().setActive(i == 0);
    g.names.emplace_back(name.object());
  }
  auto& priceBg = widget<engine::Panel>(rt, "Price", &panel, {300, 350, 200, 44});
  priceBg.color = kBar;
  label(rt, "Caption", priceBg.object(), {8, 0, 90, 44}, "Price", 22.0f).align =
      engine::Align::Left;
  g.price = &label(rt, "Value", priceBg.object(), {92, 0, 100, 44},
                   std::to_string(kVehiclePrices[0]), 26.0f);
  g.price->align = engine::Align::Right;

  auto& locked = widget<engine::Panel>(rt, "Locked", &panel, {320, 120, 160, 48});
  locked.color = {0.7f, 0.1f, 0.1f, 0.9f};
  label(rt, "Text", locked.object(), {0, 0, 160, 48}, "LOCKED", 28.0f);
  locked.object().setActive(false);
  g.locked = &locked.object();

  SceneObject& top = bar<MultiresolutionObject>(rt, "TopBar", panel, {0, 0, 800, 56}, kBar);
  auto& coins = widget<engine::Panel>(rt, "Coins", &top, {566, 8, 120, 40});
  coins.color = {0.0f, 0.0f, 0.0f, 0.35f};
  label(rt, "Caption", coins.object(), {6, 0, 60, 40}, "Coins", 18.0f).align = engine::Align::Left;
  g.balance = &label(rt, "Value", coins.object(), {50, 0, 66, 40}, "0", 22.0f);
  g.balance->align = engine::Align::Right;
  button(rt, "FreeCoins", top, {694, 5, 100, 46}, "+ Free").fontSize = 20.0f;
  label(rt, "Title", top, {12, 6, 220, 44}, "Garage", 30.0f).align = engine::Align::Left;
  return g;
}

void buildModePanel(engine::Runtime& rt, SceneObject& panel) {
  label(rt, "Title", panel, {200, 70, 400, 60}, "Choose a mode", 40.0f);
  // Free mode drives the level courses without their crates; the arena is a place of its own.
  const struct {
    const char* name;
    float x;
    const char* text;
    const char* note;
  } modes[] = {{"LevelMode", 40, "Level Mode", "Race the clock"},
               {"FreeMode", 285, "Free Mode", "Courses, no crates"},
               {"Arena", 530, "Arena", "Open ground, stars"}};
  for (const auto& m : modes) {
    button(rt, m.name, panel, {m.x, 170, 230, 120}, m.text).fontSize = 32.0f;
    label(rt, std::string(m.name) + "Note", panel, {m.x, 296, 230, 36}, m.note, 20.0f);
  }
  SceneObject& bottom = bar<Multires>(rt, "BottomBar", panel, {0, 410, 800, 70}, kBar);
  auto& back = button(rt, "Back", bottom, {10, 8, 140, 54}, "Back");
  back.color = kQuiet;
  back.shortcuts = {Key::Back};
  button(rt, "CrossPromo", bottom, {590, 8, 200, 54}, "New: Parking").color = kQuiet;
}

struct LevelUi {
  std::vector<engine::Ref<engine::Button>> buttons;
  SceneObject* pages[2] = {nullptr, nullptr};
  std::vector<engine::Ref<SceneObject>> pageButtons;
};

// One page: a scrolling row of five level buttons with a centre marker that the carousel
// measures from. The row starts with the page's first level at the marker.
SceneObject& buildLevelPage(engine::Runtime& rt, SceneObject& panel, int page, LevelUi& ui) {
  SceneObject& group = rt.createObject("Page" + std::to_string(page + 1), &panel);
  auto& row = widget<engine::ScrollView>(rt, "Row", &group, {0, 130, 800, kRowHeight});
  row.color = {0.0f, 0.0f, 0.0f, 0.0f};
  row.contentSize = {800.0f + kLevelSpacing * (kLevelsPerPage - 1), kRowHeight};
  auto& marker =
      widget<engine::Image>(rt, "Center", &group, {395, 130 + kRowHeight * 0.5f - 5, 10, 10});
  marker.color = {0.0f, 0.0f, 0.0f, 0.0f};
  auto& snap = row.object().add<ScrollRectSnap>();
  snap.center = marker;
  snap.width = 1.3f;
  snap.Height = 1.3f;
  snap.speed = 8.0f;
  for (int i = 0; i < kLevelsPerPage; ++i) {
    const int level = page * kLevelsPerPage + i + 1;
    const float x = 400.0f + kLevelSpacing * float(i) - kLevelButtonSize * 0.5f;
    auto& b =
        button(rt, "Level" + std::to_string(level), row.object(),
               {x, (kRowHeight - kLevelButtonSize) * 0.5f, kLevelButtonSize, kLevelButtonSize},
               std::to_string(level));
    b.fontSize = 44.0f;
    // The first child is the lock mark; it is only a picture, so presses reach the button.
    auto& lock =
        widget<engine::Panel>(rt, "Lock", &b.object(), {0, 0, kLevelButtonSize, kLevelButtonSize});
    lock.color = {0.05f, 0.05f, 0.1f, 0.6f};
    lock.rounding = 18.0f;
    label(rt, "Text", lock.object(), {0, 72, kLevelButtonSize, 30}, "LOCKED", 16.0f);
    ui.buttons.emplace_back(b);
    snap.btn.emplace_back(b);
  }
  return group;
}

LevelUi buildLevelPanel(engine::Runtime& rt, SceneObject& panel) {
  LevelUi ui;
  label(rt, "Title", panel, {200, 60, 400, 56}, "Select a level", 40.0f);
  ui.pages[0] = &buildLevelPage(rt, panel, 0, ui);
  ui.pages[1] = &buildLevelPage(rt, panel, 1, ui);
  ui.pages[1]->setActive(false);
  SceneObject& bottom = bar<Multires>(rt, "BottomBar", panel, {0, 410, 800, 70}, kBar);
  auto& next = button(rt, "NextPage", bottom, {300, 8, 200, 54}, "Levels 6-10 >");
  auto& previous = button(rt, "PreviousPage", bottom, {300, 8, 200, 54}, "< Levels 1-5");
  previous.object().setActive(false);
  ui.pageButtons = {next.object(), previous.object()};
  auto& back = button(rt, "Back", bottom, {10, 8, 140, 54}, "Back");
  back.color = kQuiet;
  back.shortcuts = {Key::Back};
  button(rt, "CrossPromo", bottom, {590, 8, 200, 54}, "New: Trucks").color = kQuiet;
  return ui;
}

// An object of the canvas by its full path; the scene is still being built, so the runtime
// cannot find it yet.
SceneObject& at(SceneObject& canvas, std::string_view path) {
  const std::string_view prefix = "Canvas/";
  return *canvas.find(path.substr(prefix.size()));
}

engine::Button& buttonAt(SceneObject& canvas, std::string_view path) {
  return *at(canvas, path).get<engine::Button>();
}

}  // namespace

std::string levelButtonPath(int n) {
  const int page = (n - 1) / kLevelsPerPage + 1;
  return std::string(kLevelSelectionPanel) + "/Page" + std::to_string(page) + "/Row/Level" +
         std::to_string(n);
}

SceneObject& buildMainMenu(engine::Runtime& rt, const std::vector<engine::VehicleProfile>& vehicles,
                           const content::Links& links, std::shared_ptr<OptionsFile> options) {
  const MenuWorld world = buildMenuWorld(rt, vehicles.front());
  const Garage3D garage = buildTurntable(rt, vehicles);
  const Cameras cameras = buildCameras(rt, world, *garage.pivot);

  SceneObject& canvas = rt.createObject("Canvas");
  SceneObject& mainPanel = group(rt, "MainMenu", canvas, true);
  buildMainMenuPanel(rt, mainPanel);
  SceneObject& garagePanel = group(rt, "Garage", canvas, false);
  GarageUi garageUi = buildGaragePanel(rt, garagePanel, vehicles);
  SceneObject& modePanel = group(rt, "ModeSelect", canvas, false);
  buildModePanel(rt, modePanel);
  SceneObject& levelPanel = group(rt, "LevelSelection", canvas, false);
  LevelUi levelUi = buildLevelPanel(rt, levelPanel);
  const Dialogs dialogs = buildDialogs(rt, canvas);

  auto& menu = screenBehaviour<MainMenu>(rt, "MainMenuScript", true);
  auto& garageScreen = screenBehaviour<VehicleSelection>(rt, "VehicleSelectionScript", false);
  auto& levels = screenBehaviour<Levelselection>(rt, "LevelSelectionScript", false);

  menu.vcam = cameras.vehicle;
  menu.mcam = cameras.menu;
  menu.VehicleSelction = garagePanel;
  menu.MainMenupanel = mainPanel;
  menu.vehicleselectionscript = garageScreen.object();
  menu.mainmenuscript = menu.object();
  menu.cars = garage.group;
  menu.click = {"click"};
  menu.exitdialoge = dialogs.exit;
  menu.RateUsDialog = dialogs.rate;
  menu.links = links;

  garageScreen.click = {"click"};
  garageScreen.SettingsClick = {"coin"};
  garageScreen.totalEarningTxt = garageUi.balance;
  garageScreen.vehiclepricetxt = garageUi.price;
  garageScreen.lockedImage = garageUi.locked;
  garageScreen.activeObjectIdx = 0;
  garageScreen.rightButton = &at(canvas, kGarageRightButton);
  garageScreen.leftButton = &at(canvas, kGarageLeftButton);
  garageScreen.vehicleList = garage.cars;
  garageScreen.vehicles = garageUi.names;
  garageScreen.vehicleprice.assign(kVehiclePrices.begin(), kVehiclePrices.end());
  garageScreen.unlockDialog = dialogs.unlock;
  garageScreen.insuficientCash = dialogs.insufficient;
  garageScreen.vehcicleselectionPanel = garagePanel;
  garageScreen.vehicleSelectionScript = garageScreen.object();
  garageScreen.mainMenuPanel = mainPanel;
  garageScreen.mainMenuScript = menu.object();
  garageScreen.levelSelectionPanel = modePanel;
  garageScreen.LevelSelectionScript = levels.object();
  garageScreen.buyBtn = &at(canvas, kGarageBuyButton);
  garageScreen.rewardsucceded = dialogs.freeCoins;
  garageScreen.cars = garage.group;
  garageScreen.vcam = cameras.vehicle;
  garageScreen.mcam = cameras.menu;

  levels.click = {"click"};
  levels.lvlclick = {"chime"};
  levels.levelButton = levelUi.buttons;
  levels.loading = dialogs.loading;
  levels.lockDialog = dialogs.lock;
  levels.levelSelectionPanel = levelPanel;
  levels.modeSelectPanel = modePanel;
  levels.VSSScript = garageScreen.object();
  levels.VSPanel = garagePanel;
  levels.vcam = cameras.vehicle;
  levels.vcars = garage.group;
  levels.mcam = cameras.menu;
  levels.levelSelectionScript = levels.object();
  levels.PreviousLevels = levelUi.pages[0];
  levels.NextLevels = levelUi.pages[1];
  levels.buttons = levelUi.pageButtons;
  levels.links = links;

  onPress(buttonAt(canvas, kPlayButton), menu, &MainMenu::Play, "MainMenu.Play");
  // Over the main menu, whose back key would otherwise ask to quit while the options are open.
  OptionsPanel& optionsPanel = buildOptionsPanel(rt, canvas, std::move(options));
  optionsPanel.covered = {engine::Ref<SceneObject>(mainPanel),
                          engine::Ref<SceneObject>(menu.object())};
  onPress(buttonAt(canvas, kMenuOptionsButton), optionsPanel, &OptionsPanel::Open,
          "OptionsPanel.Open");
  onPress(buttonAt(canvas, kRecordsButton), menu, &MainMenu::ShowRecords, "MainMenu.ShowRecords");
  onPress(buttonAt(canvas, kRateButton), menu, &MainMenu::RateUsLink, "MainMenu.RateUsLink");
  onPress(buttonAt(canvas, kMoreGamesButton), menu, &MainMenu::MoreAppsButton,
          "MainMenu.MoreAppsButton");
  onPress(buttonAt(canvas, kLeaderboardButton), menu, &MainMenu::ShowLeaderBoard,
          "MainMenu.ShowLeaderBoard");
  onPress(buttonAt(canvas, kAchievementsButton), menu, &MainMenu::ShowAchievement,
          "MainMenu.ShowAchievement");
  onPress(buttonAt(canvas, kInHouseAdButton), menu, &MainMenu::InHouseAd, "MainMenu.InHouseAd");
  onPress(buttonAt(canvas, kMenuRateNowButton), menu, &MainMenu::RateUsButton,
          "MainMenu.RateUsButton");
  onPress(buttonAt(canvas, kMenuRateLaterButton), menu, &MainMenu::laterDialogButton,
          "MainMenu.laterDialogButton");
  onPress(buttonAt(canvas, kExitYesButton), menu, &MainMenu::ExitDialogYesButton,
          "MainMenu.ExitDialogYesButton");
  onPress(buttonAt(canvas, kExitNoButton), menu, &MainMenu::ExitDialogNoButton,
          "MainMenu.ExitDialogNoButton");

  using VS = VehicleSelection;
  onPress(buttonAt(canvas, kGarageLeftButton), garageScreen, &VS::LeftFun,
          "VehicleSelection.LeftFun");
  onPress(buttonAt(canvas, kGarageRightButton), garageScreen, &VS::RightFun,
          "VehicleSelection.RightFun");
  onPress(buttonAt(canvas, kGarageNextButton), garageScreen, &VS::NextBtnFun,
          "VehicleSelection.NextBtnFun");
  // The buy control asks the same question as Next on a locked vehicle.
  onPress(buttonAt(canvas, kGarageBuyButton), garageScreen, &VS::NextBtnFun,
          "VehicleSelection.NextBtnFun");
  onPress(buttonAt(canvas, kGarageBackButton), garageScreen, &VS::BackButtonFun,
          "VehicleSelection.BackButtonFun");
  onPress(buttonAt(canvas, kUnlockYesButton), garageScreen, &VS::UnlockYesFun,
          "VehicleSelection.UnlockYesFun");
  onPress(buttonAt(canvas, kUnlockNoButton), garageScreen, &VS::UnlockNoBtn,
          "VehicleSelection.UnlockNoBtn");
  onPress(buttonAt(canvas, kInsufficientOkButton), garageScreen, &VS::CashOKBtnFun,
          "VehicleSelection.CashOKBtnFun");
  onPress(buttonAt(canvas, kFreeCoinsButton), garageScreen, &VS::freecoin,
          "VehicleSelection.freecoin");
  onPress(buttonAt(canvas, kWatchVideoButton), garageScreen, &VS::Givereward,
          "VehicleSelection.Givereward");
  onPress(buttonAt(canvas, kFreeCoinsCloseButton), garageScreen, &VS::rewardBtnFun,
          "VehicleSelection.rewardBtnFun");

  using LS = Levelselection;
  onPress(buttonAt(canvas, kLevelModeButton), levels, &LS::levelSelect,
          "Levelselection.levelSelect");
  onPress(buttonAt(canvas, kFreeModeButton), levels, &LS::freemode, "Levelselection.freemode");
  onPress(buttonAt(canvas, kArenaButton), levels, &LS::arena, "Levelselection.arena");
  onPress(buttonAt(canvas, kModeBackButton), levels, &LS::BackButton, "Levelselection.BackButton");
  onPress(buttonAt(canvas, kModeCrossPromoButton), levels, &LS::bannerModead,
          "Levelselection.bannerModead");
  onPress(buttonAt(canvas, kLevelBackButton), levels, &LS::Backtomode, "Levelselection.Backtomode");
  onPress(buttonAt(canvas, kNextPageButton), levels, &LS::Next, "Levelselection.Next");
  onPress(buttonAt(canvas, kPreviousPageButton), levels, &LS::Previous, "Levelselection.Previous");
  onPress(buttonAt(canvas, kLevelCrossPromoButton), levels, &LS::banneradLevel,
          "Levelselection.banneradLevel");
  onPress(buttonAt(canvas, kLockOkButton), levels, &LS::OkButtonClick,
          "Levelselection.OkButtonClick");
  for (size_t i = 0; i < levelUi.buttons.size(); ++i) {
    engine::Button& b = *levelUi.buttons[i];
    const std::string number = std::to_string(i + 1);
    engine::Ref<LS> target(levels);
    b.onClick = [target, number] {
      if (LS* l = target.get()) l->LoadLevel(number);
    };
    b.handler = "Levelselection.LoadLevel(\"" + number + "\")";
  }
  // Escape in a dialog puts its question off, and goes no further.
  for (const char* path : {kMenuRateLaterButton, kExitNoButton, kUnlockNoButton,
                           kInsufficientOkButton, kFreeCoinsCloseButton, kLockOkButton})
    buttonAt(canvas, path).shortcuts = {Key::Back};
  return canvas;
}

}  // namespace game::scenes
