/*
 * Forwards handle calls to the tween core, which is held weakly. Each call locks the core first
 * and does nothing, or returns a neutral value, when it has gone. Sequence calls also check that
 * the core is a SequenceCore, then place the step and return the handle for chaining.
 */
#include "engine/tween/tween_handle.h"

#include "engine/tween/sequence_core.h"

namespace engine {

// Checks each enclosing sequence as well, so a step reads inactive once the owner or target of any
// of its parents is gone.
bool TweenHandleBase::IsActive() const {
  auto c = core_.lock();
  if (!c || c->IsDead()) return false;
  // A dead owner or target ends the tween at once, even before its list notices.
  for (const TweenCore* t = c.get(); t != nullptr; t = t->parent())
    if (!t->TargetsAlive()) return false;
  return true;
}

void TweenHandleBase::Kill(bool complete) const {
  if (auto c = core_.lock()) c->Kill(complete);
}

void TweenHandleBase::Complete(bool withCallbacks) const {
  if (auto c = core_.lock()) c->Complete(withCallbacks);
}

namespace {
// Gives null for an empty pointer as well as for a tween that is not a sequence, so callers need
// one test. The result is borrowed: the caller's shared pointer must outlive it.
SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& c) { return dynamic_cast<SequenceCore*>(c.get()); }
}  // namespace

SequenceHandle SequenceHandle::Append(const TweenHandleBase& tween) const {
  auto c = core_.lock();
  if (SequenceCore* s = AsSequence(c)) s->Place(s->AppendPoint(), tween.Core());
  return *this;
}

SequenceHandle SequenceHandle::Join(const TweenHandleBase& tween) const {
  auto c = core_.lock();
  if (SequenceCore* s = AsSequence(c)) s->Place(s->JoinPoint(), tween.Core());
  return *this;
}

SequenceHandle SequenceHandle::Insert(float atTime, const TweenHandleBase& tween) const {
  auto c = core_.lock();
  if (SequenceCore* s = AsSequence(c)) s->Place(atTime, tween.Core());
  return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
  auto c = core_.lock();
  if (SequenceCore* s = AsSequence(c)) s->AddInterval(seconds);
  return *this;
}

SequenceHandle SequenceHandle::AppendCallback(std::function<void()> fn) const {
  auto c = core_.lock();
  if (SequenceCore* s = AsSequence(c)) s->PlaceCallback(s->AppendPoint(), std::move(fn));
  return *this;
}

SequenceHandle SequenceHandle::InsertCallback(float atTime, std::function<void()> fn) const {
  auto c = core_.lock();
  if (SequenceCore* s = AsSequence(c)) s->PlaceCallback(atTime, std::move(fn));
  return *this;
}

// Reads 0 once the sequence has gone.
float SequenceHandle::Length() const {
  auto c = core_.lock();
  SequenceCore* s = AsSequence(c);
  return s ? static_cast<float>(s->Length()) : 0.0f;
}

}  // namespace engine
