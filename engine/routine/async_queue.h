#pragma once
// The per-world queue of async continuations. Work posted here runs in the PlatformEvents
// phase of the next frame: a drain runs only what was posted in an earlier frame (or
// between frames), so whatever is posted during a frame, even earlier in its PlatformEvents
// phase or by the drain itself, waits for the following frame. Task
// coroutines waiting for a task are parked here, which owns their frames until they go on,
// are dropped, or the world ends.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class World;

namespace detail {

class TaskStateBase;

class AsyncQueue : public std::enable_shared_from_this<AsyncQueue> {
 public:
  AsyncQueue() = default;
  AsyncQueue(const AsyncQueue&) = delete;
  AsyncQueue& operator=(const AsyncQueue&) = delete;
  ~AsyncQueue();

  // The queue of a world (installed in every world).
  static std::shared_ptr<AsyncQueue> Of(World& world);

  void Post(std::function<void()> work);
  void Drain();

  // A coroutine frame whose own task is `self`, waiting; Unpark resumes it (or drops it
  // when told so or when its owner is gone).
  uint64_t Park(std::coroutine_handle<> frame, std::shared_ptr<TaskStateBase> self);
  void Unpark(uint64_t id, bool dropped);

 private:
  struct Parked {
    std::coroutine_handle<> frame;
    std::shared_ptr<TaskStateBase> self;
  };
  struct Posted {
    int64_t frame;  // the frame it was posted in
    std::function<void()> work;
  };
  std::vector<Posted> posted_;
  std::unordered_map<uint64_t, Parked> parked_;
  uint64_t nextId_ = 1;
};

}  // namespace detail
}  // namespace engine
