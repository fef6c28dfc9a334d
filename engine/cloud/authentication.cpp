/*
 * Keeps the signed-in player in step with the session token cached on the device. Sign-ins and
 * sign-ups run inside Services::Call, get a Session from the backend, pass it to Adopt and raise
 * SignedIn last, so subscribers see the new state. Forget clears only the player held in memory;
 * the token is cleared separately, which lets a signed-out player come back.
 */
#include "engine/cloud/authentication.h"

#include "engine/cloud/services.h"
#include "engine/core/log.h"

namespace engine::cloud {

bool Authentication::SessionTokenExists() { return services_.tokenCache_.Exists(); }

void Authentication::Adopt(const Session& session) {
  TokenCache& cache = services_.tokenCache_;
  // Written only when the token changed, and before the fields, so a write that throws leaves the
  // previous player in place.
  if (cache.Read() != session.token) cache.Write(session.token);
  isSignedIn_ = true;
  playerId_ = session.playerId;
  playerName_ = session.playerName;
}

void Authentication::Forget() {
  isSignedIn_ = false;
  playerId_.clear();
  playerName_.clear();
}

// Does nothing while signed out, so repeated expiries of one sign-in raise Expired once.
void Authentication::Expire() {
  if (!isSignedIn_) return;
  Forget();
  Expired.Invoke();
}

std::string Authentication::RequireToken() {
  std::optional<std::string> token = services_.tokenCache_.Read();
  // Both checks matter: after SignOut(false) a token is still cached although nobody is signed in.
  if (!isSignedIn_ || !token) throw AuthenticationError(ErrorCode::kNotSignedIn, "No player is signed in.");
  return *token;
}

Task<void> Authentication::SignInAnonymouslyAsync() {
  return services_.Call<void>([this] {
    Backend& backend = services_.backend();
    TokenCache& cache = services_.tokenCache_;
    if (std::optional<std::string> token = cache.Read()) {
      Session session;
      try {
        session = backend.ResumeSession(*token);
      } catch (const AuthenticationError&) {
        // A token nobody knows any more would fail every start: drop it, so the player's next
        // anonymous sign-in starts afresh. Other failures (no connection) keep it.
        cache.Clear();
        Forget();
        throw;
      }
      Adopt(session);
    } else {
      Adopt(backend.CreateAnonymousPlayer());
    }
    SignedIn.Invoke();
  });
}

Task<void> Authentication::SignInWithUsernamePasswordAsync(const std::string& userName, const std::string& password) {
  // The strings are captured by value because the parameters are references, which a lambda run
  // later could outlive.
  return services_.Call<void>([this, userName, password] {
    Adopt(services_.backend().SignInWithPassword(userName, password));
    SignedIn.Invoke();
  });
}

Task<void> Authentication::SignUpWithUsernamePasswordAsync(const std::string& userName, const std::string& password) {
  return services_.Call<void>([this, userName, password] {
    Adopt(services_.backend().SignUp(userName, password));
    SignedIn.Invoke();
  });
}

Task<std::string> Authentication::UpdatePlayerNameAsync(const std::string& name) {
  return services_.Call<std::string>([this, name] {
    std::string stored = services_.backend().UpdatePlayerName(RequireToken(), name);
    playerName_ = stored;
    return stored;
  });
}

void Authentication::SignOut(bool clearCredentials) {
  // Read before Forget resets it, as the event at the end depends on it.
  const bool wasSignedIn = isSignedIn_;
  Forget();
  if (clearCredentials) {
    TokenCache& cache = services_.tokenCache_;
    std::optional<std::string> token = cache.Read();
    // Without an initialised core the backend is not asked, and only the device's token is
    // dropped.
    if (token && services_.core_.State() == ServicesState::Initialized) {
      try {
        services_.backend().EndSession(*token);
      } catch (const std::exception& e) {
        // The device forgets the token all the same; the service's copy is only a hash.
        Log::Warning(std::string("The session could not be ended on the service: ") + e.what());
      }
    }
    cache.Clear();
  }
  if (wasSignedIn) SignedOut.Invoke();
}

}  // namespace engine::cloud
