/*
 * Turns a screen size into the scale of a canvas's units, either the fixed factor or a blend of
 * the width and height ratios, and registers the component.
 */
#include "engine/ui/canvas_scaler.h"

#include <cmath>

#include "engine/data/register.h"

namespace engine::ui {

float CanvasScaler::ScaleFor(float width, float height) const {
  float s = scaleFactor;
  if (uiScaleMode == CanvasScaleMode::ScaleWithScreenSize) {
    // Clamped so that neither exponent below goes negative, which would invert a ratio.
    float m = mathf::Clamp01(matchWidthOrHeight);
    float wr = width / referenceResolution.x;
    float hr = height / referenceResolution.y;
    // The blend is geometric: ratios 2 and 0.5 at m = 0.5 give 1.4142 * 0.7071 = 1.
    s = std::pow(wr, 1.0f - m) * std::pow(hr, m);
  }
  return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

ENGINE_REGISTER(CanvasScaler) {
  RegisterEnum<CanvasScaleMode>("CanvasScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
  RegisterComponent<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

}  // namespace engine::ui
