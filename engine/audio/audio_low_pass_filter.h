#pragma once
// Filters a whole bus ("Music" unless set) with a low-pass cutoff in Hz. It filters the
// bus, not the sources on its own object: a filter kept across scene loads goes on
// filtering the music of every later scene. With several live filters on one bus, the
// first one found (oldest scene first) decides; a disabled or destroyed filter leaves its
// bus unfiltered. Cutoff writes reach the device by the end of the frame, and before any
// voice starts.

#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

class AudioLowPassFilter : public Component {
 public:
  static constexpr std::string_view kTypeName = "AudioLowPassFilter";

  std::string bus = "Music";
  float cutoffFrequency = 5000.0f;
};

}  // namespace engine
