/*
 * Moves a task from pending to one final status and tells whoever waits on it. Completion sets the
 * status first and then runs the stored continuations; one added later runs at once. ParkUntilDone
 * builds on this: with a queue, completion posts an unpark to it, otherwise it resumes or destroys
 * the coroutine directly.
 */
#include "engine/routine/task.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/routine/async_queue.h"

namespace engine::detail {

namespace {
std::string Describe(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "an unknown exception";
  }
}

bool IsAbandonment(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const TaskAbandoned&) {
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

TaskStateBase::~TaskStateBase() {
  if (status_ == Status::Failed && !isObserved_ && !IsAbandonment(error_)) {
    std::string where = isOwned_ ? " in " + ownerName_ : std::string();
    Log::Error("Unobserved task failure" + where + ": " + Describe(error_));
  }
}

void TaskStateBase::SetOwner(const Object& owner) {
  isOwned_ = true;
  owner_ = owner.Id();
  // Copied now because the destructor may log it after the owner is gone.
  ownerName_ = owner.DebugName();
}

void TaskStateBase::AddContinuation(std::function<void(bool dropped)> continuation) {
  if (status_ == Status::Pending) {
    continuations_.push_back(std::move(continuation));
    return;
  }
  continuation(status_ == Status::Dropped);
}

bool TaskStateBase::CanComplete() {
  if (status_ == Status::Pending) return true;
  // Completing a dropped task is ignored silently; only a second real completion is logged.
  if (status_ != Status::Dropped) Log::Error("A task was completed twice; the second completion is ignored");
  return false;
}

// Does not check the status itself: SetResult asks CanComplete before storing the value and
// calling this.
void TaskStateBase::Succeed() {
  status_ = Status::Succeeded;
  Notify();
}

void TaskStateBase::Fail(std::exception_ptr e) {
  if (!CanComplete()) return;
  status_ = Status::Failed;
  error_ = std::move(e);
  Notify();
}

void TaskStateBase::Drop() {
  if (status_ != Status::Pending) return;
  status_ = Status::Dropped;
  Notify();
}

void TaskStateBase::Notify() {
  // The list is moved out and `dropped` read beforehand, so the loop touches no member even if a
  // continuation releases the last reference to this task.
  auto list = std::move(continuations_);
  continuations_.clear();
  bool dropped = status_ == Status::Dropped;
  for (auto& c : list) c(dropped);
}

TaskAbandonGuard::~TaskAbandonGuard() {
  if (!state_->IsDone())
    state_->Fail(std::make_exception_ptr(TaskAbandoned("the operation ended without a result")));
}

bool ParkUntilDone(std::coroutine_handle<> h, std::shared_ptr<TaskStateBase> self,
                   const std::shared_ptr<TaskStateBase>& awaited) {
  World* world = World::Current();
  std::shared_ptr<AsyncQueue> queue = world ? AsyncQueue::Of(*world) : nullptr;
  if (!queue) {
    // No frame loop to wait for: go on as soon as the task is done.
    if (awaited->IsDone()) return false;
    awaited->AddContinuation([h, self](bool dropped) {
      if (dropped) {
        h.destroy();
        // `self` keeps the state alive here, since destroying the frame released the promise's own
        // reference.
        self->Drop();
      } else {
        h.resume();
      }
    });
    return true;
  }
  // Parking comes first: AddContinuation runs its callback at once for a finished task, and that
  // callback needs the id.
  uint64_t id = queue->Park(h, std::move(self));
  std::weak_ptr<AsyncQueue> weak = queue;
  awaited->AddContinuation([weak, id](bool dropped) {
    if (auto q = weak.lock()) q->Post([raw = q.get(), id, dropped] { raw->Unpark(id, dropped); });
  });
  return true;
}

}  // namespace engine::detail
