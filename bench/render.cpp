// CPU time to submit one frame of 1,000 sprites with effects: gathering, sorting and
// building quads (to a device that only counts), to the recording device, and to the GL
// device in a hidden window (skipped when no display can be reached).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/backend/gl_device.h"
#include "engine/backend/gl_window.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

// Stands in for a real device so that only the work before it is timed: the calls do nothing,
// except that DrawSprites adds up the quads it is handed. The total is not reset between frames,
// so it grows over the whole run.
class CountingDevice : public RenderDevice {
 public:
  PixelSize Size() const override { return {540, 960}; }
  void BeginFrame(Color) override {}
  void SetView(const ViewRect&) override {}
  void DrawSprites(std::span<const SpriteDraw> s) override { quads += s.size(); }
  void DrawLine(const LineDraw&) override {}
  void ApplyPostEffect(const PostEffect&) override {}
  void ClearStencil() override {}
  void EndFrame() override {}
  bool ReadPixels(Image&) override { return false; }
  size_t quads = 0;
};

// 1,000 sprites over four textures, each with its own material and some effect switched on.
void BuildScene(World& world) {
  world.CreateObject("cam")->AddComponent<Camera>();
  std::shared_ptr<Sprite> sprites[4];
  for (int i = 0; i < 4; ++i) {
    Image img(64, 64);
    // Every byte of a texture, alpha included, gets the same value: 60, 120, 180 and 240 for the
    // four, all within a uint8_t.
    std::fill(img.rgba.begin(), img.rgba.end(), static_cast<uint8_t>(60 * (i + 1)));
    sprites[i] = Sprite::Create(Texture::FromImage(std::move(img)));
  }
  for (int i = 0; i < 1000; ++i) {
    auto* o = world.CreateObject("s");
    // A grid of 25 columns and 40 rows, 0.2 apart: sprite 26 is in column 1, row 1, at about
    // (-2.3, -3.8).
    o->transform().SetPosition({static_cast<float>(i % 25) * 0.2f - 2.5f, static_cast<float>(i / 25) * 0.2f - 4.0f, 0});
    o->transform().SetLocalEulerAngles({0, 0, static_cast<float>(i % 360)});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprites[i % 4];
    // Seven orders against four textures share no factor, so each sorting order holds sprites of
    // all four textures and sorting by order alone cannot group them by texture.
    r->sortingOrder = i % 7;
    r->flipX = i % 2 == 0;
    r->color = {1, 1, 1, 0.9f};
    auto m = r->material();
    m->SetFloat("_OutlineAlpha", static_cast<float>(i % 3) * 0.5f);
    m->SetFloat("_HsvSaturation", 1.5f);
    m->SetFloat("_ShineLocation", static_cast<float>(i % 10) / 10.0f);
  }
}

void SubmitFrames(benchmark::State& state, World& world) {
  RenderSystem& rs = RenderSystem::Of(world);
  for (auto _ : state) {
    // Cameras are brought up to date before the draw that uses them. World::RunFrame is not called
    // here, so the other phases of a frame stay out of the figure.
    rs.UpdateCameras();
    rs.DrawFrame();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_SubmitFrame_Counting(benchmark::State& state) {
  World world;
  CountingDevice device;
  RenderSystem::Of(world).SetDevice(&device);
  BuildScene(world);
  SubmitFrames(state, world);
  benchmark::DoNotOptimize(device.quads);
}
BENCHMARK(BM_SubmitFrame_Counting)->Unit(benchmark::kMicrosecond);

void BM_SubmitFrame_Recording(benchmark::State& state) {
  World world;
  RecordingDevice device;
  RenderSystem::Of(world).SetDevice(&device);
  BuildScene(world);
  SubmitFrames(state, world);
}
BENCHMARK(BM_SubmitFrame_Recording)->Unit(benchmark::kMicrosecond);

void BM_SubmitFrame_Gl(benchmark::State& state) {
  // The last argument 0 keeps a video driver already chosen in the environment. This has to come
  // before the window is opened, since SDL reads the variable when its video starts.
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions wo;
  wo.isHidden = true;
  std::string error;
  auto window = GlWindow::Open(wo, &error);
  if (!window) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  GlWindow* w = window.get();
  // The callback holds a plain pointer to the window, so the window must outlive the device.
  auto device = GlDevice::Create([w] { return w->DrawableSize(); }, &error);
  if (!device) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    // The inner scope destroys the world, which was given a plain pointer to the device, before
    // device.reset() runs.
    World world;
    RenderSystem::Of(world).SetDevice(device.get());
    BuildScene(world);
    SubmitFrames(state, world);
    state.counters["drawCalls"] = device->DrawCallsLastFrame();
  }
  device.reset();
}
BENCHMARK(BM_SubmitFrame_Gl)->Unit(benchmark::kMicrosecond);

}  // namespace
