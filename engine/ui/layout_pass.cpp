#include "engine/ui/layout_pass.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_layout.h"

namespace engine::ui {

namespace {

template <typename I>
void ForEach(const SceneObject& o, auto&& fn) {
  for (const auto& c : o.components())
    if (!c->IsTornDown() && c->enabled())
      if (auto* i = ComponentAs<I>(c.get())) fn(*i);
}

int Depth(const SceneObject* o) {
  int d = 0;
  for (; o->parent() != nullptr; o = o->parent()) ++d;
  return d;
}

// Whether `a` comes before `b` in a pre-order walk of their tree (a parent before its
// children, siblings in sibling order).
bool PreOrderBefore(const SceneObject* a, const SceneObject* b) {
  if (a == b) return false;
  int da = Depth(a), db = Depth(b);
  const SceneObject* x = a;
  const SceneObject* y = b;
  for (; da > db; --da) x = x->parent();
  for (; db > da; --db) y = y->parent();
  if (x == y) return x == a;  // one holds the other: the holder comes first
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  for (const SceneObject* s : x->parent()->children()) {
    if (s == x) return true;
    if (s == y) return false;
  }
  return false;
}

// Whether `a` comes before `b` when children are visited before their parent.
bool PostOrderBefore(const SceneObject* a, const SceneObject* b) {
  if (a == b) return false;
  if (a->IsChildOf(*b)) return true;
  if (b->IsChildOf(*a)) return false;
  return PreOrderBefore(a, b);
}

// The objects under `root` (itself included) that carry a layout controller, in pre-order.
// Only they do anything in a layout, so a tree of hundreds of rects with a few groups costs
// what the few groups cost; the world keeps its components by type, so finding them does not
// walk the tree either.
void ControlledObjects(SceneObject& root, std::vector<SceneObject*>& out) {
  out.clear();
  const World& world = root.world();
  auto take = [&](const Component& c) {
    SceneObject& o = c.gameObject();
    if (o.rectTransform() != nullptr && o.IsChildOf(root)) out.push_back(&o);
  };
  world.ForEachFound<LayoutGroup>(take);
  world.ForEachFound<ContentSizeFitter>(take);
  std::sort(out.begin(), out.end(), PreOrderBefore);
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace

void LayoutPass::Run(SceneObject& root) {
  // Kept between frames; a controller that lays out a tree of its own gets a list of its own.
  static std::vector<SceneObject*> kept;
  static bool isRunning = false;
  std::vector<SceneObject*> own;
  std::vector<SceneObject*>& objects = isRunning ? own : kept;
  const bool wasRunning = isRunning;
  isRunning = true;
  ControlledObjects(root, objects);
  for (RectAxis axis : {RectAxis::Horizontal, RectAxis::Vertical}) {
    // From the leaves up: a group's wishes depend on its children's.
    std::sort(objects.begin(), objects.end(), PostOrderBefore);
    for (SceneObject* o : objects)
      ForEach<ILayoutGroupController>(*o, [&](ILayoutGroupController& g) { g.CalculateLayoutInput(axis); });
    // From the root down: a group sizes its children before they place theirs.
    std::sort(objects.begin(), objects.end(), PreOrderBefore);
    for (SceneObject* o : objects) {
      ForEach<ILayoutSelfController>(*o, [&](ILayoutSelfController& s) { s.SetLayout(axis); });
      ForEach<ILayoutGroupController>(*o, [&](ILayoutGroupController& g) { g.SetLayout(axis); });
    }
  }
  isRunning = wasRunning;
}

}  // namespace engine::ui
