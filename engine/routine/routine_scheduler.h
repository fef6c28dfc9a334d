#pragma once
// The per-world list of started routines and the frame points at which they resume. Game
// code never sees this: it uses Component::StartRoutine and the waits.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {

class Component;
class SceneObject;
class World;

namespace detail {

struct Wait {
  WaitKind kind = WaitKind::None;
  double due = 0.0;          // GameTime / UnscaledTime: the clock reading to reach
  double tolerance = 0.0;    // how far below `due` still counts as reached
  int64_t frame = 0;         // the frame the wait began in (EndOfFrame: the frame to resume in)
  uint64_t step = 0;         // PhysicsStep: the step to resume at
  uint64_t sequence = 0;     // Task: which wait a task's completion belongs to
  bool (*poll)(const void*) = nullptr;
  const void* pollContext = nullptr;
};

struct RoutineRecord {
  RoutineScheduler* scheduler = nullptr;
  uint64_t id = 0;
  Ref<Component> host;
  const SceneObject* hostObject = nullptr;
  const char* label = "routine";
  Routine::Handle root;
  Routine::Handle leaf;  // the innermost nested routine, where the wait was made
  Wait wait;
  uint64_t waitCount = 0;
  bool isRunning = false;
  bool isStopRequested = false;
  bool isFinished = false;
};

class RoutineScheduler : public std::enable_shared_from_this<RoutineScheduler> {
 public:
  explicit RoutineScheduler(World& world);
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  static RoutineScheduler& Of(World& world);

  RoutineHandle Start(Component& host, Routine routine, const char* label);
  // Stops the routine of `handle` if it runs on `host`.
  void Stop(const RoutineHandle& handle, const Component& host);
  void StopAllOn(const Component& host);
  // Stops every routine one of whose frames is a member coroutine of `owner`.
  void StopOwnedBy(ObjectId owner);
  bool IsRunning(uint64_t id) const { return Find(id) != nullptr; }

  // From the awaiters: records what the routine at `h` now waits for.
  void Suspend(Routine::Handle h, WaitKind kind, float seconds = 0.0f, bool (*poll)(const void*) = nullptr,
               const void* pollContext = nullptr);
  void SuspendForTask(Routine::Handle h, std::shared_ptr<TaskStateBase> task);

 private:
  // Keeps records in place while any loop or resume is under way; drops finished ones after.
  class Busy {
   public:
    explicit Busy(RoutineScheduler& s) : s_(s) { ++s_.busy_; }
    ~Busy();

   private:
    RoutineScheduler& s_;
  };

  RoutineRecord* Find(uint64_t id) const;
  static bool BelongsToDeadObject(const RoutineRecord& r);
  void RequestStop(RoutineRecord& r);
  void Finish(RoutineRecord& r);
  // Resumes the routine where it waits; `gate` (a poll) is asked first, inside the guard.
  void Step(RoutineRecord& r, bool gated);
  void StopOnObject(const SceneObject& o);
  void RunAfterUpdate();
  void RunPhysicsStepEnd();
  void RunEndOfFrame();
  void ResumeFromTask(uint64_t id, uint64_t sequence, bool dropped);

  World& world_;
  std::vector<std::unique_ptr<RoutineRecord>> records_;  // in start order
  std::unordered_map<uint64_t, RoutineRecord*> byId_;
  uint64_t nextId_ = 1;
  int busy_ = 0;
  uint64_t stepsBegun_ = 0;
  bool isInStepBeforeEnd_ = false;
  int64_t endOfFramePassed_ = 0;  // the last frame whose end-of-frame routines have run
};

}  // namespace detail
}  // namespace engine
