// One physics step of a course-sized world (a triangle-mesh ground, a driving vehicle, 50
// triggers, 200 kinematic and 20 dynamic props) against the same world without the props, and
// with solid scenery round it (cells of trees and buildings, as compounds of simple shapes); and
// the physics of each of the ten levels as the game builds them, the autopilot driving the first
// vehicle from the start to the finish, against real time (goal: 300 times faster).
#include <benchmark/benchmark.h>

#include <algorithm>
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

// Both the length handed to each physics step and the simulated time a step is worth when the
// speed against real time is worked out.
constexpr double kStep = 1.0 / 60.0;

// Builds a square ground centred on the origin, with cells + 1 vertices a side because
// neighbouring cells share them. With size 600 and 96 cells, a cell is 6.25 wide, giving 9409
// vertices and 18432 triangles. `cells` must be above zero, since it divides.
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
  // Relies on the vertices having been pushed row by row, x fastest; swapping the loops above
  // would scramble the triangles.
  const auto at = [cells](int x, int z) { return static_cast<uint32_t>(z * (cells + 1) + x); };
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      // Both triangles share the diagonal from (x, z) to (x + 1, z + 1) and are wound so that
      // their normals point up.
      mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
      mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
    }
  }
  return mesh;
}

// The ring the car drives round, through the gates.
constexpr float kRing = 40.0f;
const Vec3 kRingCentre{0.0f, 0.0f, 40.0f};

// Solid scenery as a course has it beside its road, in cells of 100 m, each one compound of
// simple shapes: trees (a trunk and a cone of branches) 8 m outside the ring and buildings
// (boxes) 10 m inside it, and farther off a grid of both.
void addScenery(Runtime& runtime) {
  using Kind = ShapePart::Kind;
  std::map<std::pair<int, int>, std::vector<ShapePart>> cells;
  const auto tree = [&](const Vec3& at) {
    auto& cell = cells[{static_cast<int>(std::floor(at.x / 100.0f)),
                        static_cast<int>(std::floor(at.z / 100.0f))}];
    cell.push_back({Kind::Cylinder, at + Vec3(0, 1.5f, 0), kIdentity, {0.6f, 3, 0.6f}});
    cell.push_back({Kind::Cone, at + Vec3(0, 6.0f, 0), kIdentity, {5, 8, 5}});
  };
  const auto building = [&](const Vec3& at, float yaw) {
    cells[{static_cast<int>(std::floor(at.x / 100.0f)), static_cast<int>(std::floor(at.z / 100.0f))}]
        .push_back({Kind::Box, at + Vec3(0, 5.0f, 0), fromEuler(0, yaw, 0), {8, 10, 8}});
  };
  for (int i = 0; i < 24; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 24.0f;
    const Vec3 out(std::cos(a), 0.0f, std::sin(a));
    tree(kRingCentre + out * (kRing + 8.0f));
    if (i % 2 == 0) building(kRingCentre + out * (kRing - 10.0f), -glm::degrees(a));
  }
  for (float x = -280.0f; x < 300.0f; x += 40.0f) {
    for (float z = -280.0f; z < 300.0f; z += 40.0f) {
      const Vec3 at(x, 0.0f, z);
      if (glm::length(at - kRingCentre) < kRing + 25.0f) continue;
      if (static_cast<int>(x + z) % 80 == 0) {
        building(at, x);
      } else {
        tree(at);
      }
    }
  }
  for (auto& [cell, parts] : cells) {
    runtime.createObject("Scenery").add<CompoundCollider>().parts =
        std::make_shared<const std::vector<ShapePart>>(std::move(parts));
  }
}

struct Course {
  Runtime runtime;
  BulletPhysics* physics = nullptr;
  SceneObject* car = nullptr;

  explicit Course(bool props, bool scenery = false) {
    physics = &runtime.addSystem(SystemSlot::Physics, std::make_unique<BulletPhysics>());
    runtime.createObject("Ground").add<MeshCollider>().mesh = terrain(600.0f, 96);
    const auto profiles =
        game::content::loadVehicleProfiles(std::string(GATECRASH_CONTENT_DIR) + "/vehicles.json");
    car = &runtime.createObject("Car");
    car->setPosition(kRingCentre + Vec3(kRing, 2.0f, 0.0f));
    car->add<Rigidbody>();
    car->add<VehicleController>().profile = profiles.front();

    // Gates around the circle the car drives, as checkpoints along a course would be.
    for (int i = 0; i < 50; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 50.0f;
      SceneObject& gate = runtime.createObject("Gate");
      gate.setPosition(kRingCentre + Vec3(std::cos(a) * kRing, 2.0f, std::sin(a) * kRing));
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
    if (scenery) addScenery(runtime);
    // Let the props settle and the car get going before anything is measured.
    for (int i = 0; i < 240; ++i) step();
  }

  // The car kept to the ring as a driver keeps to a road, toward a point a little ahead on it
  // at a steady speed, then one step.
  void step() {
    const Vec3 from = car->position() - kRingCentre;
    const float ahead = std::atan2(from.z, from.x) + 0.3f;
    const Vec3 aim = kRingCentre + Vec3(std::cos(ahead), 0.0f, std::sin(ahead)) * kRing;
    const Vec3 local = glm::inverse(car->rotation()) * (aim - car->position());
    const float steer = std::clamp(glm::degrees(std::atan2(local.x, local.z)) / 25.0f, -1.0f, 1.0f);
    const float speed = car->get<VehicleController>()->speed();
    runtime.input().setAnalog(steer, speed < 11.0f ? 0.6f : 0.0f, speed > 13.0f ? 0.5f : 0.0f);
    physics->onFixedStep(runtime, kStep);
  }
};

std::map<std::string, double> secondsPerStep;

void step(benchmark::State& state, bool props, bool scenery = false) {
  Course course(props, scenery);
  for (auto _ : state) course.step();
  state.counters["x_realtime"] = benchmark::Counter(kStep * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_CourseStep(benchmark::State& state) {
  step(state, true);
}
void BM_CourseStepWithoutProps(benchmark::State& state) {
  step(state, false);
}
void BM_CourseStepWithScenery(benchmark::State& state) {
  step(state, true, true);
}
BENCHMARK(BM_CourseStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_CourseStepWithoutProps)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_CourseStepWithScenery)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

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
      // A run without iterations has no time per step and would divide by zero.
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
  const auto solid = secondsPerStep.find("BM_CourseStepWithScenery/min_time:2.000");
  if (full != secondsPerStep.end() && bare != secondsPerStep.end()) {
    std::printf("\nfull course step: %.1f us, %.0fx faster than real time (goal 300x)\n",
                full->second * 1e6, kStep / full->second);
    std::printf("without props:    %.1f us; props cost a factor of %.2f\n", bare->second * 1e6,
                full->second / bare->second);
  }
  if (full != secondsPerStep.end() && solid != secondsPerStep.end()) {
    std::printf("with scenery:     %.1f us; scenery costs a factor of %.2f\n",
                solid->second * 1e6, solid->second / full->second);
  }
  for (const auto& [level, times] : realtimeByLevel)
    std::printf("level %2d physics: %.0fx faster than real time (goal 300x)\n", level, times);
  benchmark::Shutdown();
  return 0;
}
