/*
 * Builds tweens on transforms, Vec3 values and material properties, plus empty sequences, and
 * enters them in the current World's manager. Value tweens go through Tween::To, punches and
 * shakes through MakePath; both routes end in Register, which sets duration, owner and target
 * before the manager gets the tween. Nothing is read from a target while its tween is being made:
 * the getter and setter closures are stored and called later by the tween. Transform closures hold
 * plain references, so the transform is also passed as owner, whose death ends the tween.
 */
#include "engine/tween/tween.h"

#include "engine/core/log.h"
#include "engine/tween/sequence_core.h"
#include "engine/tween/tween_manager.h"

namespace engine {

// Without a current manager the tween is dropped and the empty handle turns every chained option
// into a no-op, so callers need no check of their own. The handle holds the tween weakly and does
// not keep it alive.
TweenHandle Tween::Register(const std::shared_ptr<TweenCore>& tween, const Object* owner, float duration) {
  TweenManager* m = TweenManager::Current();
  if (m == nullptr) {
    Log::Error("A tween was made with no World to run it; it does nothing");
    return TweenHandle();
  }
  // Negative durations become zero, and so does NaN, because it fails the comparison.
  tween->duration = duration > 0.0f ? duration : 0.0f;
  tween->SetOwner(owner);
  // The owner is also the default target, so Kill and Complete can find the tween by its owner.
  // SetTarget may replace this key later; the owner still decides the tween's life.
  tween->target = TweenKey(owner);
  m->Add(tween);
  return TweenHandle(tween);
}

namespace {

// Callers name T explicitly, since it cannot be deduced from a lambda passed for a std::function.
template <typename T>
TweenHandle TransformTween(Transform& t, std::function<T()> get, std::function<void(T)> set, T end,
                           float duration) {
  return Tween::To(&t, std::move(get), std::move(set), end, duration);
}

// One axis of a 3-vector read and written whole, so tweens of different axes run side by side.
template <typename Get, typename Set>
TweenHandle AxisTween(Transform& t, int axis, Get get, Set set, float end, float duration) {
  // Returns a reference into the given vector, so the same lambda serves for reading and for
  // writing. Any axis other than 0 or 1 means z.
  auto component = [axis](Vec3& v) -> float& { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
  return Tween::To(
      &t,
      [&t, get, component] {
        Vec3 v = get(t);
        return component(v);
      },
      [&t, get, set, component](float x) {
        // Reads the vector afresh at each write, so only this axis changes. From (1, 2, 3), an x
        // tween writing 5 gives (5, 2, 3), and a y tween then writing 7 gives (5, 7, 3); a vector
        // kept from the start would undo the x move.
        Vec3 v = get(t);
        component(v) = x;
        set(t, v);
      },
      end, duration);
}

// These lambdas give AxisTween one call form, get(t) and set(t, v), for each property.
const auto kGetPosition = [](Transform& t) { return t.position(); };
const auto kSetPosition = [](Transform& t, Vec3 v) { t.SetPosition(v); };
const auto kGetLocalPosition = [](Transform& t) { return t.localPosition(); };
const auto kSetLocalPosition = [](Transform& t, Vec3 v) { t.SetLocalPosition(v); };
const auto kGetLocalScale = [](Transform& t) { return t.localScale(); };
const auto kSetLocalScale = [](Transform& t, Vec3 v) { t.SetLocalScale(v); };

// Moves the end to the equivalent angle nearest the start, axis by axis. From 350 to 10 the
// difference is 20, so the end becomes 370 and the tween turns 20 degrees forward, not 340 back.
// The new end may therefore lie outside 0 to 360.
void TurnShorterWay(const Vec3& start, Vec3& end) {
  end = {start.x + mathf::DeltaAngle(start.x, end.x), start.y + mathf::DeltaAngle(start.y, end.y),
         start.z + mathf::DeltaAngle(start.z, end.z)};
}

// With RotateMode::Full the end stays as given, so going from 0 to 720 makes two whole turns.
TweenHandle RotationTween(Transform& t, bool world, Vec3 end, float duration, RotateMode mode) {
  TweenHandle h =
      world ? Tween::To(&t, [&t] { return t.eulerAngles(); }, [&t](Vec3 v) { t.SetEulerAngles(v); }, end, duration)
            : Tween::To(&t, [&t] { return t.localEulerAngles(); }, [&t](Vec3 v) { t.SetLocalEulerAngles(v); }, end,
                        duration);
  // The adjustment needs the start angles, which are read only when the tween begins, so it is
  // stored as a hook and not applied here. The cast finds the tween because To builds a ValueTween
  // of the getter's return type, Vec3; an empty handle gives null and is skipped.
  if (mode == RotateMode::Shortest)
    if (auto c = std::dynamic_pointer_cast<ValueTween<Vec3>>(h.Core())) c->adjustEnd = TurnShorterWay;
  return h;
}

TweenHandle MakePath(const Object* owner, std::function<Vec3()> get, std::function<void(Vec3)> set, float duration,
                     bool snapping, const std::function<void(PathTween&)>& configure) {
  auto p = std::make_shared<PathTween>();
  p->getter = std::move(get);
  p->setter = std::move(set);
  p->isSnapping = snapping;
  // Runs before Register, so the manager receives a path that is already set up.
  configure(*p);
  return Tween::Register(p, owner, duration);
}

// Binds a member function to the transform by reference; the parameter type picks the matching
// overload.
std::function<Vec3()> Getter(Transform& t, Vec3 (Transform::*get)() const) {
  return [&t, get] { return (t.*get)(); };
}
std::function<void(Vec3)> Setter(Transform& t, void (Transform::*set)(Vec3)) {
  return [&t, set](Vec3 v) { (t.*set)(v); };
}

}  // namespace

TweenHandle Tween::Move(Transform& t, Vec3 end, float duration) {
  return TransformTween<Vec3>(t, Getter(t, &Transform::position), Setter(t, &Transform::SetPosition), end, duration);
}
TweenHandle Tween::MoveX(Transform& t, float end, float duration) {
  return AxisTween(t, 0, kGetPosition, kSetPosition, end, duration);
}
TweenHandle Tween::MoveY(Transform& t, float end, float duration) {
  return AxisTween(t, 1, kGetPosition, kSetPosition, end, duration);
}
TweenHandle Tween::MoveZ(Transform& t, float end, float duration) {
  return AxisTween(t, 2, kGetPosition, kSetPosition, end, duration);
}
TweenHandle Tween::LocalMove(Transform& t, Vec3 end, float duration) {
  return TransformTween<Vec3>(t, Getter(t, &Transform::localPosition), Setter(t, &Transform::SetLocalPosition), end,
                              duration);
}
TweenHandle Tween::LocalMoveX(Transform& t, float end, float duration) {
  return AxisTween(t, 0, kGetLocalPosition, kSetLocalPosition, end, duration);
}
TweenHandle Tween::LocalMoveY(Transform& t, float end, float duration) {
  return AxisTween(t, 1, kGetLocalPosition, kSetLocalPosition, end, duration);
}
TweenHandle Tween::LocalMoveZ(Transform& t, float end, float duration) {
  return AxisTween(t, 2, kGetLocalPosition, kSetLocalPosition, end, duration);
}

TweenHandle Tween::Rotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode) {
  return RotationTween(t, true, endEuler, duration, mode);
}
TweenHandle Tween::LocalRotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode) {
  return RotationTween(t, false, endEuler, duration, mode);
}

TweenHandle Tween::Scale(Transform& t, Vec3 end, float duration) {
  return TransformTween<Vec3>(t, Getter(t, &Transform::localScale), Setter(t, &Transform::SetLocalScale), end,
                              duration);
}
// All three axes get the same end, so a scale of (1, 2, 1) taken to 3 finishes at (3, 3, 3) and
// loses its proportions.
TweenHandle Tween::Scale(Transform& t, float uniform, float duration) {
  return Scale(t, Vec3{uniform, uniform, uniform}, duration);
}
TweenHandle Tween::ScaleX(Transform& t, float end, float duration) {
  return AxisTween(t, 0, kGetLocalScale, kSetLocalScale, end, duration);
}
TweenHandle Tween::ScaleY(Transform& t, float end, float duration) {
  return AxisTween(t, 1, kGetLocalScale, kSetLocalScale, end, duration);
}
TweenHandle Tween::ScaleZ(Transform& t, float end, float duration) {
  return AxisTween(t, 2, kGetLocalScale, kSetLocalScale, end, duration);
}

TweenHandle Tween::Punch(const Object* owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                         Vec3 punch, float duration, int vibrato, float elasticity, bool snapping) {
  // Capturing by reference works because MakePath calls the lambda before it returns and does not
  // store it.
  return MakePath(owner, std::move(getter), std::move(setter), duration, snapping,
                  [&](PathTween& p) { p.SetPunch(punch, vibrato, elasticity); });
}

TweenHandle Tween::Shake(const Object* owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                         float duration, Vec3 strength, int vibrato, float randomness, bool snapping, bool fadeOut,
                         ShakeRandomness mode) {
  return MakePath(owner, std::move(getter), std::move(setter), duration, snapping,
                  [&](PathTween& p) { p.SetShake(strength, vibrato, randomness, fadeOut, mode); });
}

// Works on the local position, so the parent can move during the punch without being overridden.
TweenHandle Tween::PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity,
                                 bool snapping) {
  return Punch(&t, Getter(t, &Transform::localPosition), Setter(t, &Transform::SetLocalPosition), punch, duration,
               vibrato, elasticity, snapping);
}
// Angles are never snapped: the closing false is Punch's snapping argument.
TweenHandle Tween::PunchRotation(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  return Punch(&t, Getter(t, &Transform::localEulerAngles), Setter(t, &Transform::SetLocalEulerAngles), punch,
               duration, vibrato, elasticity, false);
}
TweenHandle Tween::PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  return Punch(&t, Getter(t, &Transform::localScale), Setter(t, &Transform::SetLocalScale), punch, duration, vibrato,
               elasticity, false);
}

TweenHandle Tween::ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                                 bool snapping, bool fadeOut, ShakeRandomness mode) {
  // A strength of 0.5 becomes (0.5, 0.5, 0), leaving depth without any strength; the Vec3 overload
  // can shake z too.
  return ShakePosition(t, duration, Vec3{strength, strength, 0.0f}, vibrato, randomness, snapping, fadeOut, mode);
}
TweenHandle Tween::ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness,
                                 bool snapping, bool fadeOut, ShakeRandomness mode) {
  return Shake(&t, Getter(t, &Transform::localPosition), Setter(t, &Transform::SetLocalPosition), duration, strength,
               vibrato, randomness, snapping, fadeOut, mode);
}
TweenHandle Tween::ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                                 bool fadeOut, ShakeRandomness mode) {
  return Shake(&t, Getter(t, &Transform::localEulerAngles), Setter(t, &Transform::SetLocalEulerAngles), duration,
               Vec3{0.0f, 0.0f, strength}, vibrato, randomness, false, fadeOut, mode);
}
TweenHandle Tween::ShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness,
                              bool fadeOut, ShakeRandomness mode) {
  return Shake(&t, Getter(t, &Transform::localScale), Setter(t, &Transform::SetLocalScale), duration,
               Vec3{strength, strength, 0.0f}, vibrato, randomness, false, fadeOut, mode);
}

TweenHandle Tween::MaterialFloat(const Object* owner, const std::shared_ptr<MaterialPropertyTarget>& material,
                                 std::string property, float end, float duration) {
  // The closures must capture this weak pointer and not the shared one, or the tween would keep
  // the material alive and the expiry test below would never fire. A null material counts as
  // expired from the outset.
  std::weak_ptr<MaterialPropertyTarget> weak = material;
  TweenHandle h = To(
      owner,
      [weak, property] {
        auto m = weak.lock();
        // The zero only satisfies the return type when the material has gone; the setter then
        // writes nothing.
        return m ? m->GetFloat(property) : 0.0f;
      },
      [weak, property](float v) {
        if (auto m = weak.lock()) m->SetFloat(property, v);
      },
      end, duration);
  // Makes TargetsAlive fail once the material is gone, which ends the tween without callbacks. The
  // handle is empty when there was no manager to register with.
  if (auto c = h.Core()) c->extraAlive = [weak] { return !weak.expired(); };
  return h;
}

// Same scheme as MaterialFloat, with a default Vec4 standing in when the material has gone.
TweenHandle Tween::MaterialVector(const Object* owner, const std::shared_ptr<MaterialPropertyTarget>& material,
                                  std::string property, Vec4 end, float duration) {
  std::weak_ptr<MaterialPropertyTarget> weak = material;
  TweenHandle h = To(
      owner,
      [weak, property] {
        auto m = weak.lock();
        return m ? m->GetVector(property) : Vec4{};
      },
      [weak, property](Vec4 v) {
        if (auto m = weak.lock()) m->SetVector(property, v);
      },
      end, duration);
  if (auto c = h.Core()) c->extraAlive = [weak] { return !weak.expired(); };
  return h;
}

// Registers with zero duration because there are no steps yet. Going through Core() turns the
// general handle into a sequence handle, which stays empty if registration failed.
SequenceHandle Tween::Sequence(const Object* owner) {
  auto s = std::make_shared<SequenceCore>();
  TweenHandle h = Register(s, owner, 0.0f);
  return SequenceHandle(h.Core());
}

// With no current World there is nothing to kill, and the count is 0.
int Tween::Kill(const TweenKey& targetOrId, bool complete) {
  TweenManager* m = TweenManager::Current();
  return m ? m->Kill(targetOrId, complete) : 0;
}

int Tween::Complete(const TweenKey& targetOrId, bool withCallbacks) {
  TweenManager* m = TweenManager::Current();
  return m ? m->Complete(targetOrId, withCallbacks) : 0;
}

}  // namespace engine
