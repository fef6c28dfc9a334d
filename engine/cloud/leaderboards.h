#pragma once
// Score tables by board id, read a page at a time. Both calls need a signed-in player
// (else an AuthenticationError).
//
//   auto page = co_await engine::cloud::Leaderboards::Instance().GetScoresAsync(id, 25 * (n - 1), 25);
//
// A board keeps each player's best score; ranks count from 0 for the highest score, and
// equal scores rank by which was submitted first. A page past the end has no entries and
// still reports the board's total. A negative offset, a limit below 1, an empty board id or
// a score that is not a finite number is refused with a RequestFailed.

#include <string>

#include "engine/cloud/scores_page.h"
#include "engine/routine/task.h"

namespace engine::cloud {

class Services;

class Leaderboards {
 public:
  // The process's leaderboard service (Services::Get().leaderboards()).
  static Leaderboards& Instance();

  Task<ScoresPage> GetScoresAsync(const std::string& boardId, int offset, int limit);
  // Submits a score for the signed-in player; returns the player's entry afterwards (its
  // best score and rank, with the current display name).
  Task<LeaderboardEntry> AddPlayerScoreAsync(const std::string& boardId, double score);

 private:
  friend class Services;
  explicit Leaderboards(Services& services) : services_(services) {}

  Services& services_;
};

}  // namespace engine::cloud
