/*
 * Runs coroutines hosted by components, driven by a world's phase hooks. Start steps a routine to
 * its first wait; Suspend writes that wait into the routine's record, and the matching phase pass,
 * or a task's continuation through the async queue, calls Step once it is due. Nested routines
 * form a parent-to-child chain within one record, where the leaf is the frame to resume. A stop
 * asked for while the routine's own code runs is put off until control returns to Step, and
 * finished records stay listed until the outermost Busy guard goes.
 */
#include "engine/routine/routine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/at_startup.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/routine/async_queue.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/routine/task.h"

namespace engine {

// --- the coroutine type ----------------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  // Handing back the parent's handle transfers control straight to it, without nesting another
  // resume call. A root has no parent, so control returns to the resume in Step, which then sees
  // the root as done.
  if (Handle parent = h.promise().parent) return parent;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  parent_ = parent;
  promise_type& pp = parent.promise();
  Handle child = std::exchange(child_, {});
  pp.child = child;  // the parent owns it from here: stopping the parent destroys it
  // When a stop is pending the child is not started and the parent stays suspended; Step then
  // finishes the record, which takes the child down too. That is why ownership is handed over
  // before this test.
  if (pp.record == nullptr || pp.record->isStopRequested) return std::noop_coroutine();
  child.promise().record = pp.record;
  child.promise().parent = parent;
  return child;
}

void Routine::NestedAwaiter::await_resume() {
  if (!parent_) return;  // an empty routine: nothing ran
  Handle child = std::exchange(parent_.promise().child, {});
  // The exception is stored in the child's promise, so it is taken out before the frame is
  // destroyed, then thrown on into the parent's co_await.
  std::exception_ptr e = child.promise().exception;
  child.destroy();
  if (e) std::rethrow_exception(e);
}

void Routine::promise_type::AwaitTask(std::shared_ptr<detail::TaskStateBase> task, Handle self) {
  record->scheduler->SuspendForTask(self, std::move(task));
}

bool RoutineHandle::IsRunning() const {
  auto s = scheduler_.lock();
  return s && s->IsRunning(id_);
}

// --- waits -----------------------------------------------------------------------------

namespace detail {

void SuspendForTime(Routine::Handle h, float seconds, bool unscaled) {
  h.promise().record->scheduler->Suspend(h, unscaled ? WaitKind::UnscaledTime : WaitKind::GameTime, seconds);
}
void SuspendForFrame(Routine::Handle h) { h.promise().record->scheduler->Suspend(h, WaitKind::NextFrame); }
void SuspendForPhysicsStep(Routine::Handle h) { h.promise().record->scheduler->Suspend(h, WaitKind::PhysicsStep); }
void SuspendForEndOfFrame(Routine::Handle h) { h.promise().record->scheduler->Suspend(h, WaitKind::EndOfFrame); }
void SuspendForPoll(Routine::Handle h, bool (*poll)(const void*), const void* context) {
  h.promise().record->scheduler->Suspend(h, WaitKind::Poll, 0.0f, poll, context);
}

// --- the scheduler ---------------------------------------------------------------------

RoutineScheduler::Busy::~Busy() {
  // Passes nest, since a routine being stepped may start or stop others. Erasing while an outer
  // loop still indexes the list or holds a record reference would break that loop, so the erasing
  // waits until the count is back to zero.
  if (--s_.busy_ > 0) return;
  auto& list = s_.records_;
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return r->isFinished; }), list.end());
}

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {
  // The lowest possible order lets the step be counted before the phase's other hooks run, so a
  // wait begun in one of them belongs to this step.
  world.AddPhaseHook(
      FramePhase::PhysicsStepBegin,
      [this] {
        ++stepsBegun_;
        isInStepBeforeEnd_ = true;
      },
      INT_MIN);
  world.AddPhaseHook(FramePhase::PhysicsStepEnd, [this] { RunPhysicsStepEnd(); });
  world.AddPhaseHook(FramePhase::AfterUpdate, [this] { RunAfterUpdate(); });
  world.AddPhaseHook(FramePhase::EndOfFrame, [this] { RunEndOfFrame(); });
  world.AddDeactivateHook([this](SceneObject& o) { StopOnObject(o); });
  // Two kinds of routine end with an object: those the component hosts, and those hosted elsewhere
  // with a member coroutine of the object somewhere in their chain.
  world.AddTeardownHook([this](Object& o) {
    if (auto* c = dynamic_cast<Component*>(&o)) StopAllOn(*c);
    StopOwnedBy(o.Id());
  });
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : records_) {
    if (r->isFinished) continue;
    r->isFinished = true;
    if (Routine::Handle root = std::exchange(r->root, {})) root.destroy();
  }
}

RoutineScheduler& RoutineScheduler::Of(World& world) {
  if (auto* s = world.GetExtension<RoutineScheduler>()) return *s;
  return world.SetExtension(std::make_shared<RoutineScheduler>(world));
}

RoutineRecord* RoutineScheduler::Find(uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// Takes over the coroutine frame on every path: it is destroyed here if the host cannot run it,
// else it belongs to the record. The first step runs before this returns, so the handle may
// already refer to a finished routine.
RoutineHandle RoutineScheduler::Start(Component& host, Routine routine, const char* label) {
  Routine::Handle h = routine.Release();
  if (!h) {
    Log::Error("Cannot start an empty routine on " + host.DebugName());
    return {};
  }
  if (host.IsTornDown() || !host.gameObject().IsLive()) {
    // Never started, so it must not linger: the frame goes now.
    h.destroy();
    Log::Error("Cannot start a routine on " + host.DebugName() + ": its object is " +
               (host.IsTornDown() || host.gameObject().IsTornDown() ? "destroyed" : "switched off"));
    return {};
  }
  Busy busy(*this);
  auto owned = std::make_unique<RoutineRecord>();
  RoutineRecord& r = *owned;
  r.scheduler = this;
  r.id = nextId_++;
  r.host = Ref<Component>(&host);
  r.hostObject = &host.gameObject();
  r.label = label;
  r.root = r.leaf = h;
  // The record must be reachable from the promise and listed by id before the first step, because
  // the routine's first wait looks up its record there. Records are held by pointer, so their
  // addresses survive growth of the list.
  h.promise().record = &r;
  byId_[r.id] = &r;
  records_.push_back(std::move(owned));
  RoutineHandle handle(weak_from_this(), r.id);
  Step(r, false);
  return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle, const Component& host) {
  // Ids are numbered per scheduler, so a handle from another world could match an unrelated
  // routine here. The host test below likewise keeps a component from stopping another's routine.
  if (handle.scheduler_.lock().get() != this) return;
  Busy busy(*this);
  RoutineRecord* r = Find(handle.id_);
  if (r && r->host.RawId() == host.Id()) RequestStop(*r);
}

void RoutineScheduler::StopAllOn(const Component& host) {
  Busy busy(*this);
  // Walks by index because finishing a routine runs destructors of its locals, and those may start
  // routines and reallocate the list.
  for (size_t i = 0; i < records_.size(); ++i) {
    RoutineRecord& r = *records_[i];
    if (!r.isFinished && r.host.RawId() == host.Id()) RequestStop(r);
  }
}

void RoutineScheduler::StopOwnedBy(ObjectId owner) {
  Busy busy(*this);
  for (size_t i = 0; i < records_.size(); ++i) {
    RoutineRecord& r = *records_[i];
    if (r.isFinished) continue;
    // One matching frame anywhere in the chain stops the whole routine, since finishing a child
    // would resume its parent.
    for (Routine::Handle f = r.root; f; f = f.promise().child)
      if (f.promise().owner == owner) {
        RequestStop(r);
        break;
      }
  }
}

bool RoutineScheduler::BelongsToDeadObject(const RoutineRecord& r) {
  for (Routine::Handle f = r.root; f; f = f.promise().child) {
    const ObjectId owner = f.promise().owner;
    if (!owner.IsNull() && !Object::IsAlive(owner)) return true;
  }
  return false;
}

void RoutineScheduler::StopOnObject(const SceneObject& o) {
  Busy busy(*this);
  for (size_t i = 0; i < records_.size(); ++i) {
    RoutineRecord& r = *records_[i];
    if (!r.isFinished && r.hostObject == &o) RequestStop(r);
  }
}

void RoutineScheduler::RequestStop(RoutineRecord& r) {
  if (r.isFinished) return;
  // A routine cannot be taken apart while its own code runs: it ends at its next wait.
  if (r.isRunning)
    r.isStopRequested = true;
  else
    Finish(r);
}

void RoutineScheduler::Finish(RoutineRecord& r) {
  if (r.isFinished) return;
  // Set before the frame is destroyed: destructors run by that may call back into the scheduler,
  // and must find this record finished instead of destroying it a second time.
  r.isFinished = true;
  r.wait = Wait{};
  byId_.erase(r.id);
  r.leaf = {};
  if (Routine::Handle root = std::exchange(r.root, {})) root.destroy();
}

void RoutineScheduler::Step(RoutineRecord& r, bool gated) {
  Busy busy(*this);
  // Objects torn down in a world stop their routines at once; this covers any other Object.
  if (BelongsToDeadObject(r)) {
    Finish(r);
    return;
  }
  // Copied because r.wait is cleared before the resume, and the routine's next Suspend writes a
  // new one there.
  const Wait wait = r.wait;
  // Stays false if the poll or the routine throws, which ends the routine below. A poll that
  // answers no is clean and leaves r.wait untouched, so it is asked again in a later frame.
  bool clean = false;
  r.isRunning = true;
  CallGuarded(r.host.Get(), r.label, [&] {
    if (gated && !wait.poll(wait.pollContext)) {
      clean = true;
      return;
    }
    r.wait = Wait{};
    r.leaf.resume();
    // An exception that left the root was stored in its promise. Throwing it again inside the
    // guard passes it on with the host and label.
    if (r.root.done() && r.root.promise().exception) std::rethrow_exception(r.root.promise().exception);
    clean = true;
  });
  r.isRunning = false;
  // RequestStop merely flags a running routine, so r.root is still a valid handle here. This is
  // where such a put-off stop takes effect.
  if (!clean || r.isStopRequested || r.root.done()) Finish(r);
}

void RoutineScheduler::Suspend(Routine::Handle h, WaitKind kind, float seconds, bool (*poll)(const void*),
                               const void* pollContext) {
  RoutineRecord& r = *h.promise().record;
  // The innermost frame that waits becomes the one Step resumes. Starting a nested routine does
  // not update the leaf; its first wait does.
  r.leaf = h;
  Wait w;
  // Numbers each wait of the routine, so that a task continuation arriving late can be told from
  // one for the current wait.
  w.sequence = ++r.waitCount;
  if (r.isStopRequested) {
    r.wait = w;  // stopped from inside: this wait is never left
    return;
  }
  w.kind = kind;
  // For waits served after update this is the frame they began in, and RunAfterUpdate skips them
  // during it: even a wait of 0 seconds goes on in the next frame at the earliest.
  w.frame = Time::frameCount();
  switch (kind) {
    case WaitKind::GameTime:
    case WaitKind::UnscaledTime:
      // During a physics step the game clock reads that step's time, so a wait begun
      // there counts from it. A float duration is only known to float precision (0.1f is
      // a little over 0.1), so a frame landing within that of the due time counts.
      w.due = (kind == WaitKind::GameTime ? Time::timeAsDouble() : Time::unscaledTimeAsDouble()) +
              static_cast<double>(seconds);
      // For 0.1f, which is about 1.5e-9 over 0.1, the tolerance is about 1.3e-8. A wait begun at
      // 2.0 therefore ends in a frame whose clock reads 2.1.
      w.tolerance = 1e-9 + std::fabs(static_cast<double>(seconds)) * 1.2e-7;
      break;
    case WaitKind::PhysicsStep:
      // A wait begun during step 5, before its end pass, resumes at the end of step 5. One begun
      // in that pass or later waits for step 6, so a loop on this wait runs once per step.
      w.step = isInStepBeforeEnd_ ? stepsBegun_ : stepsBegun_ + 1;
      break;
    case WaitKind::EndOfFrame:
      // Here the field holds the first frame that may resume the wait. Begun in frame 10 before
      // the end-of-frame pass it is 10, and during or after that pass 11.
      w.frame = endOfFramePassed_ == Time::frameCount() ? Time::frameCount() + 1 : Time::frameCount();
      break;
    case WaitKind::Poll:
      w.poll = poll;
      w.pollContext = pollContext;
      break;
    default:
      break;
  }
  r.wait = w;
}

void RoutineScheduler::SuspendForTask(Routine::Handle h, std::shared_ptr<TaskStateBase> task) {
  Suspend(h, WaitKind::Task);
  RoutineRecord& r = *h.promise().record;
  if (r.wait.kind != WaitKind::Task) return;  // stopped meanwhile
  std::shared_ptr<AsyncQueue> queue = AsyncQueue::Of(world_);
  if (!queue) return;
  // The task may outlive the world, so the continuation holds weak references to queue and
  // scheduler, and names the routine by id and wait number instead of pointing to its record.
  // Going through the queue also keeps the routine from resuming inside whatever code completes
  // the task.
  std::weak_ptr<RoutineScheduler> self = weak_from_this();
  std::weak_ptr<AsyncQueue> weakQueue = queue;
  uint64_t id = r.id;
  uint64_t sequence = r.wait.sequence;
  task->AddContinuation([self, weakQueue, id, sequence](bool dropped) {
    if (auto q = weakQueue.lock())
      q->Post([self, id, sequence, dropped] {
        if (auto s = self.lock()) s->ResumeFromTask(id, sequence, dropped);
      });
  });
}

void RoutineScheduler::ResumeFromTask(uint64_t id, uint64_t sequence, bool dropped) {
  Busy busy(*this);
  RoutineRecord* r = Find(id);
  // The routine may have ended or moved on to another wait between the post and the drain; such a
  // late call is ignored.
  if (!r || r->isRunning || r->wait.kind != WaitKind::Task || r->wait.sequence != sequence) return;
  // A dropped task has no result to go on with, so the routine ends at its wait instead of being
  // resumed.
  if (dropped)
    Finish(*r);
  else
    Step(*r, false);
}

void RoutineScheduler::RunAfterUpdate() {
  Busy busy(*this);
  const int64_t frame = Time::frameCount();
  const double now = Time::timeAsDouble();
  const double unscaledNow = Time::unscaledTimeAsDouble();
  // Routines started or re-suspended during this pass wait at least until the next frame.
  const size_t count = records_.size();
  // The count was taken before the loop, so records added by a step are left out. The Busy guard
  // keeps finished ones in place, which holds the indices steady.
  for (size_t i = 0; i < count; ++i) {
    RoutineRecord& r = *records_[i];
    if (r.isFinished || r.isRunning || r.wait.frame >= frame) continue;
    switch (r.wait.kind) {
      case WaitKind::GameTime:
        if (now >= r.wait.due - r.wait.tolerance) Step(r, false);
        break;
      case WaitKind::UnscaledTime:
        if (unscaledNow >= r.wait.due - r.wait.tolerance) Step(r, false);
        break;
      case WaitKind::NextFrame:
        Step(r, false);
        break;
      case WaitKind::Poll:
        Step(r, true);
        break;
      default:
        break;
    }
  }
}

void RoutineScheduler::RunPhysicsStepEnd() {
  Busy busy(*this);
  // Cleared before the loop, so a routine resumed here that waits for a physics step again gets
  // the next step, not this one.
  isInStepBeforeEnd_ = false;
  const size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineRecord& r = *records_[i];
    if (!r.isFinished && !r.isRunning && r.wait.kind == WaitKind::PhysicsStep && r.wait.step <= stepsBegun_)
      Step(r, false);
  }
}

void RoutineScheduler::RunEndOfFrame() {
  Busy busy(*this);
  const int64_t frame = Time::frameCount();
  // Recorded before the loop for the same purpose: a routine that waits for the end of frame again
  // during this pass is put off to the next frame.
  endOfFramePassed_ = frame;
  const size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineRecord& r = *records_[i];
    if (!r.isFinished && !r.isRunning && r.wait.kind == WaitKind::EndOfFrame && r.wait.frame <= frame) Step(r, false);
  }
}

}  // namespace detail

// --- the component side ----------------------------------------------------------------

namespace {
// Both parameters are taken by value and so live in the coroutine frame until the call. Stopping
// the routine first destroys `fn` without calling it.
Routine DelayedCall(float delay, std::function<void()> fn) {
  co_await Seconds(delay);
  fn();
}
}  // namespace

RoutineHandle Component::StartRoutine(Routine routine) {
  return detail::RoutineScheduler::Of(world()).Start(*this, std::move(routine), "routine");
}

void Component::StopRoutine(const RoutineHandle& handle) {
  if (handle) detail::RoutineScheduler::Of(world()).Stop(handle, *this);
}

void Component::StopAllRoutines() { detail::RoutineScheduler::Of(world()).StopAllOn(*this); }

void Component::Invoke(float delay, std::function<void()> fn) {
  // Runs as an ordinary routine of this component, so StopAllRoutines, switching the object off or
  // tearing it down cancels the pending call.
  detail::RoutineScheduler::Of(world()).Start(*this, DelayedCall(delay, std::move(fn)), "Invoke");
}

}  // namespace engine

ENGINE_REGISTER(RoutineScheduler) {
  // Called for its side effect: the first Of in a world creates the scheduler, whose constructor
  // adds the phase hooks.
  engine::World::AddInstaller([](engine::World& w) { engine::detail::RoutineScheduler::Of(w); });
}
