#pragma once
// Punches and shakes: a 3-vector value (a position, Euler angles or a scale) driven along
// a path of offsets from its start value, one segment after another in equal time, each
// segment a straight line. The tween's ease runs along the whole path. Both ends of the
// path are the start value itself, so the tween always ends exactly where it began.
//
// Punch: `vibrato` segments per second (at least 2); the offsets swing along the punch
// vector, out, back, out..., their size falling linearly from the full punch to zero, and
// every backswing scaled by `elasticity`.
//
// Shake: `vibrato` random offsets per second (at least 2 segments with the return), each
// of size `strength` (falling linearly to zero when fading out). Each offset's direction
// is an angle in the xy-plane: the first is drawn at random; each next one is the reverse
// of the last turned by up to `randomness` degrees either way, so the shake keeps swinging
// across its start; with full randomness every angle is drawn afresh. A direction (c, s)
// gives the offset (c * strength.x, s * strength.y, c * strength.z). The path is drawn when
// the shake starts.

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/tween/tween_core.h"

namespace engine {

enum class ShakeRandomness {
  Turning,  // each direction turns from the reverse of the last by up to `randomness` degrees
  Full,     // each direction drawn freely
};

class PathTween final : public TweenCore {
 public:
  std::function<Vec3()> getter;
  std::function<void(Vec3)> setter;
  bool isSnapping = false;  // offsets rounded to whole units

  void SetPunch(Vec3 punch, int vibrato, float elasticity);
  void SetShake(Vec3 strength, int vibrato, float randomness, bool fadeOut, ShakeRandomness mode);

  // The offsets, for tests: the last is always zero.
  const std::vector<Vec3>& Offsets() const { return offsets_; }
  Vec3 StartValue() const { return start_; }

 protected:
  void Begin() override;
  void Render(long cycle, double pos) override;
  void RenderEnd(long cycle) override;

 private:
  int SegmentCount() const;
  Vec3 OffsetAt(float fraction) const;
  void Write(Vec3 v);

  enum class Kind { Punch, Shake } kind_ = Kind::Punch;
  Vec3 amount_;
  int vibrato_ = 10;
  float elasticity_ = 1.0f;
  float randomness_ = 90.0f;
  bool isFading_ = true;
  ShakeRandomness mode_ = ShakeRandomness::Turning;
  Vec3 start_;
  std::vector<Vec3> offsets_;
};

}  // namespace engine
