#pragma once
// A benchmark main that also prints, for each named pair, the first benchmark's time per
// iteration divided by the second's: the figure our goals are stated in.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchratio {

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perIteration;
};

inline int run(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& ratios) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [a, b] : ratios) {
    auto ia = reporter.perIteration.find(a);
    auto ib = reporter.perIteration.find(b);
    if (ia == reporter.perIteration.end() || ib == reporter.perIteration.end() || ib->second <= 0) continue;
    std::printf("ratio %s / %s = %.2f\n", a.c_str(), b.c_str(), ia->second / ib->second);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchratio
