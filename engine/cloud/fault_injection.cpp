/*
 * Carries out the test controls: expiry is queued like any other answer, queued failures are
 * handed out oldest first, and a failure kind becomes the exception a call fails with.
 */
#include "engine/cloud/fault_injection.h"

#include <stdexcept>

#include "engine/cloud/services.h"

namespace engine::cloud {

void FaultInjection::ExpireSession() {
  Authentication* auth = &services_.authentication_;
  // The delay is 0.0 rather than latency(), so a latency set by a test does not hold the expiry
  // back.
  services_.calls_.Add(0.0, [auth] { auth->Expire(); });
}

std::optional<FailureKind> FaultInjection::TakeNextFailure() {
  // An empty queue lets the call go ahead; otherwise one queued failure is used up.
  if (nextFailures_.empty()) return std::nullopt;
  FailureKind kind = nextFailures_.front();
  nextFailures_.pop_front();
  return kind;
}

std::exception_ptr FaultInjection::MakeFailure(FailureKind kind) {
  switch (kind) {
    case FailureKind::Authentication:
      return std::make_exception_ptr(
          AuthenticationError(ErrorCode::kInvalidCredentials, "The service refused the player (injected)."));
    case FailureKind::Request:
      return std::make_exception_ptr(
          RequestFailed(ErrorCode::kNetworkError, "The request did not reach the service (injected)."));
    case FailureKind::Other:
      break;
  }
  return std::make_exception_ptr(std::runtime_error("Something else went wrong (injected)."));
}

}  // namespace engine::cloud
