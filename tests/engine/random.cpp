#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using engine::Random;
using engine::Vec2;

namespace {
class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::ClearScript();
    Random::Seed(Random::kDefaultSeed);
  }
  void TearDown() override { Random::ClearScript(); }
};
}  // namespace

TEST_F(RandomTest, IntRangeNeverReturnsTheUpperEnd) {
  const struct {
    int min, max;
    float u;
    int expected;
  } cases[] = {
      {0, 3, 0.0f, 0},       {0, 3, 1.0f, 2},       {0, 3, 0.3333f, 0},   {0, 3, 0.34f, 1},
      {-5, 5, 1.0f, 4},      {-5, 5, 0.0f, -5},     {7, 8, 1.0f, 7},      {4, 4, 0.5f, 4},
      {9, 2, 0.5f, 9},       {0, 3, 0.99999994f, 2},
      {-2147483647 - 1, 2147483647, 1.0f, 2147483646},
      {-2147483647 - 1, 2147483647, 0.0f, -2147483647 - 1},
  };
  for (const auto& c : cases) {
    Random::ScriptUnitValues({c.u});
    EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.min << ".." << c.max << " u=" << c.u;
    Random::ClearScript();
  }
}

TEST_F(RandomTest, FloatRangeIncludesBothEnds) {
  Random::ScriptUnitValues({0.0f, 1.0f, 1.0f, 0.5f, 1.0f, 0.0f});
  EXPECT_EQ(Random::Range(-0.7f, 0.9f), -0.7f);
  // Plain arithmetic would land short of these ends (0.89999992) or past them (0.70000005).
  EXPECT_EQ(Random::Range(-0.7f, 0.9f), 0.9f);
  EXPECT_EQ(Random::Range(-1.3f, 0.7f), 0.7f);
  EXPECT_FLOAT_EQ(Random::Range(2.0f, 4.0f), 3.0f);
  EXPECT_EQ(Random::Range(5.0f, 1.0f), 1.0f);  // reversed ends still keep inside them
  EXPECT_EQ(Random::Range(5.0f, 1.0f), 5.0f);

  // A span wider than a float can hold still gives values inside the ends.
  const float big = std::numeric_limits<float>::max();
  Random::ScriptUnitValues({0.0f, 0.75f, 1.0f});
  EXPECT_EQ(Random::Range(-big, big), -big);
  EXPECT_EQ(Random::Range(-big, big), big);
  EXPECT_EQ(Random::Range(-big, big), big);
}

TEST_F(RandomTest, ScriptedValuesComeFirstThenTheGenerator) {
  Random::Seed(11);
  const float first = Random::Value();
  Random::Seed(11);
  Random::ScriptUnitValues({0.25f, 7.0f, -1.0f});
  EXPECT_EQ(Random::Value(), 0.25f);
  EXPECT_EQ(Random::Value(), 1.0f);  // out-of-range script values are clamped
  EXPECT_EQ(Random::Value(), 0.0f);
  // The script did not consume the generator's draws.
  EXPECT_EQ(Random::Value(), first);
}

TEST_F(RandomTest, OneSeedRepeatsTheSameDraws) {
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(Random::Range(-3.0f, 3.0f));
      out.push_back(static_cast<float>(Random::Range(0, 1000)));
      Vec2 p = Random::InsideUnitCircle();
      out.push_back(p.x);
      out.push_back(p.y);
    }
    return out;
  };
  Random::Seed(42);
  const auto a = draw();
  Random::Seed(42);
  EXPECT_EQ(draw(), a);
  Random::Seed(43);
  EXPECT_NE(draw(), a);
}

TEST_F(RandomTest, ManyDrawsStayInRangeAndReachEveryInteger) {
  int seen[6] = {};
  for (int i = 0; i < 20000; ++i) {
    const float f = Random::Range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const int n = Random::Range(-2, 4);
    ASSERT_GE(n, -2);
    ASSERT_LT(n, 4);
    ++seen[n + 2];
  }
  // Six buckets of ~3333: a working generator never leaves one far behind.
  for (int count : seen) EXPECT_GT(count, 2800);
}

TEST_F(RandomTest, CirclePointsStayInsideAndSpreadOverTheDisc) {
  Random::ScriptUnitValues({1.0f, 0.0f, 0.25f, 0.25f, 0.0f, 0.7f});
  Vec2 edge = Random::InsideUnitCircle();
  EXPECT_FLOAT_EQ(edge.x, 1.0f);
  EXPECT_NEAR(edge.y, 0.0f, 1e-6f);
  Vec2 quarter = Random::InsideUnitCircle();  // radius sqrt(0.25), a quarter turn
  EXPECT_NEAR(quarter.x, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(quarter.y, 0.5f);
  EXPECT_EQ(Random::InsideUnitCircle().SqrMagnitude(), 0.0f);

  int innerHalf = 0;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    Vec2 p = Random::InsideUnitCircle();
    ASSERT_LE(p.SqrMagnitude(), 1.0f + 1e-6f);
    if (p.SqrMagnitude() < 0.25f) ++innerHalf;
  }
  // Even over the area: the inner disc of radius 0.5 holds a quarter of the points, not
  // the half a uniform radius would put there.
  EXPECT_NEAR(static_cast<float>(innerHalf) / draws, 0.25f, 0.02f);
}
