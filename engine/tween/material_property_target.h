#pragma once
// What a tween needs of a material: named float and vector properties to read and write.
// The renderer's materials implement it; tweens hold them weakly, so a material that goes
// away ends its tweens silently.

#include <string_view>

#include "engine/core/math.h"

namespace engine {

class MaterialPropertyTarget {
 public:
  virtual ~MaterialPropertyTarget() = default;
  virtual float GetFloat(std::string_view property) const = 0;
  virtual void SetFloat(std::string_view property, float value) = 0;
  virtual Vec4 GetVector(std::string_view property) const = 0;
  virtual void SetVector(std::string_view property, Vec4 value) = 0;
};

}  // namespace engine
