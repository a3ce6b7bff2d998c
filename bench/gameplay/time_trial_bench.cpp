// What the time trial costs a player: the recorder's share of a running level's frame
// (headless, real physics, the autopilot driving level 10), the ghost's share of a drawn
// frame of level 1 (1280x720 on whatever OpenGL is here), and the size of the ghost and the
// replay of a run, scaled to 120 seconds.
#include <cstdlib>

#include "../common/ratio_main.hpp"
#include "app/assembly.hpp"
#include "content/content_error.hpp"
#include "engine/render/window.hpp"
#include "gameplay/run_recorder.hpp"
#include "headless_game.hpp"
#include "names/game_names.hpp"

namespace {

struct Level {
  gameplaytest::HeadlessGame game;
  explicit Level(bool recording) {
    game.rt.trace().setRecording(false);
    game::applyLaunchChoice(game.rt.prefs(), 10, 1, 1);
    game.rt.startScene(game::scene_names::GamePlay);
    if (auto* r = game::RunRecorder::instance.get()) r->setEnabled(recording);
    game.rt.runFor(10.0, gameplaytest::HeadlessGame::kStep);
  }
};

void levelFrames(benchmark::State& state, bool recording) {
  auto level = std::make_unique<Level>(recording);
  int frames = 0;
  for (auto _ : state) {
    level->game.rt.frame(gameplaytest::HeadlessGame::kStep);
    // Stay on the course: a fresh start once the level is well under way.
    if (++frames == 60 * 60) {
      state.PauseTiming();
      level = std::make_unique<Level>(recording);
      frames = 0;
      state.ResumeTiming();
    }
  }
}
void BM_LevelFrameNoRecorder(benchmark::State& s) {
  levelFrames(s, false);
}
void BM_LevelFrameRecording(benchmark::State& s) {
  levelFrames(s, true);
}

void drawnFrames(benchmark::State& state, bool ghost) {
  gameplaytest::HeadlessGame game;
  engine::WindowOptions options;
  options.shaders = game::content::shaderDirectory();
  options.width = 1280;
  options.height = 720;
  options.vsync = false;
  options.sound = false;
  std::string error;
  auto window = engine::openWindow(game.rt, options, error);
  if (!window) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  app::addSystems(game.rt, app::Systems{.window = window->takeSystems()});
  game::applyLaunchChoice(game.rt.prefs(), 1, 1, 1);
  game.rt.startScene(game::scene_names::GamePlay);
  // Into the drive, each frame finished so no queue of drawn frames is left for the loop.
  for (int i = 0; i < 360; ++i) {
    game.rt.frame(gameplaytest::HeadlessGame::kStep);
    window->finish();
    window->present();
  }
  engine::SceneObject* g = game.rt.find("Ghost");
  engine::SceneObject* car = game.rt.find("Car1");
  for (auto _ : state) {
    // The ghost a car's length ahead, where the chase camera sees it whole.
    g->setActive(ghost);
    g->child(0).setActive(true);
    g->setPosition(car->position() + car->forward() * 6.0f);
    g->setRotation(car->rotation());
    game.rt.frame(gameplaytest::HeadlessGame::kStep);
    window->finish();
    window->present();
  }
}
void BM_DrawnFrameNoGhost(benchmark::State& s) {
  drawnFrames(s, false);
}
void BM_DrawnFrameWithGhost(benchmark::State& s) {
  drawnFrames(s, true);
}

BENCHMARK(BM_LevelFrameNoRecorder)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_LevelFrameRecording)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_DrawnFrameNoGhost)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_DrawnFrameWithGhost)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_FileSizesOf120s(benchmark::State& state) {
  game::Replay run;
  game::Ghost ghost;
  for (auto _ : state) {
    gameplaytest::HeadlessGame game;
    game.rt.trace().setRecording(false);
    game::applyLaunchChoice(game.rt.prefs(), 10, 1, 1);
    game.rt.startScene(game::scene_names::GamePlay);
    while (game.rt.sceneName() == game::scene_names::GamePlay && game.rt.clock().time() < 400.0) {
      game.rt.frame(gameplaytest::HeadlessGame::kStep);
      const auto* r = game::RunRecorder::instance.get();
      if (r && r->run().steps > 0 && run.steps == 0) {
        run = r->run();
        ghost = r->poses();
      }
    }
  }
  const double seconds = run.steps * run.fixedStep;
  const double scale = seconds > 0.0 ? 120.0 / seconds : 0.0;
  state.counters["run_s"] = seconds;
  state.counters["replay_bytes_120s"] = game::encodeReplay(run).size() * scale;
  state.counters["ghost_bytes_120s"] = game::encodeGhost(ghost).size() * scale;
  state.counters["ghost_raw_bytes_120s"] = ghost.poses.size() * 28.0 * scale;
}

BENCHMARK(BM_FileSizesOf120s)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  return benchratio::run(
      argc, argv,
      {{"BM_LevelFrameRecording/min_time:2.000", "BM_LevelFrameNoRecorder/min_time:2.000"},
       {"BM_DrawnFrameWithGhost/iterations:120", "BM_DrawnFrameNoGhost/iterations:120"}});
}
