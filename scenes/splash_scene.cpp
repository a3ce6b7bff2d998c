#include "scenes/splash_scene.hpp"

#include "engine/mesh.hpp"
#include "engine/widgets.hpp"
#include "menus/game_icon.hpp"
#include "menus/splash_controller.hpp"
#include "names/game_names.hpp"
#include "scenes/kit/ui.hpp"
#include "scenes/menu_world.hpp"
#include "services/service_objects.hpp"
#include "vehicle/vehicle_follower.hpp"

namespace game::scenes {

namespace {

using engine::SceneObject;
using ui::widget;

// Enough for the card at full HD; the picture is drawn smaller on smaller windows.
constexpr int kIconPixels = 256;

SceneObject& buildTitleCard(engine::Runtime& rt) {
  SceneObject& canvas = rt.createObject("Canvas");
  // High on the screen, so the car the camera follows shows beneath it.
  auto& band = widget<engine::Panel>(rt, "Band", &canvas, {0, 40, 800, 170});
  band.color = kTitleCardBand;
  band.rounding = 0.0f;
  // Drawn the first time the card is shown, so a headless run never draws it.
  // The icon leads the title; the two are centred as one.
  auto& icon = widget<engine::Image>(rt, "Icon", &band.object(), {90, 22, 112, 112});
  icon.picture = std::make_shared<engine::Texture>(
      kIconPixels, kIconPixels, [](engine::Bitmap& pixels) { pixels = drawGameIcon(kIconPixels); });
  auto& title = widget<engine::Label>(rt, "Title", &band.object(), {140, 18, 660, 90});
  title.text = "GATECRASH";
  title.fontSize = 80.0f;
  title.color = kTitleCardGold;
  auto& line = widget<engine::Label>(rt, "Tagline", &band.object(), {140, 110, 660, 40});
  line.text = "Stunt driving through the gates";
  line.fontSize = 26.0f;
  return canvas;
}

}  // namespace

void buildSplash(engine::Runtime& rt, const std::vector<engine::VehicleProfile>& vehicles,
                 const std::vector<content::LevelCourse>& levels) {
  // The singletons live from the first scene on; every later scene finds their Instance set.
  createServiceObjects(rt);
  const MenuWorld world = buildMenuWorld(rt, vehicles.front(), levels);

  SceneObject& camera = rt.createObject("SplashCamera");
  camera.setTag(tags::MainCamera);
  camera.setPosition({-8.0f, 4.0f, 14.0f});
  camera.add<engine::Camera>();
  auto& follow = camera.add<SmoothFollowCSharpVehicles>();
  follow.distance = 16.0f;
  follow.height = 7.0f;
  follow.cameraTaget = {world.car};

  SceneObject& card = buildTitleCard(rt);
  auto& splash = rt.createObject("Splash").add<SplashController>();
  // A click anywhere on the title card goes on to the main menu.
  auto& skip = widget<engine::Button>(rt, "Skip", &card, {0, 0, 800, 480});
  skip.color = {0.0f, 0.0f, 0.0f, 0.0f};
  skip.takesFocus = false;
  ui::onPress(skip, splash, GATECRASH_HANDLER(SplashController, Skip));
}

}  // namespace game::scenes
