#pragma once
// One item lying on the field, carrying an effect. Stand-in until the field items are built
// (their looks, pick-up, effects on the player and the clear-field handler): the effect choices
// a can's hit makes, and the random blast that scatters a new item from where it appeared.

#include "engine/core/component.h"

namespace game {

// What a field item does to whoever walks over it.
enum class EffectType { Push = 0, Stun = 1, InvertMove = 2, Golden = 3, Perfect = 4, None = 5 };

class ItemEffect : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ItemEffect";
  EffectType effect = EffectType::None;

  // Push 50 %, stun 40 %, inverted movement 10 %.
  EffectType GetRandomEffect();
  EffectType GetGoodEffect() { return EffectType::Push; }
  EffectType GetGoldenEffect() { return EffectType::Golden; }
  EffectType GetPerfectEffect() { return EffectType::Perfect; }

  void Start() override;
};

}  // namespace game
