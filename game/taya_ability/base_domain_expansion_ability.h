#pragma once
// What the guard's two arenas share. At most one arena runs at a time, kept in
// `ActiveDomainAbility`; an arena lasts 10 s, announces itself, turns the guard's colours
// negative, brings up the arena look and drops its gates round the safe zone. Each counts its
// cooldown from its own start. Both routines run on the guard.
//
// A tag switches the look off early but leaves the routine running. The routine's own end
// undoes the look only while its arena is still the running one, so an arena ended by a tag
// can never tear down the other arena that started after it.

#include <string_view>

#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "game/taya_ability/ability.h"

namespace engine {
class PostProcessVolume;
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class BaseDomainExpansionAbility : public Ability {
 public:
  static constexpr std::string_view kTypeName = "BaseDomainExpansionAbility";
  // How long an arena lasts.
  static constexpr float kDuration = 10.0f;

  // The arena now running, or null. It outlives the scene: an arena destroyed by a reload
  // reads as null through the reference.
  static BaseDomainExpansionAbility* ActiveDomainAbility() { return activeDomainAbility_.Get(); }

  // This arena's gates, found by name at start and hidden until the arena runs.
  engine::Ref<engine::SceneObject> _boundary;
  // The arena look: weight 1 while an arena runs, 0 otherwise.
  engine::Ref<engine::PostProcessVolume> _settings;
  // Seconds from an arena's start until it may start again.
  float cooldownTime = 100.0f;

  // Starts the arena, unless it is cooling down or an arena already runs. Its routines run on
  // `ai` (on the arena itself without one).
  void UseAbility(TayaAI* ai) override;
  // Switches the arena's look and gates off and leaves no arena running.
  virtual void DisableDomainExpansion();

 protected:
  // The arena's timed routine.
  virtual engine::Routine DomainExpansion() = 0;

  // The start step both arenas share: the guard's sprite, the reset, the gates named
  // `boundaryName` (hidden) and the first live look. A piece the scene lacks stays unset and
  // that part of the arena simply does not show.
  void FindArenaPieces(std::string_view boundaryName);
  // The arena's name on the banner.
  static void Announce(std::string_view name);
  // The negative guard, the look and the gates, on or off.
  void ShowArena() { SetLook(true); }
  void HideArena() { SetLook(false); }
  // The routine's own end: the arena is switched off only while it is still the running one.
  void EndDomainExpansion();

  static void SetActiveDomainAbility(BaseDomainExpansionAbility* arena) { activeDomainAbility_ = arena; }

  bool isOnCooldown = false;
  // The guard's own sprite, drawn negative while the arena runs.
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;

 private:
  engine::Routine Cooldown(float seconds);
  void SetLook(bool on);

  static inline engine::Ref<BaseDomainExpansionAbility> activeDomainAbility_;
};

}  // namespace game
