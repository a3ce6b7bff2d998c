// Frame overhead of the engine against a plain loop, and the preference store's read and
// durable write.
#include "../common/ratio_main.hpp"

#include "engine/runtime.hpp"
#include "engine/store/sqlite_store.hpp"

#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kObjects = 10000;

// The trivial per-frame work both sides do.
struct Counter {
  float value = 0.0f;
  void step(float dt) { value += dt; }
};

class Trivial : public engine::Component {
 public:
  Counter counter;
  void onUpdate() override { counter.step(runtime().clock().deltaTime()); }
};

void BM_EngineFrame(benchmark::State& state) {
  engine::Runtime rt;
  rt.registerScene("S", [](engine::Runtime& r) {
    for (int i = 0; i < kObjects; ++i) r.createObject("o").add<Trivial>();
  });
  rt.startScene("S");
  rt.frame(1.0 / 60.0);
  for (auto _ : state) rt.frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_EngineFrame);

// The same components, their update called straight from a plain loop: what is left of the
// engine's frame beyond this is its overhead.
void BM_PlainLoop(benchmark::State& state) {
  engine::Runtime rt;
  std::vector<Trivial*> items;
  rt.registerScene("S", [&](engine::Runtime& r) {
    for (int i = 0; i < kObjects; ++i) items.push_back(&r.createObject("o").add<Trivial>());
  });
  rt.startScene("S");
  rt.frame(1.0 / 60.0);
  for (auto _ : state) {
    for (Trivial* t : items) t->onUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainLoop);

// The same work on a dense array, for scale: the cost of keeping behaviours on scene objects.
void BM_DenseArray(benchmark::State& state) {
  std::vector<Counter> items(kObjects);
  for (auto _ : state) {
    for (Counter& c : items) c.step(1.0f / 60.0f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_DenseArray);

std::filesystem::path benchDir() {
  auto dir = std::filesystem::temp_directory_path() / ("gatecrash-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_StoreRead(benchmark::State& state) {
  const auto dir = benchDir();
  auto opened = engine::SqliteStore::open(dir / "progress.db");
  opened.store->setInt("TotalEarning", 100);
  for (const char* k : {"Level", "Vehicle", "modeSelect", "UnlockedLevel", "Score"}) opened.store->setInt(k, 1);
  for (auto _ : state) benchmark::DoNotOptimize(opened.store->getInt("TotalEarning"));
  opened.store.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreRead);

void BM_StoreDurableWrite(benchmark::State& state) {
  const auto dir = benchDir();
  auto opened = engine::SqliteStore::open(dir / "progress.db");
  int32_t v = 0;
  for (auto _ : state) opened.store->setInt("TotalEarning", ++v);
  opened.store.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreDurableWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchratio::run(argc, argv, {{"BM_EngineFrame", "BM_PlainLoop"}, {"BM_EngineFrame", "BM_DenseArray"}}); }
