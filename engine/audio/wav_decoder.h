#pragma once
// Reads RIFF WAVE files holding plain PCM: 8-bit (unsigned) or 16-bit (signed), mono or
// stereo. Every clip is kept as 16-bit samples, so the devices need one format only.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PcmData {
  int frequency = 0;             // frames per second
  int channels = 0;              // 1 or 2
  std::vector<int16_t> samples;  // interleaved
};

// Decodes the whole file; on failure returns false and says what is wrong in `error`.
bool DecodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error);

}  // namespace engine
