/*
 * Fills a row's three texts from one leaderboard entry and keeps its own copy of that entry, so a
 * later click on the row's button can still name the player shown.
 */
#include "game/menu/leaderboards_player_item.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/data/register.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

// The handler reads `player` at click time, so filling the row again needs no new listener.
void LeaderboardsPlayerItem::Start() { selectButton->onClick.AddListener(this, &LeaderboardsPlayerItem::Clicked); }

void LeaderboardsPlayerItem::Initialize(const engine::cloud::LeaderboardEntry& entry) {
  player = entry;
  // Entries count ranks from 0, so the leader's rank 0 is shown as 1.
  rankText->SetText(engine::text::ToString(entry.rank + 1));
  nameText->SetText(entry.playerName);
  scoreText->SetText(engine::text::ToString(entry.score));
}

// Player profiles are not built yet; the row only says who was picked.
void LeaderboardsPlayerItem::Clicked() { engine::Log::Info("TODO -> Open profile: " + player.playerName); }

ENGINE_REGISTER(LeaderboardsPlayerItem) {
  engine::RegisterComponent<LeaderboardsPlayerItem>("LeaderboardsPlayerItem")
      .Field("rankText", &LeaderboardsPlayerItem::rankText)
      .Field("nameText", &LeaderboardsPlayerItem::nameText)
      .Field("scoreText", &LeaderboardsPlayerItem::scoreText)
      .Field("selectButton", &LeaderboardsPlayerItem::selectButton)
      .Method("Clicked", &LeaderboardsPlayerItem::Clicked);
}

}  // namespace game
