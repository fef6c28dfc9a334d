#pragma once
// The UI of one world: it lays canvases out and keeps the list of graphics in drawing
// order, which hit testing walks backwards.
//
// Layout, run before pointer events and before drawing each frame (and on demand through
// Canvas::ForceUpdateCanvases):
//   1. each root canvas's rect transform is sized and placed to cover the screen;
//   2. a rect transform whose local position was written since the last layout (by code,
//      a tween, a world-space move) takes the matching anchored position;
//   3. layout groups and size fitters place and size what they drive;
//   4. every rect transform's local position is set from its anchored position.
// So a rect may be moved through either its anchored position or its local position; if
// both are written within one frame, the local position wins.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect.h"

namespace engine {
class RectTransform;
class SceneObject;
class World;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;

// One graphic in drawing order, with what its ancestors say about it.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  float groupAlpha = 1.0f;      // product of the canvas groups above
  bool blocksRaycasts = true;   // every canvas group above lets pointers hit
  bool hasRaycaster = false;    // its canvas takes part in hit testing
  bool isClipped = false;       // a RectMask2D above limits it to `clip`
  Rect clip;                    // screen pixels
  int maskSpan = -1;            // the innermost stencil Mask over it (in its layer's masks), -1 none
};

// A stencil Mask in its layer: its graphic's item opens it, and it covers the items after
// that one up to `end`. A mask's own graphic counts as inside it.
struct UiMaskSpan {
  Graphic* graphic = nullptr;  // whose shape marks the stencil
  bool showsGraphic = true;
  int parent = -1;             // the enclosing mask in the same layer, -1 none
  int depth = 1;               // the stencil value inside: masks from the layer's root down to it
  size_t graphicItem = 0;
  size_t end = 0;
};

// A canvas (or a nested canvas with its own sorting) and its graphics in drawing order.
struct UiLayer {
  Canvas* canvas = nullptr;
  bool isCameraSpace = false;
  int sortingOrder = 0;
  size_t sceneOrder = 0;
  std::vector<UiDrawItem> items;
  std::vector<UiMaskSpan> masks;
};

class UiSystem {
 public:
  explicit UiSystem(World& world);
  ~UiSystem();

  static UiSystem& Of(World& world);
  static UiSystem* Current();

  // The screen the canvases cover, in pixels.
  Vec2 ScreenSize() const;

  void UpdateLayout();
  // The layout the canvases are drawn with. The frame's drawing phase lays out first; what
  // runs after that and before the canvases draw (camera framing, the world's renderers)
  // leaves the UI alone, so that layout still holds unless the device's screen changed
  // size. Drawing at any other time lays out afresh.
  void UpdateLayoutForDraw();
  // Lays out one canvas's tree now (a root canvas wakes with it, so the first callbacks of
  // its children read places that match their anchored positions).
  void UpdateLayout(Canvas& root);

  // The layers in drawing order (rebuilt by each call).
  const std::vector<UiLayer>& BuildDrawList();

 private:
  struct RectSync {
    ObjectId id;
    uint64_t version = 0;   // the transform's version after our last write
    Vec2 anchorReference;   // what the local position was measured from then
    Vec2 localXY;           // the local position we wrote
  };
  void DriveRootCanvas(Canvas& canvas);
  // Takes the moves made through local positions under `root` into anchored positions.
  void Pull(SceneObject& root);
  // `rect`: o's rectangle (empty when o is no rect), which its children are placed in.
  void Push(SceneObject& o, const Rect& rect);
  void Collect(SceneObject& o, size_t layer, UiDrawItem state, bool isLayerRoot, bool isCameraSpace);

  World& world_;
  bool isLaidOutForDraw_ = false;  // between the drawing phase's layout and its end
  Vec2 drawLayoutScreen_;
  friend struct UiSystemHooks;
  // By object-id index: indices are small and dense, and a flat list is read every frame
  // for every rect.
  std::vector<RectSync> sync_;
  std::vector<UiLayer> layers_;
  std::vector<UiLayer> spareLayers_;
  std::vector<Canvas*> roots_;
};

}  // namespace engine::ui
