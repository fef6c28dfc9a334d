#include "engine/core/at_startup.h"
#include "engine/core/world.h"

// Every world feeds its scene loads into the one static notification game code subscribes to.
ENGINE_REGISTER(SceneLoadedEvent) {
  engine::World::AddInstaller([](engine::World& w) {
    w.AddSceneLoadedHook([](const engine::SceneInfo& info, engine::LoadSceneMode mode) {
      engine::SceneManager::sceneLoaded.Invoke(info, mode);
    });
  });
}
