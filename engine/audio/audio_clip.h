#pragma once
// A sound loaded into memory: 16-bit samples, mono or stereo. Clips are shared by
// reference; every voice playing one keeps it alive until the voice ends.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  static constexpr std::string_view kTypeName = "AudioClip";

  AudioClip() = default;
  // A clip made in code (tests synthesise tones this way).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int frequency, int channels,
                                                std::vector<int16_t> samples);
  // Reads a WAV file. Null when it does not exist or cannot be read, with the reason in
  // `error`; nothing is logged, so callers decide what a missing file means.
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string& error,
                                             bool* isMissing = nullptr);

  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  int64_t frames() const { return channels_ > 0 ? static_cast<int64_t>(samples_.size()) / channels_ : 0; }
  // Seconds at pitch 1.
  double length() const { return frequency_ > 0 ? static_cast<double>(frames()) / frequency_ : 0.0; }
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  int frequency_ = 0;
  int channels_ = 0;
  std::vector<int16_t> samples_;
};

}  // namespace engine
