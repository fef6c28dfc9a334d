#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/body2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/testing/headless_world.h"

namespace {
int g_exits = 0;
struct ExitCounter : engine::Component {
  void OnTriggerExit2D(engine::Collider2D&) override { ++g_exits; }
};

void BuildZone(engine::World& w) {
  // The body comes first, so it goes first when the scene is torn down.
  auto* ball = w.CreateObject("Ball");
  ball->AddComponent<engine::Body2D>();
  ball->AddComponent<engine::CircleCollider2D>()->radius = 0.2f;
  auto* zone = w.CreateObject("Zone");
  auto* ring = zone->AddComponent<engine::CircleCollider2D>();
  ring->radius = 2.0f;
  ring->isTrigger = true;
  zone->AddComponent<ExitCounter>();
}
}  // namespace

TEST(PhysicsUnload, ASceneGoingAwayDoesNotReportItsOwnExits) {
  engine::testing::HeadlessWorld h;
  h->RegisterScene("Zone", BuildZone);
  ASSERT_TRUE(h.Load("Zone"));
  h.Step(3);
  g_exits = 0;
  h->RequestLoadScene("Zone");
  h.Step(3);
  EXPECT_EQ(g_exits, 0);
  // Outside a scene load, a destroyed body still tells the zone it left.
  engine::Destroy(h->FindObject("Ball"));
  h.Step(2);
  EXPECT_EQ(g_exits, 1);
}
