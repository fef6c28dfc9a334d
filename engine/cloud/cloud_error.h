#pragma once
// How a cloud call fails. A request the service refused or could not answer throws
// RequestFailed; a refusal about who the player is (wrong password, unknown session, not
// signed in, a name or password the service will not take at sign-up) throws its subclass
// AuthenticationError, so callers test for AuthenticationError first. A call made before the
// services core has finished initialising is a RequestFailed too (ServicesNotInitialized):
// the services cannot be reached yet, and a caller that handles request failures (no
// network) handles this one the same way. Anything else that escapes a call (a plain
// std::runtime_error) is "some other failure".
//
// Messages never carry a password or a session token: they end up in the debug log.

#include <stdexcept>
#include <string>

namespace engine::cloud {

// The codes a failure carries. Numbers are stable so logs stay comparable between runs.
namespace ErrorCode {
inline constexpr int kNetworkError = 1;        // no connection (or a test said so)
inline constexpr int kServiceUnavailable = 2;  // the store could not be opened or written
inline constexpr int kInvalidArgument = 3;     // a board id, page, score or display name refused
inline constexpr int kNotInitialized = 4;      // the services core has not finished initialising
inline constexpr int kInvalidCredentials = 10;
inline constexpr int kInvalidSessionToken = 11;
inline constexpr int kNotSignedIn = 12;
inline constexpr int kInvalidUserName = 13;
inline constexpr int kInvalidPassword = 14;
inline constexpr int kUserNameTaken = 15;
}  // namespace ErrorCode

class RequestFailed : public std::runtime_error {
 public:
  RequestFailed(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }
  std::string message() const { return what(); }

 private:
  int code_;
};

class AuthenticationError : public RequestFailed {
 public:
  AuthenticationError(int code, const std::string& message) : RequestFailed(code, message) {}
};

// Thrown (through the call's task) by a call made before the services core is initialised,
// also while its initialisation is still running.
class ServicesNotInitialized : public RequestFailed {
 public:
  ServicesNotInitialized() : RequestFailed(ErrorCode::kNotInitialized, "The cloud services are not initialized.") {}
};

}  // namespace engine::cloud
