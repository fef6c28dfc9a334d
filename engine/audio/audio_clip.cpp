/*
 * Builds clips from samples in memory or from a WAV file, which is read whole, decoded and handed
 * on to the same in-memory path.
 */
#include "engine/audio/audio_clip.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/audio/wav_decoder.h"
#include "engine/data/register.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels,
                                                  std::vector<int16_t> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->frequency_ = frequency;
  clip->channels_ = channels;
  clip->samples_ = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string& error,
                                               bool* isMissing) {
  if (isMissing) *isMissing = false;
  std::error_code ec;
  // With the error code a failed lookup does not throw; it counts as missing, and so does a
  // folder. Read and decode failures leave isMissing false.
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (isMissing) *isMissing = true;
    error = "no such file";
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    error = "the file cannot be read";
    return nullptr;
  }
  PcmData pcm;
  if (!DecodeWav(bytes, pcm, error)) return nullptr;
  // The clip is named after the file without its folder and extension: "music/theme.wav" becomes
  // "theme".
  return FromSamples(file.stem().string(), pcm.frequency, pcm.channels, std::move(pcm.samples));
}

ENGINE_REGISTER(AudioClip) { RegisterAsset<AudioClip>("AudioClip"); }

}  // namespace engine
