/*
 * Converts between screen positions and world points of the main camera. The camera is looked up
 * on each call, and without one coordinates pass through unchanged.
 */
#include "widgets/utility/camera_space.h"

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace widgets {

using engine::Vec2;
using engine::Vec3;

Vec3 CameraSpace::ScreenToWorld(Vec2 screen) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return {screen.x, screen.y, 0.0f};
  Vec3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  // Depth is dropped so that differences between two points stay in the plane.
  return {w.x, w.y, 0.0f};
}

Vec3 CameraSpace::WorldPosition(const engine::Transform& t) { return ScreenToWorld(t.position().xy()); }

// Inverse of WorldPosition for x and y; depth is taken from the transform, not from the argument.
void CameraSpace::SetWorldPosition(engine::Transform& t, Vec3 world) {
  Vec3 current = t.position();
  Vec2 screen = world.xy();
  if (const engine::Camera* camera = engine::Camera::main()) screen = camera->WorldToScreenPoint(world).xy();
  t.SetPosition({screen.x, screen.y, current.z});
}

Vec2 CameraSpace::PointerScreenPosition() {
  if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).position;
  return engine::Input::mousePosition();
}

}  // namespace widgets
