/*
 * Runs a countdown timer in a scene of its own and checks the values it writes to the preferences.
 * TimerRun stores the starting value, starts the scene and clears the trace, so the tests see just
 * the writes made afterwards.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/runtime.hpp"
#include "gameplay/countdown_timer.hpp"
#include "progress/progress_keys.hpp"

namespace gameplaytest {
namespace {

namespace progress = game::progress;
constexpr double kFrame = 1.0 / 60.0;

struct TimerRun {
  engine::Runtime rt;
  game::Timer* timer = nullptr;

  explicit TimerRun(std::optional<float> stored) {
    if (stored) progress::set(rt.prefs(), progress::RemaningTime, *stored);
    rt.registerScene("Timer", [this](engine::Runtime& r) {
      timer = &r.createObject("Timer").add<game::Timer>();
    });
    rt.startScene("Timer");
    rt.trace().clear();
  }
  std::vector<float> writes() {
    std::vector<float> out;
    for (const auto& e : rt.trace().events()) {
      if (e.kind == "pref.set" && e.data["key"] == "RemaningTime")
        out.push_back(e.data["value"].get<float>());
    }
    return out;
  }
};

TEST(Timer, CountsDownOneStepPerSecondThenLatches) {
  struct Case {
    std::optional<float> stored;
    std::vector<float> writes;
  };
  // A step is taken while the value is above zero, so 2.5 ends at -0.5, not at 0. With nothing
  // stored, no write is expected.
  const Case cases[] = {
      {std::nullopt, {}}, {3.0f, {2.0f, 1.0f, 0.0f}}, {2.5f, {1.5f, 0.5f, -0.5f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or(-99.0f));
    TimerRun run(c.stored);
    // The first step comes on the first frame, without waiting a second.
    run.rt.frame(kFrame);
    if (!c.writes.empty()) {
      ASSERT_EQ(run.writes().size(), 1u);
      EXPECT_FLOAT_EQ(run.writes()[0], c.writes[0]);
    }
    run.rt.runFor(6.0, kFrame);
    EXPECT_EQ(run.writes(), c.writes);
    EXPECT_TRUE(run.timer->triger);
    EXPECT_FLOAT_EQ(run.timer->remaningTime, 600.0f);
    EXPECT_FLOAT_EQ(run.timer->trigerTimer, 600.0f);
  }
}

TEST(Timer, StepsAreAtLeastASecondOfGameTimeApartAndHoldUnderPause) {
  TimerRun run(10.0f);
  run.rt.frame(kFrame);
  run.rt.runFor(0.9, kFrame);
  EXPECT_EQ(run.writes().size(), 1u);
  run.rt.setTimeScale(0.0f);
  run.rt.runFor(5.0, kFrame);
  EXPECT_EQ(run.writes().size(), 1u);
  run.rt.setTimeScale(1.0f);
  // Game time since the first step is 0.9 + 0.2 = 1.1 s, so the second is due; the 5 s under pause
  // count for nothing.
  run.rt.runFor(0.2, kFrame);
  EXPECT_EQ(run.writes().size(), 2u);
  EXPECT_FALSE(run.timer->triger);
}

TEST(Timer, ShowCounterLogsTheNextStepTime) {
  TimerRun run(std::nullopt);
  run.timer->showCounter();
  EXPECT_TRUE(run.rt.trace().find("log", {{"text", "Current Timer = 0"}}));
}

}  // namespace
}  // namespace gameplaytest
