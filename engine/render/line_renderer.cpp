/*
 * Holds the points of a polyline and, when drawn, packs them into one LineDraw for the batcher.
 * Access by index is range-checked, so a bad index never touches the vector.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"

namespace engine {

// A negative count empties the line; cast directly, it would become an enormous size.
void LineRenderer::SetPositionCount(int count) { positions.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on '" + gameObject().name() + "': point " + std::to_string(index) +
               " is outside its " + std::to_string(positionCount()) + " points");
    return;
  }
  positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions[static_cast<size_t>(index)];
}

void LineRenderer::Draw(DrawBatcher& out, Color light) const {
  // Fewer than two points make no segment.
  if (positions.size() < 2 || width <= 0.0f) return;
  LineDraw l;
  l.points.reserve(positions.size());
  for (const Vec3& p : positions) l.points.push_back(p.xy());
  l.width = width;
  // Light scales the colour but not the alpha, so a dark scene dims the line without making it
  // see-through: red 0.5 under light 0.5 gives 0.25.
  l.color = {color.r * light.r, color.g * light.g, color.b * light.b, color.a};
  l.loop = loop;
  l.source = this;
  out.AddLine(l);
}

ENGINE_REGISTER(LineRenderer) {
  RegisterRendererType();
  RegisterComponent<LineRenderer>("LineRenderer")
      .Base<Renderer>()
      .Field("positions", &LineRenderer::positions)
      .Field("width", &LineRenderer::width)
      .Field("color", &LineRenderer::color)
      .Field("loop", &LineRenderer::loop);
}

}  // namespace engine
