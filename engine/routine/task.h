#pragma once
// Tasks: results of asynchronous services (cloud, ads) that arrive some frames later.
//
// The service side makes a TaskSource, hands out its Task and completes it from the main
// thread whenever the answer is there:
//
//   engine::Task<SignInResult> Authentication::SignInAnonymouslyAsync() {
//     engine::TaskSource<SignInResult> source;
//     pending_.push_back({source, readyAt});       // completed later by SetResult / SetException
//     return source.GetTask();
//   }
//
// Game code awaits it from a Task coroutine that is a member of its component (the
// coroutine then belongs to the component) and starts that coroutine fire-and-forget:
//
//   engine::Task<void> ScoreSystem::SignIn() {
//     try {
//       auto result = co_await auth->SignInAnonymouslyAsync();   // resumes a frame later or more
//       playerName = result.name;                                  // the component is alive here
//     } catch (const cloud::AuthenticationError& e) {
//       engine::Log::Warning(e.what());
//     }
//   }
//   void ScoreSystem::Start() { engine::RunAsync(*this, [this] { return SignIn(); }); }
//
// A routine may co_await a Task the same way (then it also follows the routine's host rules).
//
// The rules:
//   - A continuation always runs in the async-continuation slot at the start of a LATER
//     frame than the one in which it began waiting, even when the task had already completed.
//   - A continuation is dropped (never run) when the Object its coroutine belongs to has been
//     destroyed. A coroutine belongs to the Object it is a member function of (or whose
//     reference is its first parameter), or to the owner given to RunAsync. Dropping never
//     cancels the awaited operation: the service's coroutine belongs to nobody and runs on.
//     Whatever awaited a dropped coroutine is dropped too.
//   - A failure is an exception, rethrown at the co_await. A failed task that nobody
//     observed (never awaited, or its continuation was dropped) is logged as an error when
//     the last reference to it goes.
//   - A TaskSource that goes away without completing fails its task with TaskAbandoned, so
//     nothing waits forever (that failure alone is not logged as unobserved).
//   - Everything happens on the main thread. Without a World (no frame loop) continuations
//     run at once when the task completes.

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/coroutine_owner.h"

namespace engine {

// The failure of a task whose source was dropped before it completed.
class TaskAbandoned : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <typename T>
class Task;
template <typename T>
class TaskSource;

namespace detail {

class TaskStateBase {
 public:
  enum class Status { Pending, Succeeded, Failed, Dropped };

  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  virtual ~TaskStateBase();

  Status status() const { return status_; }
  bool IsDone() const { return status_ != Status::Pending; }
  const std::exception_ptr& error() const { return error_; }
  void MarkObserved() { isObserved_ = true; }

  void SetOwner(const Object& owner);
  bool HasOwner() const { return isOwned_; }
  bool IsOwnerGone() const { return isOwned_ && !Object::IsAlive(owner_); }
  const Object* Owner() const { return isOwned_ ? Object::Resolve(owner_) : nullptr; }
  void KeepAlive(std::shared_ptr<void> p) { keepAlive_ = std::move(p); }

  // Called once with `dropped` = false when the task succeeds or fails, true when it is
  // dropped; at once if that has already happened.
  void AddContinuation(std::function<void(bool dropped)> continuation);

  void Fail(std::exception_ptr e);
  void Drop();

 protected:
  // False (and an error logged) when the task has already completed.
  bool CanComplete();
  void Succeed();

 private:
  void Notify();

  Status status_ = Status::Pending;
  std::exception_ptr error_;
  bool isObserved_ = false;
  bool isOwned_ = false;
  ObjectId owner_;
  std::string ownerName_;
  std::vector<std::function<void(bool)>> continuations_;
  std::shared_ptr<void> keepAlive_;
};

template <typename T>
class TaskState : public TaskStateBase {
 public:
  template <typename U>
  void SetResult(U&& v) {
    if (!CanComplete()) return;
    value.emplace(std::forward<U>(v));
    Succeed();
  }
  std::optional<T> value;
};

template <>
class TaskState<void> : public TaskStateBase {
 public:
  void SetResult() {
    if (CanComplete()) Succeed();
  }
};

// Suspends a Task coroutine until `awaited` is done. False when it should go on at once.
bool ParkUntilDone(std::coroutine_handle<> h, std::shared_ptr<TaskStateBase> self,
                   const std::shared_ptr<TaskStateBase>& awaited);

struct TaskAccess {
  template <typename T>
  static const std::shared_ptr<TaskState<T>>& State(const Task<T>& t) {
    return t.state_;
  }
  template <typename T>
  static Task<T> Make(std::shared_ptr<TaskState<T>> s) {
    return Task<T>(std::move(s));
  }
};

template <typename T>
struct TaskResultRef {
  using type = const T&;
};
template <>
struct TaskResultRef<void> {
  using type = void;
};

template <typename T>
class TaskPromiseBase {
 public:
  TaskPromiseBase() = default;
  // A member coroutine of an Object (or one whose first parameter is an Object) belongs to it.
  template <typename Self, typename... A>
    requires CoroutineOwner<Self>
  explicit TaskPromiseBase(Self& self, A&&... /*args*/) {
    state->SetOwner(self);
  }

  Task<T> get_return_object() { return TaskAccess::Make<T>(state); }
  std::suspend_never initial_suspend() const noexcept { return {}; }
  std::suspend_never final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { state->Fail(std::current_exception()); }

  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
};

template <typename T>
class TaskPromise : public TaskPromiseBase<T> {
 public:
  TaskPromise() = default;
  template <typename Self, typename... A>
    requires CoroutineOwner<Self>
  explicit TaskPromise(Self& self, A&&... args) : TaskPromiseBase<T>(self, std::forward<A>(args)...) {}

  void return_value(T v) { this->state->SetResult(std::move(v)); }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
 public:
  TaskPromise() = default;
  template <typename Self, typename... A>
    requires CoroutineOwner<Self>
  explicit TaskPromise(Self& self, A&&... args) : TaskPromiseBase<void>(self, std::forward<A>(args)...) {}

  void return_void() { state->SetResult(); }
};

// Fails a source's task when the last copy of the source goes without completing it.
class TaskAbandonGuard {
 public:
  explicit TaskAbandonGuard(std::shared_ptr<TaskStateBase> s) : state_(std::move(s)) {}
  TaskAbandonGuard(const TaskAbandonGuard&) = delete;
  TaskAbandonGuard& operator=(const TaskAbandonGuard&) = delete;
  ~TaskAbandonGuard();

 private:
  std::shared_ptr<TaskStateBase> state_;
};

}  // namespace detail

template <typename T = void>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using ResultRef = typename detail::TaskResultRef<T>::type;

  // An empty task: awaiting it fails with std::logic_error.
  Task() = default;

  bool IsValid() const { return state_ != nullptr; }
  // Succeeded, failed, or dropped with its owner.
  bool IsDone() const { return state_ && state_->IsDone(); }
  bool IsCompletedSuccessfully() const {
    return state_ && state_->status() == detail::TaskStateBase::Status::Succeeded;
  }
  bool IsFaulted() const { return state_ && state_->status() == detail::TaskStateBase::Status::Failed; }
  // The failure (null if none). Reading it counts as observing it.
  std::exception_ptr Exception() const {
    if (!state_) return {};
    state_->MarkObserved();
    return state_->error();
  }
  // The result of a completed task; rethrows its failure; std::logic_error while pending.
  ResultRef Result() const {
    if (!IsDone() || state_->status() == detail::TaskStateBase::Status::Dropped)
      throw std::logic_error("the task has no result yet");
    state_->MarkObserved();
    if (IsFaulted()) std::rethrow_exception(state_->error());
    if constexpr (!std::is_void_v<T>) return *state_->value;
  }

  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}
    bool await_ready() const noexcept { return !state_; }
    template <typename P>
    bool await_suspend(std::coroutine_handle<P> h) {
      if constexpr (requires { h.promise().AwaitTask(state_, h); }) {
        h.promise().AwaitTask(state_, h);
        return true;
      } else {
        return detail::ParkUntilDone(h, h.promise().state, state_);
      }
    }
    T await_resume() {
      if (!state_) throw std::logic_error("awaited an empty task");
      state_->MarkObserved();
      if (state_->status() == detail::TaskStateBase::Status::Failed) std::rethrow_exception(state_->error());
      if constexpr (!std::is_void_v<T>) return *state_->value;
    }

   private:
    std::shared_ptr<detail::TaskState<T>> state_;
  };
  Awaiter operator co_await() const noexcept { return Awaiter(state_); }

  // Tasks that are complete from the start (a call refused before it begins, say).
  static Task FromException(std::exception_ptr e) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->Fail(std::move(e));
    return Task(std::move(s));
  }
  template <typename U>
    requires(!std::is_void_v<T> && std::convertible_to<U, T>)
  static Task FromResult(U&& value) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->SetResult(T(std::forward<U>(value)));
    return Task(std::move(s));
  }
  static Task Completed()
    requires std::is_void_v<T>
  {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->SetResult();
    return Task(std::move(s));
  }

 private:
  friend struct detail::TaskAccess;
  explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::TaskState<T>> state_;
};

// The completing side of a Task. Copies share the task; complete it once, on the main thread.
template <typename T = void>
class TaskSource {
 public:
  TaskSource()
      : state_(std::make_shared<detail::TaskState<T>>()), guard_(std::make_shared<detail::TaskAbandonGuard>(state_)) {}

  Task<T> GetTask() const { return detail::TaskAccess::Make<T>(state_); }
  bool IsDone() const { return state_->IsDone(); }

  template <typename U>
    requires(!std::is_void_v<T> && std::convertible_to<U, T>)
  void SetResult(U&& value) {
    state_->SetResult(T(std::forward<U>(value)));
  }
  void SetResult()
    requires std::is_void_v<T>
  {
    state_->SetResult();
  }
  void SetException(std::exception_ptr e) { state_->Fail(std::move(e)); }
  template <typename E>
    requires std::derived_from<std::remove_cvref_t<E>, std::exception>
  void SetException(E&& e) {
    state_->Fail(std::make_exception_ptr(std::forward<E>(e)));
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
  std::shared_ptr<detail::TaskAbandonGuard> guard_;
};

template <typename R>
struct IsTask : std::false_type {};
template <typename T>
struct IsTask<Task<T>> : std::true_type {};

// Starts fire-and-forget async work that belongs to `owner`: `fn` (kept alive until the work
// ends, so a lambda's captures stay valid) returns a Task, and the work's continuations are
// dropped once `owner` is destroyed (a member coroutine of another object belongs to that
// object instead). A failure nobody awaits is logged.
template <typename F>
void RunAsync(const Object& owner, F&& fn) {
  using Fn = std::decay_t<F>;
  static_assert(IsTask<std::invoke_result_t<Fn&>>::value, "RunAsync needs a function that returns a Task");
  auto holder = std::make_shared<Fn>(std::forward<F>(fn));
  auto task = std::invoke(*holder);
  const auto& state = detail::TaskAccess::State(task);
  if (!state) return;
  // A member coroutine already belongs to its own object; that one decides.
  if (!state->HasOwner()) state->SetOwner(owner);
  state->KeepAlive(std::move(holder));
}

}  // namespace engine
