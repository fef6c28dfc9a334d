#pragma once
// An image drawn only OUTSIDE the stencil mask above it: a veil with a hole where the mask
// is. It draws with a copy of the plain image's material whose stencil comparison is
// not-equal; the copy is made once per source material and reused while that source stays.

#include <memory>
#include <string_view>

#include "engine/ui/image.h"

namespace game {

class CutoutMaskUI : public engine::ui::Image {
 public:
  static constexpr std::string_view kTypeName = "CutoutMaskUI";

  std::shared_ptr<engine::Material> materialForRendering() const override;

 private:
  mutable std::shared_ptr<engine::Material> source_;
  mutable std::shared_ptr<engine::Material> cutout_;
};

}  // namespace game
