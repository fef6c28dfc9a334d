/*
 * Finds the outermost canvas by walking up the parents, since the scale is read from there, and
 * hands layout work to the UI system.
 */
#include "engine/ui/canvas.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

bool Canvas::isRootCanvas() const {
  for (SceneObject* p = gameObject().parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  // Starting from itself, a root returns itself; each canvas met higher up replaces the last, so
  // with A above B above C, C yields A.
  Canvas* root = const_cast<Canvas*>(this);
  for (SceneObject* p = gameObject().parent(); p; p = p->parent())
    if (Canvas* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::scaleFactor() const { return rootCanvas()->appliedScale_; }

void Canvas::ForceUpdateCanvases() {
  // With no current UI system this does nothing.
  if (UiSystem* ui = UiSystem::Current()) ui->UpdateLayout();
}

void Canvas::OnEnable() {
  if (isRootCanvas()) UiSystem::Of(world()).UpdateLayout(*this);
}

ENGINE_REGISTER(Canvas) {
  RegisterEnum<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}});
  RegisterComponent<Canvas>("Canvas")
      .Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting);
  RegisterComponent<GraphicRaycaster>("GraphicRaycaster");
}

}  // namespace engine::ui
