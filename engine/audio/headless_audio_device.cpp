/*
 * Simulates playback in memory: a list of voices stands for what is sounding, and a log keeps what
 * was asked for. Starting a voice adds it to both; changes and stops find the voice by id and log
 * a copy of its state, so an id no longer in the list logs nothing. Time moves when Advance is
 * called, which also drops voices that have run out, without logging a Stop for them.
 */
#include "engine/audio/headless_audio_device.h"

#include <algorithm>
#include <cmath>

namespace engine {

VoiceId HeadlessAudioDevice::StartVoice(const VoiceStart& start) {
  if (!start.clip) return 0;
  HeadlessVoice v;
  v.id = NewVoiceId();
  v.clip = start.clip->name;
  v.bus = start.bus;
  v.params = start.params;
  v.isOneShot = start.isOneShot;
  v.length = start.clip->length();
  voices_.push_back(v);

  AudioRequest r;
  r.kind = AudioRequest::Kind::Start;
  r.voice = v.id;
  r.clip = v.clip;
  r.bus = v.bus;
  r.params = v.params;
  r.isOneShot = v.isOneShot;
  requests_.push_back(std::move(r));
  return v.id;
}

void HeadlessAudioDevice::SetVoiceParams(VoiceId voice, const VoiceParams& params) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const HeadlessVoice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  it->params = params;
  AudioRequest r;
  r.kind = AudioRequest::Kind::Change;
  r.voice = voice;
  r.clip = it->clip;
  r.bus = it->bus;
  r.params = params;
  r.isOneShot = it->isOneShot;
  requests_.push_back(std::move(r));
}

void HeadlessAudioDevice::StopVoice(VoiceId voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const HeadlessVoice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  // The request is filled from the voice before the erase below, which makes `it` unusable.
  AudioRequest r;
  r.kind = AudioRequest::Kind::Stop;
  r.voice = voice;
  r.clip = it->clip;
  r.bus = it->bus;
  r.params = it->params;
  r.isOneShot = it->isOneShot;
  requests_.push_back(std::move(r));
  voices_.erase(it);
}

bool HeadlessAudioDevice::IsVoicePlaying(VoiceId voice) const { return FindVoice(voice) != nullptr; }

void HeadlessAudioDevice::SetBusLowPass(const std::string& bus, std::optional<float> cutoffHz) {
  // A bus without a cutoff has no entry in the map. The request is logged either way, even when
  // nothing changes.
  if (cutoffHz)
    busCutoffs_[bus] = *cutoffHz;
  else
    busCutoffs_.erase(bus);
  AudioRequest r;
  r.kind = AudioRequest::Kind::BusLowPass;
  r.bus = bus;
  r.cutoffHz = cutoffHz;
  requests_.push_back(std::move(r));
}

void HeadlessAudioDevice::Advance(double seconds) {
  for (HeadlessVoice& v : voices_) {
    // The position counts seconds of the clip, so pitch scales it: at pitch 2, advancing 0.5
    // seconds moves the voice 1.0 second on.
    v.position += seconds * static_cast<double>(v.params.pitch);
    // A looping voice wraps around and never ends by itself.
    if (v.params.isLooping && v.length > 0.0) v.position = std::fmod(v.position, v.length);
  }
  // Reaching the exact length ends a voice: a 1.0 second clip at pitch 1 is gone after two steps
  // of 0.5.
  std::erase_if(voices_, [](const HeadlessVoice& v) { return !v.params.isLooping && v.position >= v.length; });
}

std::vector<AudioRequest> HeadlessAudioDevice::Starts(std::string_view clip) const {
  std::vector<AudioRequest> out;
  // An empty name matches every clip.
  for (const AudioRequest& r : requests_)
    if (r.kind == AudioRequest::Kind::Start && (clip.empty() || r.clip == clip)) out.push_back(r);
  return out;
}

std::vector<HeadlessVoice> HeadlessAudioDevice::Voices() const { return voices_; }

// The pointer goes into voices_, so use it before the next StartVoice, StopVoice or Advance, which
// may move or remove the voice.
const HeadlessVoice* HeadlessAudioDevice::FindVoice(VoiceId voice) const {
  for (const HeadlessVoice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

std::optional<float> HeadlessAudioDevice::BusCutoff(std::string_view bus) const {
  auto it = busCutoffs_.find(std::string(bus));
  if (it == busCutoffs_.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine
