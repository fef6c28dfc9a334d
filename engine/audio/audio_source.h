#pragma once
// Plays clips into a bus. `Play` plays `clip` (looping when `loop`); `PlayOneShot` plays any
// clip over whatever else sounds, up to kMaxVoices voices at once: a further one-shot drops
// the oldest one-shot. Volume, pitch, mute and loop belong to the source, so a change reaches
// every voice still sounding (at the next Play/PlayOneShot/Stop or at the end of the frame,
// whichever comes first). Mute silences without stopping: voices keep playing and time
// runs on. A source that is stopped, switched off, disabled or destroyed stops its voices.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  static constexpr std::string_view kTypeName = "AudioSource";
  static constexpr int kMaxVoices = 32;

  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` whenever the source switches on
  std::string bus = "SFX";  // "Music" for music

  // Plays `clip` from its start; a voice of an earlier Play ends first. One-shots go on.
  void Play();
  // Stops every voice: the clip and the one-shots.
  void Stop();
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  // Whether any voice of this source is sounding (muted ones count).
  bool isPlaying() const;
  // Voices sounding now.
  int voiceCount() const;

  // Sends changed fields to the sounding voices and lets ended voices go (the audio module
  // calls it every frame).
  void SyncVoices();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Voice {
    VoiceId id = 0;
    float volumeScale = 1.0f;
    bool isOneShot = false;
  };
  struct Sent {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool mute = false;
    bool loop = false;
  };
  bool CanPlay(std::string_view what) const;
  void ForgetOtherDevicesVoices();
  void StartVoice(const std::shared_ptr<AudioClip>& c, float volumeScale, bool isOneShot);
  VoiceParams ParamsFor(const Voice& v) const;

  std::vector<Voice> voices_;  // oldest first
  Sent sent_;
  uint64_t deviceSerial_ = 0;
};

}  // namespace engine
