#pragma once
// The layout of one canvas tree by its layout groups and size fitters, one axis at a time
// (widths first, so heights may depend on them, as a wrapped label's does):
//   1. from the leaves up, every layout group works out the sizes it would like from its
//      children's sizes;
//   2. from the root down, on every object: its size fitter sets its own size, then its
//      layout group sizes and places its children.
// Only objects that are on take part. The controllers are the layout groups and the
// content size fitters: the pass finds them by those types, not by walking the tree.

namespace engine {
class SceneObject;
}  // namespace engine

namespace engine::ui {

enum class RectAxis;

// A component that sets the size of its own rectangle (a content size fitter).
class ILayoutSelfController {
 public:
  virtual ~ILayoutSelfController() = default;
  virtual void SetLayout(RectAxis axis) = 0;
};

// A component that sizes and places the children of its object (a layout group).
class ILayoutGroupController {
 public:
  virtual ~ILayoutGroupController() = default;
  virtual void CalculateLayoutInput(RectAxis axis) = 0;
  virtual void SetLayout(RectAxis axis) = 0;
};

class LayoutPass {
 public:
  static void Run(SceneObject& root);
};

}  // namespace engine::ui
