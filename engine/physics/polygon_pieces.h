#pragma once
// Cutting a polygon outline into pieces Box2D accepts: convex, counter-clockwise, at most
// `maxVertices` points, no two neighbours closer than `weld`, and with a real area. Box2D
// stops the program on a degenerate polygon, so whatever would be one is dropped here.

#include <vector>

#include "engine/core/math.h"

namespace engine {

// The outline as one piece when it is convex and small enough, else triangles (ear
// clipping; a self-crossing outline keeps the triangles found before it went wrong).
// Empty for an outline without area.
std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline, float weld, int maxVertices);

}  // namespace engine
