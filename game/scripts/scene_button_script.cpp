#include "game/scripts/scene_button_script.h"

#include "engine/core/world.h"
#include "engine/data/register.h"

namespace game {

// A name that is no scene leaves the current one up and logs why.
void SceneButtonScript::LoadSceneByName(const std::string& sceneName) { engine::SceneManager::LoadScene(sceneName); }

ENGINE_REGISTER(SceneButtonScript) {
  engine::RegisterComponent<SceneButtonScript>("SceneButtonScript")
      .Method("LoadSceneByName", &SceneButtonScript::LoadSceneByName);
}

}  // namespace game
