/*
 * Steps each running animator through its controller once a frame, after Update. Advance moves the
 * state's time on, fires the events of the frames reached, takes at most one transition and then
 * hands the current frame to ApplySprite. Parameter values and the current state belong to the
 * animator, while the controller is only read. EnsureParameters must have run before values or
 * states are used, so the setters, Play and Advance each call it first. Events call into game code
 * in the middle of a step, which is why Advance checks afterwards whether the animator was
 * switched off.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/type_registry.h"
#include "engine/core/world.h"

namespace engine {

// The first state of that name wins. The pointer goes into the states vector, so it holds only
// until that vector changes.
const AnimatorState* AnimatorController::FindState(const std::string& name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& name) const {
  for (const auto& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::EnsureParameters() {
  if (!controller || initialisedFor_ == controller.get()) return;
  // Marked before EnterState below, whose frame-0 events may call a setter and so come back here.
  initialisedFor_ = controller.get();
  for (const auto& p : controller->parameters) {
    if (p.kind == AnimatorParameterKind::Float || p.kind == AnimatorParameterKind::Int) {
      // try_emplace keeps a value that is already there, so one set before the controller was
      // assigned, or under an earlier controller, wins over the default. Ints share the float map.
      floats_.try_emplace(p.name, p.defaultFloat);
    } else {
      // A trigger starts unset whatever its defaultBool says.
      bools_.try_emplace(p.name, p.kind == AnimatorParameterKind::Bool ? p.defaultBool : false);
    }
  }
  // Only an animator with no state yet enters one: the default state, or the first state when no
  // default is named.
  if (state_.empty()) EnterState(controller->defaultState.empty() && !controller->states.empty()
                                     ? controller->states.front().name
                                     : controller->defaultState);
}

void Animator::Wake() { EnsureParameters(); }

void Animator::SetFloat(const std::string& name, float value) {
  EnsureParameters();
  floats_[name] = value;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}
void Animator::SetBool(const std::string& name, bool value) {
  EnsureParameters();
  bools_[name] = value;
}
bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
void Animator::SetTrigger(const std::string& name) { SetBool(name, true); }
void Animator::ResetTrigger(const std::string& name) { SetBool(name, false); }

// The name isn't checked: with one the controller lacks, Advance does nothing until another state
// is played.
void Animator::Play(const std::string& stateName) {
  EnsureParameters();
  EnterState(stateName);
  ApplySprite();
}

void Animator::EnterState(const std::string& name) {
  state_ = name;
  time_ = 0.0f;
  frame_ = 0;
  passes_ = 0;
  if (controller) {
    // Frame 0 is reached by entering, not by advancing, so its events fire here with the range
    // (-1, 0].
    if (const AnimatorState* s = controller->FindState(name)) FireEvents(*s, -1, 0);
  }
}

// All conditions must hold, so an empty list holds; Advance decides when such a transition may be
// taken. A parameter the controller doesn't declare makes the condition fail, even if a value was
// set under that name.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  const AnimatorController& c = *controller;
  for (const auto& cond : t.conditions) {
    const AnimatorParameter* p = c.FindParameter(cond.parameter);
    if (!p) return false;
    switch (cond.mode) {
      case ConditionMode::If:
        if (!GetBool(cond.parameter)) return false;
        break;
      case ConditionMode::IfNot:
        if (GetBool(cond.parameter)) return false;
        break;
      case ConditionMode::Greater:
        if (!(GetFloat(cond.parameter) > cond.threshold)) return false;
        break;
      case ConditionMode::Less:
        if (!(GetFloat(cond.parameter) < cond.threshold)) return false;
        break;
      case ConditionMode::Equals:
        if (GetFloat(cond.parameter) != cond.threshold) return false;
        break;
      case ConditionMode::NotEqual:
        if (GetFloat(cond.parameter) == cond.threshold) return false;
        break;
    }
  }
  return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const auto& cond : t.conditions) {
    const AnimatorParameter* p = controller->FindParameter(cond.parameter);
    // Only triggers named by the taken transition are used up; others stay set for a later step,
    // and plain bools are left alone.
    if (p && p->kind == AnimatorParameterKind::Trigger) bools_[cond.parameter] = false;
  }
}

void Animator::FireEvents(const AnimatorState& s, int fromFrame, int toFrame) {
  // Frames in (fromFrame, toFrame] were reached in this step.
  for (const auto& ev : s.events) {
    if (ev.frame <= fromFrame || ev.frame > toFrame) continue;
    SceneObject& o = gameObject();
    bool called = false;
    for (const auto& c : o.components()) {
      if (c->IsTornDown()) continue;
      const TypeInfo* info = TypeRegistry::Get().Find(typeid(*c));
      const MethodInfo* m = info ? info->FindMethod(ev.method) : nullptr;
      // Every live component with a method of that name and no parameters is called, not just the
      // first.
      if (!m || !m->params.empty()) continue;
      Component* target = c.get();
      CallGuarded(target, ev.method, [&] { m->invoke(target, {}); });
      called = true;
    }
    // Said once per animator and method: a looping state would repeat it every pass.
    if (!called && unheardEvents_.insert(ev.method).second)
      Log::Warning("Animation event '" + ev.method + "' of state '" + s.name + "' found no receiver on '" + o.name() +
                   "'");
  }
}

void Animator::Advance(float dt) {
  EnsureParameters();
  if (!controller) return;
  const AnimatorState* s = controller->FindState(state_);
  if (!s) return;
  float length = s->Length();
  float before = time_;
  // An event may switch the animator (or its object) off to show a picture of its own; the
  // frame and any transition must then leave that picture alone.
  bool wasRunning = IsActiveAndEnabled();
  // Counts as stopped only if it was running when the step began, so a direct Advance on a
  // disabled animator still goes through to the sprite.
  auto isStopped = [&] { return wasRunning && !IsActiveAndEnabled(); };
  time_ += dt * speed;
  bool ended = false;
  if (length > 0.0f) {
    // A positive length means there are frames and a positive rate, so total is at least 1 and the
    // divisions below are sound.
    int total = static_cast<int>(s->frames.size());
    // Frames reached, counted across passes so events fire once per pass.
    int fromAbs = static_cast<int>(std::floor(before * s->frameRate + 1e-4f));
    // The small addition absorbs rounding: at 12 frames a second, a time of 0.2499999 gives
    // 2.9999988 and still counts as frame 3.
    int toAbs = static_cast<int>(std::floor(time_ * s->frameRate + 1e-4f));
    if (s->loop) {
      // One frame at a time, so a long step skips no events and wrapping works. With 4 frames,
      // going from 3 to 5 fires frame 0, then frame 1; passes_ becomes 1, frame_ 1, and the pass
      // has ended.
      for (int f = fromAbs + 1; f <= toAbs; ++f) FireEvents(*s, f % total - 1, f % total);
      passes_ = toAbs / total;
      frame_ = toAbs % total;
      ended = (fromAbs / total) != passes_;
    } else {
      // Both ends stop at the last frame, so its events fire once: with 4 frames, a step from 3 to
      // 6 gives the empty range (3, 3].
      int clamped = std::min(toAbs, total - 1);
      FireEvents(*s, std::min(fromAbs, total - 1), clamped);
      frame_ = clamped;
      // Stays true on later steps, whereas a looping state's end is seen only in the step that
      // crosses it.
      ended = time_ >= length;
    }
  } else {
    // A state without frames or rate is over at once, so exit-time transitions can leave it in the
    // same step.
    ended = true;
  }
  if (isStopped()) return;
  // One transition per step: Any-state ones first, then the current state's.
  const AnimatorTransition* taken = nullptr;
  for (const auto& t : controller->transitions) {
    // Skipping the current state keeps a condition that stays true from restarting it every step.
    // Exit time isn't looked at for Any transitions.
    if (t.from != "Any" || t.to == state_ || t.conditions.empty()) continue;
    if (ConditionsHold(t)) {
      taken = &t;
      break;
    }
  }
  if (!taken)
    for (const auto& t : controller->transitions) {
      if (t.from != state_) continue;
      if (t.hasExitTime && !ended) continue;
      // With neither exit time nor conditions there is nothing to wait for, so the transition is
      // never taken.
      if (!t.hasExitTime && t.conditions.empty()) continue;
      if (ConditionsHold(t)) {
        taken = &t;
        break;
      }
    }
  if (taken) {
    // Used up before entering, so a trigger set again by the new state's frame-0 events is kept.
    ConsumeTriggers(*taken);
    EnterState(taken->to);
    if (isStopped()) return;
  }
  ApplySprite();
}

std::shared_ptr<Sprite> Animator::currentSprite() const {
  if (!controller) return nullptr;
  const AnimatorState* s = controller->FindState(state_);
  if (!s || s->frames.empty()) return nullptr;
  // The clamp keeps the index inside the list even if the state's frames have become fewer since
  // frame_ was set.
  return s->frames[static_cast<size_t>(std::clamp(frame_, 0, static_cast<int>(s->frames.size()) - 1))];
}

ENGINE_REGISTER(Animator) {
  // These numbers, and those of ConditionMode below, must follow the order in which the enums are
  // declared.
  RegisterEnum<AnimatorParameterKind>("AnimatorParameterKind", {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});
  RegisterEnum<ConditionMode>("ConditionMode",
                              {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}});
  RegisterRecord<AnimatorParameter>("AnimatorParameter")
      .Field("name", &AnimatorParameter::name)
      .Field("kind", &AnimatorParameter::kind)
      .Field("defaultFloat", &AnimatorParameter::defaultFloat)
      .Field("defaultBool", &AnimatorParameter::defaultBool);
  RegisterRecord<AnimationEventSpec>("AnimationEvent")
      .Field("frame", &AnimationEventSpec::frame)
      .Field("method", &AnimationEventSpec::method);
  RegisterRecord<AnimatorCondition>("AnimatorCondition")
      .Field("parameter", &AnimatorCondition::parameter)
      .Field("mode", &AnimatorCondition::mode)
      .Field("threshold", &AnimatorCondition::threshold);
  RegisterRecord<AnimatorTransition>("AnimatorTransition")
      .Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to)
      .Field("conditions", &AnimatorTransition::conditions)
      .Field("hasExitTime", &AnimatorTransition::hasExitTime);
  RegisterComponent<Animator>("Animator")
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("SetBool", &Animator::SetBool)
      .Method("SetFloat", &Animator::SetFloat)
      .Method("Play", &Animator::Play);
  // Animators advance after Update, with the frame's game time.
  World::AddInstaller([](World& w) {
    w.AddPhaseHook(
        FramePhase::AfterUpdate,
        [&w, animators = std::vector<Animator*>()]() mutable {
          // The switched-on ones, copied: an animation event may switch animators on or off.
          animators.clear();
          w.ForEachMember<Animator>([&](Animator& a) { animators.push_back(&a); });
          for (Animator* a : animators) {
            // Checked again here because an event of an animator earlier in the list may have
            // switched this one off.
            if (!a->IsActiveAndEnabled()) continue;
            Ref<Animator> keep(a);
            CallGuarded(a, "Animate", [&] { a->Advance(Time::deltaTime()); });
          }
        },
        -50);
  });
}

}  // namespace engine
