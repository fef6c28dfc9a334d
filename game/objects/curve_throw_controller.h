#pragma once
// The thrown slipper's flight: for `curveDuration` seconds a sideways wobble that grows wider
// and faster the further the throw's accuracy lay from 50, a drag every physics step, and one
// dead stop once it is slower than `stopThreshold`, so the launch's watch sees it rest.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Body2D;
class Collision2D;
class Routine;
}  // namespace engine

namespace game {

class CurveThrowController : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "CurveThrowController";

  float curveStrength = 2.0f;
  float curveDuration = 1.0f;
  float drag = 1.0f;
  float stopThreshold = 0.2f;
  float accuracyPercentage = 0.0f;
  std::string stopSpinTag = "Can";

  // Called by the launch before the slipper starts.
  void SetCurve(float direction, float accuracy) {
    curveDirection = direction;
    accuracyPercentage = accuracy;
  }
  float CurveDirection() const { return curveDirection; }
  bool HasStopped() const { return hasStopped; }

  // The sideways force's amplitude and its speed (in half cycles per second of `curveDuration`).
  float ExtraStrength() const;
  float WobbleSpeed() const;

  void Start() override;
  void PhysicsUpdate() override { ApplyStoppingLogic(); }
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  engine::Routine ApplyCurveMotion();
  void ApplyStoppingLogic();
  float Distance() const;

  engine::Ref<engine::Body2D> rb;
  float curveDirection = 0.0f;
  bool hasStopped = false;
};

}  // namespace game
