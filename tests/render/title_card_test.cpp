// The title card as a player sees it in a window: the game's icon leads the title.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/assembly.hpp"
#include "content/content_error.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/widgets.hpp"
#include "menus/game_icon.hpp"
#include "names/game_names.hpp"
#include "platform/fakes.hpp"

namespace {

// Runs the splash scene for one frame in an offscreen window and checks the icon twice: as the
// bitmap the image widget holds, and as pixels read back from the frame. The window's systems join
// the runtime before the scene starts, so that single frame is also drawn. Without an OpenGL
// context the test is skipped, not failed.
TEST(TitleCard, ShowsTheGameIconAsItIsDrawn) {
  // The final 0 keeps a driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::Runtime rt;
  engine::WindowOptions options;
  options.shaders = game::content::shaderDirectory();
  options.width = 1280;
  options.height = 720;
  options.vsync = false;
  options.sound = false;
  std::string error;
  const auto window = engine::openWindow(rt, options, error);
  if (!window) GTEST_SKIP() << "no OpenGL context can be made here: " << error;
  app::addSystems(rt, app::Systems{.window = window->takeSystems()});
  platform::installFakePlatform(rt);
  app::registerScenes(rt);
  rt.startScene(game::scene_names::Splash);
  rt.frame(1.0 / 60.0);

  const auto* icon = rt.find("Canvas/Band/Icon")->get<engine::Image>();
  ASSERT_TRUE(icon && icon->picture);
  const engine::Bitmap& drawn = icon->picture->image();
  const engine::Bitmap want = game::drawGameIcon(drawn.width);
  EXPECT_EQ(drawn.rgba, want.rgba);

  // The picture is square and centred in its rectangle, which the window stretches a little.
  const engine::Rect r = window->ui().windowRect(*icon);
  const float side = std::min(r.w, r.h);
  const float left = r.x + (r.w - side) * 0.5f, top = r.y + (r.h - side) * 0.5f;
  const engine::FrameImage shot = window->readFrame();
  for (const engine::Vec2 p : {engine::Vec2(0.2f, 0.2f), engine::Vec2(0.5f, 0.4f),
                               engine::Vec2(0.5f, 0.8f), engine::Vec2(0.08f, 0.6f)}) {
    // One fraction picks both the texel and the screen pixel, so the bitmap and its drawn size may
    // differ. The tolerance of 0.05 is about 13 steps of 255.
    const engine::Color c = want.get(int(p.x * float(want.width)), int(p.y * float(want.height)));
    const engine::Vec3 seen = shot.color(int(left + p.x * side), int(top + p.y * side));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(seen[i], c[i], 0.05f) << p.x << ", " << p.y;
  }
}

}  // namespace
