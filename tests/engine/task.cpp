/*
 * Checks when the code after a co_await runs, when it is dropped, and where a failed task's
 * exception ends up. A test hands a TaskSource's Task to a coroutine started with RunAsync or
 * StartRoutine, completes or drops the source, then steps a HeadlessWorld. Phase hooks write the
 * current phase into g_phase, and Here() joins it with the frame count, so a recorded Resume tells
 * where a continuation ran. Where an owner is destroyed, a step comes before its source completes,
 * so that the owner is gone by then.
 */
#include "engine/routine/task.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"
#include "engine/testing/headless_world.h"

using engine::FramePhase;
using engine::RunAsync;
using engine::Task;
using engine::TaskSource;
using engine::Time;
using engine::testing::HeadlessWorld;

namespace {

// Last phase whose hook ran. It outlives a test, so the fixture sets it back to "outside"; phases
// without a hook leave the earlier name standing.
std::string g_phase = "outside";

struct Resume {
  int64_t frame;
  std::string phase;
  bool operator==(const Resume&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Resume& r) { return os << "{" << r.frame << ", " << r.phase << "}"; }
Resume Here() { return {Time::frameCount(), g_phase}; }

// A failure of the kind the cloud services report: a code and a message.
class RequestFailed : public std::runtime_error {
 public:
  RequestFailed(int code, const std::string& message) : std::runtime_error(message), code(code) {}
  int code;
};

struct Owner : engine::Component {
  std::vector<Resume> resumes;
  std::vector<std::string> notes;
  int* continuations = nullptr;  // outside the component, so it can be read after a drop

  // A member coroutine belongs to its component.
  Task<void> AwaitValue(Task<int> t) {
    // A failed or dropped wait leaves the lines below unrun, so an entry in resumes or notes means
    // a successful resume.
    int v = co_await t;
    resumes.push_back(Here());
    notes.push_back("got " + std::to_string(v));
    if (continuations) ++*continuations;
  }
};

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_phase = "outside";
    const std::pair<FramePhase, const char*> phases[] = {{FramePhase::PlatformEvents, "PlatformEvents"},
                                                         {FramePhase::UiEvents, "UiEvents"},
                                                         {FramePhase::AfterUpdate, "AfterUpdate"},
                                                         {FramePhase::EndOfFrame, "EndOfFrame"}};
    // INT_MIN puts the name hook ahead of the phase's other hooks, so Here() doesn't report the
    // phase before. The lambda copies the pointer to a string literal, which outlives this local
    // array.
    for (auto [phase, name] : phases) h->AddPhaseHook(phase, [name = name] { g_phase = name; }, INT_MIN);
    ASSERT_TRUE(h.Build([this](engine::World& w) {
      owner = w.CreateObject("Owner")->AddComponent<Owner>();
      bystander = w.CreateObject("Bystander")->AddComponent<Owner>();
    }));
  }
  HeadlessWorld h;
  // Both pointers lead into the world held by h and own nothing. After Destroy and a step the
  // pointer must not be used again, so the tests then read their results from locals.
  Owner* owner = nullptr;
  Owner* bystander = nullptr;
};

// --- when continuations run ------------------------------------------------------------

struct TimingCase {
  const char* name;
  int64_t awaitFrame;  // 0: before the first frame
  FramePhase awaitPhase;
  int64_t completeFrame;  // 0: complete before the await
  FramePhase completePhase;
  Resume expected;
};

// Hooks of order 0 run before the async continuations of their phase.
TEST(TaskTiming, AContinuationAlwaysRunsAtTheStartOfALaterFrame) {
  const TimingCase cases[] = {
      {"done already, awaited before the first frame", 0, FramePhase::AfterUpdate, 0, FramePhase::AfterUpdate,
       {1, "PlatformEvents"}},
      {"done already, awaited during frame 2", 2, FramePhase::AfterUpdate, 0, FramePhase::AfterUpdate,
       {3, "PlatformEvents"}},
      {"done already, awaited at the start of frame 3", 3, FramePhase::PlatformEvents, 0, FramePhase::AfterUpdate,
       {4, "PlatformEvents"}},
      {"completed during frame 4", 2, FramePhase::AfterUpdate, 4, FramePhase::AfterUpdate, {5, "PlatformEvents"}},
      {"completed at the start of frame 4", 2, FramePhase::AfterUpdate, 4, FramePhase::PlatformEvents,
       {5, "PlatformEvents"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessWorld h;
    for (auto [phase, name] : {std::pair{FramePhase::PlatformEvents, "PlatformEvents"},
                               std::pair{FramePhase::AfterUpdate, "AfterUpdate"}})
      h->AddPhaseHook(phase, [name = name] { g_phase = name; }, INT_MIN);
    Owner* owner = nullptr;
    ASSERT_TRUE(h.Build([&](engine::World& w) { owner = w.CreateObject("Owner")->AddComponent<Owner>(); }));
    TaskSource<int> source;
    if (c.completeFrame == 0) source.SetResult(1);
    auto await = [&] { RunAsync(*owner, [owner, t = source.GetTask()] { return owner->AwaitValue(t); }); };
    auto at = [&](int64_t frame, FramePhase phase, std::function<void()> fn) {
      // The hook fires each frame, so the frame test lets fn run in just one. Completing from a
      // PlatformEvents hook of frame 4 comes before that phase's continuations, yet the case
      // expects frame 5: a result set inside a frame waits for the next one.
      h->AddPhaseHook(phase, [frame, fn] {
        if (Time::frameCount() == frame) fn();
      });
    };
    if (c.awaitFrame == 0)
      await();
    else
      at(c.awaitFrame, c.awaitPhase, await);
    if (c.completeFrame != 0) at(c.completeFrame, c.completePhase, [&] { source.SetResult(2); });
    h.Step(6);
    EXPECT_EQ(owner->resumes, std::vector<Resume>{c.expected});
  }
}

// The second await is on a task that is done already, but it still costs a frame: the result set
// after frame 1 resumes the body in frame 2, and FromResult resumes it in frame 3 with 1 + 1 = 2.
TEST_F(TaskTest, EachAwaitInAChainTakesItsOwnFrame) {
  TaskSource<int> first;
  auto body = [this, &first]() -> Task<void> {
    int a = co_await first.GetTask();
    owner->resumes.push_back(Here());
    int b = co_await Task<int>::FromResult(a + 1);
    owner->resumes.push_back(Here());
    owner->notes.push_back(std::to_string(b));
  };
  RunAsync(*owner, body);
  h.Step();
  first.SetResult(1);  // between frames 1 and 2
  h.Step(3);
  EXPECT_EQ(owner->resumes, (std::vector<Resume>{{2, "PlatformEvents"}, {3, "PlatformEvents"}}));
  EXPECT_EQ(owner->notes, std::vector<std::string>{"2"});
}

TEST_F(TaskTest, ARoutineAwaitingATaskResumesWithTheAsyncContinuations) {
  TaskSource<std::string> source;
  std::vector<Resume> resumes;
  // Inputs come as parameters, which a coroutine copies into its own frame; captures would stay in
  // the lambda object and need it to live as long as the routine.
  auto body = [](Task<std::string> t, std::vector<Resume>* out) -> engine::Routine {
    co_await engine::NextFrame();
    std::string s = co_await t;
    out->push_back(Here());
    co_await engine::NextFrame();
    out->push_back(Here());
  };
  owner->StartRoutine(body(source.GetTask(), &resumes));
  h.Step(2);
  source.SetResult("hello");
  h.Step(2);
  // Then it is an ordinary routine again: the next frame is the next frame.
  EXPECT_EQ(resumes, (std::vector<Resume>{{3, "PlatformEvents"}, {4, "AfterUpdate"}}));
}

// --- dropped continuations -------------------------------------------------------------

Task<int> ServiceCall(Task<int> inner, bool* finished) {
  // No component takes part in this coroutine, so destroying the caller's owner leaves it running
  // and finished still gets set.
  int v = co_await inner;
  *finished = true;  // the service's own work goes on whoever waited for it
  co_return v * 2;
}

TEST_F(TaskTest, AContinuationIsDroppedWhenItsOwnerIsDestroyedButTheOperationGoesOn) {
  TaskSource<int> source;
  bool serviceFinished = false;
  bool continued = false;
  auto token = std::make_shared<int>(0);
  // Watches the lambda's captures: once the test's own token is reset, the copy inside the lambda
  // keeps the count above zero, so expiry means the lambda was freed.
  std::weak_ptr<int> lambdaAlive = token;
  RunAsync(*owner, [&, token]() -> Task<void> {
    co_await ServiceCall(source.GetTask(), &serviceFinished);
    continued = true;
  });
  token.reset();
  EXPECT_FALSE(lambdaAlive.expired());  // kept while the coroutine waits
  engine::Destroy(&owner->gameObject());
  // Destroying takes effect during a frame, so step once before the result arrives.
  h.Step();
  source.SetResult(5);
  h.Step(3);
  EXPECT_TRUE(serviceFinished);
  EXPECT_FALSE(continued);
  EXPECT_TRUE(lambdaAlive.expired());  // the dropped coroutine and its lambda are gone
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(TaskTest, AMemberCoroutineBelongsToItsComponentWhoeverStartsIt) {
  int continuations = 0;
  owner->continuations = &continuations;
  TaskSource<int> source;
  // RunAsync is given the bystander, which stays alive, but AwaitValue is a member of owner. The
  // continuation must go with the object whose fields it would touch; a counter outside that
  // object shows it did not run.
  RunAsync(*bystander, [this, t = source.GetTask()] { return owner->AwaitValue(t); });
  engine::Destroy(&owner->gameObject());
  h.Step();
  source.SetResult(1);
  h.Step(2);
  EXPECT_EQ(continuations, 0);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(TaskTest, SwitchingTheOwnerOffDoesNotDropAContinuation) {
  TaskSource<int> source;
  RunAsync(*owner, [this, t = source.GetTask()] { return owner->AwaitValue(t); });
  owner->gameObject().SetActive(false);
  source.SetResult(3);
  h.Step();
  EXPECT_EQ(owner->notes, std::vector<std::string>{"got 3"});
}

TEST_F(TaskTest, WhatAwaitsADroppedCoroutineIsDroppedToo) {
  TaskSource<int> source;
  bool outerContinued = false;
  Task<void> inner = owner->AwaitValue(source.GetTask());
  RunAsync(*bystander, [&, inner]() -> Task<void> {
    co_await inner;
    outerContinued = true;
  });
  engine::Destroy(&owner->gameObject());
  h.Step();
  source.SetResult(9);
  h.Step(3);
  EXPECT_FALSE(outerContinued);
  // A dropped coroutine still ends its task, without success, so that code polling IsDone doesn't
  // wait forever.
  EXPECT_TRUE(inner.IsDone());
  EXPECT_FALSE(inner.IsCompletedSuccessfully());
}

// --- failures --------------------------------------------------------------------------

TEST_F(TaskTest, AFailureIsRethrownAtTheAwait) {
  TaskSource<int> source;
  RunAsync(*owner, [this, t = source.GetTask()]() -> Task<void> {
    try {
      co_await t;
      owner->notes.push_back("no failure");
    } catch (const RequestFailed& e) {
      owner->notes.push_back("failed " + std::to_string(e.code) + ": " + e.what());
    }
  });
  source.SetException(RequestFailed(401, "session expired"));
  h.Step(2);
  EXPECT_EQ(owner->notes, std::vector<std::string>{"failed 401: session expired"});
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(TaskTest, AFailurePassesUpThroughAwaitingCoroutinesAndRoutines) {
  TaskSource<int> source;
  std::vector<std::string> caught;
  // co_await binds tighter than +, so this means (co_await t) + 1. On failure the await throws,
  // the addition is skipped and the exception becomes the failure of middle's own task.
  auto middle = [](Task<int> t) -> Task<int> { co_return co_await t + 1; };
  auto routine = [](Task<int> t, std::vector<std::string>* out) -> engine::Routine {
    try {
      co_await t;
    } catch (const std::exception& e) {
      out->push_back(e.what());
    }
  };
  owner->StartRoutine(routine(middle(source.GetTask()), &caught));
  source.SetException(std::make_exception_ptr(std::out_of_range("no such entry")));
  h.Step(3);
  EXPECT_EQ(caught, std::vector<std::string>{"no such entry"});
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(TaskTest, AFailedTaskNobodyAwaitsIsLoggedOnce) {
  {
    TaskSource<int> source;
    Task<int> t = source.GetTask();
    source.SetException(RequestFailed(500, "server down"));
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);  // someone may still await it
  }
  // The block has ended both the source and the task, so nothing can await the failure any more
  // and it is reported now. Counting without a text also rules out other errors.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Unobserved task failure: server down"), 1);
}

TEST_F(TaskTest, AFireAndForgetCoroutineThatThrowsIsLoggedNamingItsOwner) {
  TaskSource<int> source;
  RunAsync(*owner, [t = source.GetTask()]() -> Task<void> {
    co_await t;
    throw std::runtime_error("handler broke");
  });
  source.SetResult(1);
  h.Step(2);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 1);
  // The owner is named as object name, then component type; both are Owner here.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Unobserved task failure in Owner/Owner: handler broke"), 1);
}

TEST_F(TaskTest, AFailureWhoseContinuationWasDroppedIsLogged) {
  TaskSource<int> source;
  RunAsync(*owner, [this, t = source.GetTask()] { return owner->AwaitValue(t); });
  engine::Destroy(&owner->gameObject());
  h.Step();
  source.SetException(RequestFailed(3, "no network"));
  // Replacing the source releases its hold on the failed task. The report comes when no holder is
  // left, so keeping the old source would delay it.
  source = TaskSource<int>();
  h.Step(2);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Unobserved task failure: no network"), 1);
}

TEST_F(TaskTest, ASourceDroppedWithoutAnAnswerFailsItsTask) {
  auto source = std::make_unique<TaskSource<int>>();
  RunAsync(*owner, [this, t = source->GetTask()]() -> Task<void> {
    try {
      co_await t;
    } catch (const engine::TaskAbandoned&) {
      owner->notes.push_back("abandoned");
    }
  });
  // The coroutine still holds its copy of the task, so losing the source has to complete it, here
  // with TaskAbandoned, or the wait would not end.
  source.reset();
  h.Step();
  EXPECT_EQ(owner->notes, std::vector<std::string>{"abandoned"});
}

TEST_F(TaskTest, CompletingTwiceKeepsTheFirstAnswer) {
  TaskSource<int> source;
  Task<int> t = source.GetTask();
  source.SetResult(1);
  source.SetResult(2);
  EXPECT_EQ(t.Result(), 1);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "completed twice"), 1);
}

TEST(TaskWithoutWorld, ContinuationsRunAtOnceWithNoFrameLoop) {
  // A world left current by an earlier test would make the continuation wait for a frame that
  // nobody steps.
  ASSERT_EQ(engine::World::Current(), nullptr);
  TaskSource<int> source;
  std::vector<int> got;
  auto body = [](Task<int> t, std::vector<int>* out) -> Task<void> { out->push_back(co_await t); };
  Task<void> run = body(source.GetTask(), &got);
  EXPECT_TRUE(got.empty());
  // The coroutine resumes inside this call, so got is filled and run is complete when it returns.
  source.SetResult(4);
  EXPECT_EQ(got, std::vector<int>{4});
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

}  // namespace
