#pragma once

#include "engine/core/component.h"

namespace game {

// What a field item does to whoever walks over it.
enum class EffectType { Push = 0, Stun = 1, InvertMove = 2, Golden = 3, Perfect = 4, None = 5 };

// One item lying on the field.
class ItemEffect : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ItemEffect";
  EffectType effectType = EffectType::None;
};

}  // namespace game
