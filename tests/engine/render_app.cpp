// The app binary: headless runs, the screenshot option and its failures.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/image.h"

namespace fs = std::filesystem;

namespace {

class AppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs of the same test from other build folders out of each other's way.
    dir = fs::temp_directory_path() / ("dravolen_app_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the app with `args`; its exit code (stderr kept in a file).
  int Run(const std::string& args, const std::string& env = "") {
    std::string cmd = env + " '" + std::string(DRAVOLEN_APP_PATH) + "' --data-dir '" + (dir / "data").string() + "' " +
                      args + " 2>'" + (dir / "stderr.txt").string() + "' >/dev/null";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Stderr() const {
    std::string s;
    if (FILE* f = std::fopen((dir / "stderr.txt").c_str(), "r")) {
      char buf[512];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
      std::fclose(f);
    }
    return s;
  }
  // The display environment for a window run: the X display, or SDL's offscreen driver.
  static std::string WindowEnv() { return std::getenv("DISPLAY") ? "" : "SDL_VIDEODRIVER=offscreen"; }

  fs::path dir;
};

TEST_F(AppRun, HeadlessFramesAndFailures) {
  EXPECT_EQ(Run("--headless --frames 5"), 0) << Stderr();
  EXPECT_EQ(Run("--headless --scene NoSuchScene --frames 1"), 1);
  EXPECT_NE(Stderr().find("NoSuchScene"), std::string::npos);
  EXPECT_EQ(Run("--headless --frames 1 --screenshot '" + (dir / "x.png").string() + "'"), 2);
  EXPECT_NE(Stderr().find("--headless"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "x.png"));
}

TEST_F(AppRun, TermSignalEndsTheRunAndKeepsTheStore) {
  // A run without --frames goes on until told to stop; SIGTERM stops it cleanly, saving.
  EXPECT_EQ(Run("--headless", "timeout --preserve-status -s TERM 1"), 0) << Stderr();
  EXPECT_TRUE(fs::exists(dir / "data" / "prefs.db"));
}

TEST_F(AppRun, ScreenshotShowsTheSceneSprites) {
  fs::path shot = dir / "shot.png";
  int code = Run("--scene RenderDemo --screenshot '" + shot.string() + "' --at 1", WindowEnv());
  if (code == 1 && Stderr().find("window") != std::string::npos) GTEST_SKIP() << "no display: " << Stderr();
  ASSERT_EQ(code, 0) << Stderr();
  std::string error;
  auto img = engine::LoadImageFile(shot, &error);
  ASSERT_TRUE(img) << error;
  EXPECT_EQ(img->width, 540);
  EXPECT_EQ(img->height, 960);
  // The light dirt field with the characters on it: their red clothes and dark outlines.
  int red = 0, dark = 0;
  for (int y = 0; y < img->height; y += 2)
    for (int x = 0; x < img->width; x += 2) {
      const uint8_t* p = img->Pixel(x, y);
      if (p[0] > 170 && p[1] < 90 && p[2] < 100) ++red;
      if (p[0] < 70 && p[1] < 70 && p[2] < 70) ++dark;
    }
  EXPECT_GT(red, 100);
  EXPECT_GT(dark, 100);

  // A run that ends before the screenshot's time says so and fails.
  fs::path late = dir / "late.png";
  EXPECT_EQ(Run("--scene Empty --frames 3 --screenshot '" + late.string() + "' --at 10", WindowEnv()), 1);
  EXPECT_FALSE(fs::exists(late));
}

}  // namespace
