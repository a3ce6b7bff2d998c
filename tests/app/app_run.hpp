#pragma once
// Runs app::run as the command line would, headless at a fixed step with a trace file, on a
// save directory of the test's own; reads the trace back.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "app/options.hpp"

namespace apptest {

struct AppRun {
  int status = -1;
  std::vector<nlohmann::json> trace;

  size_t count(const std::string& kind) const {
    size_t n = 0;
    for (const auto& e : trace) n += e["kind"] == kind;
    return n;
  }
};

inline AppRun runApp(std::vector<std::string> args, const std::filesystem::path& dir) {
  const std::string tracePath = (dir / "trace.jsonl").string();
  std::filesystem::remove(tracePath);
  for (const char* a : {"--headless", "--frame-dt", "0.0166667", "--trace"}) args.emplace_back(a);
  args.push_back(tracePath);
  args.push_back("--data-dir");
  args.push_back((dir / "save").string());
  args.insert(args.begin(), "gatecrash");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  AppRun r;
  int code = 0;
  auto options = app::parseOptions(static_cast<int>(argv.size()), argv.data(), code);
  r.status = options ? app::run(*options) : code;
  std::ifstream in(tracePath);
  for (std::string line; std::getline(in, line);) r.trace.push_back(nlohmann::json::parse(line));
  return r;
}

}  // namespace apptest
