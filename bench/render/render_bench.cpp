// Frame time at 1280x720 on whatever OpenGL is here (Mesa's software rasteriser on machines
// without a GPU), against a frame that only clears the window: the test track's scene and UI
// together and each alone, the cost of uploading a dented car every frame, and the busiest
// view of a level as a player sees it: level 7 six seconds in, with the props of the course
// ahead and the vehicle's hit effects just set off, the clock then stopped so that every
// frame draws the same picture.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "../common/ratio_main.hpp"
#include "app/assembly.hpp"
#include "content/content_error.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/ui_system.hpp"
#include "headless_game.hpp"
#include "names/game_names.hpp"
#include "scenes/test_track.hpp"

namespace {

// CPU time of the whole process, every thread (the software rasteriser's workers too), in ms:
// on a shared machine it says more about the cost of a frame than the wall clock does.
double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

struct Track {
  engine::Runtime rt;
  std::unique_ptr<engine::Window> window;

  Track(bool scene, bool ui) {
    engine::WindowOptions options;
    options.shaders = game::content::shaderDirectory();
    options.width = 1280;
    options.height = 720;
    options.vsync = false;
    options.sound = false;
    std::string error;
    window = engine::openWindow(rt, options, error);
    if (!window) return;
    app::addSystems(rt, app::Systems{.window = window->takeSystems()});
    window->renderer().setDrawing(scene);
    window->ui().setDrawing(ui);
    rt.registerScene(game::scene_names::TestTrack, game::buildTestTrack);
    rt.startScene(game::scene_names::TestTrack);
    rt.setToggle("Canvas/Panel/Orbit", false);  // the same view every frame
    for (int i = 0; i < 3; ++i) frame();        // uploads and font atlas out of the way
  }
  void frame() {
    rt.frame(1.0 / 60.0);
    window->finish();
    window->present();
  }
};

void run(benchmark::State& state, bool scene, bool ui, bool dent = false) {
  Track track(scene, ui);
  if (!track.window) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  engine::Mesh* car = dent ? &track.rt.find("Car")->get<engine::MeshFilter>()->mesh() : nullptr;
  const double cpu = processCpuMs();
  for (auto _ : state) {
    if (car) {
      car->vertices[0].y += 1e-4f;
      car->markChanged();
    }
    track.frame();
  }
  state.counters["cpu_ms"] = (processCpuMs() - cpu) / double(state.iterations());
  const auto& stats = track.window->renderer().stats();
  state.counters["triangles"] = stats.triangles;
  state.counters["meshes"] = stats.drawn;
}

// A level with the game's own scenes, physics and platform stand-ins, seen through a window.
struct LevelView {
  gameplaytest::HeadlessGame game;
  std::unique_ptr<engine::Window> window;

  static constexpr int kLevel = 7;
  static constexpr double kSeconds = 6.0;
  static constexpr double kEffectsAge = 0.3;

  explicit LevelView(engine::Antialiasing antialiasing = engine::Antialiasing::Auto) {
    engine::WindowOptions options;
    options.shaders = game::content::shaderDirectory();
    options.vsync = false;
    options.sound = false;
    options.antialiasing = antialiasing;
    std::string error;
    window = engine::openWindow(game.rt, options, error);
    if (!window) return;
    app::addSystems(game.rt, app::Systems{.window = window->takeSystems()});
    game.rt.trace().setRecording(false);
    game::applyLaunchChoice(game.rt.prefs(), kLevel, 1, 1);
    game.rt.startScene(game::scene_names::GamePlay);
    // Driving there is not what is measured: the picture is only drawn at the end.
    window->renderer().setDrawing(false);
    window->ui().setDrawing(false);
    run(kSeconds - kEffectsAge);
    for (const char* effect : {"Spark1", "Spark2", "Spark3", "CoinBurst", "Confetti", "FootballHit",
                               "PropHit", "ConeHit"}) {
      if (auto* o = game.rt.find(std::string("Car1/") + effect)) o->setActive(true);
    }
    run(kEffectsAge);
    game.rt.setTimeScale(0.0f);
    window->renderer().setDrawing(true);
    window->ui().setDrawing(true);
    for (int i = 0; i < 3; ++i) frame();
  }
  void run(double seconds) {
    const int frames = static_cast<int>(seconds / gameplaytest::HeadlessGame::kStep + 0.5);
    for (int i = 0; i < frames; ++i) game.rt.frame(gameplaytest::HeadlessGame::kStep);
  }
  void frame() {
    game.rt.frame(gameplaytest::HeadlessGame::kStep);
    window->finish();
    window->present();
  }
};

void levelView(benchmark::State& state, engine::Antialiasing antialiasing) {
  LevelView view(antialiasing);
  if (!view.window) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  const double cpu = processCpuMs();
  for (auto _ : state) view.frame();
  state.counters["cpu_ms"] = (processCpuMs() - cpu) / double(state.iterations());
  const auto& stats = view.window->renderer().stats();
  state.counters["triangles"] = stats.triangles;
  state.counters["meshes"] = stats.drawn;
  state.counters["particles"] = stats.particles;
}

// As the game draws it here (on a software renderer, edges unsmoothed), and with the pass that
// smooths them, for its price.
void BM_LevelBusiestView(benchmark::State& state) {
  levelView(state, engine::Antialiasing::Auto);
}
void BM_LevelBusiestViewSmoothed(benchmark::State& state) {
  levelView(state, engine::Antialiasing::Smoothing);
}

void BM_ClearOnly(benchmark::State& s) {
  run(s, false, false);
}
void BM_UiOnly(benchmark::State& s) {
  run(s, false, true);
}
void BM_SceneOnly(benchmark::State& s) {
  run(s, true, false);
}
void BM_SceneAndUi(benchmark::State& s) {
  run(s, true, true);
}
void BM_SceneAndUiDentEveryFrame(benchmark::State& s) {
  run(s, true, true, true);
}

BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneAndUi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneAndUiDentEveryFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelBusiestView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelBusiestViewSmoothed)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Without a display, draw offscreen: the same pixels through EGL.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  return benchratio::run(argc, argv,
                         {{"BM_LevelBusiestView", "BM_ClearOnly"},
                          {"BM_LevelBusiestViewSmoothed", "BM_LevelBusiestView"},
                          {"BM_SceneAndUi", "BM_ClearOnly"},
                          {"BM_UiOnly", "BM_ClearOnly"},
                          {"BM_SceneOnly", "BM_ClearOnly"},
                          {"BM_SceneAndUiDentEveryFrame", "BM_SceneAndUi"}});
}
