#pragma once
// A power-up card, authored as a data asset under assets/data/teks/: what it shows and what
// taking it does. Shared by the reward selection and the card catalogue; never changed at run
// time.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"

namespace engine {
class Material;
class SceneObject;
class Sprite;
}  // namespace engine

namespace game {

class TeksCardEffectSO;

class TeksCard : public engine::Asset {
 public:
  static constexpr std::string_view kTypeName = "TeksCard";

  std::string cardName;
  std::shared_ptr<engine::Sprite> cardIcon;
  std::shared_ptr<engine::Material> cardMaterial;
  bool unique = false;
  std::string description;
  std::shared_ptr<TeksCardEffectSO> effect;

  // Dresses the card object `target` as this card (picture, material, name) and makes its
  // button run the effect with `amount`. Parts the object lacks are skipped.
  void ApplyEffect(engine::SceneObject* target, int amount);
};

}  // namespace game
