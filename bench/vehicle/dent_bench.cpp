// One dent on a 20,000-vertex body against a plain pass that copies and transforms the same
// vertices, and the collider's hull point set on its own. Prints the dent-to-plain ratio.

#include "vehicle/dent.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "vehicle/mesh_damage.hpp"
#include "vehicle/hull_points.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

constexpr int kRings = 100;
constexpr int kSegments = 200;  // 100 x 200 = 20,000 vertices

// A car-sized closed body: an ellipsoid 1.8 m wide, 1.2 m high and 4 m long.
const std::vector<Vec3>& bodyVertices() {
  static const std::vector<Vec3> vertices = [] {
    std::vector<Vec3> v;
    v.reserve(kRings * kSegments);
    for (int r = 0; r < kRings; ++r) {
      const float theta = 3.14159265f * (static_cast<float>(r) + 0.5f) / kRings;
      for (int s = 0; s < kSegments; ++s) {
        const float phi = 2.0f * 3.14159265f * static_cast<float>(s) / kSegments;
        v.push_back({0.9f * std::sin(theta) * std::cos(phi), 0.6f * std::cos(theta),
                     2.0f * std::sin(theta) * std::sin(phi)});
      }
    }
    return v;
  }();
  return vertices;
}

const game::DentPlacement kPlacement{Vec3(1.0f), Vec3(3.0f, 0.5f, -2.0f),
                                     engine::fromEuler(0, 35, 0), Vec3(3.0f, 0.5f, -2.0f),
                                     engine::fromEuler(0, 35, 0)};

// Impact points spread over the side, front and roof of the body, in world space.
std::vector<Vec3> impactPoints() {
  const Vec3 local[] = {
      {0.9f, 0.0f, 0.0f}, {-0.9f, 0.1f, 1.0f}, {0.0f, 0.0f, 2.0f}, {0.3f, 0.58f, -0.5f}};
  std::vector<Vec3> world;
  for (const Vec3& p : local)
    world.push_back(kPlacement.meshPosition + kPlacement.meshRotation * p);
  return world;
}

void BM_Dent(benchmark::State& state) {
  engine::Mesh mesh;
  mesh.vertices = bodyVertices();
  const std::vector<Vec3> impacts = impactPoints();
  const game::DentTuning tuning{1.0f, 0.25f, 0.0f};
  size_t hit = 0;
  int64_t moved = 0;
  for (auto _ : state) {
    // Each dent starts from the undented body, so every run does the same work.
    state.PauseTiming();
    mesh.vertices = bodyVertices();
    const Vec3 at = impacts[hit++ % impacts.size()];
    state.ResumeTiming();
    game::dentVertices(mesh, kPlacement, tuning, at, 0.5f);
    benchmark::DoNotOptimize(mesh.vertices.data());
    benchmark::ClobberMemory();
  }
  for (size_t i = 0; i < mesh.vertices.size(); ++i) moved += mesh.vertices[i] != bodyVertices()[i];
  state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
  state.counters["moved_last"] = static_cast<double>(moved);
}
BENCHMARK(BM_Dent)->Unit(benchmark::kMicrosecond);

// The baseline: read every vertex, place it in the world and write it to another array.
void BM_PlainCopyTransform(benchmark::State& state) {
  const std::vector<Vec3>& source = bodyVertices();
  std::vector<Vec3> out(source.size());
  const glm::mat3 rotation = glm::mat3_cast(kPlacement.meshRotation);
  for (auto _ : state) {
    state.PauseTiming();
    state.ResumeTiming();
    for (size_t i = 0; i < source.size(); ++i) {
      out[i] = kPlacement.meshPosition + rotation * (source[i] * kPlacement.bodyScale);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainCopyTransform)->Unit(benchmark::kMicrosecond);

// What the collider rebuild does on our side: the bounded hull point set of the dented body
// and the point mesh handed to the new collider.
void BM_ColliderHullPoints(benchmark::State& state) {
  const std::vector<Vec3>& vertices = bodyVertices();
  game::HullPointPicker picker;
  std::vector<Vec3> points;
  for (auto _ : state) {
    picker.reset(64);
    picker.add(vertices, engine::Mat4(1.0f));
    picker.points(points);
    auto shape = std::make_shared<engine::Mesh>();
    shape->vertices = points;
    shape->recalculateBounds();
    benchmark::DoNotOptimize(shape.get());
  }
  state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_ColliderHullPoints)->Unit(benchmark::kMicrosecond);

// A whole collision as a running level sees it: the handler on a 20,000-vertex car body (dent,
// hull points, collider swap) and the end of the frame that removes the old collider.
void BM_CollisionOnCarBody(benchmark::State& state) {
  engine::Runtime rt;
  auto source = std::make_shared<engine::Mesh>();
  source->vertices = bodyVertices();
  engine::SceneObject* body = nullptr;
  engine::MeshFilter* filter = nullptr;
  rt.registerScene("Bench", [&](engine::Runtime& r) {
    body = &r.createObject("Car");
    body->setPosition(kPlacement.bodyPosition);
    body->setRotation(kPlacement.bodyRotation);
    filter = &body->add<engine::MeshFilter>();
    filter->sharedMesh = source;
    body->add<engine::MeshCollider>();
    body->add<game::MeshDamage>();
  });
  rt.startScene("Bench");
  rt.frame(1.0 / 60.0);
  rt.trace().setRecording(false);
  const std::vector<Vec3> impacts = impactPoints();
  size_t hit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    filter->mesh().vertices = bodyVertices();
    engine::Collision collision;
    collision.relativeVelocity = Vec3(0.0f, 0.0f, -25.0f);
    const Vec3 at = impacts[hit++ % impacts.size()];
    collision.contacts.push_back({at, glm::normalize(kPlacement.bodyPosition - at)});
    state.ResumeTiming();
    body->sendCollisionEnter(collision);
    rt.frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_CollisionOnCarBody)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration (the median when repetitions are asked for) so
// the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nanos;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.iterations > 0;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!single && !median) continue;
      const std::string name = run.run_name.str();
      if (single && median_.count(name)) continue;
      if (median) median_.insert(name);
      nanos[name] =
          run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond ? 1e3 : 1.0);
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::set<std::string> median_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto dent = reporter.nanos.find("BM_Dent");
  const auto plain = reporter.nanos.find("BM_PlainCopyTransform");
  if (dent != reporter.nanos.end() && plain != reporter.nanos.end() && plain->second > 0.0) {
    std::printf("dent / plain copy-and-transform pass: %.2fx (goal: within 1.5x)\n",
                dent->second / plain->second);
  }
  benchmark::Shutdown();
  return 0;
}
