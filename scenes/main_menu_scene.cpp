/*
 * Builds the whole menu scene in one pass: the world and the turntable, the cameras that aim at
 * them, the canvas with its panels and dialogs, and the three screen behaviours. The panel
 * builders hand back their widgets in small structs, and buildMainMenu copies those into the
 * behaviours' fields and binds the buttons to their handlers. All three behaviours share the
 * garage panel, both cameras and the turntable group. The scene starts with the main menu's panel,
 * behaviour and camera active, and the other screens, the vehicle camera and the turntable
 * switched off.
 */
#include "scenes/main_menu_scene.hpp"

#include "engine/audio.hpp"
#include "engine/mesh.hpp"
#include "engine/widgets.hpp"
#include "gameplay/level_medals.hpp"
#include "menus/levelselection.hpp"
#include "menus/main_menu.hpp"
#include "menus/vehicle_selection.hpp"
#include "names/game_names.hpp"
#include "scenes/kit/ui.hpp"
#include "scenes/main_menu_screens.hpp"
#include "scenes/menu_world.hpp"
#include "scenes/options_ui.hpp"
#include "scenes/shapes.hpp"
#include "vehicle/circling_camera.hpp"
#include "vehicle/orbit_camera.hpp"
#include "vehicle/turning_camera.hpp"

namespace game::scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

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

// buildCameras fills both pointers. The vehicle camera comes back inactive, so the menu camera has
// the view at the start.
struct Cameras {
  SceneObject* menu = nullptr;
  SceneObject* vehicle = nullptr;
};

// The menu camera circles the world and, over the game's first seconds, tilts down onto it
// from the sky; the vehicle camera orbits the turntable and follows the player's drag.
Cameras buildCameras(engine::Runtime& rt, const MenuWorld& world, SceneObject& pivot) {
  Cameras c;
  SceneObject& rig = rt.createObject("MenuCameraRig");
  // The rig starts 15 above the focus and 50 away from it along negative z.
  rig.setPosition(world.focus->position() + Vec3(0.0f, 15.0f, -50.0f));
  auto& circle = rig.add<rotatecamera>();
  circle.target = world.focus;
  circle.speedMod = 0.15f;
  // From and To are children of the rig, so both ends of the tilt travel with the circling. To is
  // given no rotation of its own, so the tilt ends in line with the rig.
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
  // Backs the camera off nine units from the pivot along its own z axis, so the pivot lies on that
  // axis. The rotation has to be set first because this line reads it, and the 9 has to agree with
  // the orbit's distance below, or the starting pose and the orbit would differ.
  c.vehicle->setPosition(pivot.position() + c.vehicle->rotation() * Vec3(0.0f, 0.0f, -9.0f));
  auto& orbit = c.vehicle->add<MouseOrbitScript>();
  orbit.target = pivot;
  orbit.distance = 9.0f;
  orbit.yMinLimit = 2.0f;
  orbit.yMaxLimit = 45.0f;
  c.vehicle->setActive(false);
  return c;
}

// The cars keep the order of the profiles, so index i here, in GarageUi::names and in the vehicle
// list means the same vehicle.
struct Garage3D {
  SceneObject* group = nullptr;
  SceneObject* pivot = nullptr;
  std::vector<engine::Ref<SceneObject>> cars;
};

// Every car is built up front at the same spot on the table, and only the first is left active, so
// changing the vehicle means switching objects rather than building them. The group is hidden as a
// whole at the end; a car's own active state is kept apart from that.
Garage3D buildTurntable(engine::Runtime& rt, const std::vector<engine::VehicleProfile>& vehicles,
                        const Vec3& at) {
  Garage3D g;
  g.group = &rt.createObject("Garage3D");
  g.group->setPosition(at);
  SceneObject& table = rt.createObject("Turntable", g.group);
  addMesh(table, cylinderMesh(3.4f, 0.3f), rgb(0.55f, 0.57f, 0.62f));
  SceneObject& rim = rt.createObject("Rim", &table);
  addMesh(rim, cylinderMesh(3.7f, 0.12f), rgb(0.95f, 0.6f, 0.1f));
  // The vehicle camera orbits this point. It is 1.0 above the group's origin and the cars' origins
  // are at 0.3, so the view centres 0.7 above the table top.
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

// The best medal of each level on its button in the level selection, above the number.
void addLevelMedals(engine::Runtime& rt, SceneObject& panel, const LevelUi& ui,
                    const std::vector<content::LevelCourse>& levels) {
  // Labels and times are pushed in pairs, so index i in both lists belongs to level i + 1.
  auto& medals = panel.add<LevelMedals>();
  // Stops at the shorter list: with ten buttons and six courses, the last four buttons get no
  // medal label.
  for (size_t i = 0; i < levels.size() && i < ui.buttons.size(); ++i) {
    engine::Button& button = *ui.buttons[i];
    auto& label = rt.createObject("Medal", &button.object()).add<engine::Label>();
    label.rect = {0.0f, 4.0f, button.rect.w, 24.0f};
    label.fontSize = 18.0f;
    label.object().setActive(false);
    medals.medalLabels.emplace_back(label);
    medals.medalTimes.push_back(levels[i].medals);
  }
}

}  // namespace

// The integer division picks the page. Level 5 gives (5 - 1) / 5 + 1 = 1 and level 6 gives 5 / 5 +
// 1 = 2, hence "Canvas/LevelSelection/Page2/Row/Level6". The names have to match those
// buildLevelPage creates. The number is not checked, so one outside 1 to 10 yields a path to no
// button.
std::string levelButtonPath(int n) {
  const int page = (n - 1) / kLevelsPerPage + 1;
  return std::string(kLevelSelectionPanel) + "/Page" + std::to_string(page) + "/Row/Level" +
         std::to_string(n);
}

// The order of the steps matters: the cameras need the turntable's pivot, the behaviours' fields
// need the finished panels and dialogs, and the bindings need both the buttons and the behaviours.
// The content must hold at least one vehicle and one price, since front() on an empty vector is
// undefined.
engine::SceneObject& buildMainMenu(engine::Runtime& rt, const GameContent& content,
                                   std::shared_ptr<OptionsFile> options) {
  const std::vector<engine::VehicleProfile>& vehicles = content.vehicles;
  const MenuWorld world = buildMenuWorld(rt, vehicles.front(), content.levels);
  const Garage3D garage = buildTurntable(rt, vehicles, world.garage);
  const Cameras cameras = buildCameras(rt, world, *garage.pivot);

  SceneObject& canvas = rt.createObject("Canvas");
  SceneObject& mainPanel = group(rt, "MainMenu", canvas, true);
  MainMenuUi mainUi;
  buildMainMenuPanel(rt, mainPanel, mainUi);
  SceneObject& garagePanel = group(rt, "Garage", canvas, false);
  GarageUi garageUi;
  buildGaragePanel(rt, garagePanel, vehicles, content.tuning.prices.front(), garageUi);
  SceneObject& modePanel = group(rt, "ModeSelect", canvas, false);
  ModeUi modeUi;
  buildModePanel(rt, modePanel, modeUi);
  SceneObject& levelPanel = group(rt, "LevelSelection", canvas, false);
  LevelUi levelUi;
  buildLevelPanel(rt, levelPanel, levelUi);
  const MenuDialogs dialogs = buildMenuDialogs(rt, canvas);

  // Only the main menu's behaviour starts active, in step with the one panel that is shown.
  auto& menu = screenBehaviour<MainMenu>(rt, "MainMenuScript", true);
  auto& garageScreen = screenBehaviour<VehicleSelection>(rt, "VehicleSelectionScript", false);
  auto& levels = screenBehaviour<Levelselection>(rt, "LevelSelectionScript", false);

  menu.vcam = cameras.vehicle;
  menu.mcam = cameras.menu;
  menu.VehicleSelction = garagePanel;
  menu.MainMenupanel = mainPanel;
  // The fields for the screens' scripts take the objects that carry the behaviours, not the
  // behaviours themselves, so a screen can be switched on or off as an object.
  menu.vehicleselectionscript = garageScreen.object();
  menu.mainmenuscript = menu.object();
  menu.cars = garage.group;
  menu.click = {clips::Click};
  menu.exitdialoge = dialogs.exit.object;
  menu.RateUsDialog = dialogs.rate.object;
  menu.links = content.links;

  garageScreen.click = {clips::Click};
  garageScreen.SettingsClick = {clips::Coin};
  garageScreen.totalEarningTxt = garageUi.balance;
  garageScreen.vehiclepricetxt = garageUi.price;
  garageScreen.lockedImage = garageUi.locked;
  // Index 0 is the car buildTurntable leaves active and the name buildGaragePanel leaves shown.
  // The three have to agree, or the garage would open with a name and a vehicle that do not match.
  garageScreen.activeObjectIdx = 0;
  garageScreen.rightButton = garageUi.right->object();
  garageScreen.leftButton = garageUi.left->object();
  garageScreen.vehicleList = garage.cars;
  garageScreen.vehicles = garageUi.names;
  garageScreen.vehicleprice = content.tuning.prices;
  garageScreen.unlockDialog = dialogs.unlock.object;
  garageScreen.insuficientCash = dialogs.insufficient.object;
  garageScreen.vehcicleselectionPanel = garagePanel;
  garageScreen.vehicleSelectionScript = garageScreen.object();
  garageScreen.mainMenuPanel = mainPanel;
  garageScreen.mainMenuScript = menu.object();
  // Holds the mode panel in spite of the field's name, because the garage leads on to the choice
  // of mode. Of the three behaviours only Levelselection is given the panel with the level pages.
  garageScreen.levelSelectionPanel = modePanel;
  garageScreen.LevelSelectionScript = levels.object();
  garageScreen.buyBtn = garageUi.buy->object();
  garageScreen.rewardsucceded = dialogs.freeCoins.object;
  garageScreen.cars = garage.group;
  garageScreen.vcam = cameras.vehicle;
  garageScreen.mcam = cameras.menu;

  levels.click = {clips::Click};
  levels.lvlclick = {clips::Chime};
  levels.levelButton = levelUi.buttons;
  levels.loading = dialogs.loading;
  levels.lockDialog = dialogs.lock.object;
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
  // Entry 0 is the button to the next page and entry 1 the one back, the order set in
  // buildLevelPanel.
  levels.buttons = levelUi.pageButtons;
  levels.links = content.links;

  ui::onPress(*mainUi.play, menu, GATECRASH_HANDLER(MainMenu, Play));
  // Over the main menu, whose back key would otherwise ask to quit while the options are open.
  OptionsPanel& optionsPanel = buildOptionsPanel(rt, canvas, std::move(options));
  optionsPanel.covered = {engine::Ref<SceneObject>(mainPanel),
                          engine::Ref<SceneObject>(menu.object())};
  ui::onPress(*mainUi.options, optionsPanel, GATECRASH_HANDLER(OptionsPanel, Open));
  ui::onPress(*mainUi.records, menu, GATECRASH_HANDLER(MainMenu, ShowRecords));
  ui::onPress(*mainUi.rate, menu, GATECRASH_HANDLER(MainMenu, RateUsLink));
  ui::onPress(*mainUi.moreGames, menu, GATECRASH_HANDLER(MainMenu, MoreAppsButton));
  ui::onPress(*mainUi.leaderboard, menu, GATECRASH_HANDLER(MainMenu, ShowLeaderBoard));
  ui::onPress(*mainUi.achievements, menu, GATECRASH_HANDLER(MainMenu, ShowAchievement));
  ui::onPress(*mainUi.inHouseAd, menu, GATECRASH_HANDLER(MainMenu, InHouseAd));
  ui::onPress(*dialogs.rate.left, menu, GATECRASH_HANDLER(MainMenu, RateUsButton));
  ui::onPress(*dialogs.rate.right, menu, GATECRASH_HANDLER(MainMenu, laterDialogButton));
  // This dialog has No on the left and Yes on the right, the other way round from the unlock
  // question, so the sides cannot be bound by analogy.
  ui::onPress(*dialogs.exit.right, menu, GATECRASH_HANDLER(MainMenu, ExitDialogYesButton));
  ui::onPress(*dialogs.exit.left, menu, GATECRASH_HANDLER(MainMenu, ExitDialogNoButton));

  ui::onPress(*garageUi.left, garageScreen, GATECRASH_HANDLER(VehicleSelection, LeftFun));
  ui::onPress(*garageUi.right, garageScreen, GATECRASH_HANDLER(VehicleSelection, RightFun));
  ui::onPress(*garageUi.next, garageScreen, GATECRASH_HANDLER(VehicleSelection, NextBtnFun));
  // The buy control asks the same question as Next on a locked vehicle.
  ui::onPress(*garageUi.buy, garageScreen, GATECRASH_HANDLER(VehicleSelection, NextBtnFun));
  ui::onPress(*garageUi.back, garageScreen, GATECRASH_HANDLER(VehicleSelection, BackButtonFun));
  ui::onPress(*dialogs.unlock.left, garageScreen,
              GATECRASH_HANDLER(VehicleSelection, UnlockYesFun));
  ui::onPress(*dialogs.unlock.right, garageScreen,
              GATECRASH_HANDLER(VehicleSelection, UnlockNoBtn));
  // The dialog has a single answer, kept in left; its right is null and must not be dereferenced
  // here. The lock dialog is the same.
  ui::onPress(*dialogs.insufficient.left, garageScreen,
              GATECRASH_HANDLER(VehicleSelection, CashOKBtnFun));
  ui::onPress(*garageUi.freeCoins, garageScreen, GATECRASH_HANDLER(VehicleSelection, freecoin));
  ui::onPress(*dialogs.freeCoins.left, garageScreen,
              GATECRASH_HANDLER(VehicleSelection, Givereward));
  ui::onPress(*dialogs.freeCoins.right, garageScreen,
              GATECRASH_HANDLER(VehicleSelection, rewardBtnFun));

  ui::onPress(*modeUi.levelMode, levels, GATECRASH_HANDLER(Levelselection, levelSelect));
  ui::onPress(*modeUi.freeMode, levels, GATECRASH_HANDLER(Levelselection, freemode));
  ui::onPress(*modeUi.arena, levels, GATECRASH_HANDLER(Levelselection, arena));
  ui::onPress(*modeUi.back, levels, GATECRASH_HANDLER(Levelselection, BackButton));
  ui::onPress(*modeUi.crossPromo, levels, GATECRASH_HANDLER(Levelselection, bannerModead));
  ui::onPress(*levelUi.back, levels, GATECRASH_HANDLER(Levelselection, Backtomode));
  ui::onPress(*levelUi.next, levels, GATECRASH_HANDLER(Levelselection, Next));
  ui::onPress(*levelUi.previous, levels, GATECRASH_HANDLER(Levelselection, Previous));
  ui::onPress(*levelUi.crossPromo, levels, GATECRASH_HANDLER(Levelselection, banneradLevel));
  ui::onPress(*dialogs.lock.left, levels, GATECRASH_HANDLER(Levelselection, OkButtonClick));
  // The level number is stored with each binding, so one handler serves all the buttons: button 0
  // calls LoadLevel(1) and is listed as "Levelselection.LoadLevel(1)". This relies on the buttons
  // being in level order, which the order of the pages in buildLevelPanel gives.
  for (size_t i = 0; i < levelUi.buttons.size(); ++i) {
    ui::onPress(*levelUi.buttons[i], levels, GATECRASH_HANDLER(Levelselection, LoadLevel),
                static_cast<int32_t>(i + 1));
  }
  // Runs after the buttons have their lock marks, so that the medal label is added behind the lock
  // and the lock stays each button's first child.
  addLevelMedals(rt, levelPanel, levelUi, content.levels);
  return canvas;
}

}  // namespace game::scenes
