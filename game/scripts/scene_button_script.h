#pragma once
// A button target that swaps the loaded scene for another; the scene data names it.

#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace game {

class SceneButtonScript : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "SceneButtonScript";

  void LoadSceneByName(const std::string& sceneName);
};

}  // namespace game
