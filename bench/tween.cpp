// The cost of the tween phase with 10,000 running float tweens: each update eases every
// tween (out-quad, endless back and forth, so none ends during the run) and writes the
// value through its setter, checking its owner first.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace {

constexpr int kTweens = 10000;

struct Sink : engine::Component {
  std::vector<float> values = std::vector<float>(kTweens, 0.0f);
};

Sink& Fill(engine::World& world) {
  Sink& sink = *world.CreateObject("sink")->AddComponent<Sink>();
  for (int i = 0; i < kTweens; ++i) {
    float* slot = &sink.values[static_cast<size_t>(i)];
    engine::Tween::FromTo(&sink, [slot](float v) { *slot = v; }, 0.0f, 1.0f, 0.5f + 0.0001f * static_cast<float>(i))
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  world.RunFrame(1.0 / 60.0);  // every tween has started
  return sink;
}

void BM_TweenPhase10000FloatTweens(benchmark::State& state) {
  engine::World world;
  Sink& sink = Fill(world);
  engine::TweenManager& tweens = *engine::TweenManager::Of(world);
  for (auto _ : state) {
    tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(sink.values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}
BENCHMARK(BM_TweenPhase10000FloatTweens)->Unit(benchmark::kMicrosecond);

// The same through a whole frame (the other phases have nothing to do).
void BM_Frame10000FloatTweens(benchmark::State& state) {
  engine::World world;
  Sink& sink = Fill(world);
  for (auto _ : state) {
    world.RunFrame(1.0 / 60.0);
    benchmark::DoNotOptimize(sink.values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Frame10000FloatTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
