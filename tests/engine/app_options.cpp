/*
 * Checks how command-line arguments become options: values land in their fields, bad input gives
 * ok = false with an error text, and an empty list gives the defaults.
 */
#include <gtest/gtest.h>

#include "engine/app/options.h"

using engine::ParseAppOptions;

TEST(AppOptions, ReadsEveryOption) {
  // --headless takes no value, so the "--frames" behind it must still be read as an option.
  auto r = ParseAppOptions({"--scene", "Endless", "--assets", "/a", "--data-dir", "/d", "--window", "720x1280",
                            "--headless", "--frames", "60", "--screenshot", "s.png", "--at", "1.5", "--seed", "7"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.options.scene, "Endless");
  EXPECT_EQ(r.options.assetsDir, "/a");
  EXPECT_EQ(r.options.dataDir, "/d");
  EXPECT_EQ(r.options.windowWidth, 720);
  EXPECT_EQ(r.options.windowHeight, 1280);
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 60);
  EXPECT_EQ(r.options.screenshotPath, "s.png");
  EXPECT_DOUBLE_EQ(r.options.screenshotAt, 1.5);
  ASSERT_TRUE(r.options.seed.has_value());
  EXPECT_EQ(*r.options.seed, 7u);
}

TEST(AppOptions, RefusesBadInput) {
  // An unknown option, missing values, text for a number, negative numbers, a window without a
  // height and one of zero width.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--frames"}, {"--frames", "x"}, {"--frames", "-1"}, {"--window", "540"},
      {"--window", "0x5"}, {"--scene"}, {"--at", "soon"}, {"--seed", "-3"},
  };
  for (const auto& args : bad) {
    auto r = ParseAppOptions(args);
    EXPECT_FALSE(r.ok) << args[0];
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(AppOptions, DefaultsArePortraitWindow) {
  auto r = ParseAppOptions({});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.options.windowWidth, 540);
  EXPECT_EQ(r.options.windowHeight, 960);
  EXPECT_FALSE(r.options.headless);
}
