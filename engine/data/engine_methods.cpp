// Engine methods that scene-bound listeners may call on any object or component.

#include "engine/core/register.h"
#include "engine/core/scene_object.h"

namespace engine {

ENGINE_REGISTER(EngineMethods) {
  TypeBuilder<SceneObject>("SceneObject", TypeKind::Object).Method("SetActive", &SceneObject::SetActive);
  RegisterComponent<Component>("Component").Method("SetEnabled", &Component::SetEnabled);
}

}  // namespace engine
