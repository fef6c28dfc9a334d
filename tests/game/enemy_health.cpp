/*
 * Checks that the enemy's label, the hub's game-over flag and the game-over event agree with the
 * health it starts with. For 10, 0 and -1 a new world is built and stepped once before they are
 * compared. The health is then changed and a reset must bring the maximum back.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/objects/enemy_health.h"
#include "match_fixture.h"

using game::GameStateManager;

namespace {
int g_gameOvers = 0;
struct GameOverCounter : engine::Component {
  void Wake() override { GameStateManager::OnGameOver.Subscribe(this, &GameOverCounter::Count); }
  void Count() { ++g_gameOvers; }
};
}  // namespace

using game::testing::MatchFixture;

TEST_F(MatchFixture, EnemyHealthShowsItsCountAndEndsTheMatchAtZero) {
  for (int maxHealth : {10, 0, -1}) {
    SCOPED_TRACE(maxHealth);
    g_gameOvers = 0;
    engine::testing::HeadlessWorld w;
    ASSERT_TRUE(w.Build([maxHealth](engine::World& world) {
      BuildMatch(world, {});
      world.CreateObject("Counter")->AddComponent<GameOverCounter>();
      auto* o = world.CreateObject("Enemy Health", world.FindObject("Canvas"), true);
      auto* label = o->AddComponent<engine::ui::Text>();
      auto* health = o->AddComponent<game::EnemyHealth>();
      health->healthText = label;
      health->maxHealth = maxHealth;
    }));
    w.Step(1);
    auto* health = w->FindFirst<game::EnemyHealth>();
    EXPECT_EQ(health->GetHealth(), maxHealth);
    EXPECT_EQ(w->FindObject("Enemy Health")->GetComponent<engine::ui::Text>()->text,
              "Enemy: " + std::to_string(maxHealth));
    // Zero and below both end the match during the first step, and the event fires once, not
    // repeatedly.
    EXPECT_EQ(GameStateManager::instance->isGameOver, maxHealth <= 0);
    EXPECT_EQ(g_gameOvers, maxHealth <= 0 ? 1 : 0);
    // A reset puts the health back without ever subscribing twice.
    health->SetHealth(4);
    GameStateManager::instance->InvokeGameReset();
    EXPECT_EQ(health->GetHealth(), maxHealth);
    // The health's handler and the player's ghost ability's.
    EXPECT_EQ(GameStateManager::OnGameReset.SubscriberCount(), 2u);
  }
}
