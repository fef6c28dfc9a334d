#pragma once
// What the audio components need of a sound device: voices that play a clip into a bus
// with a gain, a pitch, a mute flag and looping, and a low-pass filter per bus. Sources
// decide which voices exist (the one-shot limit lives there); a device only plays them.
//
// Implementations: the OpenAL device in engine/backend and the headless recording device.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

// Unique across every device of the process, so a voice of a replaced device is simply
// unknown to the new one. 0 is no voice.
using VoiceId = uint64_t;

struct VoiceParams {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool isMuted = false;  // sounding silently: the voice keeps its place and its time
  bool isLooping = false;
  bool operator==(const VoiceParams&) const = default;
};

struct VoiceStart {
  std::shared_ptr<const AudioClip> clip;
  std::string bus;
  VoiceParams params;
  bool isOneShot = false;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual std::string Name() const = 0;

  // Starts a voice at once; 0 when it cannot be played.
  virtual VoiceId StartVoice(const VoiceStart& start) = 0;
  virtual void SetVoiceParams(VoiceId voice, const VoiceParams& params) = 0;
  virtual void StopVoice(VoiceId voice) = 0;
  // False once the voice has ended, been stopped, or was never known here.
  virtual bool IsVoicePlaying(VoiceId voice) const = 0;

  // The low-pass filter of a bus: a cutoff in Hz, or none for an unfiltered bus.
  virtual void SetBusLowPass(const std::string& bus, std::optional<float> cutoffHz) = 0;

  // Once a frame, with the real time since the last call: ended voices are let go.
  virtual void Advance(double seconds) = 0;

 protected:
  static VoiceId NewVoiceId();
};

// The EFX high-frequency gain standing for a cutoff: 1/sqrt(1 + (5000/cutoff)^2), so 5000 Hz
// (EFX's reference frequency) is -3 dB and the gain falls towards 0 as the cutoff drops.
float LowPassGainHf(float cutoffHz);

}  // namespace engine
