/*
 * Runs a world's drawing in two phase hooks, one moving the main camera, the other drawing a whole
 * frame to the device. DrawFrame works out the post effect first, since the device is told it
 * before BeginFrame, then draws world, effect, canvas and GUI in that order. World drawing walks a
 * cached, sorted list that RefreshDrawOrder repairs from the renderers' version and keys. Screen
 * drawers live in two lists sorted on insertion and run from a snapshot.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <memory>
#include <set>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/project.h"
#include "engine/display/display.h"
#include "engine/render/camera.h"
#include "engine/render/camera_noise.h"
#include "engine/render/light_2d.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/renderer.h"
#include "engine/render/virtual_camera.h"

namespace engine {

RenderSystem::RenderSystem(World& world) : world_(world) {}

// Creates the system on first use and hands it to the world as an extension, so later calls find
// the same one.
RenderSystem& RenderSystem::Of(World& world) {
  RenderSystem* rs = world.GetExtension<RenderSystem>();
  if (!rs) rs = &world.SetExtension(std::make_shared<RenderSystem>(world));
  return *rs;
}

PixelSize RenderSystem::screenSize() { return {Display::screenWidth(), Display::screenHeight()}; }

namespace {
// Drawing order of a sorting layer; a name the project does not list draws on "Default",
// reported once per name.
int LayerOrder(const Project& project, const std::string& name) {
  int order = project.SortingLayerOrder(name);
  if (order >= 0) return order;
  static std::set<std::string, std::less<>> reported;
  if (reported.insert(name).second)
    Log::Warning("Sorting layer '" + name + "' is not one of the project's sorting layers; drawing it on Default");
  // With no Default layer either, the lookup is negative and max makes it 0, the first rank.
  return std::max(0, project.SortingLayerOrder("Default"));
}

// Layer names are short and compared for every renderer every frame: a plain loop costs
// less than the library call an equality test makes.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
}  // namespace

int RenderSystem::AddDrawer(std::vector<Drawer>& list, int& nextId, ScreenDrawer fn, int order) {
  int id = nextId++;
  list.push_back({id, order, std::move(fn)});
  // Stable, so drawers of equal order keep the sequence they were added in: ids 1, 2, 3 with
  // orders 0, 5, 0 run as 1, 3, 2.
  std::stable_sort(list.begin(), list.end(), [](const Drawer& a, const Drawer& b) { return a.order < b.order; });
  return id;
}

int RenderSystem::AddCanvasDrawer(ScreenDrawer drawer, int order) {
  return AddDrawer(canvasDrawers_, nextDrawerId_, std::move(drawer), order);
}
int RenderSystem::AddGuiDrawer(ScreenDrawer drawer, int order) {
  return AddDrawer(guiDrawers_, nextDrawerId_, std::move(drawer), order);
}
// Canvas and GUI drawers share one id counter, so an id names one drawer across both lists; an id
// not in this list removes nothing.
void RenderSystem::RemoveCanvasDrawer(int id) {
  std::erase_if(canvasDrawers_, [id](const Drawer& d) { return d.id == id; });
}
void RenderSystem::RemoveGuiDrawer(int id) {
  std::erase_if(guiDrawers_, [id](const Drawer& d) { return d.id == id; });
}

void RenderSystem::UpdateCameras() {
  VirtualCamera* vcam = VirtualCamera::Active();
  if (!vcam) return;
  float dt = Time::deltaTime();
  Camera* cam = Camera::main();
  float aspect = cam ? cam->aspect() : 1.0f;
  // One reference captured: small enough for the callback wrapper to hold without the heap.
  struct Framing {
    VirtualCamera* vcam;
    float dt, aspect;
  } framing{vcam, dt, aspect};
  CallGuarded(vcam, "UpdateFraming", [&framing] { framing.vcam->UpdateFraming(framing.dt, framing.aspect); });
  Vec2 shake;
  CameraNoise* noise = vcam->GetComponent<CameraNoise>();
  if (noise && noise->IsActiveAndEnabled()) {
    noise->Advance(dt);
    shake = noise->Offset();
  }
  // Framing and noise have advanced by now, so their timing does not depend on there being a main
  // camera.
  if (!cam) return;
  Vec3 p = vcam->transform().position();
  // The camera keeps its own depth: a virtual camera at (3, 4, 0) with shake (0.1, 0) moves a
  // camera at z -10 to (3.1, 4, -10).
  float z = cam->transform().position().z;
  cam->transform().SetPosition(Vec3{p.x + shake.x, p.y + shake.y, z});
  cam->orthographicSize = vcam->orthographicSize;
}

void RenderSystem::DrawWorld(RenderDevice& device) {
  Camera* cam = Camera::main();
  if (!cam) return;
  device.SetView(cam->WorldView());

  RefreshDrawOrder();
  Color light = Light2D::SceneLight();
  DrawBatcher batch(device, batchBuffer_);
  batch.Reserve(drawItems_.size());
  // A renderer going off stays a member until its OnDisable has run.
  for (const DrawItem& it : drawItems_)
    if (it.renderer->IsActiveAndEnabled()) it.renderer->Draw(batch, light);
  batch.Flush();
}

void RenderSystem::RefreshDrawOrder() {
  const Project& project = Project::Current();
  bool unsorted = false;
  // The stored version is one above the real one, so the initial 0 differs even from version 0 and
  // the first call builds the list.
  const uint64_t version = world_.MembersVersion<Renderer>();
  // Tests replace the project's settings in place, so it is the layers that are compared.
  if (drawItemsVersion_ != version + 1 || drawItemsLayers_ != project.sortingLayers()) {
    drawItemsVersion_ = version + 1;
    drawItemsLayers_ = project.sortingLayers();
    // Items hold bare renderer pointers, so the list must be remade after a membership change
    // before the loop below follows them.
    drawItems_.clear();
    world_.ForEachMember<Renderer>([&](const Renderer& r) {
      drawItems_.push_back({LayerOrder(project, r.sortingLayerName), r.sortingOrder, r.CreationIndex(), &r,
                            r.sortingLayerName});
    });
    unsorted = true;
  }
  // Game code may change a renderer's layer or order at any time.
  for (DrawItem& it : drawItems_) {
    const Renderer& r = *it.renderer;
    if (!SameName(r.sortingLayerName, it.layerName)) {
      it.layerName = r.sortingLayerName;
      it.layer = LayerOrder(project, it.layerName);
      unsorted = true;
    }
    if (r.sortingOrder != it.order) {
      it.order = r.sortingOrder;
      unsorted = true;
    }
  }
  if (!unsorted) return;
  // std::sort may reorder equal items, so the creation index settles ties and overlapping sprites
  // do not trade places between sorts.
  std::sort(drawItems_.begin(), drawItems_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.creation < b.creation;
  });
}

void RenderSystem::RunDrawers(const std::vector<Drawer>& list, RenderDevice& device) {
  PixelSize size = device.Size();
  // A drawer may add or remove drawers; go over a snapshot (kept, so it need not allocate).
  std::vector<Drawer>& snapshot = drawerSnapshot_;
  // A drawer removed by an earlier one still runs this time, and one added to this list waits for
  // its next run.
  snapshot = list;
  for (const Drawer& d : snapshot) {
    // Caught per drawer, so one that throws a standard exception is logged and the rest still run.
    try {
      d.fn(device, size);
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in a screen drawer: ") + e.what());
    }
  }
}

void RenderSystem::DrawFrame() {
  if (!device_) return;
  RenderDevice& device = *device_;
  // The screen is what the device draws into.
  PixelSize drawable = device.Size();
  if (drawable.width > 0 && drawable.height > 0 &&
      (drawable.width != Display::screenWidth() || drawable.height != Display::screenHeight()))
    Display::SetScreenSize(drawable.width, drawable.height);
  Camera* cam = Camera::main();
  const PostEffect post = PostProcessVolume::SceneEffect();
  device.PrepareFrame(post);
  device.BeginFrame(cam ? cam->backgroundColor : Color::Black());
  DrawWorld(device);
  device.ApplyPostEffect(post);
  PixelSize size = device.Size();
  device.SetView({0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)});
  // Masks in the world layer may leave stencil values behind; clearing them keeps them from
  // affecting screen drawing.
  device.ClearStencil();
  RunDrawers(canvasDrawers_, device);
  RunDrawers(guiDrawers_, device);
  device.EndFrame();
}

namespace {
const bool kInstalled = [] {
  World::AddInstaller([](World& w) {
    RenderSystem& rs = RenderSystem::Of(w);
    // The orders -100 and 0 put the camera step ahead of the frame, which would otherwise show the
    // previous camera position.
    w.AddPhaseHook(FramePhase::Draw, [&rs] { rs.UpdateCameras(); }, -100);
    w.AddPhaseHook(FramePhase::Draw, [&rs] { rs.DrawFrame(); }, 0);
  });
  return true;
}();
}  // namespace

}  // namespace engine
