#pragma once
// What the guard's abilities and the player's ghost share: the unlock flag and the three
// operations every ability answers. Each concrete ability joins `ResetDefaultStat` to the
// game reset when it starts (through JoinGameReset); the base leaves it when the ability is
// destroyed, so a reloaded scene's reset never reaches a dead ability's values.

#include <string_view>

#include "engine/core/component.h"
#include "game/tools/subscriptions.h"

namespace game {

class TayaAI;

class Ability : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "Ability";

  // Unlocked for the guard's use: set by the difficulty steps, cleared by the guard's reset.
  bool isActive = false;

  // No ability belongs to a group; kept so every ability answers the same questions.
  virtual std::string_view ExclusiveGroup() const { return {}; }
  // Fires the ability for the guard (the ghost ignores it and may get none).
  virtual void UseAbility(TayaAI* ai) = 0;
  // Puts the ability's values back to what a fresh match starts with.
  virtual void ResetDefaultStat() = 0;

  void OnDestroy() override;

 protected:
  void JoinGameReset();

  // Further handlers an ability holds; all are left together on destroy.
  Subscriptions subscriptions_;
};

}  // namespace game
