// A whole level headless at a fixed step with the autopilot driving, against real time: the
// figure is simulated seconds per wall second (goal: at least 200). Each of the ten levels is
// one benchmark, so the run also shows the autopilot finishing every course, once at its own
// pace and once held to the pace of a careful driver (12 m/s on the straights, 6 in turns);
// the program exits with 1 when a level was not completed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "headless_game.hpp"

namespace {

int gNotCompleted = 0;

void runLevel(benchmark::State& state, const game::AutopilotSettings& settings) {
  const int level = static_cast<int>(state.range(0));
  double simulated = 0.0;
  double wall = 0.0;
  int completed = 0;
  int timeLeft = 0;
  for (auto _ : state) {
    gameplaytest::HeadlessGame game(settings);
    game.rt.trace().setRecording(false);
    const auto start = std::chrono::steady_clock::now();
    const auto result = game.play(level, 1, 600.0);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += result.simulated;
    timeLeft = result.timeLeft;
    if (result.outcome == "LevelComplete") {
      ++completed;
    } else {
      ++gNotCompleted;
      std::fprintf(stderr, "level %d ended \"%s\" after %.1f s\n", level, result.outcome.c_str(),
                   result.simulated);
    }
  }
  state.counters["sim_s_per_wall_s"] = simulated / wall;
  state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["completed"] = completed;
  state.counters["time_left_s"] = timeLeft;
}
void BM_WholeLevel(benchmark::State& state) {
  runLevel(state, {});
}
BENCHMARK(BM_WholeLevel)->DenseRange(1, 10)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CarefulDriver(benchmark::State& state) {
  game::AutopilotSettings careful;
  careful.cruiseSpeed = 12.0f;
  careful.cornerSpeed = 6.0f;
  runLevel(state, careful);
}
BENCHMARK(BM_CarefulDriver)->DenseRange(1, 10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return gNotCompleted == 0 ? 0 : 1;
}
