/*
 * Runs engine::World end to end with a small component that appends "object:callback" strings to
 * one global list. The first test loads a scene, runs a frame and compares the whole list, then
 * destroys the root and watches a Ref to the child's component go dead. The second copies a
 * template tree and checks its value, placement and inner reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/register.h"
#include "engine/core/world.h"

namespace {
// Shared by the whole file, so a test that reads it has to clear it first.
std::vector<std::string> g_calls;

struct Probe : engine::Component {
  static constexpr std::string_view kTypeName = "Probe";
  int value = 1;
  engine::Ref<Probe> other;
  void Wake() override { g_calls.push_back(name() + ":Wake"); }
  void OnEnable() override { g_calls.push_back(name() + ":OnEnable"); }
  void Start() override { g_calls.push_back(name() + ":Start"); }
  void Update() override { g_calls.push_back(name() + ":Update"); }
  void OnDisable() override { g_calls.push_back(name() + ":OnDisable"); }
  void OnDestroy() override { g_calls.push_back(name() + ":OnDestroy"); }
};

ENGINE_REGISTER(Probe) {
  engine::RegisterComponent<Probe>("Probe").Field("value", &Probe::value).Field("other", &Probe::other);
}
}  // namespace

TEST(CoreSmoke, LoadUpdateDestroy) {
  g_calls.clear();
  engine::World world;
  world.RegisterScene("s", [](engine::World& w) {
    auto* a = w.CreateObject("a");
    a->AddComponent<Probe>();
    auto* b = w.CreateObject("b", a);
    b->AddComponent<Probe>();
  });
  ASSERT_TRUE(world.LoadSceneNow("s"));
  world.RunFrame(1.0 / 60);
  // Wake and OnEnable come as a pair per object, parent first. All Starts follow, then all
  // Updates.
  std::vector<std::string> want = {"a:Wake", "a:OnEnable", "b:Wake", "b:OnEnable", "a:Start", "b:Start", "a:Update", "b:Update"};
  EXPECT_EQ(g_calls, want);
  engine::Ref<Probe> ref(world.FindObject("b")->GetComponent<Probe>());
  engine::Destroy(world.FindObject("a"));
  // The destroy is only requested so far. It is carried out at the end of the next frame and takes
  // child b along with a.
  EXPECT_TRUE(ref);
  g_calls.clear();
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref, nullptr);
  // Using a dead Ref throws instead of reading freed memory.
  EXPECT_THROW((void)ref->value, engine::MissingReference);
}

TEST(CoreSmoke, InstantiateRemapsInternalReferences) {
  engine::World world;
  auto* t = world.CreateTemplateObject("t");
  auto* p = t->AddComponent<Probe>();
  auto* c = world.CreateTemplateObject("c", t);
  auto* q = c->AddComponent<Probe>();
  p->other = q;
  p->value = 7;
  auto* copy = world.Instantiate(*t, engine::Vec3{1, 2, 0}, engine::Vec3{});
  auto* cp = copy->GetComponent<Probe>();
  EXPECT_EQ(cp->value, 7);
  EXPECT_EQ(cp->other.Get(), copy->GetChild(0)->GetComponent<Probe>());
  EXPECT_EQ(copy->transform().position(), (engine::Vec3{1, 2, 0}));
}
