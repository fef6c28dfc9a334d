/*
 * Start swaps the image's material for an instance of it, and Update writes the picture's local
 * tilt into that instance every frame, doing nothing while there is none.
 */
#include "widgets/shader_code.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "widgets/utility/extension_methods.h"

namespace widgets {

namespace {
// Euler angles may be stored outside 0..360; the sheen reads them as a turn would.
float ZeroTo360(float angle) {
  // fmod keeps the sign of its input, so -10 stays -10 and needs the added turn to become 350.
  float a = std::fmod(angle, 360.0f);
  return a < 0.0f ? a + 360.0f : a;
}
}  // namespace

// Shifts by one turn at most, so far larger angles must be reduced first, as RotationProperty
// does. There 350 becomes -10, which maps to -0.25; the 90 degree limit maps to 2.25.
float ShaderCode::ClampAngle(float angle, float min, float max) {
  if (angle < -180.0f) angle += 360.0f;
  if (angle > 180.0f) angle -= 360.0f;
  return engine::mathf::Clamp(angle, min, max);
}

engine::Vec4 ShaderCode::RotationProperty(float xAngle, float yAngle) {
  float x = ClampAngle(ZeroTo360(xAngle), -90.0f, 90.0f);
  float y = ClampAngle(ZeroTo360(yAngle), -90.0f, 90.0f);
  // Deliberately unclamped: past 20 degrees the sheen keeps sliding off the card.
  return {ExtensionMethods::Remap(x, -20.0f, 20.0f, -0.5f, 0.5f), ExtensionMethods::Remap(y, -20.0f, 20.0f, -0.5f, 0.5f),
          0.0f, 0.0f};
}

void ShaderCode::Start() {
  image = GetComponent<engine::ui::Image>();
  const std::shared_ptr<engine::Material>& source = image->material ? image->material : engine::Material::Default();
  m = engine::Material::InstanceOf(*source);
  image->material = m;
}

void ShaderCode::Update() {
  if (!m) return;
  engine::Vec3 e = transform().localEulerAngles();
  m->SetVector("_Rotation", RotationProperty(e.x, e.y));
}

ENGINE_REGISTER(ShaderCode) { engine::RegisterComponent<ShaderCode>("ShaderCode"); }

}  // namespace widgets
