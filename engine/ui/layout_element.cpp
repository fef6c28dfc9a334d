/*
 * Gathers the sizes one object asks for along an axis and decides whether a layout group should
 * place it at all. The numbers from the object's enabled components are merged first, then
 * overridden by hand-set ones, so the result depends on that order.
 */
#include "engine/ui/layout_element.h"

#include <algorithm>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"

namespace engine::ui {

LayoutSizes LayoutElement::SizesOf(const SceneObject& o, RectAxis axis) {
  LayoutSizes s;
  for (const auto& c : o.components()) {
    if (c->IsTornDown() || !c->enabled()) continue;
    if (auto* e = ComponentAs<ILayoutElement>(c.get())) {
      LayoutSizes v = e->GetLayoutSizes(axis);
      s.min = std::max(s.min, v.min);
      s.preferred = std::max(s.preferred, v.preferred);
      s.flexible = std::max(s.flexible, v.flexible);
    }
  }
  // This has to come after the loop above: a value set here replaces the gathered one even when it
  // is smaller. With several enabled LayoutElements, the last one to set a value wins.
  for (LayoutElement* le : o.GetComponents<LayoutElement>()) {
    if (!le->enabled()) continue;
    bool h = axis == RectAxis::Horizontal;
    float mn = h ? le->minWidth : le->minHeight;
    float pr = h ? le->preferredWidth : le->preferredHeight;
    float fl = h ? le->flexibleWidth : le->flexibleHeight;
    if (mn >= 0.0f) s.min = mn;
    if (pr >= 0.0f) s.preferred = pr;
    if (fl >= 0.0f) s.flexible = fl;
  }
  // An override can leave the two out of order: gathered preferred 50 with minWidth 80 gives
  // preferred 80.
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

bool LayoutElement::TakesPartInLayout(const SceneObject& o) {
  if (!o.IsActiveSelf() || !o.rectTransform()) return false;
  for (LayoutElement* le : o.GetComponents<LayoutElement>())
    if (le->enabled() && le->ignoreLayout) return false;
  return true;
}

ENGINE_REGISTER(LayoutElement) {
  RegisterComponent<LayoutElement>("LayoutElement")
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

}  // namespace engine::ui
