// The frame: the order of its phases, the physics steps from the accumulator, the clocks,
// and scene loads (what survives, what a failed load leaves).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/engine/core_probe.h"

namespace {

using coretest::AddProbe;
using coretest::Journal;
using coretest::Only;
using coretest::Probe;
using coretest::TakeJournal;
using Calls = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;

class Frame : public ::testing::Test {
 protected:
  void SetUp() override { TakeJournal(); }
  void TearDown() override { TakeJournal(); }
  engine::World world;
};

TEST_F(Frame, PhasesRunInTheirFixedOrder) {
  using engine::FramePhase;
  // Hooks are added in the exact reverse of the order they must run in, so adding order cannot
  // produce the expected journal.
  for (auto [phase, label] : std::vector<std::pair<FramePhase, std::string>>{
           {FramePhase::EndOfFrame, "end-of-frame"},
           {FramePhase::Draw, "draw"},
           {FramePhase::Tweens, "tweens"},
           {FramePhase::AfterUpdate, "after-update"},
           {FramePhase::UiEvents, "ui"},
           {FramePhase::PhysicsStepEnd, "step-end"},
           {FramePhase::PhysicsSimulate, "simulate"},
           {FramePhase::PhysicsStepBegin, "step-begin"},
           {FramePhase::PlatformEvents, "platform"}})
    world.AddPhaseHook(phase, [label] { Journal().push_back(label); });
  // Within a phase: by order, then by adding order.
  world.AddPhaseHook(FramePhase::Draw, [] { Journal().push_back("draw-late"); }, 5);
  // Lower numbers run first, and a hook added without a number falls between -5 and 5. This one is
  // added last of the three Draw hooks and still runs first.
  world.AddPhaseHook(FramePhase::Draw, [] { Journal().push_back("draw-early"); }, -5);
  auto* o = world.CreateObject("O");
  Probe* p = AddProbe(o);
  // Destroying the object in its own Update must not cut its frame short: LateUpdate still runs,
  // and OnDisable and OnDestroy come only after the end-of-frame hook.
  p->onUpdate = [o](Probe&) { engine::Destroy(o); };
  TakeJournal();

  // One fixed step's worth of time yields exactly one physics step, so each step phase shows up
  // once.
  world.RunFrame(engine::Time::kFixedDeltaTime);
  EXPECT_EQ(TakeJournal(),
            (Calls{"platform", "O:Start", "step-begin", "O:PhysicsUpdate", "simulate", "step-end", "ui", "O:Update",
                   "after-update", "tweens", "O:LateUpdate", "draw-early", "draw", "draw-late", "end-of-frame",
                   "O:OnDisable", "O:OnDestroy"}));
}

struct StepCase {
  const char* name;
  double dt;
  int frames;
  std::vector<int> firstSteps;  // steps in the first frames
  int totalSteps;
};

class PhysicsSteps : public Frame, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsSteps, FollowTheAccumulator) {
  const StepCase& c = GetParam();
  auto* o = world.CreateObject("Body");
  Probe* p = AddProbe(o);
  p->notesUpdates = false;
  int physicsUpdates = 0;
  // A local struct cannot use the test's local variables, so it writes through pointers. They are
  // not checked for null, so both must be set before the first RunFrame.
  struct Counter : engine::Component {
    int* n = nullptr;
    std::vector<float>* times = nullptr;
    void PhysicsUpdate() override {
      ++*n;
      times->push_back(engine::Time::time());
      // Inside a step deltaTime() reads as the fixed step; once the frame is over, the flag and
      // deltaTime() must be back to the frame's own values, as the loop below checks.
      EXPECT_TRUE(engine::Time::inPhysicsStep());
      EXPECT_FLOAT_EQ(engine::Time::deltaTime(), engine::Time::fixedDeltaTime());
    }
  };
  std::vector<float> stepTimes;
  auto* counter = o->AddComponent<Counter>();
  counter->n = &physicsUpdates;
  counter->times = &stepTimes;

  std::vector<int> steps;
  int total = 0;
  for (int i = 0; i < c.frames; ++i) {
    world.RunFrame(c.dt);
    steps.push_back(world.PhysicsStepsLastFrame());
    total += world.PhysicsStepsLastFrame();
    EXPECT_FALSE(engine::Time::inPhysicsStep());
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), static_cast<float>(c.dt));
  }
  // Cuts the record down to the listed frames. resize would pad with zeros if a case listed more
  // frames than it runs, so firstSteps must not be longer than that.
  steps.resize(c.firstSteps.size());
  EXPECT_EQ(steps, c.firstSteps);
  EXPECT_EQ(total, c.totalSteps);
  EXPECT_EQ(physicsUpdates, c.totalSteps);
  // Each step sees its own time, 0.02 s after the one before while no backlog is dropped.
  ASSERT_GE(stepTimes.size(), 2u);
  EXPECT_NEAR(stepTimes[1] - stepTimes[0], 0.02f, 1e-6f);
  EXPECT_TRUE(std::is_sorted(stepTimes.begin(), stepTimes.end()));
}

// At 1/60 s the first frame holds 0.0167 s, short of a 0.02 s step, so it runs 0 steps; the second
// holds 0.0333 s and runs 1, with 0.0133 s left over. After six frames, 0.1 s, five steps have
// used up everything, and the seventh runs 0 again. The first three cases cover 1 s in all, hence
// 50 steps. Half a second would be 25 steps, but a frame runs at most 8, so 4 frames give 32.
INSTANTIATE_TEST_SUITE_P(
    FrameLengths, PhysicsSteps,
    ::testing::Values(StepCase{"Sixtieth", 1.0 / 60.0, 60, {0, 1, 1, 1, 1, 1, 0, 1}, 50},
                      StepCase{"Thirtieth", 1.0 / 30.0, 30, {1, 2, 2, 1, 2, 2}, 50},
                      StepCase{"Fiftieth", 0.02, 50, {1, 1, 1, 1}, 50},
                      StepCase{"HalfSecondIsCapped", 0.5, 4, {8, 8, 8, 8}, 32}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Frame, ClocksCountFramesFromTheStartOfTheRunAndSurviveLoads) {
  world.RegisterScene("A", [](engine::World& w) { w.CreateObject("a"); });
  for (int i = 0; i < 90; ++i) {
    // The second argument feeds the unscaled clock, here at twice the rate: 90 frames give 90/60 =
    // 1.5 s scaled and 3.0 s unscaled.
    world.RunFrame(kFrame, 2 * kFrame);
    // Asked for after the 45th frame and carried out at the end of the 46th, so a clock reset by
    // the load would leave the totals far short.
    if (i == 44) world.RequestLoadScene("A");
  }
  EXPECT_EQ(engine::Time::frameCount(), 90);
  EXPECT_NEAR(engine::Time::time(), 1.5f, 1e-5f);
  EXPECT_NEAR(engine::Time::unscaledTime(), 3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), static_cast<float>(kFrame));
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), static_cast<float>(2 * kFrame));
  // Without proof that the load took place, the clock checks would say nothing about loads.
  EXPECT_EQ(world.ActiveSceneName(), "A");
}

TEST_F(Frame, StartComesBeforeTheFirstPhysicsUpdate) {
  auto* tmpl = world.CreateTemplateObject("Shot");
  AddProbe(tmpl);
  world.RunFrame(0.02);
  world.Instantiate(*tmpl);
  TakeJournal();
  // 0.02 s makes a physics step fall in the copy's very first frame, where Start has to get in
  // ahead of it. The exact list also shows that the template itself receives no calls.
  world.RunFrame(0.02);
  EXPECT_EQ(TakeJournal(), (Calls{"Shot:Start", "Shot:PhysicsUpdate", "Shot:Update", "Shot:LateUpdate"}));
}

TEST_F(Frame, ASceneLoadTearsDownAllButKeptRootsAndRunsAtTheEndOfTheFrame) {
  world.RegisterScene("Match", [](engine::World& w) {
    auto* music = w.CreateObject("Music");
    AddProbe(music);
    AddProbe(w.CreateObject("MusicChild", music));
    // Only the root is marked; MusicChild has to survive through its parent.
    w.KeepAcrossLoads(*music);
    auto* hub = w.CreateObject("Hub");
    AddProbe(hub);
    AddProbe(w.CreateObject("HubChild", hub));
    auto* hidden = w.CreateObject("Hidden");
    // Switched off before the probe is added, so the probe never wakes.
    hidden->SetActive(false);
    AddProbe(hidden);
  });
  world.RegisterScene("Catalogue", [](engine::World& w) { AddProbe(w.CreateObject("Cards")); });
  std::vector<std::string> loaded;
  world.AddSceneLoadedHook([&](const engine::SceneInfo& s, engine::LoadSceneMode) {
    loaded.push_back(s.name);
    Journal().push_back("loaded:" + s.name);
  });
  ASSERT_TRUE(world.LoadSceneNow("Match"));
  world.RunFrame(kFrame);
  // A Ref turns null when its target is destroyed, so it tells the original Music from a rebuilt
  // one of the same name.
  engine::Ref<engine::SceneObject> music(world.FindObject("Music"));
  TakeJournal();

  engine::SceneManager::LoadScene("Catalogue");
  EXPECT_EQ(world.ActiveSceneName(), "Match") << "not before the end of the frame";
  world.RunFrame(kFrame);
  Calls calls = TakeJournal();
  // Gives the position of a call in the journal, or calls.size() if it was never made. Equality
  // with calls.size() below is therefore a check for absence.
  auto at = [&](const std::string& e) { return std::find(calls.begin(), calls.end(), e) - calls.begin(); };

  EXPECT_EQ(world.ActiveSceneName(), "Catalogue");
  EXPECT_EQ(loaded, (std::vector<std::string>{"Match", "Catalogue"}));
  // The old scene goes with OnDisable then OnDestroy, after the frame's own calls.
  for (std::string who : {"Hub", "HubChild"}) {
    EXPECT_LT(at("Music:LateUpdate"), at(who + ":OnDisable")) << who;
    EXPECT_LT(at(who + ":OnDisable"), at(who + ":OnDestroy")) << who;
    EXPECT_LT(at(who + ":OnDestroy"), at("Cards:Wake")) << who;
  }
  EXPECT_EQ(at("Hidden:OnDestroy"), static_cast<long>(calls.size())) << "never woke, so nothing to undo";
  EXPECT_LT(at("Cards:OnEnable"), at("loaded:Catalogue"));
  // The kept root and its children go on untouched.
  EXPECT_NE(music, nullptr);
  EXPECT_EQ(Only(calls, "OnDisable"), (Calls{"Hub:OnDisable", "HubChild:OnDisable"}));
  EXPECT_EQ(at("Music:Wake"), static_cast<long>(calls.size()));
  EXPECT_NE(world.FindObject("MusicChild"), nullptr);
  EXPECT_EQ(world.FindObject("Hub"), nullptr);
  EXPECT_EQ(world.FindObject("HubChild"), nullptr);
  std::vector<std::string> names;
  for (auto* o : world.AllObjects()) names.push_back(o->name());
  // Kept objects stay ahead of those the new scene builds.
  EXPECT_EQ(names, (std::vector<std::string>{"Music", "MusicChild", "Cards"}));

  world.RunFrame(kFrame);
  EXPECT_EQ(Only(TakeJournal(), "Update"), (Calls{"Music:Update", "MusicChild:Update", "Cards:Update"}));
}

TEST_F(Frame, AFailedLoadKeepsTheCurrentScene) {
  engine::Log::Capture log;
  world.RegisterScene("Match", [](engine::World& w) { AddProbe(w.CreateObject("Hub")); });
  ASSERT_TRUE(world.LoadSceneNow("Match"));
  world.RunFrame(kFrame);
  TakeJournal();

  // The failure of a queued load shows up in the log at the end of the frame; LoadSceneNow logs it
  // and also returns false, which takes the count from 1 to 2.
  world.RequestLoadScene("Nowhere");
  world.RunFrame(kFrame);
  EXPECT_EQ(world.ActiveSceneName(), "Match");
  EXPECT_NE(world.FindObject("Hub"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Nowhere"), 1);
  EXPECT_FALSE(world.LoadSceneNow("Nowhere"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Nowhere"), 2);

  // A source that starts building and then fails: none of what it made runs.
  world.SetSceneFallback([](engine::World& w, const std::string&) {
    // Made before the source reports failure, so the load has to discard it without touching Hub.
    AddProbe(w.CreateObject("HalfBuilt"));
    engine::Log::Error("Half.json: $.objects[1]: expected a number");
    return false;
  });
  EXPECT_FALSE(world.LoadSceneNow("Half"));
  world.RunFrame(kFrame);
  EXPECT_EQ(world.ActiveSceneName(), "Match");
  EXPECT_EQ(world.FindObject("HalfBuilt"), nullptr);
  EXPECT_EQ(world.AllObjects().size(), 1u);
  // Two frames have run since the journal was emptied, one after each kind of failure, and Hub
  // updated in both.
  EXPECT_EQ(Only(TakeJournal(), "Update"), (Calls{"Hub:Update", "Hub:Update"}));
}

}  // namespace

namespace {

TEST_F(Frame, TheOldSceneGoingAwayDoesNotSeeTheNewOne) {
  world.RegisterScene("Match", [](engine::World& w) {
    Probe* hub = AddProbe(w.CreateObject("Hub"));
    hub->onDestroy = [](Probe& self) {
      Journal().push_back(std::string("sees Cards: ") + (self.world().FindObject("Cards") ? "yes" : "no"));
      // The hub can still be found from within its own OnDestroy, so the answer is "yes" although
      // it is the only probe there.
      Journal().push_back(std::string("finds a probe: ") + (self.world().FindFirst<Probe>() ? "yes" : "no"));
    };
  });
  world.RegisterScene("Catalogue", [](engine::World& w) { AddProbe(w.CreateObject("Cards")); });
  ASSERT_TRUE(world.LoadSceneNow("Match"));
  TakeJournal();
  ASSERT_TRUE(world.LoadSceneNow("Catalogue"));
  EXPECT_EQ(TakeJournal(), (Calls{"Hub:OnDisable", "Hub:OnDestroy", "sees Cards: no", "finds a probe: yes",
                                  "Cards:Wake", "Cards:OnEnable"}));
}

TEST_F(Frame, TemplatesInstantiatedWhileASceneIsBuiltWakeWithTheScene) {
  auto* tmpl = world.CreateTemplateObject("Spot");
  Probe* p = AddProbe(tmpl);
  bool sawLast = false;
  p->onWake = [&](Probe& self) { sawLast = self.world().FindObject("Last") != nullptr; };
  world.RegisterScene("Level", [tmpl](engine::World& w) {
    AddProbe(w.CreateObject("First"));
    auto* holder = w.CreateObject("Holder");
    // Instantiate inside a builder must hold back the copy's Wake. Waking at once would put
    // Spot:Wake before First:Wake; instead it falls between First and Last, by creation order.
    // Holder has no probe, so it leaves no trace.
    w.Instantiate(*tmpl, holder);
    AddProbe(w.CreateObject("Last"));
  });
  ASSERT_TRUE(world.LoadSceneNow("Level"));
  EXPECT_EQ(TakeJournal(), (Calls{"First:Wake", "First:OnEnable", "Spot:Wake", "Spot:OnEnable", "Last:Wake",
                                  "Last:OnEnable"}));
}

TEST_F(Frame, ALoadAskedForWhileASceneLoadsFollowsBeforeAnyFrame) {
  world.RegisterScene("Boot", [](engine::World& w) {
    // Wake asks for Menu while Boot is still loading. Boot finishes waking, is torn down, and Menu
    // is up before LoadSceneNow returns.
    AddProbe(w.CreateObject("Loader"))->onWake = [](Probe&) { engine::SceneManager::LoadScene("Menu"); };
  });
  world.RegisterScene("Menu", [](engine::World& w) { AddProbe(w.CreateObject("Title")); });
  ASSERT_TRUE(world.LoadSceneNow("Boot"));
  EXPECT_EQ(world.ActiveSceneName(), "Menu");
  EXPECT_EQ(TakeJournal(), (Calls{"Loader:Wake", "Loader:OnEnable", "Loader:OnDisable", "Loader:OnDestroy",
                                  "Title:Wake", "Title:OnEnable"}));
  world.RunFrame(kFrame);
  EXPECT_EQ(Only(TakeJournal(), "Start"), (Calls{"Title:Start"}));
}

TEST_F(Frame, ASceneLoadedHookCanBeRemoved) {
  world.RegisterScene("A", [](engine::World& w) { w.CreateObject("a"); });
  std::vector<std::string> seen;
  auto first = world.AddSceneLoadedHook([&](const engine::SceneInfo& s, engine::LoadSceneMode) {
    seen.push_back("first:" + s.name);
  });
  engine::World::HookId second{};
  second = world.AddSceneLoadedHook([&](const engine::SceneInfo& s, engine::LoadSceneMode) {
    seen.push_back("second:" + s.name);
    world.RemoveSceneLoadedHook(first);  // removed while the notification runs
  });
  // Stands behind the removed hook to show that a removal in mid-notification does not make the
  // loop skip a later one.
  world.AddSceneLoadedHook([&](const engine::SceneInfo& s, engine::LoadSceneMode) { seen.push_back("third:" + s.name); });
  ASSERT_TRUE(world.LoadSceneNow("A"));
  world.RemoveSceneLoadedHook(second);
  world.RemoveSceneLoadedHook(second);  // twice does no harm
  ASSERT_TRUE(world.LoadSceneNow("A"));
  // The first load reaches all three hooks. The second reaches only the third, since the second
  // hook removed the first and the test removed the second.
  EXPECT_EQ(seen, (std::vector<std::string>{"first:A", "second:A", "third:A", "third:A"}));
}

}  // namespace

namespace {
// Only late in the frame: its type leaves the Update list, not the LateUpdate one.
struct LateOnly : engine::Component {
  // Records "Late" and not "LateUpdate", because Only matches the whole callback name and can then
  // pick this component out from the probes.
  void LateUpdate() override { Journal().push_back(name() + ":Late"); }
};
}  // namespace

TEST_F(Frame, UpdatesFollowSceneOrderAsComponentsComeAndGo) {
  auto* a = world.CreateObject("A");
  auto* b = world.CreateObject("B");
  AddProbe(a, "a")->onUpdate = [a](Probe& self) {
    // Added mid-frame to an object before B: from the next frame on it runs before B.
    if (a->GetComponents<Probe>().size() == 1) AddProbe(a, "a2");
    self.onUpdate = nullptr;
  };
  AddProbe(b, "b");
  world.CreateObject("C")->AddComponent<LateOnly>();
  world.RunFrame(kFrame);
  EXPECT_EQ(Only(TakeJournal(), "Update"), (Calls{"a:Update", "b:Update"}));

  world.RunFrame(kFrame);
  Calls calls = TakeJournal();
  // a2 was added after b but belongs to the older object, so it runs first.
  EXPECT_EQ(Only(calls, "Update"), (Calls{"a:Update", "a2:Update", "b:Update"}));
  EXPECT_EQ(Only(calls, "Late"), (Calls{"C:Late"}));

  // GetComponent returns the first probe, "a", so a2 stays on the object.
  world.Destroy(a->GetComponent<Probe>());
  b->SetActive(false);
  // The destroy takes effect only at the end of this frame, so its calls are dropped and the next
  // frame is the one checked.
  world.RunFrame(kFrame);
  TakeJournal();
  world.RunFrame(kFrame);
  EXPECT_EQ(Only(TakeJournal(), "Update"), (Calls{"a2:Update"}));
  b->SetActive(true);
  world.RunFrame(kFrame);
  calls = TakeJournal();
  EXPECT_EQ(Only(calls, "Update"), (Calls{"a2:Update", "b:Update"}));
  // C keeps its LateUpdate while the Update list shrinks and grows around it.
  EXPECT_EQ(Only(calls, "Late"), (Calls{"C:Late"}));
}
