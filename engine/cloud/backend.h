#pragma once
// The service side of the cloud: what a server would answer. The client classes (Core,
// Authentication, Leaderboards) keep the device's state, time the calls and raise the
// notifications; a backend only answers, synchronously, one request at a time, on the main
// thread. Every backend keeps the same rules (the shared contract tests run against each):
//
//  - a session token names one player; an unknown or ended token is refused with an
//    AuthenticationError (kInvalidSessionToken);
//  - user names and passwords follow credentials.h: at sign-up a name or password that breaks
//    the rule, or a user name already taken (ignoring case), is an AuthenticationError;
//    sign-in with an unknown user or a wrong password is one and the same
//    AuthenticationError (kInvalidCredentials), so a refusal does not tell which it was;
//  - a board keeps each player's best score; ranks count from 0, highest score first, and
//    equal scores rank by which was submitted first; a page past the end is empty and still
//    reports the board's total;
//  - entries carry the player's current display name.
//
// Failures are RequestFailed / AuthenticationError (cloud_error.h); a backend never logs a
// password or a token.

#include <string>

#include "engine/cloud/scores_page.h"

namespace engine::cloud {

struct Session {
  std::string playerId;
  std::string playerName;  // empty until one is set
  std::string token;       // what the device keeps to come back silently
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Brings the service up (the services core's initialisation). Called again after a failure.
  virtual void Open() = 0;

  // A new player with no user name, and a session for it.
  virtual Session CreateAnonymousPlayer() = 0;
  // The player of a session the device kept.
  virtual Session ResumeSession(const std::string& token) = 0;
  virtual Session SignInWithPassword(const std::string& userName, const std::string& password) = 0;
  // Always a new player, with its first session.
  virtual Session SignUp(const std::string& userName, const std::string& password) = 0;
  // The token no longer signs anyone in. Ending an unknown token does nothing.
  virtual void EndSession(const std::string& token) = 0;

  // Returns the name as stored (trimmed).
  virtual std::string UpdatePlayerName(const std::string& token, const std::string& name) = 0;
  virtual ScoresPage GetScores(const std::string& token, const std::string& boardId, int offset, int limit) = 0;
  // Returns the player's entry after the submission: its best score and rank.
  virtual LeaderboardEntry AddPlayerScore(const std::string& token, const std::string& boardId, double score) = 0;
};

}  // namespace engine::cloud
