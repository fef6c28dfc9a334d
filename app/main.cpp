// Dravolen: reads the options, sets up the platform and runs the first scene. Every scene
// comes from the assets folder (scenes/NAME.json).

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app_runner.h"
#include "engine/app/options.h"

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
  return engine::RunApp(parsed.options, engine::AppSetup{});
}
