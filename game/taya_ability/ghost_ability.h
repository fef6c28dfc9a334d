#pragma once
// The player's ghost mode: for `cooldownTime` seconds the player is a ghost, drawn faded with
// a trail, and the guard neither chases nor fires abilities. The same span is the cooldown,
// so the ghost is ready again the moment it ends. A game reset or a ghost switch-off clears
// the look and the ghost at once, but the trail and the cooldown run on to the routine's end.

#include <memory>
#include <string_view>

#include "engine/core/object.h"
#include "game/taya_ability/ability.h"

namespace engine {
class Material;
class Routine;
class SpriteRenderer;
}  // namespace engine

namespace game {

class GhostAbility : public Ability {
 public:
  static constexpr std::string_view kTypeName = "GhostAbility";

  // Seconds as a ghost, and also the cooldown.
  float cooldownTime = 7.5f;

  // The guard is not needed: the hand card passes none.
  void UseAbility(TayaAI* ai) override;
  void ResetDefaultStat() override;
  bool GetIsGhost() const { return isGhost; }

  void Start() override;

 private:
  engine::Routine Ghost();

  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
  bool isOnCooldown = false;
  bool isGhost = false;
};

}  // namespace game
