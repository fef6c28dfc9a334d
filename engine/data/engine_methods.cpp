// Engine methods that scene-bound listeners may call on any object or component, and the
// engine's enums that scene data names by member.

#include "engine/core/scene_object.h"
#include "engine/data/register.h"
#include "engine/tween/ease.h"

namespace engine {

ENGINE_REGISTER(EngineMethods) {
  TypeBuilder<SceneObject>("SceneObject", TypeKind::Object).Method("SetActive", &SceneObject::SetActive);
  RegisterComponent<Component>("Component").Method("SetEnabled", &Component::SetEnabled);

  // Eases by member name ("OutExpo").
  std::vector<std::pair<std::string, int>> eases;
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i)
    eases.emplace_back(std::string(EaseName(static_cast<Ease>(i))), i);
  RegisterEnum<Ease>("Ease", std::move(eases));
}

}  // namespace engine
