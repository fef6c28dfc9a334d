#pragma once
// Settings for a whole subtree: `alpha` multiplies the alpha of every graphic below (and
// those of canvas groups below it); `interactable` false makes every control below ignore
// pointers; `blocksRaycasts` false lets pointers pass through every graphic below, as if it
// were not there. A group with `ignoreParentGroups` does not inherit from groups above it.

#include <string_view>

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

  // Whether the enabled groups on `o` and above leave its controls interactable.
  static bool AllowsInteraction(const SceneObject& o);
};

}  // namespace engine::ui
