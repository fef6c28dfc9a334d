#pragma once
// The process's sound device. Every World's sources and filters play through it; there is
// one at a time, chosen by the app before the first scene:
//
//   windowed run:   engine::Audio::UseOpenAL();    // no sound device: headless, one warning
//   --headless:     engine::Audio::UseHeadless();
//   before exit:    engine::Audio::Shutdown();
//
// Until something is chosen the headless device is used, so tests and tools need no call.
// Replacing the device ends every voice of the old one; sources simply forget them.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/headless_audio_device.h"

namespace engine {

class Audio {
 public:
  // Opens the system's default sound device through OpenAL (or the named one). When none
  // can be opened, logs one warning and uses a headless device; returns whether OpenAL is
  // in use. Defined by the OpenAL backend.
  static bool UseOpenAL(const std::string& deviceName = {});
  // A fresh recording device (tests take it to read what was played).
  static HeadlessAudioDevice& UseHeadless();
  static void UseDevice(std::shared_ptr<AudioDevice> device);
  // Lets the device go (closing OpenAL); a later use gets a fresh headless device.
  static void Shutdown();

  static AudioDevice& Device();
  // The headless device in use, or null when sound really plays.
  static HeadlessAudioDevice* Headless();
  // Changes whenever the device is replaced, so holders of voice ids can tell theirs are gone.
  static uint64_t DeviceSerial();
};

}  // namespace engine
