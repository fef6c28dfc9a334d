/*
 * Maps between screen pixels and world units for an orthographic view, asking RenderSystem for the
 * screen size on each call rather than storing it. Both point conversions go through WorldView, so
 * they agree on one rectangle around the camera's position.
 */
#include "engine/render/camera.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

Camera* Camera::main() {
  World* w = World::Current();
  if (!w) return nullptr;
  // The switched-on cameras are kept in find order; the first that is still on (one going
  // off is a member until its OnDisable has run) is the main one.
  return w->FirstMemberWhere<Camera>([](const Camera& c) { return c.IsActiveAndEnabled(); });
}

int Camera::pixelWidth() const { return RenderSystem::screenSize().width; }
int Camera::pixelHeight() const { return RenderSystem::screenSize().height; }

float Camera::aspect() const {
  PixelSize s = RenderSystem::screenSize();
  // A screen without area counts as square, which avoids dividing by zero.
  return s.width > 0 && s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

ViewRect Camera::WorldView() const {
  Vec3 p = transform().position();
  // The size is half the view's height: 3 on an 800x600 screen gives a view 8 wide and 6 high.
  float halfH = orthographicSize;
  float halfW = halfH * aspect();
  return {p.x - halfW, p.y - halfH, p.x + halfW, p.y + halfH};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  PixelSize s = RenderSystem::screenSize();
  float w = s.width > 0 ? static_cast<float>(s.width) : 1.0f;
  float h = s.height > 0 ? static_cast<float>(s.height) : 1.0f;
  ViewRect v = WorldView();
  float z = transform().position().z;
  // With that view centred on the origin, pixel (600, 300) becomes x = -4 + 0.75 * 8 = 2 and y =
  // -3 + 0.5 * 6 = 0; z is an offset from the camera.
  return {v.left + screen.x / w * (v.right - v.left), v.bottom + screen.y / h * (v.top - v.bottom), z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  PixelSize s = RenderSystem::screenSize();
  float w = s.width > 0 ? static_cast<float>(s.width) : 1.0f;
  float h = s.height > 0 ? static_cast<float>(s.height) : 1.0f;
  ViewRect v = WorldView();
  float z = transform().position().z;
  // Not clamped: a point left of the view gives a negative x.
  return {(world.x - v.left) / (v.right - v.left) * w, (world.y - v.bottom) / (v.top - v.bottom) * h, world.z - z};
}

ENGINE_REGISTER(Camera) {
  RegisterComponent<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
