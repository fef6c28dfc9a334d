#pragma once
// The process's cloud services: the services core, authentication and leaderboards, the
// backend that answers them, the device's token cache and the test controls.
//
// The app configures them once at start, before anything uses them:
//
//   engine::cloud::Services::Configure({.dataDir = dataDir});   // the same folder as Prefs
//
// Until then (and in tests that never configure) everything lives in memory: a headless run
// never writes a player's real data folder. In the data folder the local backend keeps its
// store in "cloud.db" and the device's session token in "cloud_session".
//
// A call is answered in the platform-events phase of the first later frame whose game time
// has reached the call's time plus the injected latency: the state it changes (signed in, a
// stored score) changes then and its notifications are raised then. Code awaiting the call
// goes on at the start of the frame after that (a task's continuation always waits for a
// frame later than its completion). Calls need a running World.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/cloud/authentication.h"
#include "engine/cloud/backend.h"
#include "engine/cloud/call_queue.h"
#include "engine/cloud/cloud_error.h"
#include "engine/cloud/core.h"
#include "engine/cloud/fault_injection.h"
#include "engine/cloud/leaderboards.h"
#include "engine/cloud/local_backend.h"
#include "engine/cloud/token_cache.h"
#include "engine/routine/task.h"

namespace engine::cloud {

struct Settings {
  // Where the store and the token cache live; empty keeps both in memory.
  std::filesystem::path dataDir;
  // Argon2id cost for new password hashes (tests use PasswordHashLimits::Minimum()).
  PasswordHashLimits hashLimits;
  // Makes the backend; empty means the local backend on dataDir / "cloud.db".
  std::function<std::unique_ptr<Backend>(const Settings&)> makeBackend;
};

class Services {
 public:
  // The process's services, made in memory on first use unless configured.
  static Services& Get();
  // Replaces the process's services with fresh ones: uninitialised, signed out, with the
  // notifications' subscribers and the test controls cleared. Calls still in flight are
  // dropped (their tasks fail with TaskAbandoned). Files are kept: configuring again with
  // the same folder is what a restart of the game looks like.
  static void Configure(Settings settings);

  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  const Settings& settings() const { return settings_; }
  Core& core() { return core_; }
  Authentication& authentication() { return authentication_; }
  Leaderboards& leaderboards() { return leaderboards_; }
  FaultInjection& faults() { return faults_; }
  Backend& backend() { return *backend_; }
  TokenCache& tokenCache() { return tokenCache_; }
  bool HasCallsInFlight() const { return !calls_.IsEmpty(); }

  // Answers the calls that are due; the frame loop calls it once a frame.
  static void AnswerDueCalls();

 private:
  friend class Core;
  friend class Authentication;
  friend class Leaderboards;
  friend class FaultInjection;
  explicit Services(Settings settings);

  // Starts a call of Authentication or Leaderboards. `op` runs when the answer is due and
  // returns the result (or throws the failure). A call made before the core is initialised
  // (or while it initialises) fails with ServicesNotInitialized, a RequestFailed; otherwise
  // an injected failure or being offline fails it before it reaches the backend.
  template <typename T, typename Op>
  Task<T> Call(Op op) {
    TaskSource<T> source;
    std::exception_ptr refusal;
    if (core_.State() != ServicesState::Initialized) {
      refusal = std::make_exception_ptr(ServicesNotInitialized());
    } else if (std::optional<FailureKind> kind = faults_.TakeNextFailure()) {
      refusal = FaultInjection::MakeFailure(*kind);
    }
    calls_.Add(faults_.latency(), [this, source, refusal, op = std::move(op)]() mutable {
      try {
        if (refusal) std::rethrow_exception(refusal);
        if (faults_.isOffline())
          throw RequestFailed(ErrorCode::kNetworkError, "No connection to the cloud services.");
        if constexpr (std::is_void_v<T>) {
          op();
          source.SetResult();
        } else {
          source.SetResult(op());
        }
      } catch (...) {
        source.SetException(std::current_exception());
      }
    });
    return source.GetTask();
  }

  Settings settings_;
  std::unique_ptr<Backend> backend_;
  TokenCache tokenCache_;
  CallQueue calls_;
  FaultInjection faults_;
  Core core_;
  Authentication authentication_;
  Leaderboards leaderboards_;
};

}  // namespace engine::cloud
