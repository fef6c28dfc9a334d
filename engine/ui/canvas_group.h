#pragma once
// Settings for a whole subtree: `alpha` multiplies the alpha of every graphic below (and
// those of canvas groups below it); `interactable` false makes every control below ignore
// pointers; `blocksRaycasts` false lets pointers pass through every graphic below, as if it
// were not there. A group with `ignoreParentGroups` does not inherit from groups above it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace engine::ui {

class CanvasGroup : public Component {
 public:
  static constexpr std::string_view kTypeName = "CanvasGroup";

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Setters, so scene-bound listeners can show and hide a group.
  void SetAlpha(float a) { alpha = a; }
  void SetInteractable(bool on) { interactable = on; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }
};

// The enabled groups on one object and above it, kept for that object while the
// arrangement of objects and components stays (see SceneObject::ArrangementVersion): which
// groups there are depends on nothing else, so a control asked every frame reads only the
// groups' own fields. A copy starts afresh.
class GroupsAbove {
 public:
  GroupsAbove() = default;
  GroupsAbove(const GroupsAbove&) {}
  GroupsAbove& operator=(const GroupsAbove&) {
    isKnown_ = false;
    return *this;
  }
  // Whether the enabled groups on `o` and above leave its controls interactable.
  bool AllowInteraction(const SceneObject& o);

 private:
  struct Entry {
    const CanvasGroup* group;
    int level;  // 0 on the object itself, 1 on its parent...
  };
  bool isKnown_ = false;
  uint64_t arrangement_ = 0;
  std::vector<Entry> groups_;
};

}  // namespace engine::ui
