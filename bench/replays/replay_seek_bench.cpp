// What a player waits for in the replay viewer: seeking to the end of the longest run the
// autopilot drives (of the ten levels, with the first vehicle) from its start, as a seek back
// does, against watching it to the end at four times its speed; and the share of the seek that
// builds the world.
#include <chrono>
#include <thread>

#include "../common/ratio_main.hpp"
#include "engine/particles.hpp"
#include "headless_game.hpp"
#include "replays/replay_world.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The world as the viewer builds it: its particles move as a window's do.
bool viewerWorld(engine::Runtime& world) {
  world.addSystem(engine::SystemSlot::Effects, std::make_unique<engine::ParticleSystem>());
  return game::setUpReplayWorld(world);
}

const std::shared_ptr<const game::Replay>& longestRun() {
  static const std::shared_ptr<const game::Replay> longest = [] {
    game::Replay best;
    for (int level = 1; level <= game::progress::kLevelCount; ++level) {
      game::Replay run = gameplaytest::recordAutopilotRun(level);
      if (run.steps > best.steps) best = std::move(run);
    }
    return std::make_shared<const game::Replay>(std::move(best));
  }();
  return longest;
}

std::unique_ptr<game::ReplayWorld> startWorld(benchmark::State& state) {
  std::string error;
  auto world = game::ReplayWorld::start(longestRun(), viewerWorld, error);
  if (!world) state.SkipWithError(error.c_str());
  return world;
}

void counters(benchmark::State& state, const game::ReplayWorld& world) {
  state.counters["level"] = world.replay().origin.level;
  state.counters["run_s"] = world.replay().steps * world.replay().fixedStep;
  state.counters["timeline_s"] = world.duration();
}

// The world built afresh and played through every recorded frame, as fast as it goes.
void BM_SeekToTheEnd(benchmark::State& state) {
  longestRun();
  for (auto _ : state) {
    auto world = startWorld(state);
    if (!world) return;
    while (world->step()) {
    }
    counters(state, *world);
  }
}

// The part of a seek back that builds the world: the level's scene, its physics, its vehicle.
void BM_BuildTheWorld(benchmark::State& state) {
  longestRun();
  for (auto _ : state) {
    auto world = startWorld(state);
    if (!world) return;
  }
}

// The same frames at four times their pace, a frame of the window every sixtieth of a second.
void BM_PlayAt4x(benchmark::State& state) {
  longestRun();
  constexpr double kWindowFrame = 1.0 / 60.0;
  for (auto _ : state) {
    auto world = startWorld(state);
    if (!world) return;
    double due = 0.0;
    auto next = Clock::now();
    while (!world->atEnd()) {
      next +=
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kWindowFrame));
      std::this_thread::sleep_until(next);
      due += 4.0 * kWindowFrame;
      while (!world->atEnd() &&
             world->timeAt(world->frame() + 1) - world->timeAt(world->frame()) <= due) {
        due -= world->timeAt(world->frame() + 1) - world->timeAt(world->frame());
        world->step();
      }
    }
    counters(state, *world);
  }
}

BENCHMARK(BM_SeekToTheEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BuildTheWorld)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlayAt4x)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // How many times longer watching at four times takes than seeking there.
  return benchratio::run(
      argc, argv,
      {{"BM_PlayAt4x/iterations:1/real_time", "BM_SeekToTheEnd/iterations:5/real_time"},
       {"BM_BuildTheWorld/iterations:5/real_time", "BM_SeekToTheEnd/iterations:5/real_time"}});
}
