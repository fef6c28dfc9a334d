// Dravolen: reads the options, sets up the platform and runs the first scene.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/options.h"
#include "engine/core/world.h"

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
  engine::World world;
  world.RegisterScene("Empty", [](engine::World&) {});
  if (!world.LoadSceneNow(o.scene.empty() ? "Empty" : o.scene)) return 1;
  if (o.headless) {
    for (int i = 0; o.frames < 0 || i < o.frames; ++i) world.RunFrame(1.0 / 60.0);
    return 0;
  }
  std::fprintf(stderr, "dravolen: no window backend yet; use --headless\n");
  return 1;
}
