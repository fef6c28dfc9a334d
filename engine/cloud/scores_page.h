#pragma once
// What a leaderboard read and a score submission deliver.

#include <string>
#include <vector>

namespace engine::cloud {

struct LeaderboardEntry {
  std::string playerId;
  std::string playerName;  // the player's current display name (empty while none is set)
  int rank = 0;            // 0 for the best score of the board
  double score = 0.0;
};

struct ScoresPage {
  int offset = 0;
  int limit = 0;
  int total = 0;  // entries on the whole board, whatever the page holds
  std::vector<LeaderboardEntry> entries;  // in rank order
};

}  // namespace engine::cloud
