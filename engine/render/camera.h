#pragma once
// An orthographic camera looking down the z axis. Its transform gives the position (the
// rotation is not used); `orthographicSize` is half the visible height in world units and
// the width follows from the screen's aspect. The main camera is the first live, enabled
// Camera of the scene; world drawing goes through it.
//
// Screen points are pixels from the bottom-left corner of the screen; a screen point's z is
// its distance in front of the camera.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_device.h"

namespace engine {

class Camera : public Component {
 public:
  static constexpr std::string_view kTypeName = "Camera";

  float orthographicSize = 5.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  // The current world's main camera, or null.
  static Camera* main();

  // Width over height of the screen.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // The world rectangle the camera shows.
  ViewRect WorldView() const;

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
};

}  // namespace engine
