#pragma once
// A Graphic is something a canvas draws in its object's rectangle: an image or a label.
// `color` is its own tint (alpha included); controls add a second tint of their own
// (rendererColor: a button's pressed colour, a toggle's check mark fading), and canvas
// groups above multiply the alpha. A graphic with `raycastTarget` is what pointers hit;
// events then go to the nearest object at or above it that handles them.
//
// A graphic draws with `material` when one is set, shared with every other user of it (so
// one write reaches all of them), else with the default material.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_device.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_mesh.h"

namespace engine {
class Material;
class RectTransform;
}  // namespace engine

namespace engine::ui {

class Canvas;

// What the canvas drew for a graphic last time, and what that was made from (see
// CanvasDrawing). A copy of a graphic starts without it: the quads name their graphic.
struct DrawnQuads {
  DrawnQuads() = default;
  DrawnQuads(const DrawnQuads&) {}
  DrawnQuads& operator=(const DrawnQuads&) {
    isValid = false;
    batchDrawing = 0;
    placementSerial = 0;
    return *this;
  }

  bool isValid = false;
  uint64_t meshVersion = 0;
  // What of the rect's world matrix moves a point of its plane (z = 0) on the screen.
  float placement[6] = {};
  uint64_t placementSerial = 0;  // the layout's placement serial it was read at (0: none)
  Color tint;  // renderer colour, material colour and group alpha
  SpriteEffectProperties effects;
  int depth = 0;  // stencil masks open around it
  std::vector<SpriteDraw> quads;  // placed and tinted, not yet cut to a RectMask2D
  // Where the quads went in the drawing's batch, and which drawing that was (0: none).
  uint64_t batchDrawing = 0;
  size_t batchStart = 0;
  size_t batchCount = 0;
};

// The rectangle a graphic last read while the canvases drew, with the layout's placement
// serial then (see UiSystem::PlacementSerial) and the rect's own fields. A copy starts
// without it: its rect is another one.
struct KeptRect {
  KeptRect() = default;
  KeptRect(const KeptRect&) {}
  KeptRect& operator=(const KeptRect&) {
    serial = 0;
    return *this;
  }

  uint64_t serial = 0;  // 0: none
  uint64_t changes = 0; // RectTransform::Changes() when the fields were last compared
  Vec2 fields[5];       // anchors, pivot, anchored position and size, compared bit for bit
  Rect rect;
};

class Graphic : public Component {
 public:
  static constexpr std::string_view kTypeName = "Graphic";

  Color color = Color::White();
  bool raycastTarget = true;
  std::shared_ptr<Material> material;  // shared; null: the default material

  // The object's rect transform (a missing one throws MissingReference).
  RectTransform& rectTransform() const;
  // The nearest canvas at or above the object, or null.
  Canvas* canvas() const;

  // The material drawn with. A graphic may draw with a material of its own making (a copy
  // with another stencil comparison, say); the canvas asks for it each time it draws.
  virtual std::shared_ptr<Material> materialForRendering() const;
  void SetMaterial(std::shared_ptr<Material> m) { material = std::move(m); }

  void SetColor(Color c) { color = c; }
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  Color rendererColor() const { return rendererColor_; }
  void SetRendererColor(Color c) { rendererColor_ = c; }

  // The quads to draw in the rect's local space, tinted by `color` (the renderer colour and
  // group alpha are applied by the canvas).
  virtual void PopulateMesh(UiMesh& mesh) const = 0;
  // Changes whenever PopulateMesh would hand out other quads, so the canvas may draw the
  // ones it placed last time while it stays the same. Telling must not build the quads
  // (that is what it saves). A graphic that cannot tell gives a new number at every call;
  // a subclass that changes what PopulateMesh makes changes this with it.
  virtual uint64_t MeshVersion() const { return NextMeshVersion(); }
  // Whether a point inside the rectangle (local space) counts as a hit.
  virtual bool IsRaycastLocationValid(Vec2 /*local*/) const { return true; }

 protected:
  // A mesh version this graphic has not handed out before.
  uint64_t NextMeshVersion() const { return ++meshVersion_; }
  // The rect's rectangle (RectLayout::GetRect). While the canvases draw and no layout has
  // placed anything anew since this graphic last asked, it is the one found then: a label
  // or an image asks every frame whether its quads still hold.
  Rect CurrentRect() const;

 private:
  friend class CanvasDrawing;
  Color rendererColor_ = Color::White();
  mutable uint64_t meshVersion_ = 0;
  // Kept on the graphic, which the drawing reads anyway, rather than in a table of its own.
  mutable DrawnQuads drawn_;
  mutable KeptRect rect_;
};

}  // namespace engine::ui
