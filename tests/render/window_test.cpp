// The window, renderer and UI on Mesa's software rasteriser, without an X server.
#include "engine/render/window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "../platform/temp_dir.hpp"
#include "content/content_error.hpp"
#include "engine/mesh_builders.hpp"
#include "engine/mesh_writer.hpp"
#include "engine/particles.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/ui/ui_system.hpp"
#include "scenes/test_track.hpp"

namespace {

using engine::Vec3;

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::WindowOptions options;
    options.shaders = game::content::shaderDirectory();
    options.width = 800;
    options.height = 480;
    options.vsync = false;
    std::string error;
    window = engine::openWindow(rt, options, error);
    if (!window) GTEST_SKIP() << "no OpenGL context can be made here: " << error;
    game::registerTestTrack(rt);
    rt.startScene("TestTrack");
  }

  void frame() { rt.frame(1.0 / 60.0); }
  void frameAndPresent() {
    frame();
    window->present();
  }

  void push(const SDL_Event& e) {
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
  }
  void mouse(Uint32 type, engine::Vec2 p, bool fromTouch = false) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
      e.motion.x = int(p.x);
      e.motion.y = int(p.y);
    } else {
      e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = int(p.x);
      e.button.y = int(p.y);
    }
    push(e);
  }
  // Moves, presses and releases over three frames, as a player's click arrives.
  void clickAt(engine::Vec2 p) {
    mouse(SDL_MOUSEMOTION, p);
    frameAndPresent();
    mouse(SDL_MOUSEBUTTONDOWN, p);
    frameAndPresent();
    mouse(SDL_MOUSEBUTTONUP, p);
    frameAndPresent();
  }
  engine::Vec2 centreOf(const char* path) {
    const engine::Rect r = window->ui().windowRect(*rt.find(path)->get<engine::Widget>());
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }

  engine::Runtime rt;
  std::unique_ptr<engine::Window> window;
};

TEST_F(WindowTest, FrameShowsSkyLitMeshesAndThePanel) {
  frame();
  EXPECT_TRUE(window->renderer().stats().hadCamera);
  EXPECT_GT(window->renderer().stats().drawn, 10);
  const engine::FrameImage image = window->readFrame();
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 480);

  // Not blank: the pixels vary a lot across the frame.
  Vec3 sum(0.0f), sumSq(0.0f);
  int n = 0;
  for (int y = 0; y < image.height; y += 4) {
    for (int x = 0; x < image.width; x += 4) {
      const Vec3 c = image.color(x, y);
      sum += c;
      sumSq += c * c;
      ++n;
    }
  }
  const Vec3 mean = sum / float(n);
  const Vec3 variance = sumSq / float(n) - mean * mean;
  EXPECT_GT(variance.r + variance.g + variance.b, 0.01f);

  // Sky above, blue; the dark panel at the top left; the orange button on it.
  const Vec3 sky = image.color(600, 5);
  EXPECT_GT(sky.b, sky.r);
  const Vec3 panel = image.color(30, 200);
  EXPECT_LT(panel.r + panel.g + panel.b, 1.0f);
  const engine::Vec2 b = centreOf("Canvas/Panel/Press");
  const Vec3 button = image.color(int(b.x) - 90, int(b.y));
  EXPECT_GT(button.r, 0.8f);
  EXPECT_LT(button.b, 0.4f);
}

// Each way of smoothing edges gets its framebuffer and ends in the same picture: sky above,
// the lit course below, the panel over them.
TEST(WindowAntialiasing, EveryModeDrawsTheWholePicture) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  for (auto mode : {engine::Antialiasing::Off, engine::Antialiasing::Smoothing,
                    engine::Antialiasing::Multisample}) {
    SCOPED_TRACE(int(mode));
    engine::Runtime rt;
    engine::WindowOptions options;
    options.shaders = game::content::shaderDirectory();
    options.width = 640;
    options.height = 400;
    options.vsync = false;
    options.sound = false;
    options.antialiasing = mode;
    std::string error;
    auto window = engine::openWindow(rt, options, error);
    if (!window) GTEST_SKIP() << error;
    game::registerTestTrack(rt);
    rt.startScene("TestTrack");
    rt.frame(1.0 / 60.0);
    EXPECT_EQ(window->renderer().antialiasing(), mode);
    const engine::FrameImage image = window->readFrame();
    const Vec3 sky = image.color(500, 4);
    EXPECT_GT(sky.b, sky.r);
    const Vec3 ground = image.color(320, 390);
    EXPECT_GT(ground.g, ground.b) << "grass";
    EXPECT_LT(image.color(30, 150).r, 0.4f) << "the dark panel over the scene";
  }
}

TEST_F(WindowTest, MouseClickOnAButtonRunsItsHandler) {
  frameAndPresent();
  clickAt(centreOf("Canvas/Panel/Press"));
  EXPECT_EQ(rt.trace().count("ui.press", {{"path", "Canvas/Panel/Press"}}), 1u);
  EXPECT_EQ(rt.find("Canvas/Panel/Count")->get<engine::Label>()->text, "Pressed 1 time");
  EXPECT_EQ(rt.trace().count("sound", {{"clip", "click"}}), 1u);
}

TEST_F(WindowTest, ButtonOfAHiddenPanelDoesNotReact) {
  frameAndPresent();
  const engine::Vec2 where = centreOf("Canvas/Panel/Press");
  rt.find("Canvas/Panel")->setActive(false);
  clickAt(where);
  EXPECT_EQ(rt.trace().count("ui.press"), 0u);
  // Nor is it drawn: the spot shows the scene, not the orange button.
  frame();
  const Vec3 c = window->readFrame().color(int(where.x) - 90, int(where.y));
  EXPECT_FALSE(c.r > 0.8f && c.b < 0.4f && c.g > 0.45f && c.g < 0.75f);
}

TEST_F(WindowTest, UiScalesWithTheWindow) {
  frameAndPresent();
  const engine::Rect small =
      window->ui().windowRect(*rt.find("Canvas/Panel/Press")->get<engine::Widget>());
  window->setSize(1600, 960);
  frameAndPresent();
  ASSERT_EQ(rt.screen().width, 1600);
  ASSERT_EQ(rt.screen().height, 960);
  const engine::Rect big =
      window->ui().windowRect(*rt.find("Canvas/Panel/Press")->get<engine::Widget>());
  EXPECT_FLOAT_EQ(big.x, small.x * 2.0f);
  EXPECT_FLOAT_EQ(big.w, small.w * 2.0f);
  EXPECT_FLOAT_EQ(big.h, small.h * 2.0f);

  // Drawn there, and clicked there: a spot inside the big button but outside the small one.
  // (The offscreen driver keeps its first surface size, so the large frame gets a window of its
  // own.)
  window.reset();
  engine::Runtime large;
  engine::WindowOptions options;
  options.shaders = game::content::shaderDirectory();
  options.width = 1600;
  options.height = 960;
  options.vsync = false;
  std::string error;
  auto bigWindow = engine::openWindow(large, options, error);
  ASSERT_NE(bigWindow, nullptr) << error;
  game::registerTestTrack(large);
  large.startScene("TestTrack");
  large.frame(1.0 / 60.0);
  const engine::FrameImage image = bigWindow->readFrame();
  ASSERT_EQ(image.width, 1600);
  const int x = int(big.x + big.w * 0.9f), y = int(big.y + big.h * 0.75f);
  ASSERT_FALSE(small.contains({float(x), float(y)}));
  EXPECT_GT(image.color(x, y).r, 0.8f);
  bigWindow->present();
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    mouse(type, {float(x), float(y)});
    large.frame(1.0 / 60.0);
    bigWindow->present();
  }
  EXPECT_EQ(large.trace().count("ui.press", {{"path", "Canvas/Panel/Press"}}), 1u);
}

TEST_F(WindowTest, TwoFingersHoldAPedalAndPressAButtonAtOnce) {
  engine::SceneObject& gas = rt.createObject("Gas");
  auto& pedal = gas.add<engine::Button>();
  pedal.rect = {680, 360, 100, 100};
  pedal.holdKey = engine::Key::Up;
  frameAndPresent();
  const auto finger = [&](Uint32 type, SDL_FingerID id, engine::Vec2 p) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = p.x / 800.0f;
    e.tfinger.y = p.y / 480.0f;
    push(e);
    // SDL also reports the first finger as a mouse; those copies must not press twice.
    if (type != SDL_FINGERMOTION)
      mouse(type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, p, true);
  };
  finger(SDL_FINGERDOWN, 1, {730, 410});
  frameAndPresent();
  EXPECT_TRUE(rt.input().key(engine::Key::Up));
  const engine::Vec2 b = centreOf("Canvas/Panel/Press");
  finger(SDL_FINGERDOWN, 2, b);
  frameAndPresent();
  finger(SDL_FINGERUP, 2, b);
  frameAndPresent();
  EXPECT_EQ(rt.trace().count("ui.press", {{"path", "Canvas/Panel/Press"}}), 1u);
  EXPECT_TRUE(rt.input().key(engine::Key::Up));
  finger(SDL_FINGERUP, 1, {730, 410});
  frameAndPresent();
  EXPECT_FALSE(rt.input().key(engine::Key::Up));
  EXPECT_EQ(rt.trace().count("ui.press", {{"path", "Gas"}}), 1u);
}

TEST_F(WindowTest, KeyboardReachesInputAndNeverSleepTurnsTheScreenSaverOff) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  push(e);
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  push(e);
  frame();
  EXPECT_TRUE(rt.input().key(engine::Key::Up));
  EXPECT_TRUE(rt.input().key(engine::Key::Back));
  e.type = SDL_KEYUP;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  push(e);
  frame();
  EXPECT_FALSE(rt.input().key(engine::Key::Up));

  rt.screen().neverSleep = true;
  frame();
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  rt.screen().neverSleep = false;
  frame();
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(WindowTest, FullScreenFollowsF11AndTheGamesRequest) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_F11;
  push(e);
  frame();
  EXPECT_TRUE(rt.input().key(engine::Key::Fullscreen));
  EXPECT_TRUE(window->fullscreen());
  EXPECT_TRUE(rt.screen().fullscreen);
  rt.screen().fullscreen = false;
  frame();
  EXPECT_FALSE(window->fullscreen());
  EXPECT_FALSE(rt.screen().fullscreen);
}

TEST_F(WindowTest, ChangedMeshIsUploadedAgainAndTheDeepestCameraDraws) {
  frame();
  const int uploads = window->renderer().stats().uploads;
  frame();
  EXPECT_EQ(window->renderer().stats().uploads, uploads);  // nothing changed
  engine::Mesh& car = rt.find("Car")->get<engine::MeshFilter>()->mesh();
  for (Vec3& v : car.vertices) v *= 0.9f;
  car.markChanged();
  frame();
  EXPECT_EQ(window->renderer().stats().uploads, uploads + 1);

  engine::SceneObject& top = rt.createObject("Top Camera");
  top.setPosition({0, 80, 0});
  top.lookAt({0, 0, 0.01f});
  top.add<engine::Camera>().depth = 5;
  frame();
  EXPECT_EQ(window->renderer().camera(), top.get<engine::Camera>());
  top.setActive(false);
  frame();
  EXPECT_NE(window->renderer().camera(), top.get<engine::Camera>());
}

// A world run apart (a replay being watched) is drawn in place of the window's own scene, from
// its own cameras, until it is let go.
TEST_F(WindowTest, AWorldRunApartIsDrawnInPlaceOfTheScene) {
  engine::Runtime world;
  game::registerTestTrack(world);
  world.startScene("TestTrack");
  engine::SceneObject& eye = world.createObject("Eye");
  eye.setPosition({0, 30, -30});
  eye.lookAt({0, 0, 0});
  eye.add<engine::Camera>().depth = 9;
  rt.showWorld(&world);
  frame();
  EXPECT_EQ(window->renderer().camera(), eye.get<engine::Camera>());
  EXPECT_GT(window->renderer().stats().drawn, 0);
  rt.showWorld(nullptr);
  frame();
  EXPECT_NE(window->renderer().camera(), eye.get<engine::Camera>());
}

// Past the end of the fog a mesh would be the fog's colour all over: it is not drawn. One
// that reaches back inside the fog is, however far its middle.
TEST_F(WindowTest, WhatLiesWhollyBeyondTheFogIsNotDrawn) {
  engine::SceneObject& eye = rt.createObject("Fog Camera");
  eye.setPosition({0, 2, 0});
  eye.lookAt({0, 2, 10});
  eye.add<engine::Camera>().depth = 5;
  eye.get<engine::Camera>()->farClip = 5000.0f;
  rt.renderSettings().fogStart = 50.0f;
  rt.renderSettings().fogEnd = 300.0f;
  const std::shared_ptr<engine::Mesh> cube = engine::meshes::box({4, 4, 4});
  const std::shared_ptr<engine::Mesh> longWall = engine::meshes::box({4, 4, 600});
  const auto place = [&](const char* name, std::shared_ptr<engine::Mesh> mesh, float z) {
    engine::SceneObject& o = rt.createObject(name);
    o.setPosition({0, 2, z});
    o.add<engine::MeshFilter>().sharedMesh = std::move(mesh);
    o.add<engine::MeshRenderer>();
    return &o;
  };
  frame();
  const int before = window->renderer().stats().drawn;
  place("Near", cube, 200.0f);
  place("Far", cube, 400.0f);
  place("Wall", longWall, 500.0f);  // from 200 m to 800 m
  frame();
  EXPECT_EQ(window->renderer().stats().drawn, before + 2) << "the near cube and the wall";

  rt.renderSettings().fogEnd = rt.renderSettings().fogStart;  // no fog
  frame();
  EXPECT_EQ(window->renderer().stats().drawn, before + 3);
}

// A detailed mesh drawn to a distance and a plain one drawn from it, with the same bounds:
// wherever the camera stands, exactly one of them is drawn, the detailed one near.
TEST_F(WindowTest, ANearAndAFarMeshOfOneThingSplitTheDistance) {
  engine::SceneObject& eye = rt.createObject("Range Camera");
  eye.add<engine::Camera>().depth = 5;
  eye.get<engine::Camera>()->farClip = 5000.0f;
  rt.renderSettings().fogStart = rt.renderSettings().fogEnd = 1000.0f;
  const std::shared_ptr<engine::Mesh> cube = engine::meshes::box({4, 4, 4});
  const auto drawnFrom = [&](float distance) {
    eye.setPosition({0, 2, -distance});
    eye.lookAt({0, 2, 0});
    frame();
    return window->renderer().stats().drawn;
  };
  const int none = drawnFrom(300.0f);
  const auto place = [&](const char* name, float from, float to) -> engine::SceneObject& {
    engine::SceneObject& o = rt.createObject(name);
    o.setPosition({0, 2, 0});
    o.add<engine::MeshFilter>().sharedMesh = cube;
    auto& r = o.add<engine::MeshRenderer>();
    r.drawFrom = from;
    r.drawTo = to;
    return o;
  };
  engine::SceneObject& whole = place("Whole", 0.0f, 100.0f);
  engine::SceneObject& plain = place("Plain", 100.0f, 0.0f);
  // Distances from the cube's middle; its near face is 2 m nearer.
  for (float distance : {20.0f, 101.9f, 102.0f, 102.1f, 300.0f}) {
    const bool near = distance < 102.0f;
    EXPECT_EQ(drawnFrom(distance), none + 1) << distance << " m off";
    (near ? plain : whole).setActive(false);
    EXPECT_EQ(drawnFrom(distance), none + 1) << distance << " m off, the other hidden";
    (near ? plain : whole).setActive(true);
  }
}

// A box casts the sun's shadow on the ground before a camera; a box far down the view, outside
// the shadow map's square, is drawn without looking the shadow up, and so is a floor that
// takes no shadows.
TEST_F(WindowTest, TheSunsShadowFallsNearTheCamera) {
  for (const auto& root : rt.roots()) root->setActive(false);
  engine::SceneObject& eye = rt.createObject("Shadow Camera");
  eye.setPosition({0, 20, -50});
  eye.lookAt({0, 0, 0});
  auto& camera = eye.add<engine::Camera>();
  engine::RenderSettings& rs = rt.renderSettings();
  rs.sunDirection = glm::normalize(Vec3(0, -2, -1));  // toward the camera, so the shadow shows
  rs.fogStart = rs.fogEnd = 1000.0f;
  const auto place = [&](const char* name, Vec3 size, Vec3 at) {
    engine::SceneObject& o = rt.createObject(name);
    o.setPosition(at);
    o.add<engine::MeshFilter>().sharedMesh = engine::meshes::box(size);
    o.add<engine::MeshRenderer>().color = {0.5f, 0.5f, 0.5f, 1.0f};
  };
  place("Floor", {40, 1, 40}, {0, -0.5f, -25});
  place("Block", {3, 3, 3}, {0, 4, -30});
  frame();
  const int drawn = window->renderer().stats().drawn;
  EXPECT_EQ(window->renderer().stats().shadowed, 2);
  EXPECT_GE(window->renderer().stats().shadowCasters, 1);

  const engine::FrameImage image = window->readFrame();
  const engine::Mat4 viewProj = engine::projectionMatrix(camera.fieldOfView, 800.0f / 480.0f,
                                                         camera.nearClip, camera.farClip) *
                                engine::viewMatrix(eye.position(), eye.rotation());
  const auto pixel = [&](const engine::FrameImage& im, Vec3 p) {
    const engine::Vec4 c = viewProj * engine::Vec4(p, 1.0f);
    return im.color(int((c.x / c.w * 0.5f + 0.5f) * 800.0f),
                    int((0.5f - c.y / c.w * 0.5f) * 480.0f));
  };
  // The block's shadow reaches from 1.3 m to 2.8 m in front of it; beside it the floor is lit.
  const Vec3 shaded = pixel(image, {0, 0, -33.5f}), lit = pixel(image, {8, 0, -33.5f});
  EXPECT_LT(shaded.r + shaded.g + shaded.b, 0.75f * (lit.r + lit.g + lit.b));

  place("Far", {2, 2, 2}, {0, 1, 100});
  frame();
  EXPECT_EQ(window->renderer().stats().drawn, drawn + 1);
  EXPECT_EQ(window->renderer().stats().shadowed, 2);

  // A floor that takes no shadows is lit under the block.
  rt.find("Floor")->get<engine::MeshRenderer>()->receiveShadows = false;
  frame();
  EXPECT_EQ(window->renderer().stats().shadowed, 1);
  const engine::FrameImage unshaded = window->readFrame();
  const Vec3 now = pixel(unshaded, {0, 0, -33.5f}), beside = pixel(unshaded, {8, 0, -33.5f});
  EXPECT_NEAR(now.r + now.g + now.b, beside.r + beside.g + beside.b, 0.05f);

  // A stand-in casts the block's shadow in its place: here one 8 m to the side.
  rt.find("Floor")->get<engine::MeshRenderer>()->receiveShadows = true;
  auto aside = std::make_shared<engine::Mesh>();
  engine::meshes::append(*aside, *engine::meshes::box({3, 3, 3}),
                         glm::translate(engine::Mat4(1.0f), Vec3(8, 0, 0)));
  aside->recalculateBounds();
  rt.find("Block")->get<engine::MeshRenderer>()->shadowMesh = aside;
  frame();
  const engine::FrameImage moved = window->readFrame();
  const Vec3 under = pixel(moved, {0, 0, -33.5f}), shadowed = pixel(moved, {8, 0, -33.5f});
  EXPECT_LT(shadowed.r + shadowed.g + shadowed.b, 0.75f * (under.r + under.g + under.b));
}

// A lit mesh that stands still is lit once beforehand, and looks as it did lit each frame; one
// that keeps turning, or whose light changes, is lit in the shader again.
TEST_F(WindowTest, StillMeshesAreLitOnceAndLookTheSame) {
  for (const auto& root : rt.roots()) root->setActive(false);
  engine::SceneObject& eye = rt.createObject("Light Camera");
  eye.setPosition({0, 3, -8});
  eye.lookAt({0, 0, 0});
  eye.add<engine::Camera>();
  engine::RenderSettings& rs = rt.renderSettings();
  rs.shadows = false;
  rs.sunDirection = glm::normalize(Vec3(-1, -2, 1));
  engine::SceneObject& block = rt.createObject("Block");
  block.setRotation(engine::fromEuler(0.0f, 30.0f, 0.0f));
  block.add<engine::MeshFilter>().sharedMesh = engine::meshes::box({3, 3, 3});
  block.add<engine::MeshRenderer>().color = {0.8f, 0.3f, 0.2f, 1.0f};
  const engine::RenderStats& stats = window->renderer().stats();

  frame();
  EXPECT_EQ(stats.prelit, 0);
  const engine::FrameImage lit = window->readFrame();
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(stats.prelit, 1);
  EXPECT_EQ(stats.lightBakes, 0) << "worked out once, two frames back";
  const engine::FrameImage baked = window->readFrame();
  // Over the block's faces (the pixels red more than blue), a channel differs by one step of
  // rounding at most.
  float worst = 0.0f;
  int faces = 0;
  for (int y = 0; y < baked.height; y += 3) {
    for (int x = 0; x < baked.width; x += 3) {
      const Vec3 a = baked.color(x, y), b = lit.color(x, y);
      if (b.r < b.b + 0.1f) continue;
      ++faces;
      const Vec3 d = glm::abs(a - b);
      worst = std::max({worst, d.r, d.g, d.b});
    }
  }
  EXPECT_GT(faces, 500);
  EXPECT_LE(worst * 255.0f, 1.01f);

  // Sliding along does not change the light; turning and a new sun do.
  block.setPosition({0.5f, 0, 0});
  frame();
  EXPECT_EQ(stats.prelit, 1);
  for (int i = 0; i < 4; ++i) {
    block.setRotation(engine::fromEuler(0.0f, 40.0f + 10.0f * float(i), 0.0f));
    frame();
    EXPECT_EQ(stats.prelit, 0);
  }
  rs.sunDirection = glm::normalize(Vec3(1, -2, 1));
  frame();
  EXPECT_EQ(stats.prelit, 0);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(stats.prelit, 1);
}

// A piece of debris (a particle that turns over) is a hard-edged chip, solid to its corners and
// wider than high; a spark is a soft round dot, fading out toward its rim.
TEST_F(WindowTest, PiecesAreChipsAndSparksAreDots) {
  for (const auto& root : rt.roots()) root->setActive(false);
  engine::SceneObject& eye = rt.createObject("Particle Camera");
  eye.add<engine::Camera>();
  engine::ParticlePool& pool = rt.system<engine::ParticleSystem>()->pool();
  const auto add = [&](float x, float spin) {
    engine::Particle& p = *pool.spawn();
    p.position = {x, 0, 5};
    p.size = p.endSize = 1.0f;  // 64 pixels across at 5 m, the most a particle is drawn
    p.color = p.endColor = {1.0f, 0.0f, 0.0f, 1.0f};
    p.gravity = 0.0f;
    p.life = 10.0f;
    p.spin = spin;
  };
  add(-1.5f, 0.001f);  // a piece, still nearly square to the screen
  add(1.5f, 0.0f);     // a spark
  frame();
  const engine::FrameImage image = window->readFrame();
  // 1.5 m either side of the middle at 5 m, in a 60-degree view 480 pixels high: 125 pixels.
  const int chip = 400 - 125, dot = 400 + 125;
  const Vec3 chipCorner = image.color(chip + 26, 240 - 13),
             dotCorner = image.color(dot + 26, 240 - 13);
  EXPECT_GT(chipCorner.r, 0.9f);
  EXPECT_LT(chipCorner.b, 0.1f) << "solid to its corner";
  EXPECT_GT(dotCorner.b, 0.4f) << "the sky shows through the dot's faded rim";
  const Vec3 chipTop = image.color(chip, 240 - 26), dotTop = image.color(dot, 240 - 26);
  EXPECT_GT(chipTop.b, 0.5f) << "the chip is less high than wide";
  EXPECT_GT(dotTop.r, chipTop.r);
}

TEST_F(WindowTest, ATexturedMeshShowsItsTextureTimesItsColours) {
  // A card 5 m wide, 3 m before a camera of its own, drawn unlit so that the pixels are the
  // material's colour times the texture's: two texels, one for each half of the card.
  engine::SceneObject& eye = rt.createObject("Eye");
  eye.setPosition({0, 50, -400});
  eye.add<engine::Camera>().depth = 9;
  engine::SceneObject& card = rt.createObject("Card", &eye);
  card.setLocalPosition({0, 0, 3});
  auto mesh = std::make_shared<engine::Mesh>();
  engine::meshes::MeshWriter w(*mesh, true);
  const Vec3 toEye(0, 0, -1);
  const engine::Color white(1.0f);
  w.quad(w.vertex({-2.5f, -9, 0}, toEye, white, {0, 0.5f}),
         w.vertex({2.5f, -9, 0}, toEye, white, {1, 0.5f}),
         w.vertex({2.5f, 9, 0}, toEye, white, {1, 0.5f}),
         w.vertex({-2.5f, 9, 0}, toEye, white, {0, 0.5f}), toEye);
  mesh->recalculateBounds();
  card.add<engine::MeshFilter>().sharedMesh = mesh;
  auto& renderer = card.add<engine::MeshRenderer>();
  renderer.unlit = true;
  renderer.color = {1.0f, 1.0f, 0.5f, 1.0f};
  renderer.texture = std::make_shared<engine::Texture>(2, 1, [](engine::Bitmap& b) {
    b.set(0, 0, {0.2f, 0.8f, 1.0f, 1.0f});
    b.set(1, 0, {1.0f, 0.2f, 0.2f, 1.0f});
  });
  rt.renderSettings().fogStart = rt.renderSettings().fogEnd = 1000.0f;
  frame();
  // The texels' centres, a quarter of the card in from each edge: 1.25 m either side of the
  // middle, which a 60-degree view 3 m away puts 173 pixels from the centre.
  const engine::FrameImage image = window->readFrame();
  const Vec3 left = image.color(227, 300), right = image.color(573, 300);
  EXPECT_NEAR(left.r, 0.2f, 0.04f);
  EXPECT_NEAR(left.g, 0.8f, 0.04f);
  EXPECT_NEAR(left.b, 0.5f, 0.04f);
  EXPECT_NEAR(right.r, 1.0f, 0.04f);
  EXPECT_NEAR(right.g, 0.2f, 0.04f);
  EXPECT_NEAR(right.b, 0.1f, 0.04f);
}

// A software renderer pays for every change of shader, so draws of one variant go together
// however their distances interleave: here plain and textured blocks in turn down a line.
TEST_F(WindowTest, DrawsOfOneShaderVariantGoTogether) {
  for (const auto& root : rt.roots()) root->setActive(false);
  engine::SceneObject& eye = rt.createObject("Row Camera");
  eye.setPosition({0, 3, -10});
  eye.add<engine::Camera>();
  rt.renderSettings().shadows = false;
  rt.renderSettings().fogStart = rt.renderSettings().fogEnd = 1000.0f;
  const auto texture = std::make_shared<engine::Texture>(1, 1, [](engine::Bitmap& b) {
    b.set(0, 0, {0.9f, 0.6f, 0.3f, 1.0f});
  });
  for (int i = 0; i < 6; ++i) {
    engine::SceneObject& o = rt.createObject("Block" + std::to_string(i));
    o.setPosition({float(i % 2) * 3.0f - 1.5f, 0, float(i) * 4.0f});
    o.add<engine::MeshFilter>().sharedMesh = engine::meshes::box({1, 1, 1});
    auto& r = o.add<engine::MeshRenderer>();
    if (i % 2) r.texture = texture;
  }
  frame();
  EXPECT_EQ(window->renderer().stats().drawn, 6);
  EXPECT_EQ(window->renderer().stats().shaderChanges, 2);
}

// Below the horizon the sky turns into the fog's colour, which the frame is cleared to: the
// rows that show only that are left out, with no seam where the drawn sky ends.
TEST_F(WindowTest, TheSkyIsDrawnOnlyWhereItIsNotTheFogsColour) {
  for (const auto& root : rt.roots()) root->setActive(false);
  engine::SceneObject& eye = rt.createObject("Sky Camera");
  eye.setPosition({0, 2, 0});
  eye.add<engine::Camera>();
  rt.renderSettings().fogColor = {0.55f, 0.62f, 0.70f, 1.0f};
  const Vec3 fog(0.55f, 0.62f, 0.70f);
  const auto near = [](const Vec3& a, const Vec3& b) {
    return glm::all(glm::lessThan(glm::abs(a - b), Vec3(2.5f / 255.0f)));
  };

  eye.lookAt({0, 2, 10});
  frame();
  const int levelRows = window->renderer().stats().skyRows;
  EXPECT_GT(levelRows, 0);
  EXPECT_LT(levelRows, 8) << "the rows wholly below the horizon's fade";
  engine::FrameImage image = window->readFrame();
  EXPECT_TRUE(near(image.color(400, image.height - 2), fog));
  EXPECT_FALSE(near(image.color(400, 2), fog)) << "the sky's blue above";
  float steepest = 0.0f;
  for (int y = 1; y < image.height; ++y) {
    const Vec3 step = glm::abs(image.color(400, y) - image.color(400, y - 1));
    steepest = std::max({steepest, step.r, step.g, step.b});
  }
  EXPECT_LT(steepest, 3.0f / 255.0f) << "a seam between the sky and the fog";

  eye.lookAt({0, -10, 0.01f});
  frame();
  EXPECT_EQ(window->renderer().stats().skyRows, 0);
  image = window->readFrame();
  EXPECT_TRUE(near(image.color(400, 240), fog));

  eye.lookAt({0, 12, 0.01f});
  frame();
  EXPECT_EQ(window->renderer().stats().skyRows, 8);
}

// The atlas is baked with the sizes the widgets on screen need, and again only when a new
// one shows.
TEST_F(WindowTest, FontAtlasHoldsOnlyTheSizesOnScreen) {
  frame();
  const std::vector<float> first = window->ui().fontSizes();
  ASSERT_FALSE(first.empty());
  EXPECT_LT(first.size(), 4u);
  EXPECT_EQ(std::count(first.begin(), first.end(), 80.0f), 0);
  const int bakes = window->ui().fontBakes();
  frame();
  EXPECT_EQ(window->ui().fontBakes(), bakes);

  auto& big = rt.createObject("Big", rt.find("Canvas")).add<engine::Label>();
  big.rect = {300, 200, 400, 100};
  big.text = "BIG";
  big.fontSize = 72.0f;
  frame();
  EXPECT_EQ(window->ui().fontBakes(), bakes + 1);
  const std::vector<float>& now = window->ui().fontSizes();
  EXPECT_EQ(std::count(now.begin(), now.end(), 80.0f), 1);
  for (float size : first) EXPECT_EQ(std::count(now.begin(), now.end(), size), 1);
  frame();
  EXPECT_EQ(window->ui().fontBakes(), bakes + 1);
}

TEST_F(WindowTest, ScreenshotIsWrittenAsPng) {
  frame();
  const auto path = std::filesystem::path(GATECRASH_TEST_BINARY_DIR) / "window_test_shot.png";
  std::string error;
  ASSERT_TRUE(window->savePng(path.string(), error)) << error;
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_FALSE(window->savePng("/nonexistent/dir/shot.png", error));
  EXPECT_NE(error.find("/nonexistent/dir/shot.png"), std::string::npos);
}

// The shaders are files of the game's content: one missing, broken or failing to link keeps
// the window shut and the runtime as it was (the game goes on headless), with an error that
// names the file and gives the driver's log.
TEST(WindowShaders, AMissingOrBrokenFileKeepsTheWindowShutAndIsNamed) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const auto open = [](engine::Runtime& rt, const std::filesystem::path& shaders,
                       std::string& error) {
    engine::WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.vsync = false;
    options.sound = false;
    options.shaders = shaders;
    return engine::openWindow(rt, options, error);
  };
  {
    engine::Runtime rt;
    std::string error;
    if (!open(rt, game::content::shaderDirectory(), error)) {
      ASSERT_EQ(error.find("shader"), std::string::npos) << "the game's own: " << error;
      GTEST_SKIP() << "no OpenGL context can be made here: " << error;
    }
  }
  struct Case {
    const char* file;
    const char* text;  // null: the file is gone
    const char* says;
  };
  const Case cases[] = {
      {"mesh.frag", nullptr, "cannot be read"},
      {"sky.vert", "#version 330 core\nvoid main() { gl_Position = nowhere; }\n",
       "does not compile: "},
      {"ui_text.frag", "#version 330 core\nout vec4 c;\nvoid main() { c = }\n",
       "does not compile: "},
      {"sun.frag", "#version 330 core\nout vec4 c;\n", "do not link: "},  // no main()
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    platform::testing::TempDir dir;
    const std::filesystem::path shaders = dir.path() / "shaders";
    std::filesystem::copy(game::content::shaderDirectory(), shaders);
    if (c.text) {
      std::ofstream(shaders / c.file, std::ios::trunc) << c.text;
    } else {
      std::filesystem::remove(shaders / c.file);
    }
    engine::Runtime rt;
    std::string error;
    EXPECT_EQ(open(rt, shaders, error), nullptr);
    EXPECT_NE(error.find((shaders / c.file).string()), std::string::npos) << error;
    const size_t says = error.find(c.says);
    ASSERT_NE(says, std::string::npos) << error;
    EXPECT_GT(error.size(), says + std::strlen(c.says) + 4) << "and the driver's log: " << error;
    EXPECT_EQ(rt.system<engine::SceneRenderer>(), nullptr);
    EXPECT_EQ(rt.system<engine::UiSystem>(), nullptr);
  }
}

}  // namespace

namespace {

TEST_F(WindowTest, APictureIsDrawnWholeWithItsAspectKeptAndTinted) {
  // Two texels side by side, the left one red and the right one blue, in a square: drawn 200
  // pixels wide and 100 high in its middle, with what lies behind it above and below.
  engine::SceneObject& holder = rt.createObject("Picture");
  auto& image = holder.add<engine::Image>();
  image.rect = {300, 100, 200, 200};
  image.color = {1.0f, 1.0f, 0.5f, 1.0f};
  image.picture = std::make_shared<engine::Texture>(2, 1, [](engine::Bitmap& b) {
    b.set(0, 0, {1.0f, 0.1f, 0.1f, 1.0f});
    b.set(1, 0, {0.1f, 0.2f, 1.0f, 1.0f});
  });
  frame();
  const engine::FrameImage shot = window->readFrame();
  const Vec3 left = shot.color(320, 200), right = shot.color(480, 200);
  EXPECT_NEAR(left.r, 1.0f, 0.04f);
  EXPECT_NEAR(left.b, 0.05f, 0.04f) << "tinted by the image's colour";
  EXPECT_NEAR(right.b, 0.5f, 0.04f);
  EXPECT_LT(right.r, 0.15f);
  for (int y : {120, 280}) {
    const Vec3 behind = shot.color(320, y);
    EXPECT_FALSE(behind.r > 0.9f && behind.g < 0.2f) << "the picture stays within its height";
  }
}

}  // namespace
