// Handles: a Ref reads as null once its target is torn down, also through statics kept
// across scene loads; the single-instance manager pattern built on that; and how a
// MissingReference thrown from game code is reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

constexpr double kFrame = 1.0 / 60.0;

class Handles : public ::testing::Test {
 protected:
  void SetUp() override { TakeJournal(); }
  void TearDown() override { TakeJournal(); }
  engine::World world;
};

TEST_F(Handles, RefReadsNullOnceItsTargetIsTornDown) {
  auto* parent = world.CreateObject("Parent");
  auto* child = world.CreateObject("Child", parent);
  Probe* p = AddProbe(child);
  engine::Ref<engine::SceneObject> parentRef(parent);
  engine::Ref<Probe> probeRef(p);
  engine::Ref<engine::Transform> transformRef(child->transform());

  world.Destroy(parent);
  EXPECT_NE(probeRef, nullptr) << "live until the end of the frame";
  EXPECT_EQ(probeRef->Label(), "Child");
  world.RunFrame(kFrame);

  EXPECT_EQ(parentRef, nullptr);
  EXPECT_EQ(probeRef, nullptr);
  EXPECT_EQ(transformRef, nullptr);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(probeRef.Get(), nullptr);
  EXPECT_THROW((void)probeRef->value, engine::MissingReference);
  EXPECT_THROW((void)*parentRef, engine::MissingReference);
  // Two absent handles are alike, whatever they once named.
  EXPECT_TRUE(probeRef == engine::Ref<Probe>());
  engine::Destroy(probeRef);  // destroying through a dead handle does nothing
  world.RunFrame(kFrame);
}

TEST_F(Handles, MissingReferenceSaysWhetherTheRefWasNeverSetOrItsTargetIsGone) {
  engine::Ref<Probe> never;
  try {
    (void)never->value;
    FAIL() << "no throw";
  } catch (const engine::MissingReference& e) {
    EXPECT_NE(std::string(e.what()).find("never assigned"), std::string::npos) << e.what();
  }
  auto* o = world.CreateObject("O");
  engine::Ref<Probe> gone(AddProbe(o));
  world.Destroy(o);
  world.RunFrame(kFrame);
  try {
    (void)gone->value;
    FAIL() << "no throw";
  } catch (const engine::MissingReference& e) {
    EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
  }
}

TEST_F(Handles, AReusedSlotDoesNotBringAnOldRefBack) {
  auto* first = world.CreateObject("First");
  engine::Ref<engine::SceneObject> old(first);
  world.Destroy(first);
  world.RunFrame(kFrame);
  // Make enough objects that the freed slots are handed out again.
  std::vector<engine::Ref<engine::SceneObject>> fresh;
  for (int i = 0; i < 8; ++i) fresh.emplace_back(world.CreateObject("New"));
  EXPECT_EQ(old, nullptr);
  for (const auto& f : fresh) {
    EXPECT_NE(f, nullptr);
    EXPECT_FALSE(old == f);
  }
}

TEST_F(Handles, RefConvertsAndCastsBetweenComponentTypes) {
  auto* o = world.CreateObject("O");
  auto* loud = o->AddComponent<coretest::LoudProbe>();
  AddProbe(o, "Plain");
  engine::Ref<Probe> asBase = engine::Ref<coretest::LoudProbe>(loud);
  EXPECT_EQ(asBase.Get(), loud);
  EXPECT_EQ(engine::RefCast<coretest::LoudProbe>(asBase).Get(), loud);
  engine::Ref<Probe> plain(o->GetComponents<Probe>()[1]);
  EXPECT_EQ(engine::RefCast<coretest::LoudProbe>(plain), nullptr);
  EXPECT_TRUE(asBase == engine::Ref<coretest::LoudProbe>(loud));
  EXPECT_FALSE(asBase == plain);
}

TEST_F(Handles, ASceneReloadLeavesRefsToTheOldSceneNullAndKeptOnesAlive) {
  world.RegisterScene("Match", [](engine::World& w) {
    AddProbe(w.CreateObject("Hub"));
    auto* kept = w.CreateObject("Music");
    AddProbe(kept);
    w.KeepAcrossLoads(*kept);
  });
  ASSERT_TRUE(world.LoadSceneNow("Match"));
  engine::Ref<Probe> hub(world.FindObject("Hub")->GetComponent<Probe>());
  engine::Ref<engine::SceneObject> music(world.FindObject("Music"));
  world.RequestLoadScene("Match");
  world.RunFrame(kFrame);
  EXPECT_EQ(hub, nullptr);
  EXPECT_NE(world.FindObject("Hub"), nullptr) << "the reloaded scene has its own hub";
  EXPECT_NE(music, nullptr);
}

// A manager reached through a static, in the style of the game's singletons: the static is
// never cleared, an instance whose object is gone counts as absent, and a second live
// instance destroys its own object when it wakes.
struct Manager : engine::Component {
  static inline engine::Ref<Manager> instance;
  bool keepAcrossLoads = false;
  bool isDuplicate = false;
  // What the static looked like when this one woke.
  bool staticWasSet = false;
  bool staticWasAbsent = false;

  void Wake() override {
    staticWasSet = !instance.RawId().IsNull();
    staticWasAbsent = instance == nullptr;
    if (instance != nullptr && instance != this) {
      isDuplicate = true;
      Journal().push_back(name() + ":duplicate");
      engine::Destroy(gameObject());
      return;
    }
    instance = this;
    if (keepAcrossLoads) engine::KeepAcrossLoads(gameObject());
  }
  void Start() override { Journal().push_back(name() + ":Start"); }
  void Update() override { Journal().push_back(name() + ":Update"); }
  void OnDestroy() override {
    // Only the registered one has anything to undo.
    Journal().push_back(name() + (instance == this ? ":OnDestroy registered" : ":OnDestroy copy"));
  }
};

class Singleton : public Handles {
 protected:
  void SetUp() override {
    Handles::SetUp();
    Manager::instance = nullptr;
  }
};

TEST_F(Singleton, InstanceOfAReloadedSceneRegistersOverTheDestroyedOne) {
  world.RegisterScene("Match", [](engine::World& w) { w.CreateObject("Hub")->AddComponent<Manager>(); });
  ASSERT_TRUE(world.LoadSceneNow("Match"));
  Manager* first = Manager::instance.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->staticWasSet);
  world.RunFrame(kFrame);
  TakeJournal();

  world.RequestLoadScene("Match");
  world.RunFrame(kFrame);
  EXPECT_EQ(TakeJournal(), (Calls{"Hub:Update", "Hub:OnDestroy registered"}));
  Manager* second = Manager::instance.Get();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second, world.FindFirst<Manager>());
  EXPECT_TRUE(second->staticWasSet) << "the static still named the old hub";
  EXPECT_TRUE(second->staticWasAbsent) << "but a destroyed instance counts as absent";
  EXPECT_FALSE(second->isDuplicate);

  world.RunFrame(kFrame);
  EXPECT_EQ(TakeJournal(), (Calls{"Hub:Start", "Hub:Update"}));
}

struct DuplicateCase {
  const char* name;
  bool keptAcrossLoads;  // the first lives in an earlier scene and is kept; else both share a scene
};

class SingletonDuplicate : public Singleton, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(SingletonDuplicate, ALiveDuplicateDestroysItselfInWakeAndNeverStarts) {
  const bool kept = GetParam().keptAcrossLoads;
  world.RegisterScene("Shop", [kept](engine::World& w) {
    w.CreateObject("Wallet")->AddComponent<Manager>()->keepAcrossLoads = kept;
    if (!kept) w.CreateObject("Wallet copy")->AddComponent<Manager>();
  });
  ASSERT_TRUE(world.LoadSceneNow("Shop"));
  Manager* original = Manager::instance.Get();
  ASSERT_NE(original, nullptr);
  if (kept) {
    world.RunFrame(kFrame);
    world.RequestLoadScene("Shop");
    world.RunFrame(kFrame);  // the reload happens at its end
  }
  // The copy is gone before the first frame of its scene; the static still names the original.
  EXPECT_EQ(Manager::instance.Get(), original);
  EXPECT_EQ(world.FindAll<Manager>(true), (std::vector<Manager*>{original}));
  world.RunFrame(kFrame);
  world.RunFrame(kFrame);
  Calls calls = TakeJournal();
  EXPECT_FALSE(original->isDuplicate);
  const std::string copy = kept ? "Wallet" : "Wallet copy";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), copy + ":duplicate"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), copy + ":OnDestroy copy"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Wallet:OnDestroy registered"), 0);
  // Exactly one Start in all: the original's. The copy never starts nor updates.
  EXPECT_EQ(Only(calls, "Start"), (Calls{"Wallet:Start"}));
  EXPECT_EQ(Only(calls, "Update").size(), kept ? 4u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SingletonDuplicate,
                         ::testing::Values(DuplicateCase{"SameScene", false}, DuplicateCase{"KeptAcrossLoads", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A MissingReference thrown by game code is caught where the engine called it: one error
// naming object, component and callback, and the next call goes ahead.
struct ThrowCase {
  const char* callback;
  std::function<std::function<void(Probe&)>*(Probe&)> hook;
};

class MissingReferenceInCallback : public Handles, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(MissingReferenceInCallback, IsLoggedOnceAndTheNextCallRuns) {
  const std::string callback = GetParam().callback;
  engine::Log::Capture log;
  // Built switched off, so the hook is in place before the first callback.
  auto* row = world.CreateObject("Row");
  row->SetActive(false);
  Probe* p = AddProbe(world.CreateObject("Thrower", row));
  AddProbe(world.CreateObject("Next", row));
  int throws = 0;
  *GetParam().hook(*p) = [&throws](Probe& self) {
    if (throws++ == 0) (void)self.other->value;  // never assigned
  };

  row->SetActive(true);
  world.RunFrame(kFrame);
  world.Destroy(row);
  world.RunFrame(kFrame);

  EXPECT_GT(throws, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Thrower/Probe." + callback), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "MissingReference"), 1);
  Calls calls = TakeJournal();
  auto at = [&](const std::string& e) { return std::find(calls.begin(), calls.end(), e) - calls.begin(); };
  // The neighbour's same callback runs after the throw, and the thrower's own life goes on.
  EXPECT_LT(at("Thrower:" + callback), at("Next:" + callback));
  EXPECT_LT(at("Next:" + callback), static_cast<long>(calls.size()));
  EXPECT_EQ(Only(calls, "Start"), (Calls{"Thrower:Start", "Next:Start"}));
  EXPECT_EQ(Only(calls, "OnDestroy"), (Calls{"Thrower:OnDestroy", "Next:OnDestroy"}));
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, MissingReferenceInCallback,
    ::testing::Values(ThrowCase{"OnEnable", [](Probe& p) { return &p.onEnable; }},
                      ThrowCase{"Start", [](Probe& p) { return &p.onStart; }},
                      ThrowCase{"Update", [](Probe& p) { return &p.onUpdate; }},
                      ThrowCase{"OnDisable", [](Probe& p) { return &p.onDisable; }},
                      ThrowCase{"OnDestroy", [](Probe& p) { return &p.onDestroy; }}),
    [](const auto& info) { return std::string(info.param.callback); });

TEST_F(Handles, MissingReferenceInWakeIsLoggedOnceAndOnEnableStillRuns) {
  engine::Log::Capture log;
  auto* o = world.CreateObject("Thrower");
  o->SetActive(false);
  Probe* p = AddProbe(o);
  p->onWake = [](Probe& self) { (void)self.target->name(); };
  AddProbe(world.CreateObject("Next", o));
  o->SetActive(true);
  EXPECT_EQ(TakeJournal(), (Calls{"Thrower:Wake", "Thrower:OnEnable", "Next:Wake", "Next:OnEnable"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Thrower/Probe.Wake"), 1);
}

}  // namespace
