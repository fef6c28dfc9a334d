#pragma once
// What a graphic hands to the canvas drawing: textured quads in its rect's local space.
// The canvas turns them into screen quads through the rect's world placement.

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {
class Texture;
}  // namespace engine

namespace engine::ui {

struct UiQuad {
  const Texture* texture = nullptr;  // null: plain white
  // Lower-left, lower-right, upper-right, upper-left as the texture is mapped on them:
  // texture coordinates go uvLowerLeft, (uvUpperRight.x, uvLowerLeft.y), uvUpperRight,
  // (uvLowerLeft.x, uvUpperRight.y) round the four corners.
  Vec2 corners[4];
  Vec2 uvLowerLeft{0.0f, 1.0f};
  Vec2 uvUpperRight{1.0f, 0.0f};
  Color color = Color::White();
};

struct UiMesh {
  std::vector<UiQuad> quads;

  void AddRect(const Rect& r, const Texture* texture, Vec2 uvLowerLeft, Vec2 uvUpperRight, Color color) {
    UiQuad q;
    q.texture = texture;
    q.corners[0] = {r.xMin(), r.yMin()};
    q.corners[1] = {r.xMax(), r.yMin()};
    q.corners[2] = {r.xMax(), r.yMax()};
    q.corners[3] = {r.xMin(), r.yMax()};
    q.uvLowerLeft = uvLowerLeft;
    q.uvUpperRight = uvUpperRight;
    q.color = color;
    quads.push_back(q);
  }
};

}  // namespace engine::ui
