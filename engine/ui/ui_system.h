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
class Component;
class RectTransform;
class SceneObject;
class Transform;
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

  // The layers in drawing order. Kept from the last call while nothing they were made from
  // changed: the objects' and components' switches and places (SceneObject's arrangement
  // version), the root canvases, and the plain fields read on the way (canvas sorting,
  // group alpha and switches, mask settings, a RectMask2D's place on screen).
  const std::vector<UiLayer>& BuildDrawList();

  // While the canvases of this UI draw, the rectangles the last layout worked out stand in
  // for RectLayout::GetRect's climb to the root: the drawing changes no rect. A rect whose
  // own fields differ from what that layout read is not taken from here.
  bool LaidOutRect(const RectTransform& rt, Rect& out) const;
  // Changes whenever a layout finds any transform under a root canvas written, a rect's
  // fields or its parent's rectangle changed, or a canvas's tree changed shape, and differs
  // between worlds. While it stays the same, every rect's rectangle and world placement is
  // what it was when it last had this value: a drawing may keep what it worked out then.
  uint64_t PlacementSerial() const { return placementSerial_; }
  static const UiSystem* Drawing() { return drawing_; }
  class DrawingScope {
   public:
    explicit DrawingScope(const UiSystem& ui) : outer_(drawing_) { drawing_ = &ui; }
    ~DrawingScope() { drawing_ = outer_; }
    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;

   private:
    const UiSystem* outer_;
  };

 private:
  // What a rect's place depends on besides its parent's rectangle, compared bit for bit
  // (the same bits place a rect the same way).
  struct RectInputs {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    static RectInputs Of(const RectTransform& rt);
    bool Matches(const RectTransform& rt) const;
  };
  struct RectSync {
    ObjectId id;
    uint64_t version = 0;   // the transform's version after our last write
    Vec2 anchorReference;   // what the local position was measured from then
    Vec2 localXY;           // the local position we wrote
    RectInputs inputs;      // the fields it was placed from
    Rect rect;              // the rectangle they gave
    uint32_t tree = 0;      // the kept tree that placed it (index in trees_)
    uint64_t treeBuild = 0; // that tree's list then: a list made anew places every rect again
  };
  // A root canvas's tree flattened in pre-order, kept while the tree keeps its shape. A
  // layout goes down the list and recomputes only the rects whose fields, transform or
  // parent's rectangle changed since the last one (comparing a copy of the fields is far
  // cheaper than placing every rect again). While no rect anywhere has been written
  // (RectTransform::Changes), nor a plain transform of the tree, nor the root, it does not
  // go down the list at all.
  struct RectNode {
    RectTransform* rt = nullptr;  // null: a plain transform, whose rectangle is empty
    const Transform* plain = nullptr;  // that plain transform
    int parent = -1;              // index in the list; -1: the root canvas
    bool isPlaced = false;        // placed since the list was made
    bool changed = false;         // its rectangle changed in this layout
    uint64_t version = 0;         // the transform's version after it was placed
    RectInputs inputs;            // the fields it was placed from
    Rect rect;                    // its rectangle as last placed
  };
  struct RectTree {
    ObjectId root;
    uint64_t treeVersion = 0;
    uint64_t build = 0;           // which list `nodes` is (they are made anew on a change of shape)
    uint64_t layout = 0;          // the layout that last went down it
    bool isBuilt = false;
    bool hasRootRect = false;
    Rect rootRect;
    uint64_t rootVersion = 0;     // the WorldVersion of the root canvas's transform after its layout
    uint64_t rectChanges = 0;     // RectTransform::Changes() after the last walk down the list
    std::vector<RectNode> nodes;
    std::vector<uint32_t> plainNodes;  // the nodes of plain transforms, whose writes that count misses
  };
  void DriveRootCanvas(Canvas& canvas);
  void NotePlacementChanged();
  void LayOut(Canvas& root);
  // Takes the moves made through local positions under `root` into anchored positions.
  void Pull(SceneObject& root);
  // Places every rect under `root`, whose rectangle is `rect`.
  void Push(SceneObject& root, const Rect& rect);
  RectTree& TreeOf(SceneObject& root);
  static void Flatten(SceneObject& o, int parent, std::vector<RectNode>& out);
  // Nothing the tree's rects are placed from has changed since its last walk.
  bool Holds(const RectTree& tree, bool rootChanged, uint64_t rootVersion) const;
  void Collect(SceneObject& o, size_t layer, UiDrawItem state, bool isLayerRoot, bool isCameraSpace);
  // A value the kept draw list was made from that no arrangement version covers: a plain
  // field anyone may write, or a RectMask2D's rectangle on screen.
  struct DrawListWatch {
    enum class Kind : uint8_t { RootCanvas, Canvas, Group, RectMask, Mask };
    Kind kind = Kind::Canvas;
    const Component* component = nullptr;
    bool first = false, second = false;
    int order = 0;
    float alpha = 0.0f;
    Rect clip;
    bool Holds() const;
  };
  bool IsDrawListCurrent();

  World& world_;
  bool isLaidOutForDraw_ = false;  // between the drawing phase's layout and its end
  Vec2 drawLayoutScreen_;
  friend struct UiSystemHooks;
  // By object-id index: indices are small and dense, and a flat list is read every frame
  // for every rect.
  std::vector<RectSync> sync_;
  uint64_t layoutSerial_ = 0;
  uint64_t placementSerial_ = 0;
  uint64_t treeBuilds_ = 0;
  std::vector<RectTree> trees_;
  static inline const UiSystem* drawing_ = nullptr;
  std::vector<UiLayer> layers_;
  std::vector<UiLayer> spareLayers_;
  std::vector<Canvas*> roots_;
  bool hasDrawList_ = false;
  uint64_t drawListArrangement_ = 0;
  std::vector<Canvas*> drawListRoots_;  // the root canvases it was made from
  std::vector<DrawListWatch> watches_;
};

}  // namespace engine::ui
