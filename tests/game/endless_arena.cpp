// The arenas in the real match scene: the gates round the safe zone hidden until an arena
// runs, the arena look off at load, the guard's watch spot round the can, and a chase after
// a guard step at 10000 calling SURVIVAL, whose gates stop a dash.

#include <gtest/gtest.h>

#include "endless_fixture.h"
#include "engine/data/layer_mask.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/material.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "game/objects/domain_gate_animation.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/taya_ai.h"
#include "game/taya_ability/base_domain_expansion_ability.h"
#include "game/taya_ability/domain_expansion_ability.h"

using engine::LogLevel;
using engine::Vec3;
using game::BaseDomainExpansionAbility;
using game::GameStateManager;

namespace {

class EndlessArena : public game::testing::EndlessScene {
 protected:
  engine::SceneObject* AnyObject(std::string_view name) {
    for (engine::SceneObject* o : h->AllObjects())
      if (o->name() == name) return o;
    return nullptr;
  }
  engine::PostProcessVolume& Look() { return *Find("Arena Look")->GetComponent<engine::PostProcessVolume>(); }
};

}  // namespace

TEST_F(EndlessArena, BothGateBoundariesAreHiddenAndTheLookIsOffAtLoad) {
  for (const char* name : {"DomainExpansionBoundary", "DomainExpansionBoundary2"}) {
    SCOPED_TRACE(name);
    engine::SceneObject* gates = AnyObject(name);
    ASSERT_NE(gates, nullptr);
    EXPECT_FALSE(gates->IsActiveSelf());
    EXPECT_EQ(gates->layer(), engine::LayerMask::NameToLayer("Walls"));
    const auto pieces = gates->GetComponentsInChildren<game::DomainGateAnimation>(true);
    EXPECT_GE(pieces.size(), 3u);
  }
  EXPECT_FLOAT_EQ(Look().weight, 0.0f);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(EndlessArena, TheGuardKeepsWatchFromANewSpotRoundTheCanAfterEachAward) {
  const Vec3 can = Find("Lata Spot")->transform().position();
  engine::Transform& post = Find("Guard Position")->transform();
  EXPECT_NEAR((post.position() - can).Magnitude(), 2.5f, 1e-4f);
  const Vec3 before = post.position();
  GameStateManager::instance->InvokeScoreIncreased(500, false);
  EXPECT_NEAR((post.position() - can).Magnitude(), 2.5f, 1e-4f);
  EXPECT_NE(post.position(), before);
}

TEST_F(EndlessArena, AfterAStepAtTenThousandTheChaseCallsSurvivalAndItsGatesShutTheWayHome) {
  h->FindObject("Play Game")->GetComponent<engine::ui::Button>()->Press();
  h.Advance(2.5);  // past the untargetable start
  game::TayaAI& taya = *h->FindFirst<game::TayaAI>();
  taya.IncreaseStats(12000);
  auto* survival = taya.gameObject().GetComponent<game::DomainExpansionAbility>();
  ASSERT_TRUE(survival->isActive);

  h->FindObject("Player")->transform().SetPosition({-5, 0, 0});
  h.Advance(0.5);
  ASSERT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), survival);
  EXPECT_EQ(GameStateManager::instance->StateAnnouncer->GetComponentInChildren<engine::ui::Text>(true)->text,
            "SURVIVAL");
  EXPECT_FLOAT_EQ(taya.spriteRenderer->material()->GetFloat("_NegativeAmount"), 1.0f);
  EXPECT_FLOAT_EQ(Look().weight, 1.0f);
  engine::SceneObject* gates = h->FindObject("DomainExpansionBoundary");
  ASSERT_NE(gates, nullptr);

  // From every side a ray toward the safe zone meets a gate, as a dash would.
  const engine::Vec2 home = Find("Safe Zone")->transform().position().xy();
  const int walls = engine::LayerMask::GetMask("Walls");
  for (engine::Vec2 from : {engine::Vec2{-5.5f, -6.5f}, engine::Vec2{5.5f, -6.5f}, engine::Vec2{0, 0}}) {
    SCOPED_TRACE(from.x);
    const engine::Vec2 way = home - from;
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(from, way.Normalized(), way.Magnitude(), walls);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->gameObject(), gates);
  }
  h.Advance(1.0);  // the gates have dropped and settled
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}
