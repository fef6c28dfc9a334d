// The order of lifecycle calls: scene loads, first switch-on, instantiation, SetActive,
// enabling a component, AddComponent and destroys.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/core_probe.h"

namespace {

using coretest::AddProbe;
using coretest::Journal;
using coretest::Only;
using coretest::Probe;
using coretest::TakeJournal;
using Calls = std::vector<std::string>;

// One physics step in every frame, so whole call lists stay easy to read.
constexpr double kFrame = 0.02;

// Gives each test its own world, while the journal is shared by all of them and so is emptied on
// both sides of a test. DestroyDelay builds on this fixture too.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { TakeJournal(); }
  void TearDown() override { TakeJournal(); }

  // The position of `entry` in `calls`, or -1.
  static int IndexOf(const Calls& calls, const std::string& entry) {
    auto it = std::find(calls.begin(), calls.end(), entry);
    // The -1 lies below every real position, so EXPECT_GE(..., 0) tests that an entry is there and
    // EXPECT_EQ(..., -1) that it is not.
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
  }

  engine::World world;
};

TEST_F(Lifecycle, SceneLoadCreatesEverythingThenWakesAndEnablesInHierarchyOrder) {
  bool lastExistedAtFirstWake = false;
  engine::SceneObject* off = nullptr;
  Probe* disabled = nullptr;
  world.RegisterScene("Level", [&](engine::World& w) {
    auto* a = w.CreateObject("A");
    // The hook is set after AddProbe returns and still catches Wake, because a scene load holds
    // back all wakes until the builder is done. On a live object outside a load, Wake would
    // already have run inside AddComponent.
    AddProbe(a, "A1")->onWake = [&](Probe&) { lastExistedAtFirstWake = w.FindObject("Last") != nullptr; };
    AddProbe(a, "A2");
    auto* d = w.CreateObject("D");
    disabled = AddProbe(d, "Doff");
    disabled->SetEnabled(false);
    AddProbe(d, "Don");
    // Created after D but a child of A: hierarchy order puts it before D.
    AddProbe(w.CreateObject("B", a));
    off = w.CreateObject("C");
    AddProbe(off);
    // Switching C off after adding its probe is still early enough: nothing has woken during the
    // build, so C and its child sleep through the load.
    off->SetActive(false);
    AddProbe(w.CreateObject("CChild", off));
    w.CreateObject("Last");
  });
  // The hook writes into the same journal as the probes, so the list also shows that it runs after
  // the last Wake and OnEnable.
  world.AddSceneLoadedHook(
      [](const engine::SceneInfo& s, engine::LoadSceneMode) { Journal().push_back("loaded:" + s.name); });

  ASSERT_TRUE(world.LoadSceneNow("Level"));
  EXPECT_TRUE(lastExistedAtFirstWake);
  // Doff gets Wake without OnEnable: waking depends on the object being active, switching on also
  // needs the component enabled. The labels show here, unlike after a plain AddComponent, since
  // waking came after they were set.
  EXPECT_EQ(TakeJournal(), (Calls{"A1:Wake", "A1:OnEnable", "A2:Wake", "A2:OnEnable", "B:Wake", "B:OnEnable",
                                  "Doff:Wake", "Don:Wake", "Don:OnEnable", "loaded:Level"}));

  world.RunFrame(kFrame);
  Calls frame = TakeJournal();
  EXPECT_EQ(Only(frame, "Start"), (Calls{"A1:Start", "A2:Start", "B:Start", "Don:Start"}));
  // A1, A2, B and Don. Doff is disabled, and C and CChild are off.
  EXPECT_EQ(Only(frame, "Update").size(), 4u);
  EXPECT_EQ(IndexOf(frame, "Doff:Update"), -1);
  // Don is the last to start and A1 the first in order, so this shows that every Start comes
  // before the first Update.
  EXPECT_LT(IndexOf(frame, "Don:Start"), IndexOf(frame, "A1:Update"));

  // A switched-off object wakes at its first switch-on, just before OnEnable, inside the call.
  off->SetActive(true);
  EXPECT_EQ(TakeJournal(), (Calls{"C:Wake", "C:OnEnable", "CChild:Wake", "CChild:OnEnable"}));
  // A component disabled when loaded has woken already: enabling it only switches it on.
  disabled->SetEnabled(true);
  EXPECT_EQ(TakeJournal(), (Calls{"Doff:OnEnable"}));

  world.RunFrame(kFrame);
  // Starts follow the order of switching on, not the hierarchy: Doff belongs to D, which was
  // created before C, yet it starts last because it was enabled last.
  EXPECT_EQ(Only(TakeJournal(), "Start"), (Calls{"C:Start", "CChild:Start", "Doff:Start"}));
}

TEST_F(Lifecycle, SwitchedOffObjectWakesItsComponentsEvenWhenOneIsDisabled) {
  auto* o = world.CreateObject("O");
  o->SetActive(false);
  AddProbe(o, "Off")->SetEnabled(false);
  AddProbe(o, "On");
  EXPECT_TRUE(TakeJournal().empty());
  o->SetActive(true);
  EXPECT_EQ(TakeJournal(), (Calls{"Off:Wake", "On:Wake", "On:OnEnable"}));
  world.RunFrame(kFrame);
  // Off has woken but stays disabled, so it gets no Start.
  EXPECT_EQ(Only(TakeJournal(), "Start"), (Calls{"On:Start"}));
}

TEST_F(Lifecycle, InstantiateWakesAndEnablesInsideTheCallAndStartsLater) {
  auto* tmpl = world.CreateTemplateObject("Slipper");
  AddProbe(tmpl);
  AddProbe(world.CreateTemplateObject("Trail", tmpl));
  EXPECT_TRUE(TakeJournal().empty()) << "templates never wake";

  auto* copy = world.Instantiate(*tmpl);
  // The probes have no label, so they note the object's name, which the copy takes from the
  // template.
  EXPECT_EQ(TakeJournal(), (Calls{"Slipper:Wake", "Slipper:OnEnable", "Trail:Wake", "Trail:OnEnable"}));
  EXPECT_TRUE(copy->IsLive());

  world.RunFrame(kFrame);
  Calls frame = TakeJournal();
  EXPECT_EQ(Only(frame, "Start"), (Calls{"Slipper:Start", "Trail:Start"}));
  // Trail is the last to start and Slipper the first to update, so the whole copy has started
  // before any part of it updates.
  EXPECT_LT(IndexOf(frame, "Trail:Start"), IndexOf(frame, "Slipper:Update"));
}

TEST_F(Lifecycle, InstantiateUnderASwitchedOffParentWaitsForTheParent) {
  auto* tmpl = world.CreateTemplateObject("Item");
  AddProbe(tmpl);
  auto* holder = world.CreateObject("Holder");
  holder->SetActive(false);
  AddProbe(holder);

  auto* copy = world.Instantiate(*tmpl, holder);
  EXPECT_EQ(copy->parent(), holder);
  world.RunFrame(kFrame);
  // A frame passes with nothing noted: under an off parent the copy gets no Wake, Start or update
  // until the parent is switched on.
  EXPECT_TRUE(TakeJournal().empty());

  holder->SetActive(true);
  EXPECT_EQ(TakeJournal(), (Calls{"Holder:Wake", "Holder:OnEnable", "Item:Wake", "Item:OnEnable"}));
  world.RunFrame(kFrame);
  EXPECT_EQ(Only(TakeJournal(), "Start"), (Calls{"Holder:Start", "Item:Start"}));
}

TEST_F(Lifecycle, SetActiveNotifiesOnlyRealChanges) {
  auto* a = world.CreateObject("A");
  AddProbe(a);
  auto* b = world.CreateObject("B", a);
  AddProbe(b);
  auto* c = world.CreateObject("C", a);
  c->SetActive(false);
  AddProbe(c);
  std::vector<std::string> switchedOff;
  world.AddDeactivateHook([&](engine::SceneObject& o) { switchedOff.push_back(o.name()); });
  world.RunFrame(kFrame);
  // Drops the wakes, starts and first updates, so the lists below hold only what SetActive causes.
  TakeJournal();

  a->SetActive(false);
  // C is not listed, as it was off before A and has never been switched on.
  EXPECT_EQ(TakeJournal(), (Calls{"A:OnDisable", "B:OnDisable"}));
  EXPECT_EQ(switchedOff, (std::vector<std::string>{"A", "B"})) << "C was off already";
  a->SetActive(false);
  EXPECT_TRUE(TakeJournal().empty());

  // Under an off parent nothing changes effectively, so nothing is notified.
  b->SetActive(false);
  b->SetActive(true);
  c->SetActive(true);
  EXPECT_TRUE(TakeJournal().empty());
  EXPECT_FALSE(c->IsActiveInTree());

  // Leaves B and C off by their own switches while A is off too, so switching A on reaches A
  // alone.
  c->SetActive(false);
  b->SetActive(false);
  a->SetActive(true);
  // No second Wake: an object wakes once, and later switch-ons give only OnEnable.
  EXPECT_EQ(TakeJournal(), (Calls{"A:OnEnable"}));
  b->SetActive(true);
  EXPECT_EQ(TakeJournal(), (Calls{"B:OnEnable"}));
  // C was never on: its first switch-on wakes it.
  c->SetActive(true);
  EXPECT_EQ(TakeJournal(), (Calls{"C:Wake", "C:OnEnable"}));
  c->SetActive(true);
  EXPECT_TRUE(TakeJournal().empty());

  world.RunFrame(kFrame);
  EXPECT_EQ(Only(TakeJournal(), "Start"), (Calls{"C:Start"})) << "A and B started once, before";
}

TEST_F(Lifecycle, EnablingAComponentSwitchesItOnAndStartsItOnce) {
  auto* o = world.CreateObject("O");
  Probe* p = AddProbe(o);
  TakeJournal();
  p->SetEnabled(false);  // before its Start: no Start while disabled
  EXPECT_EQ(TakeJournal(), (Calls{"O:OnDisable"}));
  world.RunFrame(kFrame);
  EXPECT_TRUE(TakeJournal().empty());

  p->SetEnabled(true);
  EXPECT_EQ(TakeJournal(), (Calls{"O:OnEnable"}));
  world.RunFrame(kFrame);
  // The full order within one frame. PhysicsUpdate appears exactly once because kFrame is one
  // physics step long.
  EXPECT_EQ(TakeJournal(), (Calls{"O:Start", "O:PhysicsUpdate", "O:Update", "O:LateUpdate"}));

  p->SetEnabled(false);
  // The second call changes nothing, so only one OnDisable is noted.
  p->SetEnabled(false);
  EXPECT_EQ(TakeJournal(), (Calls{"O:OnDisable"}));
  world.RunFrame(kFrame);
  EXPECT_TRUE(TakeJournal().empty());
  p->SetEnabled(true);
  world.RunFrame(kFrame);
  // Start is missing now, since the probe had its one Start in the earlier frame.
  EXPECT_EQ(TakeJournal(), (Calls{"O:OnEnable", "O:PhysicsUpdate", "O:Update", "O:LateUpdate"}));
}

TEST_F(Lifecycle, EnablingAComponentOnASwitchedOffObjectWaitsForTheObject) {
  auto* o = world.CreateObject("O");
  o->SetActive(false);
  Probe* p = AddProbe(o);
  // Off and on again under an off object leaves no trace: neither call notes anything, and the
  // later switch-on behaves as if the component had never been touched.
  p->SetEnabled(false);
  p->SetEnabled(true);
  EXPECT_TRUE(TakeJournal().empty());
  o->SetActive(true);
  EXPECT_EQ(TakeJournal(), (Calls{"O:Wake", "O:OnEnable"}));
}

TEST_F(Lifecycle, AddComponentWakesInsideTheCallAndStartsInAddOrder) {
  auto* o = world.CreateObject("O");
  AddProbe(o, "First");
  AddProbe(o, "Second");
  auto* other = world.CreateObject("Other");
  AddProbe(other, "Third");
  // The label is set after the call, so the journal names these by object only.
  EXPECT_EQ(TakeJournal(), (Calls{"O:Wake", "O:OnEnable", "O:Wake", "O:OnEnable", "Other:Wake", "Other:OnEnable"}));
  world.RunFrame(kFrame);
  // By the time Start runs the labels are set, so the three probes can be told apart here.
  EXPECT_EQ(Only(TakeJournal(), "Start"), (Calls{"First:Start", "Second:Start", "Third:Start"}));

  auto* off = world.CreateObject("Off");
  off->SetActive(false);
  AddProbe(off);
  world.RunFrame(kFrame);
  EXPECT_TRUE(Only(TakeJournal(), "Wake").empty());
}

TEST_F(Lifecycle, AddComponentByNameUsesTheRegisteredTypes) {
  engine::Log::Capture log;
  auto* o = world.CreateObject("O");
  // The cast checks that the derived type itself was made from the name, not just a Probe.
  EXPECT_NE(dynamic_cast<coretest::LoudProbe*>(o->AddComponentByName("LoudProbe")), nullptr);
  EXPECT_EQ(TakeJournal(), (Calls{"O:Wake", "O:OnEnable"}));
  EXPECT_EQ(o->AddComponentByName("NoSuchThing"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "NoSuchThing"), 1);
  // The transform and the LoudProbe. The unknown name added nothing.
  EXPECT_EQ(o->components().size(), 2u);
}

TEST_F(Lifecycle, DestroyIsCarriedOutAtTheEndOfTheFrameDisableThenDestroy) {
  auto* parent = world.CreateObject("Parent");
  AddProbe(parent);
  AddProbe(world.CreateObject("Child", parent));
  auto* killer = world.CreateObject("Killer");
  Probe* k = AddProbe(killer);
  world.RunFrame(kFrame);
  // The Ref turns null once the object is gone, whereas the raw `parent` pointer would dangle, so
  // the check after the frame goes through the Ref.
  engine::Ref<engine::SceneObject> ref(parent);
  k->onUpdate = [&](Probe&) {
    engine::Destroy(parent);
    k->onUpdate = nullptr;
  };
  TakeJournal();

  world.RunFrame(kFrame);
  Calls calls = TakeJournal();
  // Still live for the rest of the frame.
  EXPECT_GE(IndexOf(calls, "Parent:LateUpdate"), 0);
  EXPECT_GE(IndexOf(calls, "Child:LateUpdate"), 0);
  // Destroying the parent takes the child with it, so both must show OnDisable before OnDestroy,
  // and both only after the frame's last updates are over.
  for (std::string who : {"Parent", "Child"}) {
    int disabled = IndexOf(calls, who + ":OnDisable");
    int destroyed = IndexOf(calls, who + ":OnDestroy");
    EXPECT_GE(disabled, 0) << who;
    EXPECT_LT(disabled, destroyed) << who;
    EXPECT_GT(disabled, IndexOf(calls, "Killer:LateUpdate")) << who;
  }
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(world.FindObject("Child"), nullptr);
  world.RunFrame(kFrame);
  EXPECT_EQ(TakeJournal(), (Calls{"Killer:PhysicsUpdate", "Killer:Update", "Killer:LateUpdate"}));
}

TEST_F(Lifecycle, DestroyedBeforeStartNeverStartsOrUpdates) {
  auto* tmpl = world.CreateTemplateObject("Shot");
  AddProbe(tmpl);
  auto* copy = world.Instantiate(*tmpl);
  world.Destroy(copy);
  world.RunFrame(kFrame);
  world.RunFrame(kFrame);
  // The exact list shows that the one frame before the destroy is carried out gives no Start and
  // no updates. The second frame shows that nothing follows later.
  EXPECT_EQ(TakeJournal(), (Calls{"Shot:Wake", "Shot:OnEnable", "Shot:OnDisable", "Shot:OnDestroy"}));
}

TEST_F(Lifecycle, DestroyInWakeOfASceneLoadIsDoneBeforeTheFirstFrame) {
  // Filled inside the builder but read after the load, when the objects are already gone, so these
  // have to be Refs rather than raw pointers.
  engine::Ref<engine::SceneObject> doomed, fromBuilder;
  world.RegisterScene("Level", [&](engine::World& w) {
    auto* d = w.CreateObject("Doomed");
    AddProbe(d)->onWake = [](Probe& p) { engine::Destroy(p.gameObject()); };
    AddProbe(w.CreateObject("DoomedChild", d));
    doomed = d;
    auto* b = w.CreateObject("FromBuilder");
    AddProbe(b);
    fromBuilder = b;
    // Destroyed while the scene is still being built, before anything has woken. The test asks
    // only that it is gone after the load.
    w.Destroy(b);
    AddProbe(w.CreateObject("Stays"));
  });
  ASSERT_TRUE(world.LoadSceneNow("Level"));
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(fromBuilder, nullptr);
  EXPECT_EQ(world.FindObject("DoomedChild"), nullptr);
  Calls load = TakeJournal();
  EXPECT_LT(IndexOf(load, "Doomed:OnDisable"), IndexOf(load, "Doomed:OnDestroy"));
  EXPECT_GE(IndexOf(load, "DoomedChild:OnDestroy"), 0);

  world.RunFrame(kFrame);
  EXPECT_EQ(TakeJournal(), (Calls{"Stays:Start", "Stays:PhysicsUpdate", "Stays:Update", "Stays:LateUpdate"}));
  // The load itself must not run any part of a frame. Searching for "Update" without the colon
  // also catches PhysicsUpdate and LateUpdate.
  for (const auto& c : load) {
    EXPECT_EQ(c.find(":Start"), std::string::npos) << c;
    EXPECT_EQ(c.find("Update"), std::string::npos) << c;
  }
}

struct DelayCase {
  const char* name;
  float delay;
  int frames;  // 1/60 s frames after the request, the last of which carries the destroy out
};
constexpr double kSixtieth = 1.0 / 60.0;

class DestroyDelay : public Lifecycle, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DestroyDelay, ObjectStaysLiveUntilTheFrameThatReachesTheDelay) {
  auto* o = world.CreateObject("Timed");
  Probe* p = AddProbe(o);
  // Keeps update entries out of the journal. The onUpdate hook still runs, because Probe calls it
  // whatever this flag says.
  p->notesUpdates = false;
  // Gets Wake and Start out of the way before the request, and the counter is attached only
  // afterwards, so frames and updates are both counted from the destroy request.
  world.RunFrame(kSixtieth);
  int updates = 0;
  p->onUpdate = [&](Probe&) { ++updates; };
  engine::Ref<engine::SceneObject> ref(o);
  world.Destroy(o, GetParam().delay);
  int frame = 0;
  // The cap ends the loop if the object never goes away. The longest case needs 30 frames, well
  // under 100.
  while (ref != nullptr && frame < 100) {
    EXPECT_TRUE(ref->IsLive());
    world.RunFrame(kSixtieth);
    ++frame;
  }
  EXPECT_EQ(frame, GetParam().frames);
  // Equal to the frame count, because the object still updates in the very frame that destroys it
  // at its end.
  EXPECT_EQ(updates, GetParam().frames);
  EXPECT_EQ(Only(TakeJournal(), "OnDestroy"), (Calls{"Timed:OnDestroy"}));
}

// The delay times 60, rounded up, with at least one frame: 0.05 * 60 = 3, 0.11 * 60 = 6.6 gives 7,
// 0.5 * 60 = 30, and no delay still takes the next frame. 0.1f is stored slightly above 0.1, so
// the six-frame case also checks that rounding does not cost a seventh frame.
INSTANTIATE_TEST_SUITE_P(Delays, DestroyDelay,
                         ::testing::Values(DelayCase{"None", 0.0f, 1}, DelayCase{"ThreeFrames", 0.05f, 3},
                                           DelayCase{"OneTenthIsSixFrames", 0.1f, 6},
                                           DelayCase{"JustOverSixFrames", 0.11f, 7},
                                           DelayCase{"HalfSecond", 0.5f, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  auto* o = world.CreateObject("O");
  Probe* gone = AddProbe(o, "Gone");
  Probe* kept = AddProbe(o, "Kept");
  world.RunFrame(kFrame);
  TakeJournal();
  engine::Ref<Probe> ref(gone);

  world.Destroy(gone);
  // GetComponent returns the first match in add order, so it gives Gone for as long as that is
  // attached and Kept afterwards.
  EXPECT_EQ(o->GetComponent<Probe>(), gone) << "still there until the end of the frame";
  world.RunFrame(kFrame);
  Calls calls = TakeJournal();
  EXPECT_GE(IndexOf(calls, "Gone:Update"), 0);
  EXPECT_EQ(Only(calls, "OnDisable"), (Calls{"Gone:OnDisable"}));
  EXPECT_EQ(Only(calls, "OnDestroy"), (Calls{"Gone:OnDestroy"}));
  EXPECT_LT(IndexOf(calls, "Gone:OnDisable"), IndexOf(calls, "Gone:OnDestroy"));
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(o->GetComponent<Probe>(), kept);
  EXPECT_TRUE(o->IsLive());

  world.RunFrame(kFrame);
  EXPECT_EQ(TakeJournal(), (Calls{"Kept:PhysicsUpdate", "Kept:Update", "Kept:LateUpdate"}));
}

TEST_F(Lifecycle, DestroyingTheTransformIsRefused) {
  engine::Log::Capture log;
  auto* o = world.CreateObject("O");
  // The request is turned down with a single error, and the object must come through the next
  // frame alive.
  world.Destroy(&o->transform());
  world.RunFrame(kFrame);
  EXPECT_TRUE(o->IsLive());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "transform"), 1);
}

TEST_F(Lifecycle, DestroyingSwitchedOffObjectsCallsOnlyWhatApplies) {
  auto* neverOn = world.CreateObject("NeverOn");
  neverOn->SetActive(false);
  AddProbe(neverOn);
  auto* wasOn = world.CreateObject("WasOn");
  AddProbe(wasOn);
  world.RunFrame(kFrame);
  wasOn->SetActive(false);
  TakeJournal();

  world.Destroy(neverOn);
  world.Destroy(wasOn);
  world.RunFrame(kFrame);
  // NeverOn never woke, so it gets neither OnDisable nor OnDestroy. WasOn had its OnDisable when
  // it was switched off, which the journal has since dropped, so only OnDestroy is left.
  EXPECT_EQ(TakeJournal(), (Calls{"WasOn:OnDestroy"}));
  EXPECT_TRUE(world.AllObjects().empty());
}

}  // namespace

namespace {

// The effective state is kept between asks; every switch or move above an object, read
// just before, must show at the next ask.
TEST_F(Lifecycle, ActiveInTreeFollowsEverySwitchAndMoveAboveIt) {
  auto* a = world.CreateObject("A");
  auto* b = world.CreateObject("B", a);
  auto* c = world.CreateObject("C", b);
  auto* off = world.CreateObject("Off");
  off->SetActive(false);
  // Asking before each change matters: it makes the world keep an answer for C, which the next
  // switch or move two levels or one level up must then replace.
  EXPECT_TRUE(c->IsActiveInTree());
  a->SetActive(false);
  EXPECT_FALSE(c->IsActiveInTree());
  a->SetActive(true);
  EXPECT_TRUE(c->IsActiveInTree());
  b->SetParent(off);
  EXPECT_FALSE(c->IsActiveInTree());
  b->SetParent(a);
  EXPECT_TRUE(c->IsActiveInTree());
  auto* late = world.CreateObject("Late", off);
  EXPECT_FALSE(late->IsActiveInTree());
  b->SetActive(false);
  engine::SceneObject* copy = world.Instantiate(*b);
  ASSERT_EQ(copy->children().size(), 1u);
  // The child's own switch is on, but it hangs under the copy of B, which took over B's off
  // switch. Turning the copy on below is enough to make the child active.
  EXPECT_FALSE(copy->children()[0]->IsActiveInTree());
  copy->SetActive(true);
  EXPECT_TRUE(copy->children()[0]->IsActiveInTree());
}

TEST_F(Lifecycle, ReparentingUnderASwitchedOffParentSwitchesTheObjectOff) {
  auto* off = world.CreateObject("Off");
  off->SetActive(false);
  auto* mover = world.CreateObject("Mover");
  AddProbe(mover);
  TakeJournal();
  mover->SetParent(off);
  // Moving under an off parent counts as being switched off, though the object's own switch is
  // untouched. That is why moving it back out brings OnEnable by itself.
  EXPECT_EQ(TakeJournal(), (Calls{"Mover:OnDisable"}));
  EXPECT_FALSE(mover->IsActiveInTree());
  mover->SetParent(nullptr);
  EXPECT_EQ(TakeJournal(), (Calls{"Mover:OnEnable"}));
  // A never-woken object moved out from under an off parent wakes then.
  auto* sleeper = world.CreateObject("Sleeper", off);
  AddProbe(sleeper);
  EXPECT_TRUE(TakeJournal().empty());
  // Mover is active again at this point, so the move makes Sleeper active for the first time.
  sleeper->SetParent(mover);
  EXPECT_EQ(TakeJournal(), (Calls{"Sleeper:Wake", "Sleeper:OnEnable"}));
}

}  // namespace
