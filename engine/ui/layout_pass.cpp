#include "engine/ui/layout_pass.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_layout.h"

namespace engine::ui {

namespace {

template <typename I>
void ForEach(const SceneObject& o, auto&& fn) {
  for (const auto& c : o.components())
    if (!c->IsTornDown() && c->enabled())
      if (auto* i = ComponentAs<I>(c.get())) fn(*i);
}

void Calculate(SceneObject& o, RectAxis axis) {
  if (!o.IsActiveSelf()) return;
  for (SceneObject* ch : o.children()) Calculate(*ch, axis);
  if (o.rectTransform()) ForEach<ILayoutGroupController>(o, [&](ILayoutGroupController& g) { g.CalculateLayoutInput(axis); });
}

void Set(SceneObject& o, RectAxis axis) {
  if (!o.IsActiveSelf()) return;
  if (o.rectTransform()) {
    ForEach<ILayoutSelfController>(o, [&](ILayoutSelfController& s) { s.SetLayout(axis); });
    ForEach<ILayoutGroupController>(o, [&](ILayoutGroupController& g) { g.SetLayout(axis); });
  }
  for (SceneObject* ch : o.children()) Set(*ch, axis);
}

}  // namespace

void LayoutPass::Run(SceneObject& root) {
  for (RectAxis axis : {RectAxis::Horizontal, RectAxis::Vertical}) {
    Calculate(root, axis);
    Set(root, axis);
  }
}

}  // namespace engine::ui
