#pragma once
// Draws every canvas of a world through the drawing device, in the render system's canvas
// step (screen pixels): layer by layer in drawing order, each graphic's quads placed by its
// rect's world transform (a tilted rect shows foreshortened), tinted by its colour, its
// renderer colour, its material's colour and the alpha of the canvas groups above, with its
// material's effects. A graphic under a RectMask2D is cut to the mask: quads that stay
// screen-aligned are cut exactly, others are drawn through the stencil buffer, and quads
// wholly outside are dropped. Quads with no alpha left are dropped too. Stencil masks (see
// Mask) count their depth in the stencil buffer and take it off again after their subtree.
//
// A graphic's screen quads are kept from one frame to the next and drawn again as they are
// while its mesh version, its rect's world matrix, its tint (colours and group alpha), its
// material's values and the masks open round it stay the same; a mask's own graphic is
// placed afresh each time. A frame that went to the device in one run (no clipping through
// the stencil) stays in the batch, and the next frame leaves the quads that come out the
// same in the same places where they are.

namespace engine {
class RenderDevice;
class World;
}  // namespace engine

namespace engine::ui {

class CanvasDrawing {
 public:
  static void Draw(World& world, RenderDevice& device);
};

}  // namespace engine::ui
