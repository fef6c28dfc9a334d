#pragma once
// What tests make the cloud do: answer late, fail, be unreachable, refuse to start, or end
// the player's session. Reached through Services::Get().faults(); every setting lasts until
// changed or until Services::Configure makes fresh services.

#include <deque>
#include <exception>
#include <optional>

namespace engine::cloud {

class Services;

enum class FailureKind {
  Authentication,  // an AuthenticationError
  Request,         // a RequestFailed that is not an AuthenticationError
  Other,           // neither: "some other failure"
};

class FaultInjection {
 public:
  // Seconds of game time from a call to its answer (0: the next frame). Applies to calls
  // made from now on.
  void SetLatency(double seconds) { latency_ = seconds; }
  double latency() const { return latency_; }

  // The next call of Authentication or Leaderboards fails with `kind` instead of reaching
  // the service; each use queues one more failing call.
  void FailNextCall(FailureKind kind) { nextFailures_.push_back(kind); }
  // While offline every call of Authentication and Leaderboards answers with a RequestFailed.
  void SetOffline(bool offline) { isOffline_ = offline; }
  bool isOffline() const { return isOffline_; }
  // Every services-core initialisation fails with `kind` until cleared with nullopt.
  void SetInitializationFailure(std::optional<FailureKind> kind) { initializationFailure_ = kind; }

  // The signed-in player's session ends: at the start of the next frame the player is no
  // longer signed in and Authentication raises Expired. The device keeps its cached token,
  // so a silent sign-in brings the same player back.
  void ExpireSession();

  static std::exception_ptr MakeFailure(FailureKind kind);

 private:
  friend class Services;
  friend class Core;
  explicit FaultInjection(Services& services) : services_(services) {}
  std::optional<FailureKind> TakeNextFailure();

  Services& services_;
  double latency_ = 0.0;
  std::deque<FailureKind> nextFailures_;
  bool isOffline_ = false;
  std::optional<FailureKind> initializationFailure_;
};

}  // namespace engine::cloud
