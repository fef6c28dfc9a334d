#include "engine/core/random.h"

#include <cmath>
#include <deque>

namespace engine {

namespace {

// xoshiro256** with its state filled by splitmix64, so any seed (zero included) gives a
// well-mixed, non-zero state.
struct Generator {
  uint64_t s[4];

  explicit Generator(uint64_t seed) { Reseed(seed); }

  void Reseed(uint64_t seed) {
    for (uint64_t& word : s) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }

  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  uint64_t Next() {
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

Generator& TheGenerator() {
  static Generator generator(Random::kDefaultSeed);
  return generator;
}

std::deque<float>& Script() {
  static std::deque<float> script;
  return script;
}

float NextUnit() {
  auto& script = Script();
  if (!script.empty()) {
    float u = script.front();
    script.pop_front();
    return u;
  }
  // 24 bits fill a float's significand exactly; dividing by 2^24 - 1 (also exact in a
  // float) lets both 0 and 1 come out.
  const uint32_t bits = static_cast<uint32_t>(TheGenerator().Next() >> 40);
  return static_cast<float>(bits) / 16777215.0f;
}

}  // namespace

void Random::Seed(uint64_t seed) { TheGenerator().Reseed(seed); }

float Random::Value() { return NextUnit(); }

float Random::Range(float min, float max) {
  const float u = NextUnit();
  // The formula alone can land a rounding step short of `max` at u = 1 (-0.7..0.9 gives
  // 0.89999992), so the upper end would never come out. A span too wide for a float
  // (-FLT_MAX..FLT_MAX) makes it infinite: the ends are taken directly (u = 0 would give
  // infinity times zero) and the clamp brings the rest back inside.
  if (u <= 0.0f) return min;
  if (u >= 1.0f) return max;
  const float v = min + (max - min) * u;
  const float lo = std::fmin(min, max);
  const float hi = std::fmax(min, max);
  return v < lo ? lo : (v > hi ? hi : v);
}

int Random::Range(int min, int maxExclusive) {
  if (min >= maxExclusive) return min;
  const float u = NextUnit();
  // The span can exceed int when the ends have opposite signs, hence 64 bits; a double
  // holds any such span and its product with u exactly enough for floor.
  const int64_t span = static_cast<int64_t>(maxExclusive) - min;
  int64_t step = static_cast<int64_t>(std::floor(static_cast<double>(u) * static_cast<double>(span)));
  if (step > span - 1) step = span - 1;
  if (step < 0) step = 0;
  return static_cast<int>(min + step);
}

Vec2 Random::InsideUnitCircle() {
  const float radius = std::sqrt(NextUnit());
  const float angle = 2.0f * kPi * NextUnit();
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

void Random::ScriptUnitValues(std::vector<float> values) {
  auto& script = Script();
  for (float v : values) {
    // NaN fails both comparisons and becomes 0.
    script.push_back(v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f);
  }
}

void Random::ClearScript() { Script().clear(); }

}  // namespace engine
