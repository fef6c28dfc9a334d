#pragma once
// Who the player is to the cloud. One per process: it outlives scenes, so a component that
// subscribes to its notifications unsubscribes in OnDestroy (a dead subscriber is skipped
// anyway).
//
//   auto& auth = engine::cloud::Authentication::Instance();
//   auth.SignedIn.Subscribe(this, &MenuManager::OnSignedIn);
//   co_await auth.SignInAnonymouslyAsync();
//
// Every sign-in that succeeds signs the player in, keeps the session's token on the device
// (so a later anonymous sign-in comes back as the same player without asking anything) and
// raises SignedIn, before the awaiting code goes on:
//  - SignInAnonymouslyAsync: the player of the device's cached token, or a new player when
//    there is none. While signed in it succeeds again for the same player (and raises
//    SignedIn again). A cached token the service no longer knows fails the call with an
//    AuthenticationError and is dropped, so the next anonymous sign-in makes a new player.
//  - SignInWithUsernamePasswordAsync: a wrong password or an unknown user is an
//    AuthenticationError.
//  - SignUpWithUsernamePasswordAsync: always a new player; a user name taken (ignoring
//    case) or breaking the rule, or a password breaking the rule, is an AuthenticationError.
// UpdatePlayerNameAsync needs a signed-in player (else an AuthenticationError) and returns
// the name as stored. Failures come as described in cloud_error.h; a failed call changes
// nothing but what it says.

#include <string>

#include "engine/core/event.h"
#include "engine/routine/task.h"

namespace engine::cloud {

class Services;
struct Session;

class Authentication {
 public:
  // The process's authentication service (Services::Get().authentication()).
  static Authentication& Instance();

  bool IsSignedIn() const { return isSignedIn_; }
  // Empty while signed out.
  const std::string& PlayerId() const { return playerId_; }
  // The display name: empty until one is set, and while signed out.
  const std::string& PlayerName() const { return playerName_; }
  // Whether the device keeps a session token from an earlier sign-in.
  bool SessionTokenExists();

  Task<void> SignInAnonymouslyAsync();
  Task<void> SignInWithUsernamePasswordAsync(const std::string& userName, const std::string& password);
  Task<void> SignUpWithUsernamePasswordAsync(const std::string& userName, const std::string& password);
  Task<std::string> UpdatePlayerNameAsync(const std::string& name);

  // Signs out at once and raises SignedOut (when someone was signed in). With
  // clearCredentials the device's token is also forgotten and the service ends its session,
  // so the next anonymous sign-in makes a new player; without it the next anonymous sign-in
  // comes back as this player.
  void SignOut(bool clearCredentials);

  Event<> SignedIn;
  Event<> SignedOut;
  // The session ended without a sign-out (the player is signed out; the cached token stays).
  Event<> Expired;

 private:
  friend class Services;
  friend class FaultInjection;
  friend class Leaderboards;
  explicit Authentication(Services& services) : services_(services) {}

  void Adopt(const Session& session);
  void Forget();
  void Expire();
  // The signed-in player's token; AuthenticationError when nobody is signed in.
  std::string RequireToken();

  Services& services_;
  bool isSignedIn_ = false;
  std::string playerId_;
  std::string playerName_;
};

}  // namespace engine::cloud
