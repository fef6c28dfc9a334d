#pragma once
// The can. A fresh slipper's hit knocks it over: the hit is marked unpaid for the score, the
// can and the slipper freeze for a short hit-stop while the can punches its scale, field
// items scatter by the throw's accuracy, and the can then flies, lands, bounces and comes to
// rest, after which the guard may fetch it. The guard's eviction throw hits it the same way,
// without items. Its flags are shared with the guard, the hub, the safe zone and the items.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collision2d.h"

namespace engine {
class Animator;
class Body2D;
class Routine;
class SceneObject;
}  // namespace engine

namespace game {

class TsinelasCollision;

class LataScript : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "LataScript";

  engine::Ref<engine::SceneObject> ItemEffect;  // the field item template a hit scatters
  float landThreshold = 0.2f;
  float bounceThreshold = 0.2f;
  float hitStopDuration = 0.5f;
  float shakeScale = 1.0f;
  bool isHit = false;
  bool isPlaced = true;
  bool isLanded = false;
  bool canPickUp = false;
  bool isDamage = false;
  bool isEvict = false;
  bool isTsinelasThrownGolden = false;

  void SetAccuracyPercentage(float accuracy) { accuracyPercentage = accuracy; }
  float GetAccuracyPercentage() const { return accuracyPercentage; }

  // The one way the can is put back at its post (the hub's RepositionCan comes through here).
  // Besides the flags it gives the can back its simulation and its sprite and lets go of a
  // slipper frozen by its hit, so a hit-stop cut short (the guard picking the can up, a game
  // reset) never leaves a frozen, hidden can or slipper behind.
  void ResetState();

  void BlastItems(const std::optional<engine::Collision2D>& collision);
  void GoldenTsinelas(const std::optional<engine::Collision2D>& collision);
  void BlastPerfect();

  void Start() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  engine::Routine HitStopAndProcessCollision(std::optional<engine::Collision2D> collision, bool isEvict);
  engine::Routine CheckForLanding(bool isEvict, std::optional<engine::Collision2D> collision);
  engine::SceneObject* CreateItem();
  float Speed() const;

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Body2D> rb;
  float accuracyPercentage = 0.0f;
  engine::Ref<engine::Body2D> frozenTsinelas_;  // the slipper body held by the running hit-stop
};

// The slipper named by a contact, while it still exists.
TsinelasCollision* ContactTsinelas(const std::optional<engine::Collision2D>& collision);

}  // namespace game
