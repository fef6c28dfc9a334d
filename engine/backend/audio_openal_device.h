#pragma once
// The sound device on OpenAL Soft: one OpenAL source per voice, per-source pitch and gain,
// and an EFX low-pass filter per bus laid on every voice of that bus as its direct filter.
// Clips become OpenAL buffers when first played and are released once no voice or holder
// keeps the clip.
//
// No OpenAL type appears here, so tests can use the loopback device without OpenAL headers.

#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {

class OpenALAudioDevice : public AudioDevice {
 public:
  // The system's sound device (or the named one); null with the reason in `error`.
  static std::unique_ptr<OpenALAudioDevice> Open(const std::string& deviceName, std::string& error);
  // A device that plays into memory instead of a speaker (ALC_SOFT_loopback): stereo float
  // frames at `sampleRate`, produced by RenderSamples. Null with the reason in `error`
  // when loopback or EFX is not available.
  static std::unique_ptr<OpenALAudioDevice> OpenLoopback(int sampleRate, std::string& error);
  ~OpenALAudioDevice() override;

  std::string Name() const override;
  VoiceId StartVoice(const VoiceStart& start) override;
  void SetVoiceParams(VoiceId voice, const VoiceParams& params) override;
  void StopVoice(VoiceId voice) override;
  bool IsVoicePlaying(VoiceId voice) const override;
  void SetBusLowPass(const std::string& bus, std::optional<float> cutoffHz) override;
  void Advance(double seconds) override;

  bool HasLowPass() const;
  // Loopback devices only: mixes `frames` stereo frames into `out` (2 floats per frame).
  void RenderSamples(float* out, int frames);

 private:
  struct Impl;
  explicit OpenALAudioDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
