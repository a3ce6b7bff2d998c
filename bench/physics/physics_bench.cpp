// One physics step of a course-sized world (a triangle-mesh ground, a driving vehicle, 50
// triggers, 200 kinematic and 20 dynamic props) against the same world without the props; and
// the physics of each of the ten levels as the game builds them, the autopilot driving the first
// vehicle from the start to the finish, against real time (goal: 300 times faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/assembly.hpp"
#include "content/vehicle_profiles.hpp"
#include "engine/physics/bullet_physics.hpp"
#include "engine/runtime.hpp"
#include "engine/ui/focus_navigation.hpp"
#include "gameplay/autopilot.hpp"
#include "names/game_names.hpp"
#include "platform/fakes.hpp"
#include "progress/launch_choice.hpp"
#include "services/service_objects.hpp"

namespace {

using namespace engine;

constexpr double kStep = 1.0 / 60.0;

std::shared_ptr<Mesh> terrain(float size, int cells) {
  auto mesh = std::make_shared<Mesh>();
  const float step = size / static_cast<float>(cells);
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      const float px = -size * 0.5f + step * static_cast<float>(x);
      const float pz = -size * 0.5f + step * static_cast<float>(z);
      // Gentle rolls, so wheels and props meet sloped triangles and their edges.
      mesh->vertices.push_back({px, 0.6f * std::sin(px * 0.05f) * std::cos(pz * 0.04f), pz});
    }
  }
  const auto at = [cells](int x, int z) { return static_cast<uint32_t>(z * (cells + 1) + x); };
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
      mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
    }
  }
  return mesh;
}

struct Course {
  Runtime runtime;
  BulletPhysics* physics = nullptr;

  explicit Course(bool props) {
    physics = &runtime.addSystem(SystemSlot::Physics, std::make_unique<BulletPhysics>());
    runtime.createObject("Ground").add<MeshCollider>().mesh = terrain(600.0f, 96);
    const auto profiles =
        game::content::loadVehicleProfiles(std::string(GATECRASH_CONTENT_DIR) + "/vehicles.json");
    SceneObject& car = runtime.createObject("Car");
    car.setPosition({0, 2.0f, 0});
    car.add<Rigidbody>();
    car.add<VehicleController>().profile = profiles.front();

    // Gates around the circle the car drives, as checkpoints along a course would be.
    for (int i = 0; i < 50; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 50.0f;
      SceneObject& gate = runtime.createObject("Gate");
      gate.setPosition({std::cos(a) * 40.0f, 2.0f, std::sin(a) * 40.0f + 40.0f});
      auto& box = gate.add<BoxCollider>();
      box.size = {8, 4, 0.2f};
      box.isTrigger = true;
    }
    if (props) {
      for (int i = 0; i < 200; ++i) {
        SceneObject& prop = runtime.createObject("Prop");
        prop.setPosition({static_cast<float>(i % 20) * 12.0f - 120.0f, 1.0f,
                          static_cast<float>(i / 20) * 12.0f - 150.0f});
        if (i % 2) {
          prop.add<BoxCollider>();
        } else {
          prop.add<SphereCollider>();
        }
        prop.add<Rigidbody>().setKinematic(true);
      }
      for (int i = 0; i < 20; ++i) {
        SceneObject& prop = runtime.createObject("Crate");
        prop.setPosition(
            {static_cast<float>(i % 5) * 3.0f + 60.0f, 1.5f, static_cast<float>(i / 5) * 3.0f});
        prop.add<BoxCollider>();
        prop.add<Rigidbody>().mass = 30;
      }
    }
    runtime.input().setAnalog(0.25f, 0.6f, 0.0f);
    // Let the props settle and the car get going before anything is measured.
    for (int i = 0; i < 240; ++i) physics->onFixedStep(runtime, kStep);
  }
};

std::map<std::string, double> secondsPerStep;

void step(benchmark::State& state, bool props) {
  Course course(props);
  for (auto _ : state) course.physics->onFixedStep(course.runtime, kStep);
  state.counters["x_realtime"] = benchmark::Counter(kStep * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_CourseStep(benchmark::State& state) {
  step(state, true);
}
void BM_CourseStepWithoutProps(benchmark::State& state) {
  step(state, false);
}
BENCHMARK(BM_CourseStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_CourseStepWithoutProps)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The physics world that keeps the time its own steps take.
class TimedPhysics : public BulletPhysics {
 public:
  void onFixedStep(Runtime& runtime, double dt) override {
    const auto start = std::chrono::steady_clock::now();
    BulletPhysics::onFixedStep(runtime, dt);
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += dt;
  }
  double spent = 0.0;
  double simulated = 0.0;
};

std::map<int, double> realtimeByLevel;

void BM_LevelPhysics(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double spent = 0.0, simulated = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    Runtime rt;
    auto& physics = rt.addSystem(SystemSlot::Physics, std::make_unique<TimedPhysics>());
    platform::installFakePlatform(rt);
    app::registerScenes(rt);
    game::createServiceObjects(rt);
    rt.addSystem(SystemSlot::Gameplay, std::make_unique<game::Autopilot>());
    rt.addSystem(SystemSlot::Ui, std::make_unique<FocusNavigation>());
    rt.trace().setRecording(false);
    game::applyLaunchChoice(rt.prefs(), level, 1, 1);
    rt.startScene(game::scene_names::GamePlay);
    state.ResumeTiming();
    while (rt.sceneName() == game::scene_names::GamePlay && rt.clock().time() < 400.0)
      rt.frame(kStep);
    spent += physics.spent;
    simulated += physics.simulated;
  }
  realtimeByLevel[level] = spent > 0.0 ? simulated / spent : 0.0;
  state.counters["x_realtime"] = realtimeByLevel[level];
  state.counters["step_us"] = simulated > 0.0 ? spent / simulated * kStep * 1e6 : 0.0;
}
BENCHMARK(BM_LevelPhysics)->DenseRange(1, 10)->Iterations(1)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0) {
        secondsPerStep[run.benchmark_name()] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto full = secondsPerStep.find("BM_CourseStep/min_time:2.000");
  const auto bare = secondsPerStep.find("BM_CourseStepWithoutProps/min_time:2.000");
  if (full != secondsPerStep.end() && bare != secondsPerStep.end()) {
    std::printf("\nfull course step: %.1f us, %.0fx faster than real time (goal 300x)\n",
                full->second * 1e6, kStep / full->second);
    std::printf("without props:    %.1f us; props cost a factor of %.2f\n", bare->second * 1e6,
                full->second / bare->second);
  }
  for (const auto& [level, times] : realtimeByLevel)
    std::printf("level %2d physics: %.0fx faster than real time (goal 300x)\n", level, times);
  benchmark::Shutdown();
  return 0;
}
