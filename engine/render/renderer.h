#pragma once
// Base of the world's drawable components. World renderers draw in the order of their
// sorting layer, then their order in the layer, then creation order.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_device.h"

namespace engine {

// Collects one frame's world drawing: consecutive quads go to the device as one batch.
class DrawBatcher {
 public:
  // `buffer` is the caller's, kept between frames so that drawing does not allocate.
  DrawBatcher(RenderDevice& device, std::vector<SpriteDraw>& buffer) : device_(device), sprites_(buffer) {
    sprites_.clear();
  }
  ~DrawBatcher() { Flush(); }
  DrawBatcher(const DrawBatcher&) = delete;
  DrawBatcher& operator=(const DrawBatcher&) = delete;

  void AddSprite(const SpriteDraw& s) { sprites_.push_back(s); }
  void AddLine(const LineDraw& l) {
    Flush();
    device_.DrawLine(l);
  }
  void Flush() {
    if (sprites_.empty()) return;
    device_.DrawSprites(sprites_);
    sprites_.clear();
  }
  void Reserve(size_t n) { sprites_.reserve(n); }

 private:
  RenderDevice& device_;
  std::vector<SpriteDraw>& sprites_;
};

class Renderer : public Component {
 public:
  static constexpr std::string_view kTypeName = "Renderer";

  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // Adds this renderer's drawing; `light` multiplies its colours.
  virtual void Draw(DrawBatcher& out, Color light) const = 0;
};

// Registers the base type's fields (idempotent; every renderer type calls it first).
void RegisterRendererType();

}  // namespace engine
