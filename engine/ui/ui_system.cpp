#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cstring>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/display/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/layout_pass.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_mask_2d.h"

namespace engine::ui {

UiSystem::UiSystem(World& world) : world_(world) { NotePlacementChanged(); }

void UiSystem::NotePlacementChanged() {
  // One count for every world, so that two worlds' UIs never give the same value.
  static uint64_t placements = 0;
  placementSerial_ = ++placements;
}
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(World& world) {
  UiSystem* ui = world.GetExtension<UiSystem>();
  if (!ui) ui = &world.SetExtension(std::make_shared<UiSystem>(world));
  return *ui;
}

UiSystem* UiSystem::Current() {
  World* w = World::Current();
  return w ? &Of(*w) : nullptr;
}

Vec2 UiSystem::ScreenSize() const {
  return {static_cast<float>(Display::screenWidth()), static_cast<float>(Display::screenHeight())};
}

namespace {

// Into a list the caller keeps, so a frame does not allocate one.
const std::vector<Canvas*>& RootCanvases(const World& world, std::vector<Canvas*>& out) {
  world.FindAllInto(out);
  std::erase_if(out, [](Canvas* c) { return !c->enabled() || !c->isRootCanvas() || !c->gameObject().rectTransform(); });
  return out;
}

// The screen rectangle round a rect's four corners.
Rect ScreenBounds(const RectTransform& rt) {
  Vec3 c[4];
  RectLayout::GetWorldCorners(rt, c);
  return Rect::Around(c);
}

template <typename T>
T* EnabledComponent(const SceneObject& o) {
  for (const auto& c : o.components())
    if (!c->IsTornDown())
      if (T* t = ComponentAs<T>(c.get()); t && t->enabled()) return t;
  return nullptr;
}

}  // namespace

void UiSystem::DriveRootCanvas(Canvas& canvas) {
  RectTransform& rt = *canvas.gameObject().rectTransform();
  Vec2 screen = ScreenSize();
  CanvasScaler* scaler = EnabledComponent<CanvasScaler>(canvas.gameObject());
  float s = scaler ? scaler->ScaleFor(screen.x, screen.y) : 1.0f;
  canvas.appliedScale_ = s;
  rt.SetAnchorMin({0.0f, 0.0f});
  rt.SetAnchorMax({0.0f, 0.0f});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta({screen.x / s, screen.y / s});
  rt.SetAnchoredPosition({screen.x * 0.5f, screen.y * 0.5f});
  Vec3 p{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
  if (rt.localPosition() != p) rt.SetLocalPosition(p);
  if (rt.localScale() != Vec3{s, s, s}) rt.SetLocalScale({s, s, s});
  if (rt.localEulerAngles() != Vec3{}) rt.SetLocalEulerAngles({});
}

void UiSystem::Pull(SceneObject& root) {
  // Only a rect whose transform was written can have been moved through its local position,
  // so the written ones are all there is to look at.
  std::erase_if(Transform::WrittenRects(), [&](ObjectId id) {
    auto* rt = static_cast<RectTransform*>(Object::Resolve(id));
    if (rt == nullptr) return true;
    SceneObject& o = rt->gameObject();
    if (&o.world() != &world_) return false;  // another world's, for its own UI
    const uint32_t index = id.index;
    if (index >= sync_.size() || sync_[index].id != id || rt->Version() == sync_[index].version) {
      // Never laid out (its first layout measures it afresh), or written by the layout itself.
      rt->Unlist();
      return true;
    }
    if (&o == &root || !o.IsChildOf(root)) return false;  // another canvas's
    const RectSync& was = sync_[index];
    Vec2 local = rt->localPosition().xy();
    if (local != was.localXY) rt->SetAnchoredPosition(local - was.anchorReference);
    rt->Unlist();
    return true;
  });
}

UiSystem::RectInputs UiSystem::RectInputs::Of(const RectTransform& rt) {
  return {rt.anchorMin(), rt.anchorMax(), rt.pivot(), rt.anchoredPosition(), rt.sizeDelta()};
}

namespace {
uint64_t Bits(const Vec2& v) {
  static_assert(sizeof(Vec2) == sizeof(uint64_t));
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
}  // namespace

bool UiSystem::RectInputs::Matches(const RectTransform& rt) const {
  // Asked of every rect twice a frame: five word compares folded into one test, rather than
  // a copy of the fields and a call to memcmp.
  return ((Bits(rt.anchorMin()) ^ Bits(anchorMin)) | (Bits(rt.anchorMax()) ^ Bits(anchorMax)) | (Bits(rt.pivot()) ^ Bits(pivot)) |
          (Bits(rt.anchoredPosition()) ^ Bits(anchoredPosition)) | (Bits(rt.sizeDelta()) ^ Bits(sizeDelta))) == 0;
}

void UiSystem::Flatten(SceneObject& o, int parent, std::vector<RectNode>& out) {
  for (SceneObject* ch : o.children()) {
    const int index = static_cast<int>(out.size());
    RectNode& n = out.emplace_back();
    n.rt = ch->rectTransform();
    if (n.rt == nullptr) n.plain = &ch->transform();
    n.parent = parent;
    Flatten(*ch, index, out);
  }
}

UiSystem::RectTree& UiSystem::TreeOf(SceneObject& root) {
  const ObjectId id = root.Id();
  RectTree* tree = nullptr;
  for (RectTree& t : trees_)
    if (t.root == id) tree = &t;
  if (tree == nullptr) {
    // A canvas gone for good leaves its slot to the next.
    for (RectTree& t : trees_)
      if (Object::Resolve(t.root) == nullptr) tree = &t;
    if (tree == nullptr) tree = &trees_.emplace_back();
    tree->root = id;
    tree->isBuilt = false;
  }
  if (!tree->isBuilt || tree->treeVersion != root.TreeVersion()) {
    tree->nodes.clear();
    Flatten(root, -1, tree->nodes);
    tree->plainNodes.clear();
    for (size_t i = 0; i < tree->nodes.size(); ++i)
      if (tree->nodes[i].rt == nullptr) tree->plainNodes.push_back(static_cast<uint32_t>(i));
    tree->treeVersion = root.TreeVersion();
    tree->build = ++treeBuilds_;
    tree->isBuilt = true;
    tree->hasRootRect = false;
    NotePlacementChanged();
  }
  return *tree;
}

bool UiSystem::Holds(const RectTree& tree, bool rootChanged, uint64_t rootVersion) const {
  if (rootChanged || rootVersion != tree.rootVersion || tree.rectChanges != RectTransform::Changes()) return false;
  for (uint32_t i : tree.plainNodes) {
    const RectNode& n = tree.nodes[i];
    if (!n.isPlaced || n.version != n.plain->Version()) return false;
  }
  return true;
}

void UiSystem::Push(SceneObject& root, const Rect& rootRect) {
  RectTree& tree = TreeOf(root);
  const uint32_t treeIndex = static_cast<uint32_t>(&tree - trees_.data());
  const bool rootChanged = !tree.hasRootRect || !(tree.rootRect == rootRect);
  // A transform above the root canvas places it too, and is no part of its tree: the
  // chain's version covers both.
  const uint64_t rootVersion = root.transform().WorldVersion();
  if (Holds(tree, rootChanged, rootVersion)) {
    // No rect anywhere was written since the last walk, nor a plain transform of this tree:
    // every rect is where that walk put it.
    tree.layout = layoutSerial_;
    return;
  }
  if (rootChanged || rootVersion != tree.rootVersion) NotePlacementChanged();
  tree.rootVersion = rootVersion;
  tree.rootRect = rootRect;
  tree.hasRootRect = true;
  bool isPlacedAgain = false;
  tree.layout = layoutSerial_;
  std::vector<RectNode>& nodes = tree.nodes;
  const size_t count = nodes.size();
  for (size_t i = 0; i < count; ++i) {
    RectNode& n = nodes[i];
    // The rects lie all over the heap and most are only looked at: ask for them early.
    if (i + 8 < count)
      if (const RectTransform* ahead = nodes[i + 8].rt) {
        __builtin_prefetch(ahead);
        ahead->PrefetchFields();
      }
    RectTransform* rt = n.rt;
    if (rt == nullptr) {
      // Its rectangle is always empty, so what is under it measures from the same place;
      // but its transform still places what is under it on the screen.
      n.changed = false;
      if (!n.isPlaced || n.version != n.plain->Version()) isPlacedAgain = true;
      n.version = n.plain->Version();
      n.isPlaced = true;
      continue;
    }
    const RectNode* up = n.parent < 0 ? nullptr : &nodes[static_cast<size_t>(n.parent)];
    const bool parentChanged = up ? up->changed : rootChanged;
    if (n.isPlaced && !parentChanged && n.version == rt->Version() && n.inputs.Matches(*rt)) {
      // Its local position is still the one this layout would write.
      n.changed = false;
      continue;
    }
    isPlacedAgain = true;
    const Rect parentRect = up ? up->rect : rootRect;
    Vec2 ref = RectLayout::AnchorReferenceIn(parentRect, *rt);
    Vec2 want = ref + rt->anchoredPosition();
    Vec3 local = rt->localPosition();
    if (local.xy() != want) rt->SetLocalPosition({want.x, want.y, local.z});
    const Rect own = RectLayout::RectIn(parentRect, *rt);
    n.changed = !n.isPlaced || !(n.rect == own);
    n.isPlaced = true;
    n.rect = own;
    n.inputs = RectInputs::Of(*rt);
    n.version = rt->Version();
    const uint32_t index = rt->Id().index;
    if (index >= sync_.size()) sync_.resize(std::max<size_t>(index + 1, sync_.size() * 2));
    sync_[index] = RectSync{rt->Id(), n.version, ref, want, n.inputs, own, treeIndex, tree.build};
  }
  if (isPlacedAgain) NotePlacementChanged();
  // Our own writes above are in it: they are what the next walk would find.
  tree.rectChanges = RectTransform::Changes();
}

bool UiSystem::LaidOutRect(const RectTransform& rt, Rect& out) const {
  const uint32_t index = rt.Id().index;
  if (index >= sync_.size()) return false;
  const RectSync& s = sync_[index];
  if (s.id != rt.Id() || s.tree >= trees_.size()) return false;
  const RectTree& tree = trees_[s.tree];
  if (tree.build != s.treeBuild || tree.layout != layoutSerial_ || !s.inputs.Matches(rt)) return false;
  out = s.rect;
  return true;
}

void UiSystem::LayOut(Canvas& root) {
  SceneObject& o = root.gameObject();
  if (!o.rectTransform() || !root.isRootCanvas()) return;
  DriveRootCanvas(root);
  Pull(o);
  if (o.IsActiveInTree()) LayoutPass::Run(o);
  Push(o, RectLayout::GetRect(*o.rectTransform()));
}

void UiSystem::UpdateLayout(Canvas& root) {
  ++layoutSerial_;
  LayOut(root);
}

void UiSystem::UpdateLayout() {
  ++layoutSerial_;
  for (Canvas* c : RootCanvases(world_, roots_)) LayOut(*c);
}

void UiSystem::UpdateLayoutForDraw() {
  if (isLaidOutForDraw_ && ScreenSize() == drawLayoutScreen_) return;
  UpdateLayout();
}

void UiSystem::Collect(SceneObject& o, size_t layer, UiDrawItem state, bool isLayerRoot, bool isCameraSpace) {
  if (!o.IsActiveSelf()) return;
  // One look through the components finds everything asked of them below; most objects
  // have none of these, and each further look would go over every component again.
  Canvas* canvas = nullptr;
  GraphicRaycaster* raycaster = nullptr;
  RectMask2D* rectMask = nullptr;
  Mask* stencilMask = nullptr;
  bool hasGroup = false, hasGraphic = false;
  for (const auto& owned : o.components()) {
    Component* c = owned.get();
    if (c->IsTornDown()) continue;
    if (!canvas) canvas = ComponentAs<Canvas>(c);
    if (!raycaster && c->enabled()) raycaster = ComponentAs<GraphicRaycaster>(c);
    if (!rectMask && c->enabled()) rectMask = ComponentAs<RectMask2D>(c);
    if (!stencilMask && c->enabled()) stencilMask = ComponentAs<Mask>(c);
    hasGroup = hasGroup || ComponentAs<CanvasGroup>(c) != nullptr;
    hasGraphic = hasGraphic || ComponentAs<Graphic>(c) != nullptr;
  }
  if (Canvas* c = canvas; c && !isLayerRoot) {
    if (!c->enabled()) return;
    DrawListWatch& w = watches_.emplace_back();
    w.kind = DrawListWatch::Kind::Canvas;
    w.component = c;
    w.first = c->overrideSorting;
    w.order = c->sortingOrder;
    state.hasRaycaster = raycaster != nullptr;
    if (c->overrideSorting) {
      state.maskSpan = -1;  // stencil masks stay in their own layer
      UiLayer l;
      l.canvas = c;
      l.isCameraSpace = isCameraSpace;
      l.sortingOrder = c->sortingOrder;
      l.sceneOrder = layers_.size();
      layers_.push_back(std::move(l));
      Collect(o, layers_.size() - 1, state, true, isCameraSpace);
      return;
    }
  }
  if (hasGroup)
    o.ForEachComponent<CanvasGroup>([&](CanvasGroup& g) {
      if (!g.enabled()) return;
      DrawListWatch& w = watches_.emplace_back();
      w.kind = DrawListWatch::Kind::Group;
      w.component = &g;
      w.alpha = g.alpha;
      w.first = g.ignoreParentGroups;
      w.second = g.blocksRaycasts;
      if (g.ignoreParentGroups) {
        state.groupAlpha = g.alpha;
        state.blocksRaycasts = g.blocksRaycasts;
      } else {
        state.groupAlpha *= g.alpha;
        state.blocksRaycasts = state.blocksRaycasts && g.blocksRaycasts;
      }
    });
  if (rectMask && o.rectTransform()) {
    const Rect r = ScreenBounds(*o.rectTransform());
    DrawListWatch& w = watches_.emplace_back();
    w.kind = DrawListWatch::Kind::RectMask;
    w.component = rectMask;
    w.clip = r;
    state.clip = state.isClipped ? state.clip.Intersect(r) : r;
    state.isClipped = true;
  }
  Mask* mask = o.rectTransform() ? stencilMask : nullptr;
  Graphic* maskGraphic = mask ? mask->graphic() : nullptr;
  if (mask) {
    DrawListWatch& w = watches_.emplace_back();
    w.kind = DrawListWatch::Kind::Mask;
    w.component = mask;
    w.first = mask->showMaskGraphic;
  }
  int openedMask = -1;
  if (hasGraphic && o.rectTransform())
    o.ForEachComponent<Graphic>([&](Graphic& graphic) {
      Graphic* g = &graphic;
      if (g->enabled()) {
        if (g == maskGraphic) {
          UiLayer& l = layers_[layer];
          UiMaskSpan span;
          span.graphic = g;
          span.showsGraphic = mask->showMaskGraphic;
          span.parent = state.maskSpan;
          span.depth = state.maskSpan >= 0 ? l.masks[static_cast<size_t>(state.maskSpan)].depth + 1 : 1;
          span.graphicItem = l.items.size();
          openedMask = static_cast<int>(l.masks.size());
          l.masks.push_back(span);
          state.maskSpan = openedMask;
        }
        UiDrawItem item = state;
        item.graphic = g;
        layers_[layer].items.push_back(item);
      }
    });
  // A child may switch things while we look; the list of children is not changed here.
  for (SceneObject* ch : o.children()) Collect(*ch, layer, state, false, isCameraSpace);
  if (openedMask >= 0) layers_[layer].masks[static_cast<size_t>(openedMask)].end = layers_[layer].items.size();
}

bool UiSystem::DrawListWatch::Holds() const {
  switch (kind) {
    case Kind::RootCanvas: {
      const auto* c = static_cast<const Canvas*>(component);
      return c->sortingOrder == order && (c->renderMode == CanvasRenderMode::ScreenSpaceCamera) == first;
    }
    case Kind::Canvas: {
      const auto* c = static_cast<const Canvas*>(component);
      return c->overrideSorting == first && c->sortingOrder == order;
    }
    case Kind::Group: {
      const auto* g = static_cast<const CanvasGroup*>(component);
      return g->alpha == alpha && g->ignoreParentGroups == first && g->blocksRaycasts == second;
    }
    case Kind::RectMask: return ScreenBounds(*component->gameObject().rectTransform()) == clip;
    case Kind::Mask: return static_cast<const Mask*>(component)->showMaskGraphic == first;
  }
  return false;
}

bool UiSystem::IsDrawListCurrent() {
  // The arrangement first: while it holds, every component watched is still there.
  if (!hasDrawList_ || drawListArrangement_ != SceneObject::ArrangementVersion()) return false;
  if (RootCanvases(world_, roots_) != drawListRoots_) return false;
  for (const DrawListWatch& w : watches_)
    if (!w.Holds()) return false;
  return true;
}

const std::vector<UiLayer>& UiSystem::BuildDrawList() {
  if (IsDrawListCurrent()) return layers_;
  watches_.clear();
  // Last frame's layers give their lists back for reuse.
  for (UiLayer& l : layers_) {
    l.items.clear();
    l.masks.clear();
    spareLayers_.push_back(std::move(l));
  }
  layers_.clear();
  drawListArrangement_ = SceneObject::ArrangementVersion();
  drawListRoots_ = RootCanvases(world_, roots_);
  for (Canvas* c : drawListRoots_) {
    DrawListWatch& w = watches_.emplace_back();
    w.kind = DrawListWatch::Kind::RootCanvas;
    w.component = c;
    w.order = c->sortingOrder;
    w.first = c->renderMode == CanvasRenderMode::ScreenSpaceCamera;
  }
  for (Canvas* c : drawListRoots_) {
    SceneObject& o = c->gameObject();
    if (!o.IsActiveInTree()) continue;
    UiLayer l;
    if (!spareLayers_.empty()) {
      l = std::move(spareLayers_.back());
      spareLayers_.pop_back();
    }
    l.canvas = c;
    l.isCameraSpace = c->renderMode == CanvasRenderMode::ScreenSpaceCamera;
    l.sortingOrder = c->sortingOrder;
    l.sceneOrder = layers_.size();
    layers_.push_back(std::move(l));
    UiDrawItem state;
    state.hasRaycaster = EnabledComponent<GraphicRaycaster>(o) != nullptr;
    Collect(o, layers_.size() - 1, state, true, layers_.back().isCameraSpace);
  }
  // A full order (scene order breaks every tie), so a plain sort does: a stable one would
  // take a buffer from the heap every frame.
  std::sort(layers_.begin(), layers_.end(), [](const UiLayer& a, const UiLayer& b) {
    if (a.isCameraSpace != b.isCameraSpace) return a.isCameraSpace;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.sceneOrder < b.sceneOrder;
  });
  hasDrawList_ = true;
  return layers_;
}

}  // namespace engine::ui

namespace engine::ui {

struct UiSystemHooks {
  static void BeforeDrawing(UiSystem& ui) {
    ui.UpdateLayout();
    ui.isLaidOutForDraw_ = true;
    ui.drawLayoutScreen_ = ui.ScreenSize();
  }
  static void AfterDrawing(UiSystem& ui) { ui.isLaidOutForDraw_ = false; }
};

namespace {
// Before drawing (and before the cameras move): the frame's moves take their places.
const bool kInstalled = [] {
  World::AddInstaller([](World& w) {
    w.AddPhaseHook(FramePhase::Draw, [&w] { UiSystemHooks::BeforeDrawing(UiSystem::Of(w)); }, -200);
    w.AddPhaseHook(FramePhase::Draw, [&w] { UiSystemHooks::AfterDrawing(UiSystem::Of(w)); }, 1000);
  });
  return true;
}();
}  // namespace
}  // namespace engine::ui
