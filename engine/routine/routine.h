#pragma once
// Routines: timed behaviour written as straight-line code. A routine is a C++20 coroutine
// that returns `Routine`; it is hosted on a component and runs from the frame loop.
//
//   engine::Routine Blink(engine::SceneObject* light, int times) {
//     for (int i = 0; i < times; ++i) {
//       light->SetActive(!light->IsActiveSelf());
//       co_await engine::Seconds(0.5f);
//     }
//   }
//   ...
//   blinking = StartRoutine(Blink(light, 6));   // runs at once up to its first wait
//   StopRoutine(blinking);
//
// Waits (engine/routine/waits.h): Seconds, SecondsUnscaled, NextFrame, NextPhysicsStep,
// EndOfFrame, Until, While. A routine may also co_await:
//   - another Routine: it runs nested, as part of this one, and this one goes on when it
//     ends; an exception that leaves it is rethrown here;
//   - a RoutineHandle: until that separately started routine has ended;
//   - anything with `bool IsDone() const` (a tween handle, say): until it reports done,
//     polled after Update;
//   - a Task<T> (engine/routine/task.h): until it completes, resumed with the frame's
//     async continuations.
//
// The host decides the routine's life: switching the host's object (or a parent) off or
// destroying the host stops every routine on it; disabling only the component does not.
// A routine that is a member function of a component (or of any Object) also stops when
// that object is destroyed, even when it runs on another host, since its `this` would
// dangle: work that must outlive the object it came from is written as a free or static
// function holding Refs. A routine is lazy: nothing of it runs until it is started or awaited.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"
#include "engine/routine/coroutine_owner.h"

namespace engine {

class Component;

namespace detail {
struct RoutineRecord;
class RoutineScheduler;
class TaskStateBase;
}  // namespace detail

class Routine;

// Whether a routine started on a host is still running. Cheap to copy; an empty handle (from
// a start that was refused) reads as ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;

  bool IsRunning() const;
  bool IsDone() const { return !IsRunning(); }
  // True for a handle of a routine that was started (whether or not it still runs).
  explicit operator bool() const { return id_ != 0; }
  bool operator==(const RoutineHandle& o) const { return id_ == o.id_; }

  uint64_t Id() const { return id_; }

 private:
  friend class detail::RoutineScheduler;
  RoutineHandle(std::weak_ptr<detail::RoutineScheduler> scheduler, uint64_t id)
      : scheduler_(std::move(scheduler)), id_(id) {}
  std::weak_ptr<detail::RoutineScheduler> scheduler_;
  uint64_t id_ = 0;
};

namespace detail {

template <typename A>
concept DirectAwaiter = requires(A& a) {
  { a.await_ready() } -> std::convertible_to<bool>;
};
template <typename A>
concept HasMemberCoAwait = requires(A&& a) { std::forward<A>(a).operator co_await(); };
template <typename A>
concept HasFreeCoAwait = requires(A&& a) { operator co_await(std::forward<A>(a)); };

// Something a routine can wait on by polling: done, or gone (which its IsDone reports too).
template <typename A>
concept Pollable = requires(const A& a) {
  { a.IsDone() } -> std::convertible_to<bool>;
};

template <typename A>
struct PollAwaiter;

}  // namespace detail

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    // A nested routine hands control straight back to the routine that awaited it; the
    // outermost one stays suspended for its scheduler to see that it has ended.
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineRecord* record = nullptr;  // the started routine this frame runs for
    Handle parent;                            // the routine awaiting this one, when nested
    Handle child;                             // the nested routine this one awaits (owned)
    std::exception_ptr exception;

    ObjectId owner;                           // the Object this coroutine is a member of, if any

    promise_type() = default;
    template <typename Self, typename... A>
      requires detail::CoroutineOwner<Self>
    explicit promise_type(Self& self, A&&... /*args*/) : owner(static_cast<const Object&>(self).Id()) {}
    promise_type(const promise_type&) = delete;
    promise_type& operator=(const promise_type&) = delete;
    ~promise_type() {
      if (child) child.destroy();
    }

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    // Awaiters pass through; anything that only says IsDone() is polled.
    template <typename A>
    decltype(auto) await_transform(A&& a) {
      using Plain = std::remove_cvref_t<A>;
      if constexpr (detail::DirectAwaiter<Plain> || detail::HasMemberCoAwait<A> || detail::HasFreeCoAwait<A>) {
        return std::forward<A>(a);
      } else {
        static_assert(detail::Pollable<Plain>,
                      "a routine can co_await a wait, a Routine, a RoutineHandle, a Task or anything with "
                      "bool IsDone() const");
        return detail::PollAwaiter<Plain>{std::forward<A>(a)};
      }
    }

    // Awaiting a Task (task.h calls this): the routine resumes with the async continuations.
    void AwaitTask(std::shared_ptr<detail::TaskStateBase> task, Handle self);
  };

  // Runs the routine nested inside the awaiting one.
  class NestedAwaiter {
   public:
    explicit NestedAwaiter(Handle child) noexcept : child_(child) {}
    NestedAwaiter(const NestedAwaiter&) = delete;
    NestedAwaiter& operator=(const NestedAwaiter&) = delete;
    ~NestedAwaiter() {
      if (child_) child_.destroy();
    }
    bool await_ready() const noexcept { return !child_; }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

   private:
    Handle child_;
    Handle parent_;
  };

  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Awaiting a routine consumes it: it runs once, as part of the awaiting routine.
  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter(std::exchange(handle_, {})); }
  NestedAwaiter operator co_await() & noexcept { return NestedAwaiter(std::exchange(handle_, {})); }

  // For the scheduler: takes ownership of the coroutine.
  Handle Release() noexcept { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) noexcept : handle_(h) {}
  Handle handle_;
};

namespace detail {

// What a suspended routine is waiting for; the scheduler reads it in the phases below.
enum class WaitKind {
  None,          // running, or stopped at a wait it will never leave
  GameTime,      // AfterUpdate
  UnscaledTime,  // AfterUpdate
  NextFrame,     // AfterUpdate
  Poll,          // AfterUpdate: Until, While and IsDone() awaitables
  PhysicsStep,   // PhysicsStepEnd
  EndOfFrame,    // EndOfFrame
  Task,          // PlatformEvents, through the async queue
};

// Called by the wait awaiters from their await_suspend.
void SuspendForTime(Routine::Handle h, float seconds, bool unscaled);
void SuspendForFrame(Routine::Handle h);
void SuspendForPhysicsStep(Routine::Handle h);
void SuspendForEndOfFrame(Routine::Handle h);
// `poll` is asked once per frame after Update, from the frame after the wait began.
void SuspendForPoll(Routine::Handle h, bool (*poll)(const void*), const void* context);

template <typename A>
struct PollAwaiter {
  A target;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    SuspendForPoll(h, [](const void* self) -> bool { return static_cast<const PollAwaiter*>(self)->target.IsDone(); },
                   this);
  }
  void await_resume() const noexcept {}
};

}  // namespace detail

}  // namespace engine

#include "engine/routine/waits.h"  // IWYU pragma: export
