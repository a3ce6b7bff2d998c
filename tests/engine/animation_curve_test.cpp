/*
 * Checks how a curve turns a time into a value: exactly at keys, by tangents between them, and by
 * wrap mode outside them. Keys are written as time, value, incoming tangent, outgoing tangent.
 */
#include "engine/animation_curve.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(AnimationCurve, EmptyAndSingleKey) {
  EXPECT_EQ(AnimationCurve().evaluate(3.0f), 0.0f);
  EXPECT_EQ(AnimationCurve({{1.0f, 4.0f, 0.0f, 0.0f}}).evaluate(-7.0f), 4.0f);
}

TEST(AnimationCurve, HitsKeysAndFollowsTangents) {
  const AnimationCurve line = AnimationCurve::linear(0.0f, 0.0f, 2.0f, 4.0f);
  EXPECT_FLOAT_EQ(line.evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(line.evaluate(2.0f), 4.0f);

  const AnimationCurve ease = AnimationCurve::easeInOut(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(ease.evaluate(0.5f), 0.5f);
  // A cubic with flat ends gives 3t² - 2t³, which is 0.028 at 0.1.
  EXPECT_LT(ease.evaluate(0.1f), 0.1f);  // flat start

  // Keys given out of order are sorted; a middle key is passed through exactly.
  const AnimationCurve three{
      {2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 5.0f, 0.0f, 0.0f}};
  EXPECT_FLOAT_EQ(three.evaluate(1.0f), 5.0f);
  EXPECT_FLOAT_EQ(three.evaluate(0.5f), 2.5f);
}

TEST(AnimationCurve, InfiniteTangentSteps) {
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent holds the earlier value right up to the next key's time.
  const AnimationCurve steps{{0.0f, 1.0f, 0.0f, inf}, {1.0f, 3.0f, inf, 0.0f}};
  EXPECT_EQ(steps.evaluate(0.99f), 1.0f);
  EXPECT_EQ(steps.evaluate(1.0f), 3.0f);
}

TEST(AnimationCurve, WrapModes) {
  struct Case {
    WrapMode mode;
    float time;
    float expected;
  };
  // A line from (1, 0) to (3, 2): one unit of value per second over a span of 2 s.
  const Case cases[] = {
      {WrapMode::Clamp, 5.0f, 2.0f},    {WrapMode::Clamp, -4.0f, 0.0f},
      {WrapMode::Loop, 3.5f, 0.5f},     {WrapMode::Loop, 0.5f, 1.5f},
      {WrapMode::PingPong, 3.5f, 1.5f}, {WrapMode::PingPong, 5.5f, 0.5f},
      {WrapMode::PingPong, 0.5f, 0.5f},
  };
  // Loop at 3.5 is 2.5 past the start, which wraps over the span of 2 to 0.5; PingPong runs
  // backwards there and gives 4 - 2.5 = 1.5.
  for (const Case& c : cases) {
    AnimationCurve curve = AnimationCurve::linear(1.0f, 0.0f, 3.0f, 2.0f);
    // Times before the first key use one mode and times after the last key the other, so both are
    // set.
    curve.preWrapMode = c.mode;
    curve.postWrapMode = c.mode;
    EXPECT_NEAR(curve.evaluate(c.time), c.expected, 1e-5f)
        << "mode " << static_cast<int>(c.mode) << " t " << c.time;
  }
}

}  // namespace
}  // namespace engine
