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
class Texture;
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
  uint64_t MeshVersion() const override;
  LayoutSizes GetLayoutSizes(RectAxis axis) const override;

 private:
  // Everything the quads are made of, as the last MeshVersion saw it. The sprite counts by
  // the texture and corners it hands out: that is all of it the quads hold.
  struct MeshInputs {
    const Texture* texture = nullptr;
    Vec2 uv0, uv1;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 0.0f;
    bool fillClockwise = false;
    Color color;
    Rect rect;
    bool operator==(const MeshInputs&) const = default;
  };
  MeshInputs CurrentMeshInputs() const;
  mutable MeshInputs meshInputs_;
  // The sprite whose texture and corners were read last, and them: a sprite never changes
  // them, and reading them means going to the texture. Weak, so that a sprite made later at
  // the same address is never taken for it.
  mutable std::weak_ptr<const Sprite> cornersOf_;
  mutable const Sprite* cornersSprite_ = nullptr;
  mutable const Texture* cornersTexture_ = nullptr;
  mutable Vec2 cornersUv0_, cornersUv1_;
  mutable uint64_t meshInputsVersion_ = 0;  // 0: not seen yet
};

}  // namespace engine::ui
