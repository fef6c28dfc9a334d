/*
 * Adds up the active lights of the current world into one colour, afresh on each call.
 */
#include "engine/render/light_2d.h"

#include <algorithm>

#include "engine/data/register.h"
#include "engine/core/world.h"

namespace engine {

Color Light2D::SceneLight() {
  World* w = World::Current();
  if (!w) return Color::White();
  // Tells a scene without lights, which gives white, from one whose lights are all at intensity 0,
  // which gives black.
  bool any = false;
  Color sum{0, 0, 0, 1};
  w->ForEachMember<Light2D>([&](const Light2D& l) {
    if (!l.IsActiveAndEnabled()) return;
    any = true;
    // A negative intensity counts as 0 and takes no light away.
    float k = std::max(0.0f, l.intensity);
    sum.r += l.color.r * k;
    sum.g += l.color.g * k;
    sum.b += l.color.b * k;
  });
  return any ? sum : Color::White();
}

ENGINE_REGISTER(Light2D) {
  RegisterComponent<Light2D>("Light2D").Field("color", &Light2D::color).Field("intensity", &Light2D::intensity);
}

}  // namespace engine
