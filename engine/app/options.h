#pragma once
// Command-line options of the game.

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
  std::string scene;          // --scene NAME; empty: the project's first scene
  std::string assetsDir;      // --assets DIR; empty: the build's assets folder
  std::string dataDir;        // --data-dir DIR; empty: $XDG_DATA_HOME/dravolen
  int windowWidth = 540;      // --window WxH
  int windowHeight = 960;
  bool fullscreen = false;    // --fullscreen
  bool headless = false;      // --headless
  int frames = -1;            // --frames N; -1: run until quit
  std::string screenshotPath; // --screenshot FILE
  double screenshotAt = 0.0;  // --at SECONDS (game time)
  std::optional<unsigned long long> seed;  // --seed N
  bool help = false;          // --help
};

struct ParseResult {
  bool ok = true;
  std::string error;  // what was wrong, when !ok
  AppOptions options;
};

ParseResult ParseAppOptions(const std::vector<std::string>& args);
std::string AppUsage();

}  // namespace engine
