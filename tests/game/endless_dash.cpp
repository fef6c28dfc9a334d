// The guard's escalation in the real match scene: the dash's ring under the guard's feet,
// the dash stopping at the field's wall, and the items tossed after an award.

#include <gtest/gtest.h>

#include "engine/physics/body2d.h"
#include "engine/ui/button.h"
#include "endless_fixture.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/item_effect.h"
#include "game/objects/taya_ai.h"
#include "game/taya_ability/dash_ability.h"

using engine::LogLevel;
using game::GameStateManager;

namespace {
using EndlessDash = game::testing::EndlessScene;
}  // namespace

TEST_F(EndlessDash, AnUnlockedGuardDashesBehindItsRingAndStopsShortOfTheWall) {
  engine::SceneObject* ring = Find("Enemy/DashIndicator");
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->IsActiveSelf());
  Find("Canvas/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
  h.Advance(2.5);  // past the untargetable start
  game::TayaAI& taya = *h->FindFirst<game::TayaAI>();
  taya.IncreaseStats(5000);
  ASSERT_TRUE(taya.gameObject().GetComponent<game::DashAbility>()->isActive);

  // Chased near the right-hand wall, the guard closes in and dashes toward it.
  engine::SceneObject* player = h->FindObject("Player");
  player->transform().SetPosition({5.3f, 2, 0});
  h.Step(2);
  ASSERT_EQ(GameStateManager::instance->GetState(), game::GameStateEnum::Vulnerable);
  h.Advance(0.3);
  taya.transform().SetPosition({1, 2, 0});
  bool ringSeen = false;
  float furthest = 0;
  for (int i = 0; i < 60 * 3; ++i) {
    h.Step(1);
    ringSeen = ringSeen || ring->IsActiveSelf();
    furthest = std::max(furthest, taya.transform().position().x);
  }
  EXPECT_TRUE(ringSeen);
  EXPECT_FALSE(ring->IsActiveSelf());
  // The wall's inner face is at x = 6; one dash step is 0.2.
  EXPECT_LT(furthest, 6.0f);
  EXPECT_GT(furthest, 5.7f);
  EXPECT_EQ(taya.rb->bodyType, engine::BodyType2D::Dynamic);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(EndlessDash, AfterAnAwardTheGuardTossesTheScenesItems) {
  Find("Canvas/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
  h.Step(2);
  game::TayaAI& taya = *h->FindFirst<game::TayaAI>();
  taya.throwItemCount = 2;
  const size_t before = h->FindAll<game::ItemEffect>().size();
  GameStateManager::OnScoreIncreased.Invoke();
  h.Advance(0.6);
  EXPECT_EQ(h->FindAll<game::ItemEffect>().size(), before + 2);
  EXPECT_TRUE(taya.canMove);
  EXPECT_EQ(h.log().Count(LogLevel::Warning, "THROW ITEMS"), 2);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}
