/*
 * Holds calls until their latency in game time has passed, then runs them in order of due time and
 * sequence number.
 */
#include "engine/cloud/call_queue.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"

namespace engine::cloud {

namespace {
// Frame times are sums of doubles: a latency of exactly n frames must not slip a frame.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

void CallQueue::Add(double latencySeconds, std::function<void()> answer) {
  // Negative latencies, and NaN, count as 0.
  const double latency = latencySeconds > 0.0 ? latencySeconds : 0.0;
  calls_.push_back(Call{nextSeq_++, Time::timeAsDouble() + latency, Time::frameCount(), std::move(answer)});
}

void CallQueue::AnswerDue() {
  const double now = Time::timeAsDouble();
  const int64_t frame = Time::frameCount();
  std::vector<Call> due;
  for (auto it = calls_.begin(); it != calls_.end();) {
    // The frame test makes even a call with no latency wait for a later frame.
    if (it->startFrame < frame && it->dueTime <= now + kTimeEpsilon) {
      due.push_back(std::move(*it));
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
    return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.seq < b.seq;
  });
  // Runs from a separate list, since an answer may call Add and change calls_.
  for (auto& call : due) call.answer();
}

}  // namespace engine::cloud
