// The quality the renderer draws at: what Auto picks by the renderer, its one step down in a
// level's first seconds, and the frame limit's pacing on a clock of the test's own.
#include <gtest/gtest.h>

#include <vector>

#include "engine/frame_pacer.hpp"
#include "engine/runtime.hpp"

namespace {

using engine::Quality;
using engine::QualityChoice;
using engine::QualityLevel;

// The log lines that name the quality.
std::vector<std::string> qualityLines(engine::Runtime& rt) {
  std::vector<std::string> lines;
  for (const auto& e : rt.trace().events()) {
    if (e.kind != "log") continue;
    const std::string text = e.data["text"];
    if (text.starts_with("quality: ")) lines.push_back(text);
  }
  return lines;
}

const engine::RendererInfo kSoftware2{"llvmpipe (LLVM 15.0.6, 256 bits)", true, 2};
const engine::RendererInfo kSoftware8{"llvmpipe (LLVM 15.0.6, 256 bits)", true, 8};
const engine::RendererInfo kGpu{"Radeon RX 6600", false, 0};

TEST(QualityTest, AutoPicksByTheRendererAndSaysWhy) {
  const struct {
    engine::RendererInfo renderer;
    QualityLevel level;
    const char* why;
  } cases[] = {
      {kSoftware2, QualityLevel::Low, "shades with 2 threads"},
      {kSoftware8, QualityLevel::Medium, "shades with 8 threads"},
      {kGpu, QualityLevel::High, "the GPU Radeon RX 6600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.renderer.name + " " + std::to_string(c.renderer.threads));
    engine::Runtime rt;
    Quality& q = rt.quality();
    EXPECT_EQ(q.choice(), QualityChoice::Auto);
    EXPECT_TRUE(qualityLines(rt).empty()) << "nothing is said before anything is drawn";
    q.setRenderer(c.renderer);
    EXPECT_EQ(q.level(), c.level);
    EXPECT_EQ(q.settings(), engine::qualityPreset(c.level));
    const auto lines = qualityLines(rt);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Auto chose " + std::string(engine::qualityLevelShown(c.level))),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
  }
}

// Cheaper presets draw fewer pixels and less of everything; a chosen preset holds whatever the
// renderer.
TEST(QualityTest, PresetsFallInCostAndAChosenOneHolds) {
  const auto low = engine::qualityPreset(QualityLevel::Low);
  const auto medium = engine::qualityPreset(QualityLevel::Medium);
  const auto high = engine::qualityPreset(QualityLevel::High);
  EXPECT_LT(low.renderScale, medium.renderScale);
  EXPECT_LT(medium.renderScale, high.renderScale);
  EXPECT_EQ(high.renderScale, 1.0f);
  EXPECT_EQ(low.shadowMapSize, 0);
  // Medium's shadows reach less far and are a texel sharp; High's edges are blended.
  EXPECT_LE(medium.shadowMapSize, high.shadowMapSize);
  EXPECT_LT(medium.shadowReach, high.shadowReach);
  EXPECT_FALSE(medium.smoothShadows);
  EXPECT_TRUE(high.smoothShadows);
  for (auto field : {&engine::QualitySettings::sceneryDensity,
                     &engine::QualitySettings::drawDistance,
                     &engine::QualitySettings::detailDistance, &engine::QualitySettings::particles}) {
    EXPECT_LT(low.*field, medium.*field);
    EXPECT_LT(medium.*field, high.*field);
    EXPECT_EQ(high.*field, 1.0f);
  }

  engine::Runtime rt;
  rt.quality().choose(QualityChoice::High);
  rt.quality().setRenderer(kSoftware2);
  EXPECT_EQ(rt.quality().level(), QualityLevel::High);
  EXPECT_EQ(qualityLines(rt), std::vector<std::string>{"quality: High, as chosen"});
  // Antialiasing asked for by name wins over the preset's.
  rt.quality().setAntialiasing(engine::Antialiasing::Smoothing);
  EXPECT_EQ(rt.quality().settings().antialiasing, engine::Antialiasing::Smoothing);
  EXPECT_EQ(rt.quality().settings().renderScale, high.renderScale);
}

// Runs `seconds` of frames of `frame` seconds each against a 60th's budget.
void play(Quality& q, double frame, double seconds) {
  for (double t = 0.0; t < seconds; t += frame) q.frameTook(frame, 1.0 / 60.0);
}

TEST(QualityTest, AutoStepsDownOnceWhenALevelsFirstFramesComeLateAndNeverBackUp) {
  engine::Runtime rt;
  Quality& q = rt.quality();
  q.setRenderer(kSoftware8);
  ASSERT_EQ(q.level(), QualityLevel::Medium);
  const uint64_t version = q.version();

  // A level that keeps up: no step.
  q.levelStarted();
  EXPECT_TRUE(q.watching());
  play(q, 1.0 / 60.0, 4.0);
  EXPECT_FALSE(q.watching());
  EXPECT_EQ(q.level(), QualityLevel::Medium);

  // The first second is the level's loading and is not counted, however slow.
  q.levelStarted();
  play(q, 0.25, Quality::kWarmUpSeconds);
  play(q, 1.0 / 60.0, Quality::kWatchSeconds + 0.1);
  EXPECT_EQ(q.level(), QualityLevel::Medium);

  // A level whose frames take 25 ms where 16.7 are the budget: one step down, said.
  q.levelStarted();
  play(q, 0.025, Quality::kWarmUpSeconds + Quality::kWatchSeconds + 0.1);
  EXPECT_EQ(q.level(), QualityLevel::Low);
  EXPECT_TRUE(q.steppedDown());
  EXPECT_GT(q.version(), version);
  const auto lines = qualityLines(rt);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("stepped down from Medium to Low"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("budget of 16.7 ms"), std::string::npos) << lines[1];

  // Nor back up, however fast the next level runs, nor again when choosing Auto anew.
  q.levelStarted();
  EXPECT_FALSE(q.watching());
  play(q, 0.005, 4.0);
  EXPECT_EQ(q.level(), QualityLevel::Low);
  q.choose(QualityChoice::High);
  EXPECT_EQ(q.level(), QualityLevel::High);
  q.choose(QualityChoice::Auto);
  EXPECT_EQ(q.level(), QualityLevel::Low);
}

TEST(QualityTest, AChosenPresetAndLowAreNeverWatched) {
  engine::Runtime rt;
  Quality& q = rt.quality();
  q.setRenderer(kSoftware2);
  ASSERT_EQ(q.level(), QualityLevel::Low);
  q.levelStarted();
  EXPECT_FALSE(q.watching()) << "nothing below Low";
  q.choose(QualityChoice::Medium);
  q.levelStarted();
  EXPECT_FALSE(q.watching());
  play(q, 0.05, 4.0);
  EXPECT_EQ(q.level(), QualityLevel::Medium);
}

// A frame that took `work` seconds starts when the pacer says; returns the starts.
std::vector<double> pace(engine::FramePacer& pacer, const std::vector<double>& work,
                         double& clock) {
  std::vector<double> starts;
  for (double w : work) {
    clock = pacer.nextStart(clock);  // the wait
    starts.push_back(clock);
    clock += w;
  }
  return starts;
}

TEST(FramePacerTest, HoldsItsRateWithoutHurryingAfterAStall) {
  engine::FramePacer pacer;
  double clock = 100.0;
  // At 60 a second, frames of 3 to 12 ms of work: 600 frames take 10 s.
  pacer.setInterval(1.0 / 60.0);
  std::vector<double> work;
  for (int i = 0; i < 600; ++i) work.push_back(0.003 + 0.009 * double(i % 7) / 6.0);
  std::vector<double> starts = pace(pacer, work, clock);
  EXPECT_NEAR(starts.back() - starts.front(), 599.0 / 60.0, 1e-9);
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60.0, 1e-9);

  // Frames a little late now and then keep the rate on average.
  work.assign(600, 0.004);
  for (size_t i = 0; i < work.size(); i += 10) work[i] = 0.02;
  starts = pace(pacer, work, clock);
  EXPECT_NEAR(starts.back() - starts.front(), 599.0 / 60.0, 0.01);

  // A stall of half a second: the next frames come one interval apart, not at once.
  work.assign(10, 0.004);
  work[0] = 0.5;
  starts = pace(pacer, work, clock);
  for (size_t i = 2; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60.0, 1e-9);

  // At 30 a second, and with no limit frames follow their work.
  pacer.setInterval(1.0 / 30.0);
  work.assign(300, 0.01);
  starts = pace(pacer, work, clock);
  EXPECT_NEAR(starts.back() - starts.front(), 299.0 / 30.0, 1e-9);
  pacer.setInterval(0.0);
  starts = pace(pacer, work, clock);
  EXPECT_NEAR(starts.back() - starts.front(), 299.0 * 0.01, 1e-9);
}

TEST(FramePacerTest, TheLimitGivesWayToTheDisplayWhereFramesWaitForIt) {
  const struct {
    int limit, refresh;
    bool vsyncOn;
    double interval, budget;
  } cases[] = {
      {engine::Screen::kDisplayRate, 144, true, 0.0, 1.0 / 60.0},
      {engine::Screen::kDisplayRate, 144, false, 1.0 / 144.0, 1.0 / 60.0},
      {engine::Screen::kDisplayRate, 0, false, 1.0 / 60.0, 1.0 / 60.0},
      {30, 60, true, 1.0 / 30.0, 1.0 / 30.0},
      {60, 60, true, 0.0, 1.0 / 60.0},
      {120, 60, true, 0.0, 1.0 / 60.0},
      {120, 60, false, 1.0 / 120.0, 1.0 / 60.0},
      {0, 60, false, 0.0, 1.0 / 60.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.limit) + " at " + std::to_string(c.refresh) +
                 (c.vsyncOn ? " with vsync" : ""));
    engine::Screen screen;
    screen.frameLimit = c.limit;
    screen.refreshRate = c.refresh;
    screen.vsyncOn = c.vsyncOn;
    EXPECT_DOUBLE_EQ(engine::frameInterval(screen), c.interval);
    EXPECT_DOUBLE_EQ(engine::frameBudget(screen), c.budget);
  }
}

}  // namespace
