/*
 * Supplies vector, colour and rotation arithmetic plus scalar helpers for blending, wrapping and
 * stepping. The vector and colour operations return new values, apart from the compound
 * assignments, which change their left side. Rotations are built from degrees, combined by
 * multiplication and then applied to vectors. Interpolation differs by owner: the Lerp of a vector
 * or colour lets t run past its ends, while mathf::Lerp clamps it.
 */
#pragma once
// Small value types shared by every module. Single precision throughout: the game's
// arithmetic is float arithmetic, and the build forbids fused multiply-adds so results
// do not depend on the compiler's mood.

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // Divides without testing s, so a zero s gives infinities or NaN; Normalized tests the length
  // first for that reason.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison of each component, with no tolerance: values reached by different arithmetic
  // may differ in the last bit, and a NaN component makes a vector unequal to itself.
  constexpr bool operator==(const Vec2&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when lengths are only compared, as ClampMagnitude does against maxLength
  // squared.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // A vector too short to have a direction normalises to zero.
  Vec2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
  }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
  // t is not clamped: from 0 to 10, t = 1.5 gives 15.
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
  static Vec2 ClampMagnitude(Vec2 v, float maxLength) {
    float sq = v.SqrMagnitude();
    // The root is taken only when the vector is too long, so m is never zero in the division. (3,
    // 4) with a limit of 2 has m = 5 and becomes (1.2, 1.6); a shorter vector comes back
    // untouched.
    if (sq > maxLength * maxLength) {
      float m = std::sqrt(sq);
      return {v.x / m * maxLength, v.y / m * maxLength};
    }
    return v;
  }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit on purpose, like a 2D point on the z=0 plane

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;

  // Drops z, so going to Vec2 and back through the implicit constructor puts the point on z = 0.
  constexpr Vec2 xy() const { return {x, y}; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    float m = Magnitude();
    // Same cut-off as Vec2: at a length of 1e-5 or less the result is the zero vector, so callers
    // can't count on unit length.
    return m > 1e-5f ? Vec3{x / m, y / m, z / m} : Vec3{};
  }
  // Multiplies axis by axis, unlike Dot, which sums the products into one number.
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters: x cross y gives +z, y cross x gives -z. Parallel vectors give zero, so
  // normalising the result then gives zero too.
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Vec4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  constexpr bool operator==(const Vec4&) const = default;
};

// Linear RGBA, each channel 0..1.
struct Color {
  // A default colour is opaque white, unlike the vectors, which default to zero.
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // Alpha is blended like the other channels and nothing is premultiplied, so fading to Clear()
  // also darkens the colour on the way. A t outside 0..1 can take channels out of range.
  static constexpr Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

// A 3x3 rotation (row-major) built from Euler degrees: z first, then x, then y.
struct Rotation3 {
  // Starts as the identity; the single-axis builders rely on this and write only the entries that
  // differ.
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  static Rotation3 FromEuler(Vec3 degrees);
  Vec3 Apply(Vec3 v) const {
    // Treats v as a column, so (A * B).Apply(v) matches A.Apply(B.Apply(v)) up to rounding: the
    // right-hand rotation acts first.
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Rotation3 operator*(const Rotation3& o) const;
  // For a pure rotation the transpose is also the inverse, so it undoes Apply.
  Rotation3 Transposed() const;
  // Back to Euler degrees (z, x, y order), each in [0, 360).
  Vec3 ToEuler() const;
};

namespace mathf {
// NaN fails both comparisons and passes through unchanged.
inline constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works with a above b: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75. Equal ends give
// 0 instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger magnitude, about 0.001 at 1000, and has a floor near
  // 9.5e-7 so that values around zero can still match.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}
// Moves `current` towards `target` by at most `maxDelta`.
inline float MoveTowards(float current, float target, float maxDelta) {
  // Returns the target itself within the last step, so repeated calls land on it exactly instead
  // of overshooting. A negative maxDelta moves away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// The angle in (-180, 180] that turns `current` into `target`.
inline float DeltaAngle(float current, float target) {
  // From 350 to 10 the difference is -340, which the last test turns into 20, the short way round.
  // An exact half turn comes out as 180, never -180.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}
// floor rounds down, so negative input wraps upwards: Repeat(-1, 3) is -1 + 3 = 2. The clamp
// absorbs rounding at the ends, so the result can equal length.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float PingPong(float t, float length) {
  // One full cycle is there and back, hence twice the length: PingPong(5, 3) wraps to 5, then
  // gives 3 - |5 - 3| = 1.
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
}  // namespace mathf

}  // namespace engine
