#pragma once
// The device of headless runs and tests: it never opens a sound device and records every
// request. Voices still keep time (Advance), so a one-shot ends after its clip's length
// divided by its pitch and a source's isPlaying reads as it would with sound.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

struct AudioRequest {
  enum class Kind { Start, Change, Stop, BusLowPass };
  Kind kind = Kind::Start;
  VoiceId voice = 0;               // Start, Change, Stop
  std::string clip;                // the clip's name
  std::string bus;                 // the voice's bus, or the filtered bus
  VoiceParams params;              // Start and Change
  bool isOneShot = false;
  std::optional<float> cutoffHz;   // BusLowPass: none when the bus is unfiltered
};

struct HeadlessVoice {
  VoiceId id = 0;
  std::string clip;
  std::string bus;
  VoiceParams params;
  bool isOneShot = false;
  double position = 0.0;  // seconds of the clip played
  double length = 0.0;
};

class HeadlessAudioDevice : public AudioDevice {
 public:
  std::string Name() const override { return "headless"; }
  VoiceId StartVoice(const VoiceStart& start) override;
  void SetVoiceParams(VoiceId voice, const VoiceParams& params) override;
  void StopVoice(VoiceId voice) override;
  bool IsVoicePlaying(VoiceId voice) const override;
  void SetBusLowPass(const std::string& bus, std::optional<float> cutoffHz) override;
  void Advance(double seconds) override;

  // Every request in order.
  const std::vector<AudioRequest>& Requests() const { return requests_; }
  // The Start requests, of one clip when named.
  std::vector<AudioRequest> Starts(std::string_view clip = {}) const;
  void ClearRequests() { requests_.clear(); }

  // The voices sounding now, oldest first.
  std::vector<HeadlessVoice> Voices() const;
  const HeadlessVoice* FindVoice(VoiceId voice) const;
  // The cutoff a bus is filtered at; none when unfiltered.
  std::optional<float> BusCutoff(std::string_view bus) const;

 private:
  std::vector<AudioRequest> requests_;
  std::vector<HeadlessVoice> voices_;
  std::unordered_map<std::string, float> busCutoffs_;
};

}  // namespace engine
