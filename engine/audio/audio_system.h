#pragma once
// A World's share of audio: once a frame it lets the device's clock run, sends source
// field changes to their voices, and sets each bus's low-pass filter from the filter
// components. Installed into every World by the audio module.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class World;
class AudioSource;

class AudioSystem {
 public:
  explicit AudioSystem(World& world) : world_(world) {}
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The per-frame work, in frame order.
  void AdvanceDevice();
  void SyncSources();
  // Sets every bus's filter from the live filter components (sources call it before
  // starting a voice, so a voice never starts unfiltered on a filtered bus).
  void SyncBusFilters();

 private:
  World& world_;
  std::vector<std::pair<std::string, float>> sentCutoffs_;  // buses this world filters, as sent
  std::vector<std::pair<std::string, float>> wanted_;
  std::vector<AudioSource*> sources_;
  uint64_t deviceSerial_ = 0;
};

}  // namespace engine
