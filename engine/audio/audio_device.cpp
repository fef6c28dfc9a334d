#include "engine/audio/audio_device.h"

#include <atomic>
#include <cmath>

namespace engine {

VoiceId AudioDevice::NewVoiceId() {
  static std::atomic<VoiceId> next{1};
  return next.fetch_add(1);
}

float LowPassGainHf(float cutoffHz) {
  if (!(cutoffHz > 0.0f)) return 0.0f;  // the limit of the mapping; no division by zero
  const float ratio = 5000.0f / cutoffHz;
  return 1.0f / std::sqrt(1.0f + ratio * ratio);
}

}  // namespace engine
