// Finds: their fixed order (scene load order, then creation order) and which switched-off
// things they see.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/engine/core_probe.h"

namespace {

using coretest::AddProbe;
using coretest::LoudProbe;
using coretest::Probe;
using coretest::TakeJournal;

constexpr double kFrame = 1.0 / 60.0;

std::vector<std::string> Labels(const std::vector<Probe*>& probes) {
  std::vector<std::string> out;
  for (Probe* p : probes) out.push_back(p->Label());
  return out;
}

class Find : public ::testing::Test {
 protected:
  void SetUp() override { TakeJournal(); }
  void TearDown() override { TakeJournal(); }
  engine::World world;
};

TEST_F(Find, OrderIsSceneLoadOrderThenCreationOrder) {
  world.RegisterScene("First", [](engine::World& w) {
    auto* kept = w.CreateObject("Kept");
    AddProbe(kept, "kept");
    w.KeepAcrossLoads(*kept);
    AddProbe(w.CreateObject("Dropped"), "dropped");
  });
  world.RegisterScene("Second", [](engine::World& w) {
    auto* a = w.CreateObject("A");
    AddProbe(a, "a");
    AddProbe(w.CreateObject("B"), "b");
    // A child made after B: creation order, not hierarchy order.
    a->AddComponent<LoudProbe>()->label = "a-loud";
    AddProbe(w.CreateObject("AChild", a), "a-child");
  });
  ASSERT_TRUE(world.LoadSceneNow("First"));
  ASSERT_TRUE(world.LoadSceneNow("Second"));
  AddProbe(world.CreateObject("Runtime"), "runtime");

  EXPECT_EQ(Labels(world.FindAll<Probe>()),
            (std::vector<std::string>{"kept", "a", "a-loud", "b", "a-child", "runtime"}));
  EXPECT_EQ(world.FindFirst<Probe>()->Label(), "kept");
  EXPECT_EQ(world.FindFirst<LoudProbe>()->Label(), "a-loud") << "derived types are found by their own type";
  EXPECT_EQ(engine::FindFirst<Probe>(), world.FindFirst<Probe>());
}

TEST_F(Find, ByNameAndTagTakeTheFirstLiveObject) {
  auto* a = world.CreateObject("Twin");
  a->SetTag("Player");
  auto* b = world.CreateObject("Twin");
  b->SetTag("Player");
  EXPECT_EQ(world.FindObject("Twin"), a);
  EXPECT_EQ(world.FindWithTag("Player"), a);
  EXPECT_EQ(world.FindAllWithTag("Player"), (std::vector<engine::SceneObject*>{a, b}));
  a->SetActive(false);
  EXPECT_EQ(world.FindObject("Twin"), b);
  EXPECT_EQ(world.FindWithTag("Player"), b);
  EXPECT_EQ(world.FindAllWithTag("Player"), (std::vector<engine::SceneObject*>{b}));
  EXPECT_EQ(world.FindObject("Nobody"), nullptr);
}

// What each find sees of one probe, by how it is switched off.
struct SwitchCase {
  const char* name;
  bool componentOn;
  bool objectOn;
  bool parentOn;
  bool firstFinds;      // FindFirst and FindAll()
  bool inactiveFinds;   // FindAll(true)
  bool objectFound;     // FindObject by name
};

class FindSwitchedOff : public Find, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FindSwitchedOff, SeesWhatTheRulesSay) {
  const SwitchCase& c = GetParam();
  auto* parent = world.CreateObject("Parent");
  auto* o = world.CreateObject("Target", parent);
  Probe* p = AddProbe(o);
  p->SetEnabled(c.componentOn);
  o->SetActive(c.objectOn);
  parent->SetActive(c.parentOn);
  world.RunFrame(kFrame);

  EXPECT_EQ(world.FindFirst<Probe>() == p, c.firstFinds);
  EXPECT_EQ(world.FindAll<Probe>().size(), c.firstFinds ? 1u : 0u);
  EXPECT_EQ(world.FindAll<Probe>(true).size(), c.inactiveFinds ? 1u : 0u);
  EXPECT_EQ(world.FindObject("Target") == o, c.objectFound);
  EXPECT_EQ(parent->GetComponentInChildren<Probe>() == p, c.firstFinds);
  EXPECT_EQ(parent->GetComponentInChildren<Probe>(true), p);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindSwitchedOff,
    ::testing::Values(SwitchCase{"AllOn", true, true, true, true, true, true},
                      SwitchCase{"ComponentDisabled", false, true, true, true, true, true},
                      SwitchCase{"ObjectOff", true, false, true, false, true, false},
                      SwitchCase{"ParentOff", true, true, false, false, true, false},
                      SwitchCase{"DisabledOnOffObject", false, false, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Find, TemplatesAreNeverFound) {
  auto* t = world.CreateTemplateObject("Template");
  t->SetTag("Item");
  AddProbe(t);
  AddProbe(world.CreateTemplateObject("TemplateChild", t));
  EXPECT_EQ(world.FindFirst<Probe>(), nullptr);
  EXPECT_TRUE(world.FindAll<Probe>(true).empty());
  EXPECT_EQ(world.FindObject("Template"), nullptr);
  EXPECT_EQ(world.FindObject("TemplateChild"), nullptr);
  EXPECT_EQ(world.FindWithTag("Item"), nullptr);
  EXPECT_TRUE(world.AllObjects().empty());
}

TEST_F(Find, ADestroyedObjectIsFoundUntilTheEndOfTheFrame) {
  auto* o = world.CreateObject("Doomed");
  Probe* p = AddProbe(o);
  world.Destroy(o);
  EXPECT_EQ(world.FindFirst<Probe>(), p);
  EXPECT_EQ(world.FindObject("Doomed"), o);
  world.RunFrame(kFrame);
  EXPECT_EQ(world.FindFirst<Probe>(), nullptr);
  EXPECT_TRUE(world.FindAll<Probe>(true).empty());
  EXPECT_EQ(world.FindObject("Doomed"), nullptr);
}

TEST_F(Find, ComponentsInChildrenArePreOrderAndInParentsWalkUp) {
  auto* root = world.CreateObject("Root");
  auto* a = world.CreateObject("A", root);
  auto* a1 = world.CreateObject("A1", a);
  auto* b = world.CreateObject("B", root);
  AddProbe(b, "b");
  AddProbe(a1, "a1");
  Probe* offProbe = AddProbe(world.CreateObject("A0", a), "a0");
  offProbe->gameObject().SetSiblingIndex(0);
  offProbe->gameObject().SetActive(false);

  EXPECT_EQ(Labels(root->GetComponentsInChildren<Probe>()), (std::vector<std::string>{"a1", "b"}));
  EXPECT_EQ(Labels(root->GetComponentsInChildren<Probe>(true)), (std::vector<std::string>{"a0", "a1", "b"}));
  EXPECT_EQ(root->GetComponentInChildren<Probe>()->Label(), "a1");
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true)->Label(), "a0");

  AddProbe(root, "root");
  EXPECT_EQ(a1->GetComponentInParent<Probe>()->Label(), "a1");
  EXPECT_EQ(a->GetComponentInParent<Probe>()->Label(), "root");
  EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
}

}  // namespace
