/*
 * Holds the process's one sound device in a single slot, with a serial that goes up at each
 * change. An empty slot is filled with a headless device on first use.
 */
#include "engine/audio/audio.h"

namespace engine {

namespace {
struct DeviceSlot {
  std::shared_ptr<AudioDevice> device;
  // Starts above the 0 that sources and audio systems begin with, so their first check sees a
  // mismatch.
  uint64_t serial = 1;
};
DeviceSlot& Slot() {
  static DeviceSlot slot;
  return slot;
}
}  // namespace

HeadlessAudioDevice& Audio::UseHeadless() {
  auto device = std::make_shared<HeadlessAudioDevice>();
  HeadlessAudioDevice& ref = *device;
  UseDevice(std::move(device));
  return ref;
}

void Audio::UseDevice(std::shared_ptr<AudioDevice> device) {
  DeviceSlot& slot = Slot();
  // The new device is in place before the old one closes.
  std::shared_ptr<AudioDevice> old = std::move(slot.device);
  slot.device = std::move(device);
  ++slot.serial;
  old.reset();
}

void Audio::Shutdown() { UseDevice(nullptr); }

AudioDevice& Audio::Device() {
  DeviceSlot& slot = Slot();
  if (!slot.device) {
    slot.device = std::make_shared<HeadlessAudioDevice>();
    ++slot.serial;
  }
  return *slot.device;
}

HeadlessAudioDevice* Audio::Headless() { return dynamic_cast<HeadlessAudioDevice*>(&Device()); }

uint64_t Audio::DeviceSerial() {
  // Fills an empty slot first, so the serial returned already counts that device.
  Device();
  return Slot().serial;
}

}  // namespace engine
