/*
 * Sets the object's own rectangle, one axis per call, to the minimum or preferred size its layout
 * elements report, and registers the two fit settings.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_layout.h"

namespace engine::ui {

void ContentSizeFitter::SetLayout(RectAxis axis) {
  FitMode fit = axis == RectAxis::Horizontal ? horizontalFit : verticalFit;
  RectTransform* rt = gameObject().rectTransform();
  if (fit == FitMode::Unconstrained || !rt) return;
  LayoutSizes s = LayoutElement::SizesOf(gameObject(), axis);
  // Unconstrained has already returned, so anything other than MinSize means PreferredSize here.
  RectLayout::SetSizeWithCurrentAnchors(*rt, axis, fit == FitMode::MinSize ? s.min : s.preferred);
}

ENGINE_REGISTER(ContentSizeFitter) {
  RegisterEnum<FitMode>("FitMode", {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
  RegisterComponent<ContentSizeFitter>("ContentSizeFitter")
      .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine::ui
