// Frame time at 1280x720 of the busiest view of every level at each quality (Auto as it picks
// on this machine, Low, Medium, High), as a player sees it with the HUD: the median, 95th and
// 99th percentile frames, and the median against a frame that only clears the window in the
// same run (x_clear), with the triangles drawn and in the scene; and what a level's look costs
// the first time it is drawn: its textures generated, its road, ground and scenery built. The
// autopilot drives the level once with a frame drawn every two seconds; the moment that drew
// the most triangles at High is the busiest view (or the moment given in LEVEL_VIEWS_AT, see
// givenMoments). A fresh game then drives to that moment and stops the clock, so every
// measured frame draws the same picture.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "../common/ratio_main.hpp"
#include "app/assembly.hpp"
#include "art/course_looks.hpp"
#include "content/content_error.hpp"
#include "content/level_course.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/ui_system.hpp"
#include "headless_game.hpp"
#include "names/game_names.hpp"
#include "scenes/course_builder.hpp"

namespace {

constexpr double kStep = gameplaytest::HeadlessGame::kStep;
constexpr double kSampleEvery = 2.0;
constexpr double kLongest = 300.0;

struct LevelView {
  gameplaytest::HeadlessGame game;
  std::unique_ptr<engine::Window> window;

  explicit LevelView(int level, engine::QualityChoice quality = engine::QualityChoice::High) {
    game.rt.quality().choose(quality);
    engine::WindowOptions options;
    options.shaders = game::content::shaderDirectory();
    options.vsync = false;
    options.sound = false;
    std::string error;
    window = engine::openWindow(game.rt, options, error);
    if (!window) return;
    app::addSystems(game.rt, app::Systems{.window = window->takeSystems()});
    game.rt.trace().setRecording(false);
    game::applyLaunchChoice(game.rt.prefs(), level, 1, 1);
    game.rt.startScene(game::scene_names::GamePlay);
    setDrawing(false);
  }
  bool playing() const { return game.rt.sceneName() == game::scene_names::GamePlay; }
  void setDrawing(bool on) {
    window->renderer().setDrawing(on);
    window->ui().setDrawing(on);
  }
  void run(double seconds) {
    const int frames = static_cast<int>(seconds / kStep + 0.5);
    for (int i = 0; i < frames && playing(); ++i) game.rt.frame(kStep);
  }
  // Seconds the frame took, drawn and shown.
  double frame() {
    const auto start = std::chrono::steady_clock::now();
    game.rt.frame(kStep);
    window->finish();
    window->present();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  int drawOne() {
    setDrawing(true);
    frame();
    setDrawing(false);
    return window->renderer().stats().triangles;
  }
};

// Triangles of every mesh under `o`, shown or not (its meshes are made if they were not).
size_t triangles(const engine::SceneObject& o, bool shownOnly) {
  if (shownOnly && !o.activeInHierarchy()) return 0;
  size_t n = 0;
  if (const auto* f = o.get<engine::MeshFilter>(); f && f->current()) {
    n += f->current()->indices.size() / 3;
  }
  for (const auto& c : o.children()) n += triangles(*c, shownOnly);
  return n;
}

size_t sceneTriangles(const engine::Runtime& rt) {
  size_t n = 0;
  for (const auto& root : rt.roots()) n += triangles(*root, true);
  return n;
}

// Processor time of every thread of the process so far: the renderer's threads shade the pixels.
double processSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

// Seconds into the level of its busiest view, found once a level however often it is measured.
// Moments given in LEVEL_VIEWS_AT, as "level:seconds,level:seconds", are used as they stand:
// a change that culls more would otherwise pick another view, and two builds are compared
// fairly only on the same picture. The busiest moments found are printed as at_s.
std::map<int, double> givenMoments() {
  std::map<int, double> given;
  const char* list = std::getenv("LEVEL_VIEWS_AT");
  for (const char* p = list ? list : ""; *p;) {
    char* end = nullptr;
    const long level = std::strtol(p, &end, 10);
    if (end == p || *end != ':') break;
    p = end + 1;
    const double at = std::strtod(p, &end);
    if (end == p) break;
    given[static_cast<int>(level)] = at;
    p = *end == ',' ? end + 1 : end;
  }
  return given;
}

double busiestMoment(int level) {
  static std::map<int, double> found = givenMoments();
  if (const auto it = found.find(level); it != found.end()) return it->second;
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
  found[level] = best;
  return best;
}

// The frame times of a run, timed by hand, and their percentiles as counters in milliseconds.
struct FrameTimes {
  std::vector<double> seconds;

  void measure(benchmark::State& state, LevelView& view) {
    for (auto _ : state) {
      seconds.push_back(view.frame());
      state.SetIterationTime(seconds.back());
    }
  }
  double percentile(double share) {
    if (seconds.empty()) return 0.0;
    std::sort(seconds.begin(), seconds.end());
    const auto at = static_cast<size_t>(share * double(seconds.size() - 1) + 0.5);
    return 1e3 * seconds[std::min(at, seconds.size() - 1)];
  }
  void report(benchmark::State& state) {
    state.counters["p50_ms"] = percentile(0.5);
    state.counters["p95_ms"] = percentile(0.95);
    state.counters["p99_ms"] = percentile(0.99);
  }
};

// The clear-only frame's median in this run, which every view is set against.
double gClearMs = 0.0;

void BM_LevelBusiestView(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const auto quality = static_cast<engine::QualityChoice>(state.range(1));
  const double moment = busiestMoment(level);
  LevelView view(level, quality);
  if (!view.window) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  state.SetLabel(std::string(engine::kQualityChoiceShown[size_t(quality)]) + " (" +
                 std::string(engine::qualityLevelShown(view.game.rt.quality().level())) + ")");
  view.run(moment);
  view.game.rt.setTimeScale(0.0f);
  view.setDrawing(true);
  for (int i = 0; i < 3; ++i) view.frame();
  const int uploadsBefore = view.window->renderer().stats().uploads;
  const double workBefore = processSeconds();
  FrameTimes times;
  times.measure(state, view);
  times.report(state);
  if (gClearMs > 0.0) state.counters["x_clear"] = times.percentile(0.5) / gClearMs;
  // The work of a frame over all threads, which other load on the machine changes less than
  // the time a frame takes.
  state.counters["work_ms"] =
      1e3 * (processSeconds() - workBefore) / double(std::max<int64_t>(1, state.iterations()));
  const auto& stats = view.window->renderer().stats();
  state.counters["uploads"] = stats.uploads - uploadsBefore;
  state.counters["at_s"] = moment;
  state.counters["triangles"] = stats.triangles;
  state.counters["meshes"] = stats.drawn;
  // Meshes drawn with their light worked out beforehand, and worked out again last frame.
  state.counters["prelit"] = stats.prelit;
  state.counters["bakes"] = stats.lightBakes;
  state.counters["shader_changes"] = stats.shaderChanges;
  state.counters["sky_rows"] = stats.skyRows;
  state.counters["scene_triangles"] = static_cast<double>(sceneTriangles(view.game.rt));
}

void BM_ClearOnly(benchmark::State& state) {
  LevelView view(1);
  if (!view.window) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  for (int i = 0; i < 3; ++i) view.frame();
  FrameTimes times;
  times.measure(state, view);
  times.report(state);
  gClearMs = times.percentile(0.5);
}

const game::content::LevelCourse& course(int level) {
  const std::string dir = game::content::contentDirectory();
  static const auto levels = game::content::loadLevels(
      dir + "/levels", 10, game::content::loadPlaces(dir + "/places.json"));
  return levels[static_cast<size_t>(level - 1)];
}

void BM_LevelTextures(benchmark::State& state) {
  const auto& c = course(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const game::art::CourseLook look = game::art::courseLook(c);
    for (const auto* t :
         {&look.road, &look.ground, &look.water, &look.lava, &look.crate, &look.facade}) {
      benchmark::DoNotOptimize((*t)->image().rgba.data());
    }
  }
}

void BM_LevelLookMeshes(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  size_t made = 0;
  for (auto _ : state) {
    engine::Runtime rt;
    game::scenes::buildCourse(rt, course(level), level);
    made = triangles(*rt.find("Level" + std::to_string(level)), false);
  }
  state.counters["level_triangles"] = static_cast<double>(made);
}

BENCHMARK(BM_ClearOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelTextures)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLookMeshes)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);
// Each level at Auto, Low, Medium and High (the quality choices in their order).
BENCHMARK(BM_LevelBusiestView)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 10, 1), benchmark::CreateDenseRange(0, 3, 1)})
    ->ArgNames({"level", "quality"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Without a display, draw offscreen: the same pixels through EGL.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The ratios to the clear-only frame are the views' x_clear counters.
  return benchratio::run(argc, argv, {});
}
