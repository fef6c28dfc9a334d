/*
 * Turns leaderboard requests into queued calls. The lambdas run when the answer is due, so the
 * session token is looked up then, and they copy boardId because the caller's string may be gone.
 */
#include "engine/cloud/leaderboards.h"

#include "engine/cloud/services.h"

namespace engine::cloud {

Task<ScoresPage> Leaderboards::GetScoresAsync(const std::string& boardId, int offset, int limit) {
  return services_.Call<ScoresPage>([this, boardId, offset, limit] {
    return services_.backend().GetScores(services_.authentication_.RequireToken(), boardId, offset, limit);
  });
}

Task<LeaderboardEntry> Leaderboards::AddPlayerScoreAsync(const std::string& boardId, double score) {
  return services_.Call<LeaderboardEntry>([this, boardId, score] {
    return services_.backend().AddPlayerScore(services_.authentication_.RequireToken(), boardId, score);
  });
}

}  // namespace engine::cloud
