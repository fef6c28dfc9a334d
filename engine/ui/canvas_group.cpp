#include "engine/ui/canvas_group.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"

namespace engine::ui {

bool CanvasGroup::AllowsInteraction(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent()) {
    // Asked by every selectable every frame: the groups are visited in place, not listed.
    bool stop = false, blocked = false;
    p->ForEachComponent<CanvasGroup>([&](CanvasGroup& g) {
      if (!g.enabled() || blocked) return;
      if (!g.interactable) blocked = true;
      stop = stop || g.ignoreParentGroups;
    });
    if (blocked) return false;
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
