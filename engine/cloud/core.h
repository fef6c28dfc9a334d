#pragma once
// The cloud services core: it must be initialised before Authentication or Leaderboards
// will do anything (their calls fail with ServicesNotInitialized, a RequestFailed, until
// then, also while the initialisation runs).
//
//   co_await engine::cloud::Core::Instance().Initialize();
//
// Initialising while an initialisation runs returns the running one; once initialised it
// completes at once (its continuation still comes a frame later, as every task's does). A
// failed initialisation leaves the core uninitialised, so it can be tried again.

#include "engine/routine/task.h"

namespace engine::cloud {

class Services;

enum class ServicesState { Uninitialized, Initializing, Initialized };

class Core {
 public:
  // An initialisation answers no sooner than this (or the injected latency, when longer): a
  // real service's start-up goes over the network, so a call that a component makes in its
  // scene's first frame, before anyone could have waited for the start-up, always finds the
  // services still starting.
  static constexpr double kStartUpSeconds = 0.1;

  // The process's services core (Services::Get().core()).
  static Core& Instance();

  ServicesState State() const { return state_; }
  Task<void> Initialize();

 private:
  friend class Services;
  explicit Core(Services& services) : services_(services) {}

  Services& services_;
  ServicesState state_ = ServicesState::Uninitialized;
  Task<void> running_;
};

}  // namespace engine::cloud
