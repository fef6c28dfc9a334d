#include "engine/ui/canvas_group.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"

namespace engine::ui {

bool CanvasGroup::AllowsInteraction(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent()) {
    bool stop = false;
    for (CanvasGroup* g : p->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return true;
  }
  return true;
}

ENGINE_REGISTER(CanvasGroup) {
  RegisterComponent<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .Method("SetAlpha", &CanvasGroup::SetAlpha)
      .Method("SetInteractable", &CanvasGroup::SetInteractable)
      .Method("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

}  // namespace engine::ui
