/*
 * Runs coroutine routines in a headless world and checks the exact frame and phase in which they
 * start, resume, stop or fail. Phase hooks keep a global label current, and routine bodies append
 * the frame number, that label and a word to a global list, which tests compare with the timeline
 * they expect. Where a test is about stopping, a probe passed into the coroutine shows when its
 * frame is destroyed, and a counter shows how often it resumed. Both globals outlive a single
 * test, so the list has to be cleared and the hooks installed on the new world before anything
 * runs.
 */
#include "engine/routine/routine.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/testing/headless_world.h"
#include "engine/tween/tween.h"

using engine::FramePhase;
using engine::Routine;
using engine::RoutineHandle;
using engine::Time;
using engine::testing::HeadlessWorld;

namespace {

// Where in the frame code runs, as seen from phase hooks.
std::string g_phase = "outside";

// Labels are written at the lowest order, so they are in place before a routine resumes in that
// phase. UiEvents gets two hooks: the first writes its own name, the last writes "Update", which
// then stands until the AfterUpdate hook replaces it.
void TrackPhases(engine::World& w) {
  const std::pair<FramePhase, const char*> phases[] = {
      {FramePhase::PlatformEvents, "PlatformEvents"}, {FramePhase::PhysicsStepBegin, "PhysicsStepBegin"},
      {FramePhase::PhysicsSimulate, "PhysicsSimulate"}, {FramePhase::PhysicsStepEnd, "PhysicsStepEnd"},
      {FramePhase::UiEvents, "UiEvents"},           {FramePhase::AfterUpdate, "AfterUpdate"},
      {FramePhase::Tweens, "Tweens"},               {FramePhase::Draw, "Draw"},
      {FramePhase::EndOfFrame, "EndOfFrame"}};
  // The init-capture copies the pointer into the hook, which runs long after the loop variable is
  // gone. The names are string literals, so the pointer stays valid.
  for (auto [phase, name] : phases) w.AddPhaseHook(phase, [name = name] { g_phase = name; }, INT_MIN);
  // Update runs right after the UI events.
  w.AddPhaseHook(FramePhase::UiEvents, [] { g_phase = "Update"; }, INT_MAX);
  // Without this last hook, a note made between two frames would still carry the label
  // "EndOfFrame".
  w.AddPhaseHook(FramePhase::EndOfFrame, [] { g_phase = "outside"; }, INT_MAX);
}

// The defaulted comparison covers all three fields, so comparing two lists of marks checks frame,
// phase, text and order at once.
struct Mark {
  int64_t frame;
  std::string phase;
  std::string what;
  bool operator==(const Mark&) const = default;
};
// Lets a failed comparison print the marks readably; gtest finds this operator through the type's
// namespace.
std::ostream& operator<<(std::ostream& os, const Mark& m) {
  return os << "{" << m.frame << ", " << m.phase << ", " << m.what << "}";
}

std::vector<Mark> g_marks;
// Frame and phase are read at the moment of the call, so a routine must call this directly after
// its wait for the mark to show where it resumed.
void Note(std::string what = "resumed") { g_marks.push_back({Time::frameCount(), g_phase, std::move(what)}); }

// Counts how many copies of it have been destroyed: a routine's frame, once gone, has
// destroyed its parameters and locals.
struct FrameProbe {
  explicit FrameProbe(std::shared_ptr<int> c) : destroyed(std::move(c)) {}
  // Copying is ruled out because a second counting copy would make the total ambiguous. A
  // coroutine takes its parameters by moving them into its frame.
  FrameProbe(const FrameProbe&) = delete;
  // A moved-from probe holds a null pointer and is not counted. With CountFrames(&count,
  // FrameProbe(destroyed)), the argument dies as soon as the call returns and adds nothing; the
  // probe in the coroutine frame adds 1 when that frame goes.
  FrameProbe(FrameProbe&& o) noexcept : destroyed(std::move(o.destroyed)) {}
  ~FrameProbe() {
    if (destroyed) ++*destroyed;
  }
  std::shared_ptr<int> destroyed;
};

// Lets a test inject code into Update or a physics step without a new component type. The
// callbacks get the component itself, so they can start routines on it.
struct Host : engine::Component {
  std::function<void(Host&)> onUpdate;
  std::function<void(Host&)> onPhysics;
  void Update() override {
    // An empty std::function throws when called, and most tests leave these callbacks unset.
    if (onUpdate) onUpdate(*this);
  }
  void PhysicsUpdate() override {
    if (onPhysics) onPhysics(*this);
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  // Marks and label are reset first because they survive from the test before. The hooks go in
  // before the scene is built, so labels are right from the first frame.
  void SetUp() override {
    g_marks.clear();
    g_phase = "outside";
    TrackPhases(h.world());
    ASSERT_TRUE(h.Build([this](engine::World& w) {
      host = w.CreateObject("Host")->AddComponent<Host>();
      other = w.CreateObject("Other")->AddComponent<Host>();
      // Parented to the Host object, so switching that object off reaches this one as well, while
      // Other stays independent.
      child = w.CreateObject("Child", &host->gameObject())->AddComponent<Host>();
    }));
  }
  HeadlessWorld h;
  Host* host = nullptr;
  Host* other = nullptr;
  Host* child = nullptr;
};

// --- when each wait resumes ------------------------------------------------------------

Routine WaitSeconds(float t) {
  co_await engine::Seconds(t);
  Note();
}
Routine WaitNextFrame() {
  co_await engine::NextFrame();
  Note();
}
Routine WaitPhysicsStep() {
  co_await engine::NextPhysicsStep();
  Note();
}
Routine WaitEndOfFrame() {
  co_await engine::EndOfFrame();
  Note();
}
Routine WaitUntilFrame(int64_t f) {
  // The frame number is captured by value, so the predicate does not depend on anything outside
  // itself while it is polled.
  co_await engine::Until([f] { return Time::frameCount() >= f; });
  Note();
}
Routine WaitWhileBeforeFrame(int64_t f) {
  co_await engine::While([f] { return Time::frameCount() < f; });
  Note();
}
// Anything with IsDone() can be awaited (the tween handle works this way).
struct DoneAtFrame {
  int64_t frame;
  bool IsDone() const { return Time::frameCount() >= frame; }
};
Routine WaitDoneAtFrame(int64_t f) {
  co_await DoneAtFrame{f};
  Note();
}
// Awaited again right after resuming: a wait never resumes twice in one pass.
Routine WaitTwoFrames() {
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  Note();
}
Routine WaitTwoSteps() {
  co_await engine::NextPhysicsStep();
  co_await engine::NextPhysicsStep();
  Note();
}
Routine WaitEndOfFrameTwice() {
  co_await engine::EndOfFrame();
  co_await engine::EndOfFrame();
  Note();
}

// The routine is stored as a factory, so it is created inside the chosen Update or physics step
// and not when the table is built.
struct WaitCase {
  const char* name;
  bool startInPhysicsStep;  // else in Update
  int64_t startFrame;
  std::function<Routine()> make;
  Mark expected;
};

// Frames are 1/60 s, so frame f starts at f/60 s; physics steps (0.02 s) fall in frames 2, 3,
// 4, 5 and 6 (at 0.02, 0.04, 0.06, 0.08, 0.1), none in frame 7, then frame 8 (0.12).
TEST(RoutineWaits, EachWaitResumesAtItsFrameAndPhase) {
  // The start point matters for Seconds. From the step at 0.02 s, a wait of 0.02 s is over at 0.04
  // s, so frame 3 (0.05 s) resumes it; counted from the frame's own time, 0.0333 s, it would end
  // at 0.0533 s and slip to frame 4. Physics runs before Update, so NextPhysicsStep from Update
  // has missed the steps of its own frame, while from inside a step it still catches the end of
  // that one.
  const WaitCase cases[] = {
      {"Seconds(0) is the next frame", false, 2, [] { return WaitSeconds(0.0f); }, {3, "AfterUpdate", "resumed"}},
      {"Seconds(0.05) from 2/60 s: first frame at or past 5/60 s", false, 2, [] { return WaitSeconds(0.05f); },
       {5, "AfterUpdate", "resumed"}},
      {"Seconds(1) from 2/60 s", false, 2, [] { return WaitSeconds(1.0f); }, {62, "AfterUpdate", "resumed"}},
      {"Seconds(0.02) from the step at 0.02 s counts from the step", true, 2, [] { return WaitSeconds(0.02f); },
       {3, "AfterUpdate", "resumed"}},
      {"Seconds(0) from a step is the next frame", true, 2, [] { return WaitSeconds(0.0f); },
       {3, "AfterUpdate", "resumed"}},
      {"NextFrame", false, 2, [] { return WaitNextFrame(); }, {3, "AfterUpdate", "resumed"}},
      {"NextFrame twice", false, 2, [] { return WaitTwoFrames(); }, {4, "AfterUpdate", "resumed"}},
      {"NextPhysicsStep from Update", false, 2, [] { return WaitPhysicsStep(); }, {3, "PhysicsStepEnd", "resumed"}},
      {"NextPhysicsStep inside a step ends that step", true, 2, [] { return WaitPhysicsStep(); },
       {2, "PhysicsStepEnd", "resumed"}},
      {"NextPhysicsStep skips a frame without steps", false, 6, [] { return WaitPhysicsStep(); },
       {8, "PhysicsStepEnd", "resumed"}},
      {"NextPhysicsStep twice", true, 2, [] { return WaitTwoSteps(); }, {3, "PhysicsStepEnd", "resumed"}},
      {"EndOfFrame is this frame", false, 2, [] { return WaitEndOfFrame(); }, {2, "EndOfFrame", "resumed"}},
      {"EndOfFrame twice", false, 2, [] { return WaitEndOfFrameTwice(); }, {3, "EndOfFrame", "resumed"}},
      {"Until, true at frame 5", false, 2, [] { return WaitUntilFrame(5); }, {5, "AfterUpdate", "resumed"}},
      {"Until, already true: next frame", false, 2, [] { return WaitUntilFrame(0); }, {3, "AfterUpdate", "resumed"}},
      {"While, false from frame 5", false, 2, [] { return WaitWhileBeforeFrame(5); }, {5, "AfterUpdate", "resumed"}},
      {"IsDone() awaitable", false, 2, [] { return WaitDoneAtFrame(4); }, {4, "AfterUpdate", "resumed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per case starts the frame count over, which the start frames and the physics
    // step pattern rely on.
    HeadlessWorld world;
    TrackPhases(world.world());
    g_marks.clear();
    Host* starter = nullptr;
    ASSERT_TRUE(world.Build([&](engine::World& w) { starter = w.CreateObject("Starter")->AddComponent<Host>(); }));
    bool started = false;
    auto start = [&](Host& self) {
      // The callback runs again on later frames and may run for several steps in one frame; the
      // flag keeps it to a single start.
      if (started || Time::frameCount() != c.startFrame) return;
      started = true;
      self.StartRoutine(c.make());
    };
    if (c.startInPhysicsStep)
      starter->onPhysics = start;
    else
      starter->onUpdate = start;
    // The latest expected resume is frame 62. The frames after it would expose a routine that
    // resumes a second time.
    world.Step(70);
    ASSERT_TRUE(started);
    // Fails both for a wait that never resumed and for one that resumed twice, and guards the
    // index on the next line.
    ASSERT_EQ(g_marks.size(), 1u);
    EXPECT_EQ(g_marks[0], c.expected);
  }
}

TEST_F(RoutineTest, SecondsUnscaledFollowsTheUnscaledClock) {
  host->StartRoutine(WaitSeconds(0.1f));
  host->StartRoutine([]() -> Routine {
    co_await engine::SecondsUnscaled(0.1f);
    Note("unscaled");
  }());
  // Unscaled time runs twice as fast as game time here.
  for (int i = 0; i < 8; ++i) h->RunFrame(1.0 / 60, 1.0 / 30);
  // Scaled time reaches 0.1 s after 6 frames of 1/60 s, unscaled time after 3 frames of 1/30 s.
  // Eight frames cover both.
  std::vector<Mark> want = {{3, "AfterUpdate", "unscaled"}, {6, "AfterUpdate", "resumed"}};
  EXPECT_EQ(g_marks, want);
}

// --- the host decides the routine's life -----------------------------------------------

Routine CountFrames(int* count, FrameProbe probe) {
  (void)probe;
  // Never ends by itself, so whatever ends it in a test came from outside. The counter equals the
  // number of resumes, and the probe parameter lives as long as the coroutine frame.
  for (;;) {
    co_await engine::NextFrame();
    ++*count;
  }
}

TEST_F(RoutineTest, SwitchingTheHostOffStopsItButDisablingTheComponentDoesNot) {
  auto destroyed = std::make_shared<int>(0);
  int count = 0;
  RoutineHandle r = child->StartRoutine(CountFrames(&count, FrameProbe(destroyed)));
  h.Step(2);
  EXPECT_EQ(count, 2);

  child->SetEnabled(false);
  h.Step(2);
  EXPECT_EQ(count, 4);
  EXPECT_TRUE(r.IsRunning());

  // Switching the parent off switches the child's object off too.
  host->gameObject().SetActive(false);
  // Checked with no frame run in between: the routine has to be stopped, and its frame destroyed,
  // by the time SetActive returns.
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(*destroyed, 1);
  host->gameObject().SetActive(true);
  child->SetEnabled(true);
  h.Step(2);
  EXPECT_EQ(count, 4);  // not restarted
}

TEST_F(RoutineTest, ARoutineOnAnotherHostLivesAndDiesWithThatHost) {
  auto destroyed = std::make_shared<int>(0);
  int count = 0;
  // Started by `host` (as the guard hosts its abilities' routines), hosted by `other`.
  RoutineHandle r;
  host->onUpdate = [&](Host&) {
    // An empty handle converts to false, so the routine starts on the first Update and later ones
    // leave it alone.
    if (!r) r = other->StartRoutine(CountFrames(&count, FrameProbe(destroyed)));
  };
  h.Step();
  ASSERT_TRUE(r.IsRunning());
  host->gameObject().SetActive(false);
  h.Step(2);
  // Started in Update of frame 1, it first resumes in frame 2 and again in frame 3, although the
  // object that started it was off for both.
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(r.IsRunning());

  // Stopping through the wrong component does nothing.
  host->gameObject().SetActive(true);
  host->StopRoutine(r);
  EXPECT_TRUE(r.IsRunning());

  engine::Destroy(&other->gameObject());
  h.Step();  // destroyed at the end of this frame, after one more resume
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(*destroyed, 1);
}

// Tick is a member coroutine, so its frame keeps only a raw `this`. It must end with this
// component even when another component hosts it, or the next resume would touch freed memory.
struct Ability : engine::Component {
  int ticks = 0;
  int* seen = nullptr;
  Routine Tick() {
    for (;;) {
      co_await engine::NextFrame();
      ++ticks;  // `this` must still be there
      *seen = ticks;
    }
  }
};

TEST_F(RoutineTest, AMemberRoutineStopsWhenItsObjectGoesEvenOnAnotherHost) {
  int seen = 0;
  auto* ability = host->gameObject().AddComponent<Ability>();
  ability->seen = &seen;
  RoutineHandle r = other->StartRoutine(ability->Tick());
  h.Step(2);
  EXPECT_EQ(seen, 2);
  engine::Destroy(ability);  // the component only; host and other live on
  h.Step(3);
  // Two ticks came before the destroy and one more in the frame that carries it out; the two
  // frames after that add none.
  EXPECT_EQ(seen, 3);
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(RoutineTest, StartingOnASwitchedOffHostLogsAnErrorAndFreesTheRoutine) {
  auto destroyed = std::make_shared<int>(0);
  int count = 0;
  child->gameObject().SetActive(false);
  RoutineHandle r = child->StartRoutine(CountFrames(&count, FrameProbe(destroyed)));
  // A refused start gives back an empty handle, not one to a routine that has ended, so callers
  // can test the handle itself.
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(*destroyed, 1);
  // The host is named by its object and then its component type, here the Host component on the
  // object Child.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Cannot start a routine on Child/Host"), 1);
  h.Step(2);
  EXPECT_EQ(count, 0);
}

TEST_F(RoutineTest, StartRunsSynchronouslyUpToTheFirstWait) {
  std::vector<std::string> steps;
  // The vector comes in as a parameter, not a capture. Parameters are moved into the coroutine
  // frame, while captures stay in the lambda object and are lost if it dies before the routine
  // resumes.
  auto body = [](std::vector<std::string>* s) -> Routine {
    s->push_back("first");
    co_await engine::NextFrame();
    s->push_back("second");
  };
  host->StartRoutine(body(&steps));
  EXPECT_EQ(steps, std::vector<std::string>{"first"});
  h.Step();
  EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
}

// --- stopping --------------------------------------------------------------------------

TEST_F(RoutineTest, StopAllRoutinesStopsOnlyThatHostsRoutines) {
  auto destroyed = std::make_shared<int>(0);
  int a = 0, b = 0, c = 0;
  host->StartRoutine(CountFrames(&a, FrameProbe(destroyed)));
  host->StartRoutine(CountFrames(&b, FrameProbe(destroyed)));
  RoutineHandle onOther = other->StartRoutine(CountFrames(&c, FrameProbe(destroyed)));
  h.Step();
  host->StopAllRoutines();
  // All three routines share this counter, so 2 means that both of the host's frames are gone and
  // the one on the other host is not.
  EXPECT_EQ(*destroyed, 2);
  h.Step(2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  // One resume before the stop and two after it; the stopped routines stay at 1.
  EXPECT_EQ(c, 3);
  EXPECT_TRUE(onOther.IsRunning());
}

struct SelfStopper : engine::Component {
  RoutineHandle handle;
  std::vector<std::string> steps;
  Routine Run(FrameProbe probe) {
    (void)probe;
    steps.push_back("start");
    co_await engine::NextFrame();
    // This has to come after a wait. The body runs up to its first wait inside StartRoutine, and
    // the handle is assigned only once that call returns.
    StopRoutine(handle);
    steps.push_back("after stop");  // runs: the routine ends at its next wait
    co_await engine::NextFrame();
    steps.push_back("never");
  }
};

TEST_F(RoutineTest, StopRoutineFromInsideEndsItAtItsNextWait) {
  auto destroyed = std::make_shared<int>(0);
  auto* s = host->gameObject().AddComponent<SelfStopper>();
  s->handle = s->StartRoutine(s->Run(FrameProbe(destroyed)));
  EXPECT_TRUE(s->handle.IsRunning());
  h.Step(3);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"start", "after stop"}));
  EXPECT_FALSE(s->handle.IsRunning());
  // Exactly 1: the frame survives the stop made from its own code and is then destroyed once, at
  // the wait that follows.
  EXPECT_EQ(*destroyed, 1);
}

TEST_F(RoutineTest, ARoutineThatSwitchesItsOwnHostOffEndsThere) {
  auto destroyed = std::make_shared<int>(0);
  std::vector<std::string> steps;
  // The probe has no name, yet it is still moved into the coroutine frame and counts that frame's
  // destruction.
  auto body = [](Host* self, std::vector<std::string>* s, FrameProbe) -> Routine {
    co_await engine::NextFrame();
    // The routine is executing here, so its frame cannot be freed inside this call as it is when
    // the host is switched off from outside. The line below still runs and the next wait ends the
    // routine.
    self->gameObject().SetActive(false);
    s->push_back("switched off");
    co_await engine::NextFrame();
    s->push_back("never");
  };
  RoutineHandle r = child->StartRoutine(body(child, &steps, FrameProbe(destroyed)));
  h.Step(3);
  EXPECT_EQ(steps, std::vector<std::string>{"switched off"});
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(*destroyed, 1);
}

// --- nesting and failures --------------------------------------------------------------

Routine Dive(int depth, std::vector<int>* unwound) {
  // Only the deepest level waits; the others wait for the level below. Each one records its depth
  // after its child has finished, so Dive(2) would record 0, 1, 2.
  if (depth == 0) {
    co_await engine::NextFrame();
    Note("bottom");
  } else {
    co_await Dive(depth - 1, unwound);
  }
  unwound->push_back(depth);
}

TEST_F(RoutineTest, NestedRoutinesRunToAnyDepthAndUnwindInOrder) {
  std::vector<int> unwound;
  RoutineHandle r = host->StartRoutine(Dive(500, &unwound));
  // The start has gone down through all 501 levels to the wait at the bottom, and none has
  // returned yet.
  EXPECT_TRUE(unwound.empty());
  EXPECT_TRUE(r.IsRunning());
  h.Step();
  // One frame is enough for the whole chain to finish: a nested routine that ends resumes its
  // parent at once, without costing a frame per level.
  ASSERT_EQ(unwound.size(), 501u);
  for (int i = 0; i <= 500; ++i) EXPECT_EQ(unwound[static_cast<size_t>(i)], i);
  EXPECT_EQ(g_marks, (std::vector<Mark>{{1, "AfterUpdate", "bottom"}}));
  EXPECT_FALSE(r.IsRunning());
}

TEST_F(RoutineTest, NestedWaitsFollowOneAnotherOnTheFrameLine) {
  auto inner = [](const char* name) -> Routine {
    co_await engine::Seconds(0.05f);
    Note(name);
    co_await engine::NextFrame();
  };
  // This lambda does have a capture, so the lambda object must outlive the routine. Keeping it in
  // a local variable until after the frames have run ensures that; calling a temporary would leave
  // `inner` dangling after the first wait.
  auto outer = [inner]() -> Routine {
    co_await inner("first");
    co_await inner("second");
    Note("outer done");
  };
  host->StartRoutine(outer());
  h.Step(12);
  // From 0 s: 0.05 s passes at frame 3; the next frame is 4; 0.05 s from 4/60 is frame 7.
  std::vector<Mark> want = {{3, "AfterUpdate", "first"}, {7, "AfterUpdate", "second"}, {8, "AfterUpdate", "outer done"}};
  EXPECT_EQ(g_marks, want);
}

// Throws after a wait, so the exception arises while a frame resumes the routine and not inside
// StartRoutine.
Routine Thrower(int depth) {
  if (depth > 0) {
    co_await Thrower(depth - 1);
    // Keeps the outer levels from going on to the wait and the throw below, which belong to depth
    // 0.
    co_return;
  }
  co_await engine::NextFrame();
  throw std::runtime_error("boom at the bottom");
}

TEST_F(RoutineTest, AnExceptionInANestedRoutineEndsTheOuterOneLoggedOnce) {
  auto destroyed = std::make_shared<int>(0);
  std::vector<std::string> steps;
  auto outer = [](std::vector<std::string>* s, FrameProbe) -> Routine {
    co_await Thrower(3);
    s->push_back("never");
  };
  RoutineHandle r = host->StartRoutine(outer(&steps, FrameProbe(destroyed)));
  h.Step(3);
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(*destroyed, 1);
  // Thrower(3) passes the exception through four nested levels and then the outer routine. The
  // total of one shows that no level logs it on the way.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Exception in Host/Host.routine: boom at the bottom"), 1);
}

TEST_F(RoutineTest, AnOuterRoutineMayCatchWhatANestedOneThrows) {
  std::vector<std::string> steps;
  auto outer = [](std::vector<std::string>* s) -> Routine {
    try {
      co_await Thrower(2);
    } catch (const std::runtime_error& e) {
      s->push_back(e.what());
    }
    // The wait stands after the try statement because C++ does not allow co_await inside a catch
    // handler.
    co_await engine::NextFrame();
    s->push_back("went on");
  };
  host->StartRoutine(outer(&steps));
  h.Step(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"boom at the bottom", "went on"}));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(RoutineTest, AMissingReferenceInARoutineIsLoggedOnceAndEndsIt) {
  engine::Ref<Host> target(other);
  int steps = 0;
  auto body = [](engine::Ref<Host> t, int* n) -> Routine {
    for (;;) {
      co_await engine::NextFrame();
      // The assignment serves only to dereference the reference; Host skips an empty callback, so
      // it changes nothing while the target lives.
      t->onUpdate = nullptr;  // throws once the target is gone
      ++*n;
    }
  };
  RoutineHandle r = host->StartRoutine(body(target, &steps));
  h.Step(2);
  EXPECT_EQ(steps, 2);
  engine::Destroy(&other->gameObject());
  h.Step(4);
  EXPECT_EQ(steps, 3);  // the frame of the destroy still saw it alive
  EXPECT_FALSE(r.IsRunning());
  // Four frames pass after the destroy, yet there is one error, since the routine ends at the
  // first throw and does not retry.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "MissingReference in Host/Host.routine"), 1);
}

TEST_F(RoutineTest, AThrowingPredicateEndsTheRoutine) {
  std::vector<std::string> steps;
  auto body = [](std::vector<std::string>* s) -> Routine {
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which is no use as a predicate.
    co_await engine::Until([]() -> bool { throw std::runtime_error("bad predicate"); });
    s->push_back("never");
  };
  RoutineHandle r = host->StartRoutine(body(&steps));
  h.Step(3);
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "bad predicate"), 1);
}

TEST_F(RoutineTest, AwaitingAHandleWaitsUntilThatRoutineHasEnded) {
  RoutineHandle first = other->StartRoutine(WaitSeconds(0.05f));  // resumes and ends at frame 3
  auto waiter = [](RoutineHandle awaited) -> Routine {
    co_await awaited;
    Note("joined");
  };
  host->StartRoutine(waiter(first));
  // An empty handle (a refused start) reads as ended.
  host->StartRoutine(waiter(RoutineHandle()));
  h.Step(5);
  // The empty handle still costs one frame: its waiter goes on in frame 1, not during the start.
  // The other waiter resumes in the same frame in which the awaited routine ends, right after it.
  std::vector<Mark> want = {{1, "AfterUpdate", "joined"}, {3, "AfterUpdate", "resumed"}, {3, "AfterUpdate", "joined"}};
  EXPECT_EQ(g_marks, want);
}

TEST_F(RoutineTest, AwaitingATweenResumesAfterUpdateOfTheFrameAfterItCompletes) {
  float value = 0.0f;
  int64_t completedIn = 0;
  auto body = [](Host* self, float* v, int64_t* done) -> Routine {
    co_await engine::Tween::To(self, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.05f)
        .OnComplete([done] { *done = Time::frameCount(); });
    Note("tween done");
  };
  host->StartRoutine(body(host, &value, &completedIn));
  h.Step(8);
  // Zero would mean that the completion callback never ran. The frame is recorded, not written in
  // as a number, so the test pins the one-frame gap and not the tween's own length.
  ASSERT_GT(completedIn, 0);
  EXPECT_EQ(value, 1.0f);
  // Tweens advance after the AfterUpdate phase, so a completion is first noticed in the next
  // frame's AfterUpdate.
  EXPECT_EQ(g_marks, (std::vector<Mark>{{completedIn + 1, "AfterUpdate", "tween done"}}));
}

// --- Invoke ----------------------------------------------------------------------------

TEST_F(RoutineTest, InvokeCallsOnceAfterTheDelayAndStopsWithItsHost) {
  host->Invoke(0.05f, [] { Note("invoked"); });
  child->Invoke(0.05f, [] { Note("never"); });
  // One frame is 1/60 s, well short of the 0.05 s delay, so the child's call is still pending when
  // its object goes off. The host's call comes at frame 3.
  h.Step(1);
  child->gameObject().SetActive(false);
  h.Step(5);
  EXPECT_EQ(g_marks, (std::vector<Mark>{{3, "AfterUpdate", "invoked"}}));
}

// --- the whole line: a small scene over three seconds ----------------------------------

struct Blinker : engine::Component {
  engine::Ref<engine::SceneObject> bulb;
  bool isPressed = false;  // set from outside, as input would
  int pulses = 0;
  void Start() override { StartRoutine(Run()); }
  Routine Pulse() {
    bulb->SetActive(true);
    Note("bulb on");
    co_await engine::Seconds(0.25f);
    bulb->SetActive(false);
    Note("bulb off");
    ++pulses;
  }
  Routine Run() {
    Note("start");
    co_await engine::Seconds(0.5f);
    Note("warmed up");
    co_await engine::NextFrame();
    Note("next frame");
    // Awaiting the pulse finishes it before the loop goes on. The three never overlap, and the
    // bulb can go off and on again within one frame.
    for (int i = 0; i < 3; ++i) co_await Pulse();
    Note("pulsed");
    co_await engine::Until([this] { return isPressed; });
    Note("isPressed");
    co_await engine::EndOfFrame();
    Note("end of frame");
    co_await engine::Seconds(1.0f);
    Note("a second later");
    co_await engine::Seconds(0.5f);
    // Not reached in the test; the expected list ends one mark earlier, which shows that a wait
    // still pending at the end leaves no trace.
    Note("past the end");
  }
};

TEST(RoutineTimeline, ASmallSceneOverThreeSecondsRunsToTheFrame) {
  g_marks.clear();
  HeadlessWorld h;
  TrackPhases(h.world());
  Blinker* blinker = nullptr;
  ASSERT_TRUE(h.Build([&](engine::World& w) {
    auto* lamp = w.CreateObject("Lamp");
    auto* bulb = w.CreateObject("Bulb", lamp);
    bulb->SetActive(false);
    blinker = lamp->AddComponent<Blinker>();
    // Must be set before the first pulse dereferences it in frame 32; setting it during the build
    // does so before Start runs.
    blinker->bulb = bulb;
  }));
  h.OnFrame([&] {
    // Set early enough in frame 100 for that frame's AfterUpdate to see it, so the predicate
    // passes in the same frame.
    if (Time::frameCount() == 100) blinker->isPressed = true;
  });
  h.Advance(3.0);
  EXPECT_EQ(h.frame(), 180);
  // Compared with a tolerance because 1/60 has no exact binary form, so the clock may differ from
  // 3.0 by rounding.
  EXPECT_NEAR(h.time(), 3.0, 1e-9);

  // Frame f starts at f/60 s. Start runs in frame 1; 0.5 s later is frame 31; each pulse
  // lasts 15 frames, the next one starting in the frame the last one ends; 1 s after frame
  // 100 is frame 160; 0.5 s more would be frame 190, past the three seconds.
  std::vector<Mark> want = {
      {1, "Update", "start"},          {31, "AfterUpdate", "warmed up"}, {32, "AfterUpdate", "next frame"},
      {32, "AfterUpdate", "bulb on"},  {47, "AfterUpdate", "bulb off"},  {47, "AfterUpdate", "bulb on"},
      {62, "AfterUpdate", "bulb off"}, {62, "AfterUpdate", "bulb on"},   {77, "AfterUpdate", "bulb off"},
      {77, "AfterUpdate", "pulsed"},   {100, "AfterUpdate", "isPressed"},  {100, "EndOfFrame", "end of frame"},
      {160, "AfterUpdate", "a second later"},
  };
  EXPECT_EQ(g_marks, want);
  EXPECT_EQ(blinker->pulses, 3);
  EXPECT_FALSE(blinker->bulb->IsActiveSelf());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
