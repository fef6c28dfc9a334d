#pragma once
// The drawing of one world, in the frame's drawing phase:
//   1. cameras: the driving virtual camera frames its group and places the main camera
//      (with the noise shake);
//   2. the world layer through the main camera: every live, enabled renderer in order of
//      sorting layer, order in layer, then creation order, lit by the scene's 2D light;
//   3. the post-processing volumes' full-screen effect over the world layer;
//   4. canvas drawers in screen pixels (the UI toolkit registers here), by order then
//      registration;
//   5. immediate-mode GUI drawers, likewise.
// Without a device (a bare test world) the cameras still move and nothing is drawn.

#include <functional>
#include <string>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {

class World;

class RenderSystem {
 public:
  using ScreenDrawer = std::function<void(RenderDevice&, PixelSize screen)>;

  explicit RenderSystem(World& world);

  // The render system of a world (every world has one).
  static RenderSystem& Of(World& world);

  // Not owned; it must outlive its use. Null: draw nothing.
  void SetDevice(RenderDevice* device) { device_ = device; }
  RenderDevice* device() const { return device_; }

  // The screen in pixels (the display's size; each drawn frame sets it from the device).
  static PixelSize screenSize();

  // Screen-space drawing hooks; the id removes it again.
  int AddCanvasDrawer(ScreenDrawer drawer, int order = 0);
  void RemoveCanvasDrawer(int id);
  int AddGuiDrawer(ScreenDrawer drawer, int order = 0);
  void RemoveGuiDrawer(int id);

  // The steps of the drawing phase (the world's phase hooks call them).
  void UpdateCameras();
  void DrawFrame();

 private:
  struct Drawer {
    int id;
    int order;
    ScreenDrawer fn;
  };
  static int AddDrawer(std::vector<Drawer>& list, int& nextId, ScreenDrawer fn, int order);
  void RunDrawers(const std::vector<Drawer>& list, RenderDevice& device);
  void DrawWorld(RenderDevice& device);

  // A switched-on renderer with the sort key it was last placed by. The list is remade only
  // when renderers join or leave, and sorted again only when a key changed.
  struct DrawItem {
    int layer;
    int order;
    uint64_t creation;
    const class Renderer* renderer;
    std::string layerName;  // what `layer` was looked up from
  };
  // Brings the draw items up to date with the members and their keys.
  void RefreshDrawOrder();

  World& world_;
  RenderDevice* device_ = nullptr;
  std::vector<DrawItem> drawItems_;
  uint64_t drawItemsVersion_ = 0;  // the renderers' members version they were made from, plus one
  std::vector<std::string> drawItemsLayers_;  // the project's sorting layers they were placed by
  std::vector<SpriteDraw> batchBuffer_;
  std::vector<Drawer> drawerSnapshot_;
  std::vector<Drawer> canvasDrawers_;
  std::vector<Drawer> guiDrawers_;
  int nextDrawerId_ = 1;
};

}  // namespace engine
