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

// Keeps the order of the find, so one vector comparison checks both what was found and in which
// order.
std::vector<std::string> Labels(const std::vector<Probe*>& probes) {
  std::vector<std::string> out;
  for (Probe* p : probes) out.push_back(p->Label());
  return out;
}

// gtest builds a new fixture for each test, so every test has its own world. The journal lives
// outside the fixture and is emptied on both sides, so that no calls leak into the next test.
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
    // Carries this object through the load of Second, where it must still sort ahead of all that
    // scene builds.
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

  // Order goes by object first, then by component within it. a-loud is added after b's probe yet
  // precedes it because A is older than B; a-child follows b because its object is younger than B,
  // although it hangs under A.
  EXPECT_EQ(Labels(world.FindAll<Probe>()),
            (std::vector<std::string>{"kept", "a", "a-loud", "b", "a-child", "runtime"}));
  EXPECT_EQ(world.FindFirst<Probe>()->Label(), "kept");
  EXPECT_EQ(world.FindFirst<LoudProbe>()->Label(), "a-loud") << "derived types are found by their own type";
  // The free function takes no world, so it has to reach this one by itself.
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
  // Switching the first twin off is enough to hand the finds on to b; a is not destroyed.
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

// Comparing the found pointer with p or o gives a bool to match against the row, and the list
// sizes show that nothing else turned up.
TEST_P(FindSwitchedOff, SeesWhatTheRulesSay) {
  const SwitchCase& c = GetParam();
  auto* parent = world.CreateObject("Parent");
  auto* o = world.CreateObject("Target", parent);
  Probe* p = AddProbe(o);
  p->SetEnabled(c.componentOn);
  o->SetActive(c.objectOn);
  // The target's own flag is left alone here, so ParentOff shows that the state of a parent counts
  // too.
  parent->SetActive(c.parentOn);
  world.RunFrame(kFrame);

  EXPECT_EQ(world.FindFirst<Probe>() == p, c.firstFinds);
  EXPECT_EQ(world.FindAll<Probe>().size(), c.firstFinds ? 1u : 0u);
  EXPECT_EQ(world.FindAll<Probe>(true).size(), c.inactiveFinds ? 1u : 0u);
  EXPECT_EQ(world.FindObject("Target") == o, c.objectFound);
  EXPECT_EQ(parent->GetComponentInChildren<Probe>() == p, c.firstFinds);
  EXPECT_EQ(parent->GetComponentInChildren<Probe>(true), p);
}

// Only the object's state, its own or its parent's, hides a probe from a plain find; the
// component's enabled flag does not. ComponentDisabled expects the same as AllOn, while ObjectOff
// and ParentOff expect 0 probes from FindAll() and 1 from FindAll(true).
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
  // Passing true brings in switched-off objects but still no templates, so a template is more than
  // an inactive object.
  EXPECT_TRUE(world.FindAll<Probe>(true).empty());
  EXPECT_EQ(world.FindObject("Template"), nullptr);
  EXPECT_EQ(world.FindObject("TemplateChild"), nullptr);
  EXPECT_EQ(world.FindWithTag("Item"), nullptr);
  EXPECT_TRUE(world.AllObjects().empty());
}

TEST_F(Find, ADestroyedObjectIsFoundUntilTheEndOfTheFrame) {
  auto* o = world.CreateObject("Doomed");
  Probe* p = AddProbe(o);
  // No frame is running here, so the target stays until the end of the next RunFrame.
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
  // Probes are added in the order b, a1, a0, the reverse of what the walk has to return.
  AddProbe(b, "b");
  AddProbe(a1, "a1");
  Probe* offProbe = AddProbe(world.CreateObject("A0", a), "a0");
  // A0 is the youngest object, but index 0 puts it ahead of A1, so a0 leading the full list shows
  // that siblings go by index and not by age.
  offProbe->gameObject().SetSiblingIndex(0);
  offProbe->gameObject().SetActive(false);

  EXPECT_EQ(Labels(root->GetComponentsInChildren<Probe>()), (std::vector<std::string>{"a1", "b"}));
  EXPECT_EQ(Labels(root->GetComponentsInChildren<Probe>(true)), (std::vector<std::string>{"a0", "a1", "b"}));
  EXPECT_EQ(root->GetComponentInChildren<Probe>()->Label(), "a1");
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true)->Label(), "a0");

  AddProbe(root, "root");
  // A1 answers from its own probe, so the walk begins at the object itself. A has none, as the
  // last check confirms, so its search goes on up to the root.
  EXPECT_EQ(a1->GetComponentInParent<Probe>()->Label(), "a1");
  EXPECT_EQ(a->GetComponentInParent<Probe>()->Label(), "root");
  EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
}

}  // namespace

namespace {
// An interface that components take on beside their base: finds of it cross over.
struct Tagged {
  virtual ~Tagged() = default;
  virtual std::string Tag() const = 0;
};
struct TaggedProbe : Probe, Tagged {
  std::string Tag() const override { return "tagged-" + Label(); }
};
struct TaggedOther : engine::Component, Tagged {
  std::string Tag() const override { return "other-" + name(); }
};
// Does nothing in any frame phase: its lists drop it, and finds must still see it.
struct Quiet : engine::Component {};
}  // namespace

TEST_F(Find, AnInterfaceIsFoundOnEveryTypeThatTakesItOn) {
  auto* a = world.CreateObject("A");
  AddProbe(a, "plain");
  a->AddComponent<TaggedProbe>()->label = "a";
  world.CreateObject("B")->AddComponent<TaggedOther>();
  // Added after B's, yet other-A comes before other-B, since the older object goes first.
  a->AddComponent<TaggedOther>();
  std::vector<std::string> tags;
  for (Tagged* t : world.FindAll<Tagged>()) tags.push_back(t->Tag());
  EXPECT_EQ(tags, (std::vector<std::string>{"tagged-a", "other-A", "other-B"}));
  EXPECT_EQ(world.FindFirst<Tagged>()->Tag(), "tagged-a");
  EXPECT_EQ(a->GetComponents<Tagged>().size(), 2u);
  EXPECT_EQ(world.FindFirst<Quiet>(), nullptr);
  // The plain probe is no Tagged, however often it is asked.
  EXPECT_EQ(a->GetComponent<Tagged>(), a->GetComponent<TaggedProbe>());
  EXPECT_EQ(world.FindAll<Probe>().size(), 2u);
}

// Many objects come and go: finds keep their order through removals, additions to old
// objects and whole objects going, and never return what has gone.
TEST_F(Find, OrderHoldsWhileManyComeAndGo) {
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < 60; ++i) {
    objects.push_back(world.CreateObject("O" + std::to_string(i)));
    AddProbe(objects.back(), std::to_string(i));
    if (i % 3 == 0) objects.back()->AddComponent<LoudProbe>()->label = std::to_string(i) + "-loud";
    objects.back()->AddComponent<Quiet>();
  }
  for (int i = 0; i < 60; i += 2) world.Destroy(objects[static_cast<size_t>(i)]);
  // GetComponent returns the first match, so this takes the plain probe from 1, 5, 9 and so on and
  // leaves a loud one in place. Object 9 ends up with only "9-loud".
  for (int i = 1; i < 60; i += 4) world.Destroy(objects[static_cast<size_t>(i)]->GetComponent<Probe>());
  // The removals happen at the end of this frame. From here the even entries of objects point at
  // things that are gone and must not be used.
  world.RunFrame(kFrame);
  // After the holes: an addition to an old object lands by its object, not at the end.
  objects[3]->AddComponent<LoudProbe>()->label = "3-late";
  AddProbe(world.CreateObject("New"), "new");

  std::vector<std::string> want;
  // Rebuilds the expected list by the same rules: 1 and 5 give nothing, 3 gives "3", "3-loud" and
  // "3-late", 7 gives "7", and 9 gives "9-loud".
  for (int i = 1; i < 60; i += 2) {
    if (i % 4 != 1) want.push_back(std::to_string(i));
    if (i % 3 == 0) want.push_back(std::to_string(i) + "-loud");
    if (i == 3) want.push_back("3-late");
  }
  want.push_back("new");
  EXPECT_EQ(Labels(world.FindAll<Probe>()), want);
  EXPECT_EQ(world.FindFirst<Probe>()->Label(), "3");
  EXPECT_EQ(world.FindFirst<LoudProbe>()->Label(), "3-loud");
  EXPECT_EQ(world.FindAll<Quiet>().size(), 30u);
  objects[3]->SetActive(false);
  // Object 5 lost its only probe, so the first find moves from 3 past 5 to 7.
  EXPECT_EQ(world.FindFirst<Probe>()->Label(), "7");
  EXPECT_EQ(world.FindAll<Probe>(true).size(), want.size());
}

// A find remembers which types answer it. Types that first appear after it was asked,
// or whose every component went before it could look at one, must still be seen later.
TEST_F(Find, FindsAskedEarlySeeTypesThatAppearLater) {
  EXPECT_TRUE(world.FindAll<Probe>().empty());
  auto* gone = world.CreateObject("Gone");
  gone->AddComponent<LoudProbe>()->label = "gone";
  // LoudProbe comes and goes between two finds, with no find run while it was alive.
  world.Destroy(gone);
  world.RunFrame(kFrame);
  EXPECT_TRUE(world.FindAll<Probe>().empty());
  EXPECT_EQ(world.FindFirst<Probe>(), nullptr);

  // TaggedProbe is new to this world and LoudProbe returns after its only instance went; both must
  // join a find that was already asked.
  world.CreateObject("A")->AddComponent<TaggedProbe>()->label = "tagged";
  world.CreateObject("B")->AddComponent<LoudProbe>()->label = "loud";
  AddProbe(world.CreateObject("C"), "plain");
  EXPECT_EQ(Labels(world.FindAll<Probe>()), (std::vector<std::string>{"tagged", "loud", "plain"}));
  EXPECT_EQ(world.FindFirst<LoudProbe>()->Label(), "loud");
}
