#include "engine/ui/canvas_group.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"

namespace engine::ui {

bool GroupsAbove::AllowInteraction(const SceneObject& o) {
  if (!isKnown_ || arrangement_ != SceneObject::ArrangementVersion()) {
    groups_.clear();
    int level = 0;
    for (const SceneObject* p = &o; p; p = p->parent(), ++level)
      p->ForEachComponent<CanvasGroup>([&](CanvasGroup& g) {
        if (g.enabled()) groups_.push_back({&g, level});
      });
    arrangement_ = SceneObject::ArrangementVersion();
    isKnown_ = true;
  }
  // Object by object from `o` up: a group that is not interactable blocks, one that ignores
  // its parents ends the climb once its object's groups are all seen.
  int level = 0;
  bool stop = false;
  for (const Entry& e : groups_) {
    if (e.level != level) {
      if (stop) return true;
      level = e.level;
    }
    if (!e.group->interactable) return false;
    stop = stop || e.group->ignoreParentGroups;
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
