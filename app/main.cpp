// Dravolen: reads the options, sets up the platform and runs the first scene.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/options.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/project.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  engine::ParseResult parsed = engine::ParseAppOptions(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "dravolen: %s\n%s", parsed.error.c_str(), engine::AppUsage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(engine::AppUsage().c_str(), stdout);
    return 0;
  }
  const engine::AppOptions& o = parsed.options;
  if (!o.assetsDir.empty()) engine::Assets::SetRoot(o.assetsDir);
  std::string error;
  if (!engine::Project::Load(&error)) {
    std::fprintf(stderr, "dravolen: %s\n", error.c_str());
    return 1;
  }
  engine::World world;
  const std::string scene = o.scene.empty() ? engine::Project::Current().firstScene() : o.scene;
  // The loader has logged why; a game that cannot show its first scene has nothing to run.
  if (!world.LoadSceneNow(scene)) {
    std::fprintf(stderr, "dravolen: scene \"%s\" did not load\n", scene.c_str());
    return 1;
  }
  if (o.headless) {
    for (int i = 0; o.frames < 0 || i < o.frames; ++i) world.RunFrame(1.0 / 60.0);
    return 0;
  }
  std::fprintf(stderr, "dravolen: no window backend yet; use --headless\n");
  return 1;
}
