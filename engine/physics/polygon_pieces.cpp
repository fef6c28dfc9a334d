/*
 * Turns an outline into convex pieces: it drops near-duplicate points, then points on straight
 * edges, forces counter-clockwise order, and either returns the outline whole or clips ears off
 * it. The order matters, because the turn and inside tests read a left turn as a convex corner,
 * which holds only once the winding is fixed. Each piece is checked against the weld distance and
 * minimum area before it is handed out, so the result may be empty.
 */
#include "engine/physics/polygon_pieces.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Below this a piece is too thin for Box2D's centroid.
constexpr float kMinArea = 1.0e-6f;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, positive for counter-clockwise: the square (0,0), (1,0), (1,1), (0,1) sums to 2
// and gives 1.
float SignedArea(const std::vector<Vec2>& p) {
  float twice = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) twice += Cross(p[i], p[(i + 1) % p.size()]);
  return 0.5f * twice;
}

// Turn at `b` going a -> b -> c: positive left, zero straight on (within a small angle).
float Turn(Vec2 a, Vec2 b, Vec2 c) {
  Vec2 e1 = b - a;
  Vec2 e2 = c - b;
  float cr = Cross(e1, e2);
  // Scaling by both edge lengths makes the limit a sine, so it is the same for large and small
  // outlines.
  return std::fabs(cr) <= 1.0e-6f * e1.Magnitude() * e2.Magnitude() ? 0.0f : cr;
}

// Box2D merges points closer than about half `weld`; a piece must survive that with its area.
bool Usable(const std::vector<Vec2>& piece, float weld) {
  for (size_t i = 0; i < piece.size(); ++i)
    for (size_t j = i + 1; j < piece.size(); ++j)
      if ((piece[i] - piece[j]).SqrMagnitude() <= weld * weld) return false;
  return std::fabs(SignedArea(piece)) > kMinArea;
}

bool InsideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Needs a, b, c counter-clockwise; a point on an edge counts as inside.
  return Cross(b - a, p - a) >= 0.0f && Cross(c - b, p - b) >= 0.0f && Cross(a - c, p - c) >= 0.0f;
}

}  // namespace

std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline, float weld, int maxVertices) {
  std::vector<Vec2> p;
  for (Vec2 v : outline) {
    if (!p.empty() && (v - p.back()).SqrMagnitude() <= weld * weld) continue;
    p.push_back(v);
  }
  while (p.size() > 1 && (p.front() - p.back()).SqrMagnitude() <= weld * weld) p.pop_back();
  // Points on a straight edge add nothing and would never be ears.
  for (size_t i = 0; p.size() >= 3 && i < p.size();) {
    size_t n = p.size();
    // After an erase `i` stays put, since the next point has moved into its slot.
    if (Turn(p[(i + n - 1) % n], p[i], p[(i + 1) % n]) == 0.0f)
      p.erase(p.begin() + static_cast<long>(i));
    else
      ++i;
  }
  if (p.size() < 3) return {};
  float area = SignedArea(p);
  if (std::fabs(area) <= kMinArea) return {};
  if (area < 0.0f) std::reverse(p.begin(), p.end());

  size_t n = p.size();
  bool convex = true;
  for (size_t i = 0; i < n && convex; ++i) convex = Turn(p[(i + n - 1) % n], p[i], p[(i + 1) % n]) > 0.0f;
  if (convex && static_cast<int>(n) <= maxVertices && Usable(p, weld)) return {p};

  std::vector<std::vector<Vec2>> out;
  std::vector<size_t> idx(n);
  for (size_t i = 0; i < n; ++i) idx[i] = i;
  while (idx.size() > 3) {
    bool clipped = false;
    size_t m = idx.size();
    for (size_t i = 0; i < m; ++i) {
      Vec2 a = p[idx[(i + m - 1) % m]];
      Vec2 b = p[idx[i]];
      Vec2 c = p[idx[(i + 1) % m]];
      if (Turn(a, b, c) <= 0.0f) continue;
      bool blocked = false;
      for (size_t j = 0; j < m && !blocked; ++j) {
        if (j == i || j == (i + m - 1) % m || j == (i + 1) % m) continue;
        Vec2 q = p[idx[j]];
        // A point sharing a corner's position would pass the inclusive edge test and block the
        // ear.
        if (q == a || q == b || q == c) continue;
        blocked = InsideTriangle(q, a, b, c);
      }
      if (blocked) continue;
      std::vector<Vec2> tri{a, b, c};
      // A sliver is left out of the result but still clipped, so the remaining outline keeps
      // shrinking.
      if (Usable(tri, weld)) out.push_back(std::move(tri));
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) return out;
  }
  std::vector<Vec2> last{p[idx[0]], p[idx[1]], p[idx[2]]};
  if (SignedArea(last) > 0.0f && Usable(last, weld)) out.push_back(std::move(last));
  return out;
}

}  // namespace engine
