#include "engine/routine/async_queue.h"

#include <algorithm>
#include <iterator>

#include "engine/core/at_startup.h"
#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/routine/task.h"

namespace engine::detail {

namespace {
// After input has been taken in, so a continuation sees the frame's input.
constexpr int kAsyncContinuationOrder = 100;
}  // namespace

AsyncQueue::~AsyncQueue() {
  posted_.clear();
  // Frames still waiting end with the world; destroying one may release tasks whose
  // continuations post here, which finds the queue gone.
  auto parked = std::move(parked_);
  parked_.clear();
  for (auto& [id, p] : parked) p.frame.destroy();
}

std::shared_ptr<AsyncQueue> AsyncQueue::Of(World& world) {
  auto* q = world.GetExtension<AsyncQueue>();
  return q ? q->shared_from_this() : nullptr;
}

void AsyncQueue::Post(std::function<void()> work) { posted_.push_back({Time::frameCount(), std::move(work)}); }

void AsyncQueue::Drain() {
  const int64_t frame = Time::frameCount();
  std::vector<Posted> due;
  auto later = std::stable_partition(posted_.begin(), posted_.end(), [&](const Posted& p) { return p.frame < frame; });
  due.assign(std::make_move_iterator(posted_.begin()), std::make_move_iterator(later));
  posted_.erase(posted_.begin(), later);
  for (auto& p : due) p.work();
}

uint64_t AsyncQueue::Park(std::coroutine_handle<> frame, std::shared_ptr<TaskStateBase> self) {
  uint64_t id = nextId_++;
  parked_.emplace(id, Parked{frame, std::move(self)});
  return id;
}

void AsyncQueue::Unpark(uint64_t id, bool dropped) {
  auto it = parked_.find(id);
  if (it == parked_.end()) return;
  Parked p = std::move(it->second);
  parked_.erase(it);
  if (dropped || p.self->IsOwnerGone()) {
    p.frame.destroy();
    p.self->Drop();
    return;
  }
  // The coroutine keeps its own failures; the guard is for the engine's side of the resume.
  CallGuarded(p.self->Owner(), "async continuation", [&] { p.frame.resume(); });
}

}  // namespace engine::detail

ENGINE_REGISTER(AsyncQueue) {
  engine::World::AddInstaller([](engine::World& w) {
    auto queue = std::make_shared<engine::detail::AsyncQueue>();
    engine::detail::AsyncQueue* raw = queue.get();
    w.SetExtension(std::move(queue));
    w.AddPhaseHook(engine::FramePhase::PlatformEvents, [raw] { raw->Drain(); },
                   engine::detail::kAsyncContinuationOrder);
  });
}
