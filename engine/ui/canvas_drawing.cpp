#include "engine/ui/canvas_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

constexpr float kAlignTolerance = 1e-3f;
constexpr int kClipStencil = 1;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A quad that is a screen-aligned rectangle: corner 1 and corner 3 lie along x and y (one
// each) from corner 0, and corner 2 completes the box.
bool IsScreenAligned(const Vec2 c[4], bool& sAlongX) {
  Vec2 e1 = c[1] - c[0], e3 = c[3] - c[0];
  Vec2 d = c[2] - (c[1] + e3);
  if (std::fabs(d.x) > kAlignTolerance || std::fabs(d.y) > kAlignTolerance) return false;
  if (std::fabs(e1.y) <= kAlignTolerance && std::fabs(e3.x) <= kAlignTolerance && e1.x != 0.0f && e3.y != 0.0f) {
    sAlongX = true;
    return true;
  }
  if (std::fabs(e1.x) <= kAlignTolerance && std::fabs(e3.y) <= kAlignTolerance && e1.y != 0.0f && e3.x != 0.0f) {
    sAlongX = false;
    return true;
  }
  return false;
}

// Cuts a screen-aligned quad to `clip` in its own parameters, texture coordinates with it.
// False when nothing is left.
bool ClipAligned(SpriteDraw& d, bool sAlongX, const Rect& clip) {
  const Vec2 c0 = d.corners[0], e1 = d.corners[1] - c0, e3 = d.corners[3] - c0;
  auto range = [](float origin, float span, float lo, float hi, float& a, float& b) {
    float t0 = (lo - origin) / span, t1 = (hi - origin) / span;
    if (t0 > t1) std::swap(t0, t1);
    a = std::max(0.0f, t0);
    b = std::min(1.0f, t1);
    return a < b;
  };
  float s0, s1, t0, t1;
  bool ok = sAlongX ? range(c0.x, e1.x, clip.xMin(), clip.xMax(), s0, s1) && range(c0.y, e3.y, clip.yMin(), clip.yMax(), t0, t1)
                    : range(c0.y, e1.y, clip.yMin(), clip.yMax(), s0, s1) && range(c0.x, e3.x, clip.xMin(), clip.xMax(), t0, t1);
  if (!ok) return false;
  auto at = [&](float s, float t) { return c0 + e1 * s + e3 * t; };
  d.corners[0] = at(s0, t0);
  d.corners[1] = at(s1, t0);
  d.corners[2] = at(s1, t1);
  d.corners[3] = at(s0, t1);
  Vec2 ll = d.uvLowerLeft, ur = d.uvUpperRight;
  d.uvLowerLeft = {mathf::LerpUnclamped(ll.x, ur.x, s0), mathf::LerpUnclamped(ll.y, ur.y, t0)};
  d.uvUpperRight = {mathf::LerpUnclamped(ll.x, ur.x, s1), mathf::LerpUnclamped(ll.y, ur.y, t1)};
  return true;
}

class Drawer {
 public:
  // `batch` is storage kept between frames, so a steady frame does not allocate. When
  // `holdsLastRun` it still holds what the last drawing sent, all in one run: while this
  // drawing puts the same quads in the same places, they are passed over rather than
  // copied again (a title screen's few hundred quads are most of its drawing's cost).
  // Set on the way out to whether the batch then holds this drawing's run.
  Drawer(RenderDevice& device, std::vector<SpriteDraw>& batch, bool& holdsLastRun)
      : device_(device), batch_(batch), holdsLastRun_(holdsLastRun), inStep_(holdsLastRun) {
    if (!inStep_) batch_.clear();
  }
  ~Drawer() {
    Diverge();
    if (!batch_.empty()) device_.DrawSprites(batch_);
    holdsLastRun_ = !hasFlushed_;
    if (hasFlushed_) batch_.clear();
  }

  // Where the next quad goes in this run.
  size_t Position() const { return inStep_ ? cursor_ : batch_.size(); }
  // Whether everything before Position() is what the last drawing sent there.
  bool InStep() const { return inStep_; }
  // The last run's next `n` quads are the ones to draw now.
  void Keep(size_t n) { cursor_ += n; }
  // The last run's next quads, as many as these, are replaced by them.
  void Overwrite(const std::vector<SpriteDraw>& quads) {
    std::copy(quads.begin(), quads.end(), batch_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    cursor_ += quads.size();
  }

  void Add(const SpriteDraw& d) {
    Diverge();
    batch_.push_back(d);
  }
  void AddAll(const std::vector<SpriteDraw>& quads) {
    Diverge();
    batch_.insert(batch_.end(), quads.begin(), quads.end());
  }
  void Flush() {
    Diverge();
    if (!batch_.empty()) device_.DrawSprites(batch_);
    batch_.clear();
    hasFlushed_ = true;
  }
  // Marks the clip rectangle in the stencil buffer for the quads that cannot be cut.
  void DrawClipped(SpriteDraw d, const Rect& clip) {
    if (!hasStencil_ || !(stencilRect_ == clip)) {
      Flush();
      if (hasStencil_) UndoClipRect();
      SpriteDraw mask = ClipQuad(clip);
      if (depth_ == 0) {
        mask.stencilWrite = StencilWrite::Replace;
        mask.stencilRef = kClipStencil;
      } else {
        // Inside stencil masks the rectangle is one more step in, where the masks are.
        mask.stencilWrite = StencilWrite::Increment;
        mask.effects.stencilComp = static_cast<int>(StencilCompare::Equal);
        mask.stencilRef = depth_;
      }
      Add(mask);
      hasStencil_ = true;
      stencilRect_ = clip;
    }
    d.effects.stencilComp = static_cast<int>(StencilCompare::Equal);
    d.stencilRef = depth_ == 0 ? kClipStencil : depth_ + 1;
    Add(d);
  }
  void EndClip() {
    if (!hasStencil_) return;
    Flush();
    UndoClipRect();
    hasStencil_ = false;
  }

  // The stencil masks open around what is drawn now.
  int depth() const { return depth_; }
  // A stencil mask's shape adds one to the stencil where the masks around it are; what is
  // drawn inside it compares against the new depth.
  void PushMask(std::vector<SpriteDraw> shape) {
    for (SpriteDraw& q : shape) {
      q.colorWrite = false;
      q.effects.stencilComp = static_cast<int>(StencilCompare::Equal);
      q.stencilRef = depth_;
      q.stencilWrite = StencilWrite::Increment;
      Add(q);
    }
    masks_.push_back(std::move(shape));
    ++depth_;
  }
  // The same shape takes its step back off, so what follows sees the enclosing masks only.
  void PopMask() {
    for (SpriteDraw q : masks_.back()) {
      q.stencilRef = depth_;
      q.stencilWrite = StencilWrite::Decrement;
      Add(q);
    }
    masks_.pop_back();
    --depth_;
  }

 private:
  static SpriteDraw ClipQuad(const Rect& clip) {
    SpriteDraw q;
    q.corners[0] = clip.min();
    q.corners[1] = {clip.xMax(), clip.yMin()};
    q.corners[2] = clip.max();
    q.corners[3] = {clip.xMin(), clip.yMax()};
    q.colorWrite = false;
    return q;
  }
  void UndoClipRect() {
    if (depth_ == 0) {
      device_.ClearStencil();
      return;
    }
    SpriteDraw q = ClipQuad(stencilRect_);
    q.effects.stencilComp = static_cast<int>(StencilCompare::Equal);
    q.stencilRef = depth_ + 1;
    q.stencilWrite = StencilWrite::Decrement;
    Add(q);
  }

  // Leaves the last run: what follows is written anew from the current place.
  void Diverge() {
    if (!inStep_) return;
    batch_.resize(cursor_);
    inStep_ = false;
  }

  RenderDevice& device_;
  std::vector<SpriteDraw>& batch_;
  bool& holdsLastRun_;
  bool inStep_;
  bool hasFlushed_ = false;
  size_t cursor_ = 0;
  bool hasStencil_ = false;
  Rect stencilRect_;
  int depth_ = 0;
  std::vector<std::vector<SpriteDraw>> masks_;
};

}  // namespace

namespace {

void PlacementOf(const Affine3& a, float out[6]) {
  out[0] = a.m[0][0];
  out[1] = a.m[0][1];
  out[2] = a.m[1][0];
  out[3] = a.m[1][1];
  out[4] = a.t.x;
  out[5] = a.t.y;
}

// Lower-left, lower-right, upper-right, upper-left of a mesh quad through the rect's world
// placement.
void Place(const UiQuad& q, const Affine3& m, const Graphic& g, SpriteDraw& d) {
  d.texture = q.texture;
  for (int i = 0; i < 4; ++i) d.corners[i] = m.ApplyPoint({q.corners[i].x, q.corners[i].y, 0.0f}).xy();
  d.uvLowerLeft = q.uvLowerLeft;
  d.uvUpperRight = q.uvUpperRight;
  d.source = &g;
}

}  // namespace

void CanvasDrawing::Draw(World& world, RenderDevice& device) {
  UiSystem& ui = UiSystem::Of(world);
  // The render system has just set the screen from the device: a resized window lays out
  // again here.
  ui.UpdateLayoutForDraw();
  // Nothing below moves a rect: what the layout just placed holds for every graphic.
  UiSystem::DrawingScope laidOut(ui);
  // Kept between frames so a frame need not allocate; a canvas drawing never starts another.
  static std::vector<SpriteDraw> batch;
  static UiMesh mesh;
  static std::vector<size_t> openMasks;
  static const SpriteDraw kPlain;
  // Which drawing this is, so a graphic's place in the last one can be told from older ones.
  static uint64_t drawings = 0;
  static bool batchHoldsLastRun = false;
  const uint64_t lastDrawing = drawings;
  const uint64_t drawing = ++drawings;
  openMasks.clear();
  SpriteDraw clipped;
  Drawer out(device, batch, batchHoldsLastRun);
  for (const UiLayer& layer : ui.BuildDrawList()) {
    for (size_t index = 0; index < layer.items.size(); ++index) {
      const UiDrawItem& item = layer.items[index];
      while (!openMasks.empty() && layer.masks[openMasks.back()].end <= index) {
        out.PopMask();
        openMasks.pop_back();
      }
      Graphic* g = item.graphic;
      DrawnQuads& kept = g->drawn_;
      const bool opensMask = item.maskSpan >= 0 && layer.masks[static_cast<size_t>(item.maskSpan)].graphicItem == index;
      const std::shared_ptr<Material> materialRef = g->materialForRendering();
      const Material& material = *materialRef;
      Color tint = Multiply(g->rendererColor(), material.color);
      tint.a *= item.groupAlpha;
      const int depth = out.depth() + (opensMask ? 1 : 0);
      // One pointer in the guarded call's lambda keeps it in the function object's own
      // storage: a frame asks every graphic, and must not allocate.
      struct Asked {
        const Graphic* graphic;
        uint64_t meshVersion = 0;
        bool isKnown = false;
      } asked{g};
      CallGuarded(g, "PopulateMesh", [a = &asked] {
        a->meshVersion = a->graphic->MeshVersion();
        a->isKnown = true;
      });
      const uint64_t meshVersion = asked.meshVersion;
      const bool isKnown = asked.isKnown;
      const Affine3 world = g->rectTransform().LocalToWorld();
      // Kept bit for bit: the same bits place the quads the same way.
      float placement[6];
      PlacementOf(world, placement);
      bool isRebuilt = false;
      // A mask's shape is drawn from the whole mesh, so its graphic makes its quads afresh.
      if (opensMask || !isKnown || !kept.isValid || kept.meshVersion != meshVersion ||
          std::memcmp(kept.placement, placement, sizeof placement) != 0 || !(kept.tint == tint) || kept.depth != depth ||
          !(kept.effects == material.properties())) {
        mesh.quads.clear();
        if (isKnown) CallGuarded(g, "PopulateMesh", [&] { g->PopulateMesh(mesh); });
        const Affine3& m = world;
        if (opensMask) {
          // The mask's shape, whatever its tint: only its pixels' own coverage counts.
          std::vector<SpriteDraw> shape;
          for (const UiQuad& q : mesh.quads) {
            SpriteDraw d;
            Place(q, m, *g, d);
            shape.push_back(d);
          }
          out.PushMask(std::move(shape));
          openMasks.push_back(static_cast<size_t>(item.maskSpan));
        }
        kept.quads.clear();
        for (const UiQuad& q : mesh.quads) {
          const Color color = Multiply(q.color, tint);
          if (color.a <= 0.0f) continue;
          SpriteDraw& d = kept.quads.emplace_back(kPlain);
          Place(q, m, *g, d);
          d.color = color;
          d.effects = material.properties();
          if (depth > 0) {
            d.effects.stencilComp = static_cast<int>(Mask::ComparisonFor(material.stencilComp));
            d.stencilRef = depth;
          }
        }
        kept.isValid = isKnown && !opensMask;
        kept.meshVersion = meshVersion;
        std::memcpy(kept.placement, placement, sizeof placement);
        kept.tint = tint;
        kept.depth = depth;
        kept.effects = material.properties();
        isRebuilt = true;
        if (opensMask && !layer.masks[static_cast<size_t>(item.maskSpan)].showsGraphic) {
          kept.batchDrawing = 0;
          continue;
        }
      }
      if (!item.isClipped) {
        const size_t at = out.Position();
        const size_t count = kept.quads.size();
        if (out.InStep() && kept.batchDrawing == lastDrawing && kept.batchStart == at && kept.batchCount == count) {
          if (isRebuilt)
            out.Overwrite(kept.quads);
          else
            out.Keep(count);
        } else {
          out.AddAll(kept.quads);
        }
        kept.batchDrawing = drawing;
        kept.batchStart = at;
        kept.batchCount = count;
        continue;
      }
      kept.batchDrawing = 0;
      for (const SpriteDraw& q : kept.quads) {
        if (!Rect::Around(q.corners).Overlaps(item.clip)) continue;
        clipped = q;
        bool sAlongX = false;
        if (IsScreenAligned(clipped.corners, sAlongX)) {
          if (ClipAligned(clipped, sAlongX, item.clip)) out.Add(clipped);
        } else {
          out.DrawClipped(clipped, item.clip);
        }
      }
      out.EndClip();
    }
    for (; !openMasks.empty(); openMasks.pop_back()) out.PopMask();
  }
}

namespace {
const bool kInstalled = [] {
  World::AddInstaller([](World& w) {
    RenderSystem::Of(w).AddCanvasDrawer([&w](RenderDevice& device, PixelSize) { CanvasDrawing::Draw(w, device); });
  });
  return true;
}();
}  // namespace

}  // namespace engine::ui
