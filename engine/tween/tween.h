#pragma once
// Making tweens. Every tween belongs to the current World's tween list and is updated in
// the frame's tween phase; see TweenManager for the frame rules and TweenCore for a
// tween's own clock. In brief:
// - ease out-quad unless set; no delay; one loop; game time unless SetUpdate(true);
// - the start value is read at the first update after the delay (inside a sequence: when
//   the sequence reaches the step), and OnStart runs then;
// - loops restart or yoyo, and one update may cross several of them; -1 loops forever;
// - a zero duration completes at the first update;
// - the owner's (or an object target's) destruction kills the tween with no callbacks;
// - Kill, Complete and the handle's state (TweenHandle), also for every tween of a target
//   or id at once.
// Transform shortcuts own their transform and target it; owners may be null for a tween
// that belongs to nobody.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/material_property_target.h"
#include "engine/tween/path_tween.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_key.h"
#include "engine/tween/value_tween.h"

namespace engine {

enum class RotateMode {
  Shortest,  // each angle turns the shorter way round to its end
  Full,      // each angle turns by the full stated difference, however large
};

class Tween {
 public:
  // A value of any type through a getter and setter, from its value at the start to `end`.
  template <typename Getter, typename Setter>
  static TweenHandle To(const Object* owner, Getter getter, Setter setter,
                        std::type_identity_t<std::decay_t<std::invoke_result_t<Getter&>>> end, float duration) {
    using T = std::decay_t<std::invoke_result_t<Getter&>>;
    auto t = std::make_shared<ValueTween<T>>();
    t->getter = std::move(getter);
    t->setter = std::move(setter);
    t->end = std::move(end);
    return Register(t, owner, duration);
  }
  // From a given start value instead of a read one.
  template <typename T, typename Setter>
  static TweenHandle FromTo(const Object* owner, Setter setter, T start, std::type_identity_t<T> end,
                            float duration) {
    auto t = std::make_shared<ValueTween<T>>();
    t->setter = std::move(setter);
    t->start = std::move(start);
    t->hasStart = true;
    t->end = std::move(end);
    return Register(t, owner, duration);
  }

  // Transform position: world, local, one axis.
  static TweenHandle Move(Transform& t, Vec3 end, float duration);
  static TweenHandle MoveX(Transform& t, float end, float duration);
  static TweenHandle MoveY(Transform& t, float end, float duration);
  static TweenHandle MoveZ(Transform& t, float end, float duration);
  static TweenHandle LocalMove(Transform& t, Vec3 end, float duration);
  static TweenHandle LocalMoveX(Transform& t, float end, float duration);
  static TweenHandle LocalMoveY(Transform& t, float end, float duration);
  static TweenHandle LocalMoveZ(Transform& t, float end, float duration);
  // Euler angles in degrees (world or local).
  static TweenHandle Rotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Shortest);
  static TweenHandle LocalRotate(Transform& t, Vec3 endEuler, float duration,
                                 RotateMode mode = RotateMode::Shortest);
  // Local scale, whole or per axis.
  static TweenHandle Scale(Transform& t, Vec3 end, float duration);
  static TweenHandle Scale(Transform& t, float uniform, float duration);
  static TweenHandle ScaleX(Transform& t, float end, float duration);
  static TweenHandle ScaleY(Transform& t, float end, float duration);
  static TweenHandle ScaleZ(Transform& t, float end, float duration);

  // Punches of the local position, local Euler angles and local scale (see PathTween).
  static TweenHandle PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                                   float elasticity = 1.0f, bool snapping = false);
  static TweenHandle PunchRotation(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                                   float elasticity = 1.0f);
  static TweenHandle PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  // Shakes. A float strength shakes the position and scale in x and y, the rotation about z.
  static TweenHandle ShakePosition(Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                                   float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
                                   ShakeRandomness mode = ShakeRandomness::Turning);
  static TweenHandle ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                                   float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
                                   ShakeRandomness mode = ShakeRandomness::Turning);
  static TweenHandle ShakeRotation(Transform& t, float duration, float strength = 90.0f, int vibrato = 10,
                                   float randomness = 90.0f, bool fadeOut = true,
                                   ShakeRandomness mode = ShakeRandomness::Turning);
  static TweenHandle ShakeScale(Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                                float randomness = 90.0f, bool fadeOut = true,
                                ShakeRandomness mode = ShakeRandomness::Turning);
  // The same on any 3-vector value, for modules with values of their own (UI positions).
  static TweenHandle Punch(const Object* owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                           Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f,
                           bool snapping = false);
  static TweenHandle Shake(const Object* owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                           float duration, Vec3 strength, int vibrato = 10, float randomness = 90.0f,
                           bool snapping = false, bool fadeOut = true,
                           ShakeRandomness mode = ShakeRandomness::Turning);

  // Material properties by name. The material is held weakly: when it goes, so does the tween.
  static TweenHandle MaterialFloat(const Object* owner, const std::shared_ptr<MaterialPropertyTarget>& material,
                                   std::string property, float end, float duration);
  static TweenHandle MaterialVector(const Object* owner, const std::shared_ptr<MaterialPropertyTarget>& material,
                                    std::string property, Vec4 end, float duration);

  // An empty sequence to fill with Append, Join, Insert and callbacks.
  static SequenceHandle Sequence(const Object* owner = nullptr);

  // Every running tween whose target or id is `targetOrId`; returns how many.
  static int Kill(const TweenKey& targetOrId, bool complete = false);
  static int Complete(const TweenKey& targetOrId, bool withCallbacks = true);

  // Puts a made tween into the current World's list (owner and target, duration).
  static TweenHandle Register(const std::shared_ptr<TweenCore>& tween, const Object* owner, float duration);
};

}  // namespace engine
