/*
 * Keeps a list of the voices a source has started and matches it against the current sound device.
 * Play and PlayOneShot both end in StartVoice, which syncs the list, makes room, updates the bus
 * filters and only then starts the voice. The serial noted with the list shows when the device has
 * been replaced and the ids are void. The settings last sent are remembered, so a frame without
 * changes sends none.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

bool AudioSource::CanPlay(std::string_view what) const {
  if (IsActiveAndEnabled()) return true;
  Log::Warning("AudioSource on '" + gameObject().Path() + "': " + std::string(what) +
               " ignored, the source is switched off");
  return false;
}

void AudioSource::ForgetOtherDevicesVoices() {
  const uint64_t serial = Audio::DeviceSerial();
  if (serial == deviceSerial_) return;
  // The device these voices played on is gone, and with it the voices.
  voices_.clear();
  deviceSerial_ = serial;
}

VoiceParams AudioSource::ParamsFor(const Voice& v) const {
  VoiceParams p;
  // A source at volume 0.5 playing a one-shot at scale 0.5 sends a gain of 0.25.
  p.gain = volume * v.volumeScale;
  p.pitch = pitch;
  p.isMuted = mute;
  // One-shots ignore loop, so they end with their clip even on a looping source.
  p.isLooping = !v.isOneShot && loop;
  return p;
}

void AudioSource::SyncVoices() {
  ForgetOtherDevicesVoices();
  AudioDevice& device = Audio::Device();
  // Ended voices leave first, so settings go only to sounding ones and StartVoice's limit does not
  // count finished ones.
  std::erase_if(voices_, [&](const Voice& v) { return !device.IsVoicePlaying(v.id); });
  const Sent now{volume, pitch, mute, loop};
  if (now.volume == sent_.volume && now.pitch == sent_.pitch && now.mute == sent_.mute && now.loop == sent_.loop)
    return;
  sent_ = now;
  for (const Voice& v : voices_) device.SetVoiceParams(v.id, ParamsFor(v));
}

void AudioSource::StartVoice(const std::shared_ptr<AudioClip>& c, float volumeScale, bool isOneShot) {
  // Voices still sounding take the source's present pitch and volume first.
  SyncVoices();
  // New voices are appended and erasing keeps the order, so the first one-shot found is the
  // oldest. The voice started by Play is passed over while there is a one-shot to drop.
  if (static_cast<int>(voices_.size()) >= kMaxVoices) {
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.isOneShot; });
    if (oldest == voices_.end()) oldest = voices_.begin();
    Audio::Device().StopVoice(oldest->id);
    voices_.erase(oldest);
  }
  if (auto* system = world().GetExtension<AudioSystem>()) system->SyncBusFilters();

  Voice v;
  v.volumeScale = volumeScale;
  v.isOneShot = isOneShot;
  VoiceStart start;
  start.clip = c;
  start.bus = bus;
  start.params = ParamsFor(v);
  start.isOneShot = isOneShot;
  v.id = Audio::Device().StartVoice(start);
  // An id of 0 means the device did not start it; keeping it would take up a place for nothing.
  if (v.id != 0) voices_.push_back(v);
}

void AudioSource::Play() {
  if (!CanPlay("Play") || !clip) return;
  // Must come before the search, or the device would be asked to stop a voice it never had.
  ForgetOtherDevicesVoices();
  auto main = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.isOneShot; });
  if (main != voices_.end()) {
    Audio::Device().StopVoice(main->id);
    voices_.erase(main);
  }
  StartVoice(clip, 1.0f, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("AudioSource on '" + gameObject().Path() + "': PlayOneShot was given no clip");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  StartVoice(oneShot, volumeScale, true);
}

void AudioSource::Stop() {
  ForgetOtherDevicesVoices();
  AudioDevice& device = Audio::Device();
  for (const Voice& v : voices_) device.StopVoice(v.id);
  voices_.clear();
}

bool AudioSource::isPlaying() const { return voiceCount() > 0; }

int AudioSource::voiceCount() const {
  // Being const, this cannot drop stale voices, so it counts none after a device change and
  // otherwise asks the device about each one. The list's size alone would include voices that
  // ended since the last sync.
  if (Audio::DeviceSerial() != deviceSerial_) return 0;
  const AudioDevice& device = Audio::Device();
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return device.IsVoicePlaying(v.id); }));
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// Stop empties the list, so being destroyed after being disabled finds nothing left to stop.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

ENGINE_REGISTER(AudioSource) {
  RegisterComponent<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("mute", &AudioSource::mute)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("bus", &AudioSource::bus)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

}  // namespace engine
