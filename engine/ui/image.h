#pragma once
// An image: a sprite (or plain white without one) stretched over its rectangle, tinted by
// `color`. A Filled image shows only part of the sprite, `fillAmount` of it (0..1):
// Horizontal from its left or right edge, Vertical from its bottom or top, Radial360 by
// angle round its centre, starting at its bottom, right, top or left and turning clockwise
// or not. `fillOrigin` names the start: Horizontal 0 left, 1 right; Vertical 0 bottom,
// 1 top; Radial360 0 bottom, 1 right, 2 top, 3 left.

#include <memory>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"

namespace engine {
class Sprite;
}  // namespace engine

namespace engine::ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic, public ILayoutElement {
 public:
  static constexpr std::string_view kTypeName = "Image";

  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;

  void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
  void SetFillAmount(float amount) { fillAmount = amount; }
  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  void PopulateMesh(UiMesh& mesh) const override;
  LayoutSizes GetLayoutSizes(RectAxis axis) const override;
};

}  // namespace engine::ui
