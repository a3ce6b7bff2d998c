// The game in a window, as a player starts it from the command line: a level with a window
// size, an edge-smoothing mode and a screenshot. Drawn offscreen on Mesa's software
// rasteriser, so no X server is needed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/temp_dir.hpp"
#include "app/game_app.hpp"
#include "app/options.hpp"
#include "content/content_error.hpp"
#include "engine/render/window.hpp"
#include "engine/runtime.hpp"

namespace {

bool canOpenWindow(std::string& error) {
  engine::Runtime rt;
  engine::WindowOptions options;
  options.shaders = game::content::shaderDirectory();
  options.width = 64;
  options.height = 64;
  options.sound = false;
  return engine::openWindow(rt, options, error) != nullptr;
}

// Width and height from a PNG's header, or zeros when the file is not a PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (!in || std::string(reinterpret_cast<char*>(head + 1), 3) != "PNG") return {0, 0};
  const auto word = [&](int at) {
    return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
           uint32_t(head[at + 3]);
  };
  return {word(16), word(20)};
}

// Level 1 for a second at a fixed step in a window, shot into `shot`, as the command line
// starts it with `extra` options; the exit status.
int playLevelOne(const std::filesystem::path& dir, const std::filesystem::path& shot,
                 const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"gatecrash",
                                   "--level",
                                   "1",
                                   "--seconds",
                                   "1",
                                   "--frame-dt",
                                   "0.0166667",
                                   "--screenshot",
                                   shot.string(),
                                   "--data-dir",
                                   (dir / "save").string(),
                                   "--config-dir",
                                   (dir / "config").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  int code = 0;
  const auto options = app::parseOptions(static_cast<int>(argv.size()), argv.data(), code);
  return options ? app::run(*options) : code;
}

TEST(WindowedLaunch, ALevelInAWindowOfTheGivenSizeIsShotInEverySmoothingMode) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  if (!canOpenWindow(error)) GTEST_SKIP() << "no OpenGL context can be made here: " << error;
  platform::testing::TempDir dir;
  for (const char* mode : {"auto", "off", "smooth"}) {
    SCOPED_TRACE(mode);
    const auto shot = dir.path() / (std::string(mode) + ".png");
    EXPECT_EQ(playLevelOne(dir.path(), shot, {"--window-size", "480x270", "--antialiasing", mode}),
              0);
    EXPECT_EQ(pngSize(shot), std::make_pair(480u, 270u));
  }
}

// A shader of the content that does not compile: the player is told which file and why, in
// one message, and the level runs headless to its end instead of the game crashing.
TEST(WindowedLaunch, ABrokenShaderFileIsNamedAndTheGameRunsHeadless) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  if (!canOpenWindow(error)) GTEST_SKIP() << "no OpenGL context can be made here: " << error;
  platform::testing::TempDir dir;
  const std::filesystem::path content = dir.path() / "content";
  std::filesystem::copy(GATECRASH_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  const std::filesystem::path broken = content / "shaders" / "mesh.vert";
  std::ofstream(broken, std::ios::trunc) << "#version 330 core\nvoid main() { gl_Position = }\n";
  const auto shot = dir.path() / "shot.png";
  setenv("GATECRASH_CONTENT_DIR", content.c_str(), 1);
  testing::internal::CaptureStderr();
  const int status = playLevelOne(dir.path(), shot, {});
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("GATECRASH_CONTENT_DIR");
  EXPECT_EQ(status, 0) << err;
  EXPECT_NE(err.find("gatecrash: the shader " + broken.string() + " does not compile: 0:2"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("; running headless\n"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(shot));
}

int runArgs(std::vector<std::string> args) {
  args.insert(args.begin(), "gatecrash");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  int code = 0;
  const auto options = app::parseOptions(static_cast<int>(argv.size()), argv.data(), code);
  return options ? app::run(*options) : code;
}

// Where there is a display, `replay FILE` opens the viewer on the run and draws it.
TEST(WindowedLaunch, AReplayOpensInTheViewerWhereThereIsADisplay) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  if (!canOpenWindow(error)) GTEST_SKIP() << "no OpenGL context can be made here: " << error;
  platform::testing::TempDir dir;
  const auto save = dir.path() / "save";
  ASSERT_EQ(runArgs({"--headless", "--frame-dt", "0.05", "--seconds", "45", "--autopilot",
                     "--level", "1", "--mode", "1", "--data-dir", save.string(), "--config-dir",
                     (dir.path() / "config").string()}),
            0);
  std::filesystem::path replay;
  for (const auto& e : std::filesystem::directory_iterator(save / "replays")) replay = e.path();
  ASSERT_FALSE(replay.empty());
  const auto shot = dir.path() / "viewer.png";
  const auto trace = dir.path() / "trace.jsonl";
  EXPECT_EQ(runArgs({"replay", replay.string(), "--seconds", "1", "--window-size", "480x270",
                     "--screenshot", shot.string(), "--trace", trace.string(), "--config-dir",
                     (dir.path() / "config").string()}),
            0);
  EXPECT_EQ(pngSize(shot), std::make_pair(480u, 270u));
  std::ifstream in(trace);
  const std::string lines((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(lines.find(R"("kind":"scene.loaded")"), std::string::npos);
  EXPECT_NE(lines.find(R"("scene":"Replay")"), std::string::npos) << lines.substr(0, 400);
}

}  // namespace
