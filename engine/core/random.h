#pragma once
// The game's one random generator. Every draw goes through our own mapping from raw
// bits to ranges, never the standard library's distributions, whose results differ
// between library implementations: one seed gives the same draws with any standard
// library (only the circle's sine and cosine come from the maths library).
//
// How draws map (u is a unit value in [0, 1], both ends possible):
//   Value()              u, made from the top 24 bits of a 64-bit draw: bits / (2^24 - 1)
//   Range(float a, b)    a + (b - a) * u, kept inside [min(a,b), max(a,b)] so rounding can
//                        never step past an end; u = 0 gives exactly a and u = 1 exactly
//                        b, so both ends can come out
//   Range(int a, b)      a + floor(u * (b - a)), at most b - 1: the upper end never comes
//                        out; a >= b gives a and takes no draw
//   InsideUnitCircle()   two draws u1, u2: radius sqrt(u1), angle 2*pi*u2, so points are
//                        spread evenly over the disc (edge included)
//
// Tests can queue unit values with ScriptUnitValues: each draw above takes its u from
// the queue while it lasts (InsideUnitCircle takes two) and the generator is left
// untouched. Scripted values are clamped to [0, 1]. Seeding does not clear the queue.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  // The seed every run starts from unless something seeds again.
  static constexpr uint64_t kDefaultSeed = 0x5EED'D7A0'1E17ull;

  static void Seed(uint64_t seed);

  static float Value();
  static float Range(float min, float max);
  static int Range(int min, int maxExclusive);
  static Vec2 InsideUnitCircle();

  static void ScriptUnitValues(std::vector<float> values);
  static void ClearScript();
};

}  // namespace engine
