// Every scene, template and data asset under assets/ loads without a single error.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/project.h"
#include "engine/data/scene_loader.h"

namespace {

namespace fs = std::filesystem;

// Paths relative to the assets root of every .json file under `folder`, sorted.
std::vector<std::string> JsonFiles(const std::string& folder) {
  std::vector<std::string> out;
  fs::path dir = fs::path(engine::Assets::Root()) / folder;
  // A missing folder gives an empty list here, where the recursive iterator would throw. Scenes
  // rejects an empty list, while the template and data loops simply run zero times.
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".json")
      out.push_back(fs::relative(e.path(), engine::Assets::Root()).generic_string());
  // Directory iteration order is unspecified, so sorting keeps the visiting order the same from
  // run to run.
  std::sort(out.begin(), out.end());
  return out;
}

// Joins the captured error texts, one per line, so a failed count also shows what was logged.
std::string Errors(const engine::Log::Capture& log) {
  std::string s;
  for (const auto& e : log.Entries())
    if (e.level == engine::LogLevel::Error) s += e.text + "\n";
  return s;
}

TEST(LoadAll, ProjectSettings) {
  std::string error;
  // Stops the test on failure, because the checks below read the settings this call loads.
  ASSERT_TRUE(engine::Project::Load(&error)) << error;
  const engine::Project& p = engine::Project::Current();
  EXPECT_TRUE(fs::is_regular_file(fs::path(engine::Assets::Root()) / "scenes" / (p.firstScene() + ".json")))
      << "the first scene " << p.firstScene() << " has no file";
}

TEST(LoadAll, Scenes) {
  std::vector<std::string> scenes = JsonFiles("scenes");
  ASSERT_FALSE(scenes.empty()) << "no scenes under " << engine::Assets::Root();
  for (const std::string& file : scenes) {
    SCOPED_TRACE(file);
    engine::World world;
    // A new capture for each file keeps one scene's errors out of the next scene's count.
    engine::Log::Capture log;
    // The loader takes a bare scene name, so "scenes/Demo.json" becomes "Demo".
    EXPECT_TRUE(world.LoadSceneNow(fs::path(file).stem().string()));
    // One frame is run before counting, so errors logged during it fail the scene too.
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors(log);
  }
}

TEST(LoadAll, Templates) {
  for (const std::string& file : JsonFiles("templates")) {
    SCOPED_TRACE(file);
    engine::World world;
    engine::Log::Capture log;
    std::string error;
    EXPECT_NE(engine::SceneLoader::LoadTemplate(world, file, error), nullptr) << error;
    // Checked apart from the result, since a load can return an object and still have logged
    // errors.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors(log);
  }
}

TEST(LoadAll, DataAssets) {
  for (const std::string& file : JsonFiles("data")) {
    SCOPED_TRACE(file);
    engine::World world;
    engine::Log::Capture log;
    std::string error;
    // Each file is requested as the base engine::Asset, so the loop needs no list of concrete
    // types.
    EXPECT_NE(engine::Assets::LoadAny(typeid(engine::Asset), "asset", file, &error), nullptr) << error;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors(log);
  }
}

}  // namespace
