/*
 * Runs the backend's start-up as a queued call and shares one task among all who ask meanwhile.
 */
#include "engine/cloud/core.h"

#include <algorithm>

#include "engine/cloud/services.h"

namespace engine::cloud {

Task<void> Core::Initialize() {
  if (state_ == ServicesState::Initialized) return Task<void>::Completed();
  if (state_ == ServicesState::Initializing) return running_;
  state_ = ServicesState::Initializing;
  TaskSource<void> source;
  running_ = source.GetTask();
  // The latency never drops below kStartUpSeconds, and the lambda's copy of source completes the
  // task.
  services_.calls_.Add(std::max(services_.faults_.latency(), kStartUpSeconds), [this, source]() mutable {
    try {
      if (std::optional<FailureKind> kind = services_.faults_.initializationFailure_)
        std::rethrow_exception(FaultInjection::MakeFailure(*kind));
      services_.backend().Open();
      state_ = ServicesState::Initialized;
    } catch (...) {
      // State and running_ are reset before the exception is delivered, so a retry starts a new
      // attempt.
      state_ = ServicesState::Uninitialized;
      running_ = {};
      source.SetException(std::current_exception());
      return;
    }
    running_ = {};
    source.SetResult();
  });
  return running_;
}

}  // namespace engine::cloud
