/*
 * Tests that a capture object records the lines logged during its lifetime, with their levels, and
 * can count them by level and by substring. Captures may nest, and each keeps its own list.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

using engine::Log;
using engine::LogLevel;

namespace {
class LogTest : public ::testing::Test {
 protected:
  // Keeps the deliberate errors out of the test output; TearDown turns the echo back on for later
  // tests.
  void SetUp() override { Log::SetEchoToStderr(false); }
  void TearDown() override { Log::SetEchoToStderr(true); }
};
}  // namespace

TEST_F(LogTest, CaptureKeepsLinesWithTheirLevels) {
  Log::Capture capture;
  Log::Info("scene loaded: Endless");
  Log::Warning("no wallet");
  Log::Error("missing reference in Update");
  Log::Write(LogLevel::Warning, "no wallet again");

  ASSERT_EQ(capture.Entries().size(), 4u);
  EXPECT_EQ(capture.Entries()[0].level, LogLevel::Info);
  EXPECT_EQ(capture.Entries()[0].text, "scene loaded: Endless");
  EXPECT_EQ(capture.Entries()[2].level, LogLevel::Error);
  // One line came through Warning and one through Write with that level.
  EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "again"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "wallet"), 0);
  // The count ignores levels; both matching lines happen to be warnings.
  EXPECT_EQ(capture.CountAny("wallet"), 2);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "missing reference"));
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "missing reference"));
  capture.Clear();
  EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(LogTest, NestedCapturesEachSeeWhatWasSaidWhileTheyLived) {
  Log::Capture outer;
  Log::Info("one");
  {
    Log::Capture inner;
    Log::Info("two");
    EXPECT_EQ(inner.Entries().size(), 1u);
    EXPECT_EQ(inner.CountAny("one"), 0);
  }
  Log::Info("three");  // the inner capture is gone; writing must not touch it
  // The outer capture also received "two", although an inner one was alive then.
  EXPECT_EQ(outer.Entries().size(), 3u);
  EXPECT_EQ(outer.CountAny("two"), 1);
}
