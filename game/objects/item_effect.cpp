#include "game/objects/item_effect.h"

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/data/register.h"
#include "engine/physics/body2d.h"

namespace game {

EffectType ItemEffect::GetRandomEffect() {
  struct Weight {
    EffectType type;
    float weight;
  };
  static constexpr Weight kTable[] = {{EffectType::Push, 0.5f}, {EffectType::Stun, 0.4f}, {EffectType::InvertMove, 0.1f}};
  float total = 0.0f;
  for (const Weight& w : kTable) total += w.weight;
  const float r = engine::Random::Range(0.0f, total);
  float sum = 0.0f;
  for (const Weight& w : kTable) {
    sum += w.weight;
    if (sum >= r) return w.type;
  }
  return EffectType::Push;
}

void ItemEffect::Start() {
  engine::Body2D* body = GetComponent<engine::Body2D>();
  if (body == nullptr) return;
  const engine::Vec2 direction = engine::Random::InsideUnitCircle().Normalized();
  body->SetVelocity(direction * engine::Random::Range(5.0f, 10.0f));
}

ENGINE_REGISTER(ItemEffect) {
  engine::RegisterEnum<EffectType>(
      "EffectType", {{"Push", 0}, {"Stun", 1}, {"InvertMove", 2}, {"Golden", 3}, {"Perfect", 4}, {"None", 5}});
  engine::RegisterComponent<ItemEffect>("ItemEffect").Field("effect", &ItemEffect::effect);
}

}  // namespace game
