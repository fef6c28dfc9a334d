// The app runs a scene from its file, and refuses a bad one with the loader's message.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/data/assets.h"

namespace {

namespace fs = std::filesystem;

struct AppRun {
  int exitCode = -1;
  std::string output;
};

// `environment`: assignments put before the command ("NAME=value ").
AppRun RunApp(const std::string& args, const fs::path& outFile, const std::string& environment = {}) {
  std::string cmd =
      environment + "'" + DRAVOLEN_APP_PATH + "' " + args + " > '" + outFile.string() + "' 2>&1";
  int status = std::system(cmd.c_str());
  AppRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(outFile);
  r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::trunc) << text;
}

class AppScene : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dravolen_app_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "assets");
    const fs::path src = engine::Assets::Root();
    fs::copy_file(src / "project.json", dir_ / "assets" / "project.json");
    for (const char* folder : {"scenes", "templates", "data"})
      if (fs::exists(src / folder)) fs::copy(src / folder, dir_ / "assets" / folder, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The run keeps its saves in the test's folder, never in the player's own.
  std::string Args() const {
    return "--headless --assets '" + (dir_ / "assets").string() + "' --data-dir '" + (dir_ / "data").string() +
           "' --scene Demo --frames 60";
  }
  fs::path dir_;
};

TEST_F(AppScene, RunsTheSceneFromItsFile) {
  AppRun r = RunApp(Args(), dir_ / "out.txt");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The demo's timer fires its scene-bound listener half a second in.
  EXPECT_NE(r.output.find("Demo counter: 10"), std::string::npos) << r.output;
}

TEST_F(AppScene, MisspeltFieldFailsNamingFileAndField) {
  Replace(dir_ / "assets" / "scenes" / "Demo.json", "\"degreesPerSecond\": 180", "\"degreesPerSecnd\": 180");
  AppRun r = RunApp(Args(), dir_ / "out.txt");
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("scenes/Demo.json: objects[1].children[0].components[0].fields.degreesPerSecnd: "
                          "unknown field \"degreesPerSecnd\" of DemoSpinner"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("Demo counter"), std::string::npos) << r.output;  // nothing of it ran
}

// Bytes no scene should hold make the app refuse the scene with one error line naming the
// file, and exit non-zero; none of them may bring it down.
TEST_F(AppScene, HostileScenesExitWithOneErrorLine) {
  const std::string longName(5000, 'x');
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  std::string nested;
  for (int i = 0; i < 5000; ++i) nested += R"({"name": "N", "children": [)";
  nested += R"({"name": "Leaf"})";
  for (int i = 0; i < 5000; ++i) nested += "]}";
  const std::vector<std::string> objects = {
      R"([{"name": "A", "position": [1e309, 0, 0]}])",
      R"([{"template": "templates/)" + longName + R"(.json"}])",
      "[" + nested + "]",
      R"([{"name": "A", "components": [{"type": )" + deep + "}]}]",
      R"([{"name": "A", "components": [{"type": "DemoSpinner", "fields": {"degreesPerSecond": )" + deep + "}}]}]",
      "[{\"name\": \"A\xff\xfe\"}]",
  };
  for (const std::string& o : objects) {
    SCOPED_TRACE(o.substr(0, 80));
    std::ofstream(dir_ / "assets" / "scenes" / "Hostile.json", std::ios::binary | std::ios::trunc)
        << R"({"name": "Hostile", "objects": )" << o << "}";
    std::string args = Args();
    args.replace(args.find("--scene Demo"), 12, "--scene Hostile");
    AppRun r = RunApp(args, dir_ / "out.txt");
    // A shell reports a run killed by a signal as 128 + the signal.
    EXPECT_TRUE(r.exitCode > 0 && r.exitCode < 128) << "exit code " << r.exitCode << ": " << r.output;
    size_t errors = 0;
    for (size_t at = r.output.find("[error]"); at != std::string::npos; at = r.output.find("[error]", at + 1)) ++errors;
    EXPECT_EQ(errors, 1u) << r.output;
    EXPECT_NE(r.output.find("[error] scenes/Hostile.json: "), std::string::npos) << r.output;
    EXPECT_LT(r.output.size(), 1000u) << r.output;
  }
}

}  // namespace

// The window and its GL open on another thread while the first scene is built and its first
// frame's game code runs. When the GL cannot be loaded there, the run must still end before
// anything is shown, with the one message that says what is missing and how to run without
// a window.
TEST_F(AppScene, AWindowWhoseGlCannotLoadEndsWithOneClearMessage) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  std::string args = Args();
  args.erase(args.find("--headless "), 11);
  AppRun r = RunApp(args, dir_ / "out.txt", "SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1 ");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  const size_t at = r.output.find("dravolen: cannot load OpenGL ES: ");
  ASSERT_NE(at, std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(use --headless to run without a window)\n", at), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("dravolen: ", at + 1), std::string::npos) << "one message: " << r.output;
}
