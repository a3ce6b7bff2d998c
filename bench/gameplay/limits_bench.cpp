// The frame cost of a course filled to the loader's limits (every kind of object at its most,
// the solid props packed at their closest spacing in the car's path, eight trucks) against
// level 10, the fullest real course, with the autopilot driving both. The goal: a course the
// loader accepts stays playable, well under a 16 ms frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../common/ratio_main.hpp"
#include "headless_game.hpp"
#include "names/game_names.hpp"

namespace {

namespace fs = std::filesystem;

// Points on a grid `spacing` apart, `across` wide, starting at `z`.
std::string grid(int count, int across, float spacing, float z, float y = 0.0f) {
  std::ostringstream out;
  for (int i = 0; i < count; ++i) {
    out << (i ? "," : "") << "[" << (static_cast<float>(i % across) - across * 0.5f) * spacing
        << ", " << y << ", " << z + static_cast<float>(i / across) * spacing << "]";
  }
  return out.str();
}

std::string crowdedCourse() {
  std::ostringstream props;
  const char* tags[] = {"football", "card", "cards", "bottle", "vlc", "target", "pipe"};
  for (int i = 0; i < 128; ++i) {
    props << (i ? "," : "") << R"({"tag": ")" << tags[i % 7] << R"(", "position": [)"
          << (static_cast<float>(i % 16) - 8.0f) * 3.2f << ", 0, "
          << 60.0f + static_cast<float>(i / 16) * 3.2f << "]}";
  }
  std::ostringstream traffic, barrels, gates;
  for (int t = 0; t < 8; ++t) {
    std::ostringstream route;
    for (int k = 0; k < 32; ++k)
      route << (k ? "," : "") << "[" << 60 + t * 12 << ", 0, " << k * 10 << "]";
    traffic << (t ? "," : "") << R"({"route": [)" << route.str() << "]}";
  }
  for (int b = 0; b < 8; ++b) {
    barrels << (b ? "," : "") << R"({"zone": {"position": [)" << -60 - b * 10
            << R"(, 2, 100], "size": [6, 4, 6]},)"
            << R"( "barrels": [[)" << -60 - b * 10 << ", 6, 98], [" << -60 - b * 10
            << ", 6, 102]]}";
  }
  for (int g = 0; g < 32; ++g)
    gates << (g ? "," : "") << R"({"position": [0, 0, )" << 140 + g * 30 << R"(], "width": 14})";
  std::ostringstream level;
  level << R"({"name": "At the limits", "timeLimit": 600, "spawn": {"position": [0, 1.5, 0]},)"
        << R"( "gates": [)" << gates.str() << R"(], "endPoint": [0, 0, 1120],)"
        << R"( "finish": {"position": [0, 2.5, 1126], "size": [16, 5, 4]},)"
        << R"( "balls": [)" << grid(64, 16, 1.0f, 20.0f) << "],"
        << R"( "breakBoxes": [)" << grid(64, 16, 1.0f, 30.0f) << "],"
        << R"( "freeModeBoxes": [)" << grid(64, 16, 1.0f, 40.0f) << "],"
        << R"( "coins": [)" << grid(256, 16, 0.5f, 10.0f) << "],"
        << R"( "nextTargets": [)" << grid(32, 4, 10.0f, 200.0f) << "],"
        << R"( "props": [)" << props.str() << "], "
        << R"( "barrels": [)" << barrels.str() << "], "
        << R"( "traffic": [)" << traffic.str() << "]}";
  return level.str();
}

// A copy of the game's content whose level 1 is the crowded course.
class CrowdedContent {
 public:
  CrowdedContent() {
    dir_ = fs::temp_directory_path() / ("gatecrash-limits-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::copy(GATECRASH_CONTENT_DIR, dir_, fs::copy_options::recursive);
    std::ofstream(dir_ / "levels" / "level01.json", std::ios::trunc) << crowdedCourse();
    ::setenv("GATECRASH_CONTENT_DIR", dir_.c_str(), 1);
  }
  ~CrowdedContent() {
    ::unsetenv("GATECRASH_CONTENT_DIR");
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_;
};

// Ten seconds of play from the start of `level`, a frame at a time.
void playTenSeconds(benchmark::State& state, int level) {
  constexpr int kFrames = 600;
  double wall = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    gameplaytest::HeadlessGame game;
    game.rt.trace().setRecording(false);
    game::applyLaunchChoice(game.rt.prefs(), level, 1, 1);
    game.rt.startScene(game::scene_names::GamePlay);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) game.rt.frame(gameplaytest::HeadlessGame::kStep);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ms_per_frame"] = wall * 1e3 / (kFrames * static_cast<double>(state.iterations()));
}

void BM_CourseAtItsLimits(benchmark::State& state) {
  const CrowdedContent content;
  playTenSeconds(state, 1);
}
BENCHMARK(BM_CourseAtItsLimits)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LevelTen(benchmark::State& state) {
  playTenSeconds(state, 10);
}
BENCHMARK(BM_LevelTen)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::run(argc, argv,
                         {{"BM_CourseAtItsLimits/iterations:3", "BM_LevelTen/iterations:3"}});
}
