// The cost of one sound effect as the game plays it: SFXHandler::PlaySFX asks Resources for
// the clip by name on every call (read from its file only the first time) and starts a
// one-shot on the effects source, in the real scene on the headless sound device. Also the
// clip lookup alone, and a lookup that finds nothing (a look in the folder every time).

#include <benchmark/benchmark.h>

#include "engine/audio/audio.h"
#include "engine/audio/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/audio/sfx_handler.h"

namespace {

void BM_CachedPlaySFX(benchmark::State& state) {
  engine::HeadlessAudioDevice& device = engine::Audio::UseHeadless();
  engine::World world;
  if (!world.LoadSceneNow("Endless") || !game::SFXHandler::Instance) {
    state.SkipWithError("the scene Endless did not load");
    return;
  }
  game::SFXHandler& sfx = *game::SFXHandler::Instance;
  sfx.PlaySFX("whistle", true);  // the one read from disk
  int n = 0;
  for (auto _ : state) {
    sfx.PlaySFX("whistle", true);
    // The recording device keeps every request; keep its list short.
    if (++n % 1024 == 0) device.ClearRequests();
  }
  engine::Audio::Shutdown();
}
BENCHMARK(BM_CachedPlaySFX);

void BM_CachedClipLookup(benchmark::State& state) {
  engine::Resources::LoadAudioClip("Audio/SFX/whistle");
  for (auto _ : state) benchmark::DoNotOptimize(engine::Resources::LoadAudioClip("Audio/SFX/whistle"));
}
BENCHMARK(BM_CachedClipLookup);

void BM_MissingClipLookup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(engine::Resources::LoadAudioClip("Audio/SFX/no such clip"));
}
BENCHMARK(BM_MissingClipLookup);

}  // namespace
