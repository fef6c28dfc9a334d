/*
 * Frames a target group by moving the camera's transform towards the group's centre and its
 * orthographic size towards one that fits the group's box. UpdateFraming works out both goals,
 * then covers the share of the distance that DampFactor gives for the elapsed time.
 */
#include "engine/render/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/data/register.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// ln(100): after dampTime, 1% of the distance is left.
constexpr float kLogResidual = 4.60517019f;
}  // namespace

VirtualCamera* VirtualCamera::Active() {
  World* w = World::Current();
  if (!w) return nullptr;
  return w->FirstMemberWhere<VirtualCamera>([](const VirtualCamera& v) { return v.IsActiveAndEnabled(); });
}

float VirtualCamera::DampFactor(float dampTime, float dt) {
  // Tested before dt, so a zero damp time snaps even in a step of no length.
  if (dampTime <= 0.0f) return 1.0f;
  if (dt <= 0.0f) return 0.0f;
  // The decay does not depend on how time is cut up: with dampTime 1, a step of 0.5 covers 90%,
  // and a second one leaves 1%.
  return 1.0f - std::exp(-kLogResidual * dt / dampTime);
}

void VirtualCamera::UpdateFraming(float dt, float aspect) {
  CameraTargetGroup* group = follow.Get();
  std::optional<Vec3> centre = group ? group->WeightedCenter() : std::nullopt;
  if (!centre) {
    // Counts as the first update, so a group that gains members later is approached with damping
    // instead of a snap.
    isPrimed_ = true;
    return;
  }
  std::optional<Bounds> box = group->BoundingBox();
  Vec3 lo = box->min(), hi = box->max();
  float halfH = std::max(hi.y - centre->y, centre->y - lo.y);
  float halfW = std::max(hi.x - centre->x, centre->x - lo.x);
  float a = aspect > 0.0f ? aspect : 1.0f;
  float framing = groupFramingSize > 0.0f ? groupFramingSize : 1.0f;
  // The size is half the screen's height, so the half-width is divided by the aspect: half-sizes
  // 2.4 by 4 at aspect 0.5 need max(4, 4.8) / 0.8 = 6.
  float wanted = std::max(halfH, halfW / a) / framing;
  // Keeps the clamp's ends in order; if the minimum exceeds the maximum, the maximum wins.
  float lower = std::min(minOrthoSize, maxOrthoSize);
  wanted = mathf::Clamp(wanted, lower, maxOrthoSize);

  Vec3 pos = transform().position();
  Vec3 target{centre->x, centre->y, pos.z};
  float kp = isPrimed_ ? DampFactor(damping, dt) : 1.0f;
  float ks = isPrimed_ ? DampFactor(sizeDamping, dt) : 1.0f;
  transform().SetPosition(Vec3{pos.x + (target.x - pos.x) * kp, pos.y + (target.y - pos.y) * kp, pos.z});
  orthographicSize += (wanted - orthographicSize) * ks;
  isPrimed_ = true;
}

ENGINE_REGISTER(VirtualCamera) {
  RegisterComponent<VirtualCamera>("VirtualCamera")
      .Field("follow", &VirtualCamera::follow)
      .Field("orthographicSize", &VirtualCamera::orthographicSize)
      .Field("damping", &VirtualCamera::damping)
      .Field("sizeDamping", &VirtualCamera::sizeDamping)
      .Field("groupFramingSize", &VirtualCamera::groupFramingSize)
      .Field("minOrthoSize", &VirtualCamera::minOrthoSize)
      .Field("maxOrthoSize", &VirtualCamera::maxOrthoSize);
}

}  // namespace engine
