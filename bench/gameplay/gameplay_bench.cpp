// A whole level headless at a fixed step with the autopilot driving, against real time: the
// figure is simulated seconds per wall second, net of building the scene (goal: 1000), and per
// second of processor time for a shared machine. Each level with each of the six vehicles is
// one benchmark, so the run also shows the autopilot finishing every course at
// three paces: brisk (up to 25 m/s on the straights), its own (17 m/s) and a careful driver's
// (12 m/s on the straights, 6 in turns); the program exits with 1 when a level was not completed
// at the autopilot's own pace or the careful one (a brisk run may end in the lava).
//
// At the end it prints the medal times these runs give each level, the way content/levels/
// README.md says they are set: gold 5% over the fastest brisk run of any vehicle, silver 5% over
// the fastest run at the autopilot's own pace, bronze 10% over the slowest careful run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "gameplay/free_mode_game_manager.hpp"
#include "headless_game.hpp"

namespace {

constexpr int kVehicles = 6;
enum Pace { kBrisk, kOwn, kCareful, kPaces };
const char* const kPaceNames[] = {"brisk", "own", "careful"};

game::AutopilotSettings settingsFor(Pace pace) {
  game::AutopilotSettings s;
  if (pace == kBrisk) s.cruiseSpeed = 25.0f;
  if (pace == kCareful) {
    s.cruiseSpeed = 12.0f;
    s.cornerSpeed = 6.0f;
  }
  return s;
}

// Seconds of processor time this process has used: on a shared machine the wall clock also
// counts the time others held the core.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall and processor seconds of runs, net of building their scenes, which are counted apart.
struct NetTime {
  using Clock = std::chrono::steady_clock;
  double wall = 0.0;
  double cpu = 0.0;
  double startup = 0.0;
  Clock::time_point built;
  Clock::time_point start;
  double cpuStart = 0.0;

  void building() { built = Clock::now(); }
  void running() {
    start = Clock::now();
    startup += std::chrono::duration<double>(start - built).count();
    cpuStart = cpuSeconds();
  }
  void stopped() {
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    cpu += cpuSeconds() - cpuStart;
  }
  void report(benchmark::State& state, double simulated) const {
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["sim_s_per_cpu_s"] = simulated / cpu;
    state.counters["startup_ms"] = startup * 1000.0;
  }
};

int gNotCompleted = 0;
// Run times of completed levels: [pace][level][vehicle].
std::map<int, std::map<int, std::map<int, double>>> gRuns;

void runLevel(benchmark::State& state, Pace pace) {
  const int level = static_cast<int>(state.range(0));
  const int vehicle = static_cast<int>(state.range(1));
  double simulated = 0.0;
  NetTime time;
  int completed = 0;
  for (auto _ : state) {
    gameplaytest::HeadlessGame game(settingsFor(pace));
    game.rt.trace().setRecording(false);
    const std::string refused = game::applyLaunchChoice(game.rt.prefs(), level, vehicle, 1);
    if (!refused.empty()) {
      state.SkipWithError(refused.c_str());
      return;
    }
    time.building();
    game.rt.startScene("GamePlay");
    // The world's records are made on its first step.
    game.rt.frame(gameplaytest::HeadlessGame::kStep);
    if (const auto* physics = game.rt.system<engine::BulletPhysics>()) {
      const auto stats = physics->stats();
      state.counters["bodies"] = static_cast<double>(stats.bodies);
      state.counters["colliders"] = static_cast<double>(stats.staticColliders);
      state.counters["triggers"] = static_cast<double>(stats.triggers);
    }
    time.running();
    const auto result = game.runLevel(600.0);
    time.stopped();
    simulated += result.simulated;
    if (result.outcome == "LevelComplete") {
      ++completed;
      gRuns[pace][level][vehicle] = result.run;
      state.counters["run_s"] = result.run;
    } else {
      if (pace != kBrisk) ++gNotCompleted;
      std::fprintf(stderr, "level %d, vehicle %d, %s pace: ended \"%s\" after %.1f s\n", level,
                   vehicle, kPaceNames[pace], result.outcome.c_str(), result.simulated);
    }
  }
  time.report(state, simulated);
  state.counters["completed"] = completed;
}

void levelsAndVehicles(benchmark::internal::Benchmark* b) {
  for (int level = 1; level <= 10; ++level) {
    for (int vehicle = 1; vehicle <= kVehicles; ++vehicle) b->Args({level, vehicle});
  }
}

void BM_WholeLevel(benchmark::State& state) {
  runLevel(state, kOwn);
}
void BM_BriskDriver(benchmark::State& state) {
  runLevel(state, kBrisk);
}
void BM_CarefulDriver(benchmark::State& state) {
  runLevel(state, kCareful);
}
BENCHMARK(BM_WholeLevel)->Apply(levelsAndVehicles)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BriskDriver)->Apply(levelsAndVehicles)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarefulDriver)->Apply(levelsAndVehicles)->Iterations(1)->Unit(benchmark::kMillisecond);

// The arena with the first vehicle driven round a wide circle at full throttle, nobody at the
// wheel but a held stick, for two minutes of its star hunt: the props, the ramps and the walls
// it meets, against real time, net of building the scene.
void BM_Arena(benchmark::State& state) {
  constexpr double kSeconds = 120.0;
  double simulated = 0.0;
  NetTime time;
  float travelled = 0.0f;
  for (auto _ : state) {
    gameplaytest::HeadlessGame game({}, false);
    game.rt.trace().setRecording(false);
    game::applyLaunchChoice(game.rt.prefs(), 1, 1, 2);
    time.building();
    game.rt.startScene(game::scene_names::FreeMode);
    time.running();
    const double from = game.rt.clock().realtime();
    const engine::SceneObject* car = nullptr;
    engine::Vec3 last{0.0f};
    while (game.rt.sceneName() == game::scene_names::FreeMode &&
           game.rt.clock().realtime() - from < kSeconds) {
      game.rt.input().setAnalog(0.3f, 1.0f, 0.0f);
      game.rt.frame(gameplaytest::HeadlessGame::kStep);
      if (!car) {
        const auto* manager = game::FreeModeGameManager::instance.get();
        car = manager ? manager->target.get() : nullptr;
        if (car) last = car->position();
      } else {
        travelled += glm::length(car->position() - last);
        last = car->position();
      }
    }
    time.stopped();
    simulated += game.rt.clock().realtime() - from;
  }
  time.report(state, simulated);
  state.counters["driven_m"] = travelled;
}
BENCHMARK(BM_Arena)->Iterations(1)->Unit(benchmark::kMillisecond);

// Whole seconds, rounded up so a run as good as the one measured earns the medal.
int medalTime(double seconds, double margin) {
  return static_cast<int>(std::ceil(seconds * margin));
}

void printMedals() {
  std::printf("\nmedal times from these runs (gold, silver, bronze):\n");
  for (int level = 1; level <= 10; ++level) {
    const auto& brisk = gRuns[kBrisk][level];
    const auto& own = gRuns[kOwn][level];
    const auto& careful = gRuns[kCareful][level];
    if (brisk.empty() || own.empty() || careful.empty()) {
      std::printf("  level %2d: not every pace finished\n", level);
      continue;
    }
    const auto fastest = [](const std::map<int, double>& runs) {
      double best = 1e9;
      for (const auto& [vehicle, run] : runs) best = std::min(best, run);
      return best;
    };
    double slowest = 0.0;
    for (const auto& [vehicle, run] : careful) slowest = std::max(slowest, run);
    std::printf("  level %2d: \"medals\": {\"gold\": %d, \"silver\": %d, \"bronze\": %d}\n", level,
                medalTime(fastest(brisk), 1.05), medalTime(fastest(own), 1.05),
                medalTime(slowest, 1.10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printMedals();
  return gNotCompleted == 0 ? 0 : 1;
}
