/*
 * Turns the bytes of a WAV file into interleaved 16-bit samples. It walks the chunks once, noting
 * the format fields and where the samples lie, then checks the format, and only then converts.
 * Because the checks wait until the walk is done, the format and data chunks may come in either
 * order, and chunks of other kinds are skipped.
 */
#include "engine/audio/wav_decoder.h"

#include <cstring>

namespace engine {

namespace {

// Builds the value from little-endian bytes whatever the machine's own order: 44 AC 00 00 in hex
// reads as 44100. Each byte is widened first, so the shift by 24 stays unsigned.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

constexpr uint16_t kFormatPcm = 1;

}  // namespace

bool DecodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error) {
  const size_t size = bytes.size();
  const uint8_t* data = bytes.data();
  if (size < 12 || !IsTag(data, "RIFF") || !IsTag(data + 8, "WAVE")) {
    error = "not a RIFF WAVE file";
    return false;
  }
  bool haveFormat = false;
  uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t frequency = 0;
  const uint8_t* pcm = nullptr;
  size_t pcmSize = 0;

  size_t pos = 12;
  // A chunk header takes 8 bytes; fewer left over at the end are ignored.
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    const size_t chunkSize = ReadU32(chunk + 4);
    const size_t body = pos + 8;
    // The loop condition keeps `body` within `size`, so this subtraction cannot wrap.
    if (chunkSize > size - body) {
      error = "the chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' runs past the end of the file";
      return false;
    }
    if (IsTag(chunk, "fmt ")) {
      if (chunkSize < 16) {
        error = "the format chunk is too short";
        return false;
      }
      format = ReadU16(data + body);
      channels = ReadU16(data + body + 2);
      frequency = ReadU32(data + body + 4);
      blockAlign = ReadU16(data + body + 12);
      bits = ReadU16(data + body + 14);
      haveFormat = true;
    } else if (IsTag(chunk, "data")) {
      // Points into the caller's bytes without copying. If there are several data chunks, the last
      // one counts.
      pcm = data + body;
      pcmSize = chunkSize;
    }
    // Chunks are padded to an even length.
    pos = body + chunkSize + (chunkSize & 1);
  }

  if (!haveFormat) {
    error = "no format chunk";
    return false;
  }
  if (format != kFormatPcm) {
    error = "encoding " + std::to_string(format) + " is not plain PCM";
    return false;
  }
  if (bits != 8 && bits != 16) {
    error = std::to_string(bits) + "-bit samples (only 8 and 16 are read)";
    return false;
  }
  if (channels != 1 && channels != 2) {
    error = std::to_string(channels) + " channels (only mono and stereo are read)";
    return false;
  }
  if (frequency == 0) {
    error = "a sample rate of " + std::to_string(frequency) + " Hz";
    return false;
  }
  // Stereo at 16 bits must give 2 * 16 / 8 = 4. The check also rules out a zero block size, which
  // the frame count below divides by.
  if (blockAlign != channels * bits / 8) {
    error = "a block size of " + std::to_string(blockAlign) + " bytes does not fit " + std::to_string(channels) +
            " channels of " + std::to_string(bits) + " bits";
    return false;
  }
  if (pcm == nullptr) {
    error = "no data chunk";
    return false;
  }

  // A trailing partial frame carries no whole sample for every channel: it is left out.
  const size_t frames = pcmSize / blockAlign;
  // `out` is first touched here, so a failed decode leaves it as it was. With 10 bytes of data and
  // 4-byte blocks, 2 frames remain, which makes 4 stereo samples.
  out.frequency = static_cast<int>(frequency);
  out.channels = channels;
  out.samples.resize(frames * channels);
  // Both widths end up on the 16-bit scale: an 8-bit 0 becomes -32768 and 255 becomes 127 * 256 =
  // 32512.
  if (bits == 16) {
    for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = static_cast<int16_t>(ReadU16(pcm + 2 * i));
  } else {
    // 8-bit WAV samples are unsigned with 128 as silence.
    for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = static_cast<int16_t>((pcm[i] - 128) * 256);
  }
  return true;
}

}  // namespace engine
