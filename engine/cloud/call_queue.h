#pragma once
// The cloud calls in flight. A call is answered at the start of a later frame (in the
// platform-events phase) once its latency in game time has passed: the answer is worked out
// then, so state the call changes (signed in, a stored
// score) changes when the answer arrives, as with a real service. Nothing is cancelled:
// a caller that stops waiting does not stop the call.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine::cloud {

class CallQueue {
 public:
  void Add(double latencySeconds, std::function<void()> answer);
  // Answers every call that is due, earliest first (calls due at the same time in the order
  // they were made). A call made while answering waits for a later frame.
  void AnswerDue();
  bool IsEmpty() const { return calls_.empty(); }

 private:
  struct Call {
    uint64_t seq;
    double dueTime;
    int64_t startFrame;
    std::function<void()> answer;
  };
  std::vector<Call> calls_;
  uint64_t nextSeq_ = 1;
};

}  // namespace engine::cloud
