#pragma once
// A polyline of world-space points drawn `width` units wide in one colour.

#include <string_view>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  static constexpr std::string_view kTypeName = "LineRenderer";

  std::vector<Vec3> positions;
  float width = 0.1f;
  Color color = Color::White();
  bool loop = false;  // joins the last point back to the first

  int positionCount() const { return static_cast<int>(positions.size()); }
  // New points start at the origin; existing ones keep their places.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored (reads give the origin).
  void SetPosition(int index, Vec3 p);
  Vec3 GetPosition(int index) const;

  void Draw(DrawBatcher& out, Color light) const override;
};

}  // namespace engine
