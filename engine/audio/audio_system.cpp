#include "engine/audio/audio_system.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/audio/audio_low_pass_filter.h"
#include "engine/audio/audio_source.h"
#include "engine/data/register.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

AudioSystem::~AudioSystem() {
  // A finished world leaves no bus filtered behind it.
  if (deviceSerial_ != Audio::DeviceSerial()) return;
  AudioDevice& device = Audio::Device();
  for (const auto& [bus, cutoff] : sentCutoffs_) device.SetBusLowPass(bus, std::nullopt);
}

void AudioSystem::AdvanceDevice() { Audio::Device().Advance(Time::unscaledDeltaTime()); }

void AudioSystem::SyncSources() {
  world_.FindAllInto(sources_);
  for (AudioSource* s : sources_) s->SyncVoices();
}

void AudioSystem::SyncBusFilters() {
  const uint64_t serial = Audio::DeviceSerial();
  if (serial != deviceSerial_) {
    sentCutoffs_.clear();  // a new device starts with every bus unfiltered
    deviceSerial_ = serial;
  }
  // A handful of buses: flat lists, kept between frames so a steady frame allocates nothing.
  auto find = [](std::vector<std::pair<std::string, float>>& list, const std::string& bus) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == bus; });
  };
  wanted_.clear();
  world_.ForEachFound<AudioLowPassFilter>([&](const AudioLowPassFilter& f) {
    if (f.enabled() && !f.IsTornDown() && find(wanted_, f.bus) == wanted_.end())
      wanted_.emplace_back(f.bus, f.cutoffFrequency);  // first found wins
  });

  AudioDevice& device = Audio::Device();
  for (const auto& [bus, cutoff] : sentCutoffs_)
    if (find(wanted_, bus) == wanted_.end()) device.SetBusLowPass(bus, std::nullopt);
  for (const auto& [bus, cutoff] : wanted_) {
    auto it = find(sentCutoffs_, bus);
    if (it == sentCutoffs_.end() || it->second != cutoff) device.SetBusLowPass(bus, cutoff);
  }
  sentCutoffs_.swap(wanted_);
}

namespace {
// After LateUpdate and drawing, so this frame's writes (tweens included) are heard from the
// next mix on; after end-of-frame routines for the same reason.
constexpr int kSyncOrder = 1000;
}  // namespace

ENGINE_REGISTER(Audio) {
  RegisterComponent<AudioLowPassFilter>("AudioLowPassFilter")
      .Field("bus", &AudioLowPassFilter::bus)
      .Field("cutoffFrequency", &AudioLowPassFilter::cutoffFrequency);

  World::AddInstaller([](World& world) {
    AudioSystem& system = world.SetExtension(std::make_shared<AudioSystem>(world));
    world.AddPhaseHook(FramePhase::PlatformEvents, [&system] { system.AdvanceDevice(); });
    world.AddPhaseHook(
        FramePhase::EndOfFrame,
        [&system] {
          system.SyncSources();
          system.SyncBusFilters();
        },
        kSyncOrder);
  });
}

}  // namespace engine
