/*
 * Builds rotation matrices from Euler degrees and reads the angles back. The single-axis helpers
 * start from an identity matrix and overwrite four entries; FromEuler multiplies them, and ToEuler
 * inverts that product entry by entry, so a change of axis order or sign must be made in both.
 */
#include "engine/core/math.h"

namespace engine {

namespace {
Rotation3 AboutX(float deg) {
  float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
  Rotation3 r;
  r.m[1][1] = c; r.m[1][2] = -s;
  r.m[2][1] = s; r.m[2][2] = c;
  return r;
}
Rotation3 AboutY(float deg) {
  float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
  Rotation3 r;
  r.m[0][0] = c; r.m[0][2] = s;
  r.m[2][0] = -s; r.m[2][2] = c;
  return r;
}
Rotation3 AboutZ(float deg) {
  float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
  Rotation3 r;
  r.m[0][0] = c; r.m[0][1] = -s;
  r.m[1][0] = s; r.m[1][1] = c;
  return r;
}
// fmod keeps the sign of its input, so -30 becomes 330. Adding 360 to a tiny negative can round to
// exactly 360, which the last test turns into 0.
float Wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Rotation3 Rotation3::operator*(const Rotation3& o) const {
  Rotation3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  return r;
}

Rotation3 Rotation3::Transposed() const {
  Rotation3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
  return r;
}

// Applied to a vector: z first, then x, then y, so the matrix is Y * X * Z.
Rotation3 Rotation3::FromEuler(Vec3 d) {
  if (d.x == 0.0f && d.y == 0.0f) return AboutZ(d.z);
  return AboutY(d.y) * AboutX(d.x) * AboutZ(d.z);
}

Vec3 Rotation3::ToEuler() const {
  // For R = Y(y) X(x) Z(z): m[1][2] = -sin(x).
  float sx = -m[1][2];
  // Rounding can push the entry just past 1, where asin gives NaN.
  sx = sx > 1.0f ? 1.0f : (sx < -1.0f ? -1.0f : sx);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[0][2], m[2][2]);
    z = std::atan2(m[1][0], m[1][1]);
  } else {
    // Gimbal lock: fold everything into y.
    y = std::atan2(-m[2][0], m[0][0]);
    // At x = 90 the matrix depends only on y - z, so y = 50, z = 20 comes back as y = 30, z = 0.
    z = 0.0f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

}  // namespace engine
