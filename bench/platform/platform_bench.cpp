// What the platform stand-ins cost the main thread: a placement call, an interstitial's whole
// life as an overlay, and a durable leaderboard submission, each beside a baseline.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "engine/store/sqlite_store.hpp"
#include "platform/desktop_platform.hpp"
#include "platform/fakes.hpp"
#include "services/ads_manager.hpp"

namespace {

std::filesystem::path scratch(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("gatecrash-bench-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

game::AdsManager& manager(engine::Runtime& rt) {
  return rt.createObject("AdsManager").add<game::AdsManager>();
}

// Baseline: the waterfall on scripted fakes, neither network ready.
void BM_WaterfallOnFakes(benchmark::State& state) {
  engine::Runtime rt;
  auto fakes = platform::installFakePlatform(rt);
  for (auto& n : fakes.ads->lists[0]) n->interstitialReady = false;
  auto& m = manager(rt);
  rt.trace().setRecording(false);
  for (auto _ : state) m.ShowAdmob_Vexa();
}
BENCHMARK(BM_WaterfallOnFakes);

// The same waterfall on the desktop mediation, both networks at "never".
void BM_WaterfallOnDesktop(benchmark::State& state) {
  const auto dir = scratch("waterfall");
  std::ofstream(dir / "ads.json") << R"({"networks": {"AdMob": {"interstitial": "never"},
                                                    "Vexa": {"interstitial": "never"}}})";
  {
    engine::Runtime rt;
    rt.addSystem(engine::SystemSlot::Platform,
                 platform::makeDesktopPlatform(rt, {dir, true, {}, {}}));
    auto& m = manager(rt);
    rt.trace().setRecording(false);
    for (auto _ : state) m.ShowAdmob_Vexa();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WaterfallOnDesktop);

// Baseline: one empty frame.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Runtime rt;
  rt.trace().setRecording(false);
  for (auto _ : state) rt.frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame);

// An interstitial built, shown for one frame, closed and removed at the end of the next.
void BM_InterstitialLifeInFrames(benchmark::State& state) {
  const auto dir = scratch("overlay");
  {
    platform::DesktopSettings s;
    s.interstitialCloseDelay = 0.0;
    engine::Runtime rt;
    auto& p = rt.addSystem(engine::SystemSlot::Platform,
                           platform::makeDesktopPlatform(rt, {dir, true, s, {}}));
    auto& m = manager(rt);
    rt.trace().setRecording(false);
    for (auto _ : state) {
      m.AdmobInterstitial();
      rt.frame(1.0 / 60);  // closes itself
      rt.frame(1.0 / 60);  // removed
    }
    benchmark::DoNotOptimize(p);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InterstitialLifeInFrames);

// Baseline: one durable preference write (what every coin change costs).
void BM_DurablePreferenceWrite(benchmark::State& state) {
  const auto dir = scratch("prefs");
  {
    auto opened = engine::SqliteStore::open(dir / "progress.db");
    int32_t v = 0;
    for (auto _ : state) opened.store->setInt("Score", ++v);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DurablePreferenceWrite)->Unit(benchmark::kMicrosecond);

// One leaderboard submission into services.db.
void BM_DurableScoreSubmission(benchmark::State& state) {
  const auto dir = scratch("scores");
  {
    engine::Runtime rt;
    auto& p = rt.addSystem(engine::SystemSlot::Platform,
                           platform::makeDesktopPlatform(rt, {dir, true, {}, {}}));
    p.games->logIn(nullptr);
    rt.trace().setRecording(false);
    int64_t score = 0;
    for (auto _ : state) p.games->submitScore(score += 150, "Score");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DurableScoreSubmission)->Unit(benchmark::kMicrosecond);

// Prints each measurement beside its baseline as a ratio once the run is over.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_WaterfallOnDesktop", "BM_WaterfallOnFakes"},
        {"BM_InterstitialLifeInFrames", "BM_EmptyFrame"},
        {"BM_DurableScoreSubmission", "BM_DurablePreferenceWrite"},
    };
    for (const auto& [what, base] : pairs) {
      if (!times_.count(what) || !times_.count(base) || times_[base] <= 0) continue;
      std::cout << what << " / " << base << " = " << times_[what] / times_[base] << "\n";
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
