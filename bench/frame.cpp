// One frame of the world, headless: the real match scene (on its title, and running after
// "Play Game"), and a small drawn scene beside 0, 1,000 and 10,000 idle objects that have
// nothing to do with it, to show whether a frame's cost grows with unrelated objects.
// Each case also reports the heap allocations a steady frame makes ("allocs").

#include <benchmark/benchmark.h>

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/audio/audio.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// The replacements below pair malloc with free on purpose; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> g_allocations{0};
// DRAVOLEN_TRACE_ALLOCS=N prints where one steady frame of each case allocates, after N more
// frames than the benchmark settles for (0 or no number: none more).
bool g_tracing = false;
void TraceAllocation() {
  if (!g_tracing) return;
  g_tracing = false;  // backtrace itself may allocate
  void* frames[24];
  int n = backtrace(frames, 24);
  std::fputs("-- allocation:\n", stderr);
  backtrace_symbols_fd(frames, n, 2);
  g_tracing = true;
}
}  // namespace

// Counts every heap allocation of the process; the benchmarks read the count around their loop.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  TraceAllocation();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

// A component that does nothing in any frame: what an unrelated object carries.
class Idle : public Component {};

void RunFrames(benchmark::State& state, testing::HeadlessWorld& h) {
  h.Step(30);  // settle: first frames start components, fill caches and buffers
  if (const char* trace = std::getenv("DRAVOLEN_TRACE_ALLOCS")) {
    if (int more = std::atoi(trace); more > 0) h.Step(more);
    g_tracing = true;
    h.Step(1);
    g_tracing = false;
  }
  long long before = g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    h.Step(1);
    ++frames;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                static_cast<double>(frames > 0 ? frames : 1));
}

struct EndlessRun {
  testing::HeadlessWorld h;
  RecordingDevice device{{540, 960}};
  bool ok = false;
  EndlessRun() {
    Prefs::Close();
    Audio::UseHeadless();
    RenderSystem::Of(h.world()).SetDevice(&device);
    ok = h.Load("Endless");
  }
};

void BM_EndlessFrame_Title(benchmark::State& state) {
  EndlessRun run;
  if (!run.ok) {
    state.SkipWithError("the Endless scene did not load");
    return;
  }
  RunFrames(state, run.h);
}
BENCHMARK(BM_EndlessFrame_Title)->Unit(benchmark::kMicrosecond);

void BM_EndlessFrame_Playing(benchmark::State& state) {
  EndlessRun run;
  if (!run.ok) {
    state.SkipWithError("the Endless scene did not load");
    return;
  }
  run.h.Step(3);
  SceneObject* play = nullptr;
  if (SceneObject* canvas = run.h->FindObject("Canvas"))
    if (SceneObject* safe = canvas->FindChild("Safe Area"))
      if (SceneObject* title = safe->FindChild("Title")) play = title->FindChild("Play Game");
  if (play == nullptr || play->GetComponent<ui::Button>() == nullptr) {
    state.SkipWithError("no Play Game button");
    return;
  }
  play->GetComponent<ui::Button>()->Press();
  run.h.Advance(1.5);
  RunFrames(state, run.h);
}
BENCHMARK(BM_EndlessFrame_Playing)->Unit(benchmark::kMicrosecond);

// A camera, 20 sprites and a canvas with a few images and labels, beside `idle` objects
// that each carry one component doing nothing.
void BM_WorldFrame_IdleObjects(benchmark::State& state) {
  const int idle = static_cast<int>(state.range(0));
  testing::HeadlessWorld h;
  RecordingDevice device{{540, 960}};
  RenderSystem::Of(h.world()).SetDevice(&device);
  Image img(16, 16);
  std::fill(img.rgba.begin(), img.rgba.end(), static_cast<uint8_t>(200));
  std::shared_ptr<Sprite> sprite = Sprite::Create(Texture::FromImage(std::move(img)));
  h.Build([&](World& w) {
    w.CreateObject("Main Camera")->AddComponent<Camera>();
    for (int i = 0; i < 20; ++i) {
      auto* o = w.CreateObject("Sprite");
      o->transform().SetPosition({static_cast<float>(i % 5) - 2.0f, static_cast<float>(i / 5) - 2.0f, 0});
      o->AddComponent<SpriteRenderer>()->sprite = sprite;
    }
    auto* canvas = w.CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<ui::Canvas>();
    for (int i = 0; i < 4; ++i) {
      w.CreateObject("Image", canvas, true)->AddComponent<ui::Image>();
      w.CreateObject("Label", canvas, true)->AddComponent<ui::Text>()->text = "Score 120";
    }
    auto* group = w.CreateObject("Idle Objects");
    for (int i = 0; i < idle; ++i) w.CreateObject("Idle", group)->AddComponent<Idle>();
  });
  RunFrames(state, h);
}
BENCHMARK(BM_WorldFrame_IdleObjects)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
