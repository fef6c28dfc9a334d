#include "engine/render/camera_noise.h"

#include <cmath>
#include <cstdint>

#include "engine/data/register.h"

namespace engine {

namespace {
// A gradient in [-1, 1] for lattice point i of a channel.
float Gradient(int32_t i, unsigned channel) {
  uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u ^ (channel + 1u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFu) / 32767.5f - 1.0f;
}
}  // namespace

float CameraNoise::Noise1D(float t, unsigned channel) {
  float fl = std::floor(t);
  int32_t i = static_cast<int32_t>(fl);
  float f = t - fl;
  float g0 = Gradient(i, channel) * f;
  float g1 = Gradient(i + 1, channel) * (f - 1.0f);
  float s = f * f * (3.0f - 2.0f * f);
  // Gradient noise peaks at 0.5 in magnitude; scale to [-1, 1].
  return mathf::Clamp((g0 + (g1 - g0) * s) * 2.0f, -1.0f, 1.0f);
}

void CameraNoise::Advance(float dt) {
  phase_ += dt * frequency * frequencyGain;
  // Keep the phase where floats are fine-grained; the lattice repeats nowhere near this.
  if (phase_ > 65536.0f) phase_ -= 65536.0f;
  if (phase_ < -65536.0f) phase_ += 65536.0f;
}

Vec2 CameraNoise::Offset() const {
  float a = amplitude * amplitudeGain;
  if (a == 0.0f) return {};
  return {a * Noise1D(phase_, 0), a * Noise1D(phase_ + 0.37f, 1)};
}

ENGINE_REGISTER(CameraNoise) {
  RegisterComponent<CameraNoise>("CameraNoise")
      .Field("amplitudeGain", &CameraNoise::amplitudeGain)
      .Field("frequencyGain", &CameraNoise::frequencyGain)
      .Field("amplitude", &CameraNoise::amplitude)
      .Field("frequency", &CameraNoise::frequency);
}

}  // namespace engine
