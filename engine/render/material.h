#pragma once
// A Material is a set of values for the sprite-effects shader. Materials are shared by
// reference: every renderer and image that holds the same Material draws with its values,
// so one write reaches every user. A sprite renderer makes its own copy the first time its
// `material()` is asked for (see SpriteRenderer).
//
// Properties are set by name ("_OutlineAlpha", "_Color", ...). A name the shader does not
// have, or one used with the wrong kind of value, is logged once per name and kept aside:
// it reads back what was written but changes nothing on screen. Tweens animate properties
// through the MaterialPropertyTarget side.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/render/sprite_effects.h"
#include "engine/tween/material_property_target.h"

namespace engine {

class Material : public Asset, public SpriteEffectProperties, public MaterialPropertyTarget {
 public:
  static constexpr std::string_view kTypeName = "Material";

  Material() = default;
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  // A fresh copy of `source`'s values, named "<name> (Instance)".
  static std::shared_ptr<Material> InstanceOf(const Material& source);
  // The one material renderers use when given none. Shared: write to copies of it.
  static const std::shared_ptr<Material>& Default();

  void SetFloat(std::string_view property, float value) override;
  float GetFloat(std::string_view property) const override;
  void SetInt(std::string_view property, int value);
  int GetInt(std::string_view property) const;
  void SetVector(std::string_view property, Vec4 value) override;
  Vec4 GetVector(std::string_view property) const override;
  void SetColor(std::string_view property, Color value);
  Color GetColor(std::string_view property) const;
  // True for the shader's own properties.
  static bool HasProperty(std::string_view property);

  const SpriteEffectProperties& properties() const { return *this; }

 private:
  std::map<std::string, Vec4, std::less<>> extra_;  // unknown names, kept so they read back
};

}  // namespace engine
