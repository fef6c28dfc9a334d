#pragma once
// Drives the main camera. Following a target group, it moves its own transform towards the
// group's weighted centre and sets `orthographicSize` so the group's bounds (seen from that
// centre) fill `groupFramingSize` of the screen, kept within [minOrthoSize, maxOrthoSize].
// Both moves are damped: after `damping` (or `sizeDamping`) seconds 99% of a step is done;
// 0 snaps. The first update after it is switched on snaps. With no group, or a group with
// nothing that counts, it holds where it is.
//
// Each frame before drawing, the first live, enabled VirtualCamera places the main camera
// at its own x and y (plus the shake of a CameraNoise on its object; the camera keeps its z)
// and gives it its orthographic size.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera_target_group.h"

namespace engine {

class VirtualCamera : public Component {
 public:
  static constexpr std::string_view kTypeName = "VirtualCamera";

  Ref<CameraTargetGroup> follow;
  float orthographicSize = 5.0f;
  float damping = 1.0f;
  float sizeDamping = 1.0f;
  float groupFramingSize = 0.8f;
  float minOrthoSize = 1.0f;
  float maxOrthoSize = 100.0f;

  // The current world's driving virtual camera, or null.
  static VirtualCamera* Active();

  void OnEnable() override { isPrimed_ = false; }
  // Moves towards the group by `dt` seconds for a screen of `aspect` (width over height).
  void UpdateFraming(float dt, float aspect);
  // The damping factor for one step: the share of the remaining distance covered.
  static float DampFactor(float dampTime, float dt);

 private:
  bool isPrimed_ = false;
};

}  // namespace engine
