// The shared manager helpers: one live instance behind a static, and subscriptions held so
// that a copy that destroyed itself never takes the live instance's handlers with it.

#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/testing/headless_world.h"
#include "game/tools/single_instance.h"
#include "game/tools/subscriptions.h"

namespace {

// Both events are globals shared by the tests below, so a handler left joined by one test would
// shift the subscriber counts read in the next.
engine::Event<> g_ping;
engine::Event<int> g_add;

struct Keeper : engine::Component {
  static inline engine::Ref<Keeper> instance;
  int pings = 0;
  int total = 0;
  bool joinTwice = false;

  void Wake() override {
    // The claim comes before the joins, so a refused keeper returns with no subscriptions and its
    // OnDestroy has nothing to withdraw.
    if (!game::ClaimSingleInstance(instance, *this)) return;
    subscriptions.Join(g_ping, this, &Keeper::Ping);
    subscriptions.Join(g_add, this, &Keeper::Add);
    // Repeats the join with the same event, target and handler, which must not make one ping count
    // twice.
    if (joinTwice) subscriptions.Join(g_ping, this, &Keeper::Ping);
  }
  void OnDestroy() override { subscriptions.LeaveAll(); }
  void Ping() { ++pings; }
  void Add(int n) { total += n; }

  game::Subscriptions subscriptions;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;

  Keeper* AddKeeper(const char* name, bool joinTwice = false) {
    engine::SceneObject* o = h->CreateObject(name);
    o->SetActive(false);  // wakes at the switch-on below, with `joinTwice` set
    Keeper* k = o->AddComponent<Keeper>();
    k->joinTwice = joinTwice;
    o->SetActive(true);
    return k;
  }
};

TEST_F(SingleInstanceTest, ALaterCopyDestroysItsObjectAndSubscribesNothing) {
  ASSERT_TRUE(h.Build([](engine::World&) {}, "Keepers"));
  engine::Ref<Keeper> first = AddKeeper("First");
  // Held through a Ref because it reads as null once the object is destroyed; a raw pointer could
  // not show that.
  engine::Ref<engine::SceneObject> copy = &AddKeeper("Copy")->gameObject();
  h.Step(1);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(Keeper::instance, first);
  g_ping.Invoke();
  g_add.Invoke(4);
  EXPECT_EQ(first->pings, 1);
  EXPECT_EQ(first->total, 4);
  // Exactly one subscriber means two things: the copy never joined, and its destruction did not
  // take the first keeper's handler away.
  EXPECT_EQ(g_ping.SubscriberCount(), 1);
}

TEST_F(SingleInstanceTest, TheNextInstanceTakesOverOnceTheFirstHasGone) {
  ASSERT_TRUE(h.Build([](engine::World&) {}, "Keepers"));
  engine::Ref<Keeper> first = AddKeeper("First");
  engine::Destroy(&first->gameObject());
  h.Step(1);
  EXPECT_EQ(Keeper::instance, nullptr);  // still set, but a destroyed instance reads as absent
  EXPECT_EQ(g_ping.SubscriberCount(), 0);
  engine::Ref<Keeper> next = AddKeeper("Next");
  EXPECT_EQ(Keeper::instance, next);
  g_ping.Invoke();
  EXPECT_EQ(next->pings, 1);
}

TEST_F(SingleInstanceTest, JoiningTwiceSubscribesOnceAndLeavingLeavesEverything) {
  ASSERT_TRUE(h.Build([](engine::World&) {}, "Keepers"));
  engine::Ref<Keeper> k = AddKeeper("Keeper", /*joinTwice=*/true);
  g_ping.Invoke();
  EXPECT_EQ(k->pings, 1);
  // Called by hand while the keeper is still alive, so the counts must fall to zero through
  // LeaveAll itself and not through destruction. The ping at the end then leaves the tally at 1.
  k->subscriptions.LeaveAll();
  EXPECT_EQ(g_ping.SubscriberCount(), 0);
  EXPECT_EQ(g_add.SubscriberCount(), 0);
  k->subscriptions.LeaveAll();  // leaving again is harmless
  g_ping.Invoke();
  EXPECT_EQ(k->pings, 1);
}

}  // namespace
