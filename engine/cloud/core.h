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
