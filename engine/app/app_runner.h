#pragma once
// The app's run: options in, exit code out. Opens the preference store, seeds the random
// generator, reads the project settings from the assets folder, picks the window (with
// OpenAL sound) or the headless backend, loads the first scene and runs
// frames until asked to stop (the window closed, SIGINT or SIGTERM, --frames done, or the
// --screenshot frame written); the preference store is saved on the way out.
//
// Frame times: a window run measures real time (at most 1/3 s a frame); headless runs and
// screenshot runs step a fixed 1/60 s, so `--screenshot F --at T` is the same picture every time.

#include <functional>
#include <string>

#include "engine/app/options.h"

namespace engine {

class World;

struct AppSetup {
  // Prepares the app's world before the first scene loads (registers scenes, loaders).
  std::function<void(World&)> prepareWorld;
  // The scene to start on when neither --scene nor the project names one.
  std::string firstScene;
};

int RunApp(const AppOptions& options, const AppSetup& setup);

}  // namespace engine
