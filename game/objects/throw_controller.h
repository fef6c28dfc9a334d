#pragma once
// A slingshot for one body: press anywhere, pull back, let go, and the body flies the other
// way, spinning, with the pull's length as its strength. It listens to every press on the
// screen, so it belongs only where nothing else is touched.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Body2D;
class LineRenderer;
}  // namespace engine

namespace game {

class ThrowController : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ThrowController";

  engine::Ref<engine::Body2D> rb;
  float forceMultiplier = 5.0f;  // impulse per world unit of pull
  float drag = 2.0f;             // the body's linear damping from the release on
  float stopThreshold = 0.1f;    // below this speed a free body is stopped dead
  float spinForce = 10.0f;       // spin impulse at the release
  engine::Ref<engine::LineRenderer> aimLine;  // optional: the pull drawn while dragging
  std::string stopSpinTag = "Can";

  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  static engine::Vec2 PointerInWorld();

  engine::Vec2 startPoint;
  bool isDragging = false;
};

}  // namespace game
