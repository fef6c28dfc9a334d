// The guard's escalation in the real match scene: the dash's ring under the guard's feet,
// the dash stopping at the field's wall, and the items tossed after an award.

#include <gtest/gtest.h>

#include <optional>

#include "engine/physics/body2d.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "endless_fixture.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/item_effect.h"
#include "game/objects/taya_ai.h"
#include "game/taya_ability/dash_ability.h"

using engine::LogLevel;
using game::GameStateManager;

namespace {

class EndlessDash : public game::testing::EndlessScene {
 protected:
  engine::Ref<engine::SceneObject> ring;
  engine::Ref<game::TayaAI> taya;

  // A match under way with the dash unlocked.
  void StartWithTheDash() {
    ring = Find("Enemy/DashIndicator");
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->IsActiveSelf());
    Find("Canvas/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
    h.Advance(2.5);  // past the untargetable start
    taya = h->FindFirst<game::TayaAI>();
    taya->IncreaseStats(5000);
    ASSERT_TRUE(taya->gameObject().GetComponent<game::DashAbility>()->isActive);
  }
  // The player out in the field at `playerAt`, chased by the guard from `guardAt`: whether the
  // ring showed, and where the guard stood when its dash handed the body back (it walks on
  // from there).
  std::optional<engine::Vec3> DashEndChasingFrom(engine::Vec3 guardAt, engine::Vec3 playerAt, bool& ringSeen) {
    h->FindObject("Player")->transform().SetPosition(playerAt);
    h.Step(2);
    EXPECT_EQ(GameStateManager::instance->GetState(), game::GameStateEnum::Vulnerable);
    h.Advance(0.3);
    taya->transform().SetPosition(guardAt);
    ringSeen = false;
    bool dashing = false;
    for (int i = 0; i < 60 * 3; ++i) {
      h.Step(1);
      ringSeen = ringSeen || ring->IsActiveSelf();
      const bool kinematic = taya->rb->bodyType == engine::BodyType2D::Kinematic;
      if (dashing && !kinematic) return taya->transform().position();
      dashing = dashing || kinematic;
    }
    return std::nullopt;
  }
};

}  // namespace

TEST_F(EndlessDash, AnUnlockedGuardDashesBehindItsRingAndStopsShortOfTheWall) {
  StartWithTheDash();
  // Chased near the right-hand wall, the guard closes in and dashes toward it.
  bool ringSeen = false;
  const std::optional<engine::Vec3> end = DashEndChasingFrom({1, 2, 0}, {5.3f, 2, 0}, ringSeen);
  EXPECT_TRUE(ringSeen);
  EXPECT_FALSE(ring->IsActiveSelf());
  ASSERT_TRUE(end);
  // The wall's inner face is at x = 6; one dash step is 0.2.
  EXPECT_LT(end->x, 6.0f);
  EXPECT_GT(end->x, 5.79f);
  EXPECT_EQ(taya->rb->bodyType, engine::BodyType2D::Dynamic);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(EndlessDash, TheDashStopsAtTheMovingGateToo) {
  StartWithTheDash();
  // The gate held still across the middle of the field, the player just below it.
  engine::SceneObject* gate = h->FindObject("Moving Gate");
  ASSERT_NE(gate, nullptr);
  engine::Tween::Kill(&gate->transform());
  gate->transform().SetPosition({0, 0, 0});
  bool ringSeen = false;
  const std::optional<engine::Vec3> end = DashEndChasingFrom({0, 3, 0}, {0, -1.5f, 0}, ringSeen);
  EXPECT_TRUE(ringSeen);
  ASSERT_TRUE(end);
  // The gate's top face is at y = 0.25.
  EXPECT_GT(end->y, 0.25f);
  EXPECT_LT(end->y, 0.46f);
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
