#pragma once
// A canvas tree places its objects in screen pixels from the bottom-left, while the hand's
// distances (the screen clamp, the drag speed, the follow, lean, tilt and arch) are camera
// world units with the origin at the screen centre. These helpers read and write an
// object's position as the main camera's world point of its screen point, so both views
// agree. Without a main camera the two spaces are taken to be the same.

#include "engine/core/math.h"

namespace engine {
class Transform;
}  // namespace engine

namespace widgets {

class CameraSpace {
 public:
  // The world point (z = 0) of the transform's screen position.
  static engine::Vec3 WorldPosition(const engine::Transform& t);
  // Moves the transform so that its screen position shows `world`; its own z stays.
  static void SetWorldPosition(engine::Transform& t, engine::Vec3 world);
  // The world point (z = 0) of a screen point.
  static engine::Vec3 ScreenToWorld(engine::Vec2 screen);
  // Where the pointer is: the first finger down, else the mouse.
  static engine::Vec2 PointerScreenPosition();
  static engine::Vec3 PointerWorldPosition() { return ScreenToWorld(PointerScreenPosition()); }
};

}  // namespace widgets
