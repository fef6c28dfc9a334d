#pragma once
// Feeds a card picture's tilt to its material: the x and y angles of the picture's own
// rotation (relative to its parent) become the "_Rotation" vector that places the sheen.
// Each picture draws with its own copy of the material, so cards tilt independently.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Material;
}  // namespace engine
namespace engine::ui {
class Image;
}  // namespace engine::ui

namespace widgets {

class ShaderCode : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ShaderCode";

  void Start() override;
  void Update() override;

  // An angle in degrees brought into (-180, 180] and then clamped to [min, max].
  static float ClampAngle(float angle, float min, float max);
  // The "_Rotation" value for local x and y angles in degrees.
  static engine::Vec4 RotationProperty(float xAngle, float yAngle);

  const std::shared_ptr<engine::Material>& material() const { return m; }

 private:
  engine::Ref<engine::ui::Image> image;
  std::shared_ptr<engine::Material> m;
};

}  // namespace widgets
