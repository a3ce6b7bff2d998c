// Frame time at 1280x720 of the busiest view of every level, as a player sees it with the HUD,
// against a frame that only clears the window, with the triangles drawn and in the scene. The
// autopilot drives the level once with a frame drawn every two seconds; the moment that drew the
// most triangles is the busiest view. A fresh game then drives to that moment and stops the clock,
// so every measured frame draws the same picture.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "../common/ratio_main.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/ui_system.hpp"
#include "headless_game.hpp"

namespace {

constexpr double kStep = gameplaytest::HeadlessGame::kStep;
constexpr double kSampleEvery = 2.0;
constexpr double kLongest = 300.0;

struct LevelView {
  gameplaytest::HeadlessGame game;
  std::unique_ptr<engine::Window> window;

  explicit LevelView(int level) {
    engine::WindowOptions options;
    options.vsync = false;
    options.sound = false;
    std::string error;
    window = engine::openWindow(game.rt, options, error);
    if (!window) return;
    game.rt.trace().setRecording(false);
    game::applyLaunchChoice(game.rt.prefs(), level, 1, 1);
    game.rt.startScene("GamePlay");
    setDrawing(false);
  }
  bool playing() const { return game.rt.sceneName() == "GamePlay"; }
  void setDrawing(bool on) {
    window->renderer().setDrawing(on);
    window->ui().setDrawing(on);
  }
  void run(double seconds) {
    const int frames = static_cast<int>(seconds / kStep + 0.5);
    for (int i = 0; i < frames && playing(); ++i) game.rt.frame(kStep);
  }
  void frame() {
    game.rt.frame(kStep);
    window->finish();
    window->present();
  }
  int drawOne() {
    setDrawing(true);
    frame();
    setDrawing(false);
    return window->renderer().stats().triangles;
  }
};

// Triangles of every mesh shown in the scene, in view or not.
size_t sceneTriangles(const engine::Runtime& rt) {
  size_t n = 0;
  std::function<void(const engine::SceneObject&)> visit = [&](const engine::SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    if (const auto* f = o.get<engine::MeshFilter>(); f && f->current()) {
      n += f->current()->indices.size() / 3;
    }
    for (const auto& c : o.children()) visit(*c);
  };
  for (const auto& root : rt.roots()) visit(*root);
  return n;
}

// Seconds into the level of its busiest view.
double busiestMoment(int level) {
  LevelView view(level);
  if (!view.window) return 0.0;
  double best = 0.0, at = 0.0;
  int most = -1;
  while (view.playing() && at < kLongest) {
    const int triangles = view.drawOne();
    if (triangles > most) {
      most = triangles;
      best = at;
    }
    view.run(kSampleEvery - kStep);
    at += kSampleEvery;
  }
  return best;
}

void BM_LevelBusiestView(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const double moment = busiestMoment(level);
  LevelView view(level);
  if (!view.window) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  view.run(moment);
  view.game.rt.setTimeScale(0.0f);
  view.setDrawing(true);
  for (int i = 0; i < 3; ++i) view.frame();
  for (auto _ : state) view.frame();
  const auto& stats = view.window->renderer().stats();
  state.counters["at_s"] = moment;
  state.counters["triangles"] = stats.triangles;
  state.counters["meshes"] = stats.drawn;
  state.counters["scene_triangles"] = static_cast<double>(sceneTriangles(view.game.rt));
}

void BM_ClearOnly(benchmark::State& state) {
  LevelView view(1);
  if (!view.window) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  for (int i = 0; i < 3; ++i) view.frame();
  for (auto _ : state) view.frame();
}

BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelBusiestView)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Without a display, draw offscreen: the same pixels through EGL.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::vector<std::pair<std::string, std::string>> ratios;
  for (int level = 1; level <= 10; ++level) {
    ratios.emplace_back("BM_LevelBusiestView/" + std::to_string(level), "BM_ClearOnly");
  }
  return benchratio::run(argc, argv, ratios);
}
