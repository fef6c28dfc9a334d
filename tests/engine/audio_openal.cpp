/*
 * Plays synthetic sine tones through the audio components and checks the OpenAL output by
 * measuring rendered samples. The fixture installs a loopback device in Audio, a test changes
 * component fields and runs a world frame, and the rendered left channel is reduced to a loudness
 * or a frequency. Audio is shared by the whole process, so each test shuts it down at its end. Two
 * further tests open a device by name or by default and check the fallback and what reaches
 * stderr.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_low_pass_filter.h"
#include "engine/audio/audio_source.h"
#include "engine/backend/audio_openal_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using engine::Audio;
using engine::AudioClip;
using engine::AudioLowPassFilter;
using engine::AudioSource;
using engine::OpenALAudioDevice;
using engine::World;

constexpr int kRate = 44100;

// Builds a mono 16-bit sine clip whose peak is amplitude times 32767. 0.05 s gives 2205 samples;
// the one-second tones hold a whole number of cycles, so looping them adds no jump at the seam.
std::shared_ptr<AudioClip> Tone(float hz, double seconds, float amplitude = 0.5f) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate;
    samples[i] = static_cast<int16_t>(std::lround(32767.0 * amplitude * std::sin(phase)));
  }
  return AudioClip::FromSamples("tone", kRate, 1, std::move(samples));
}

// Renders through the loopback device; the numbers describe the left channel.
class OpenALLoopback : public ::testing::Test {
 protected:
  // The raw pointer is taken before ownership moves into Audio, and stays usable until TearDown
  // shuts Audio down. After a skip the test body does not run, so no test meets a null device.
  void SetUp() override {
    std::string error;
    std::unique_ptr<OpenALAudioDevice> opened = OpenALAudioDevice::OpenLoopback(kRate, error);
    if (!opened) GTEST_SKIP() << "no OpenAL loopback rendering here: " << error;
    device = opened.get();
    Audio::UseDevice(std::move(opened));
  }
  void TearDown() override { Audio::Shutdown(); }

  // The device writes interleaved stereo, two floats per frame, so the left channel is every even
  // index. Rendering also moves playback forward: 44100 frames are one second of sound.
  std::vector<float> Render(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    device->RenderSamples(out.data(), frames);
    std::vector<float> left(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) left[static_cast<size_t>(i)] = out[static_cast<size_t>(i) * 2];
    return left;
  }
  // After letting gain and filter changes settle.
  std::vector<float> Settled(int frames = kRate / 5) {
    // Throws away 2205 frames, 50 ms, before measuring; the default measurement is then 8820
    // frames, 200 ms.
    Render(kRate / 20);
    return Render(frames);
  }
  // Expects at least one sample, as the sum is divided by the size. A pure sine of amplitude 0.5
  // measures about 0.354.
  static double Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
  }
  // Rising zero crossings per second: the frequency of a pure tone.
  static double Frequency(const std::vector<float>& s) {
    int rising = 0;
    for (size_t i = 1; i < s.size(); ++i)
      if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++rising;
    // A 1000 Hz tone has 200 cycles in 8820 samples, and 200 * 44100 / 8820 gives back 1000. One
    // crossing more or less shifts the result by 5 Hz, well within the tests' tolerances.
    return rising * static_cast<double>(kRate) / static_cast<double>(s.size());
  }

  AudioSource* Music(std::shared_ptr<AudioClip> clip) {
    auto* s = world.CreateObject("Music")->AddComponent<AudioSource>();
    s->bus = "Music";
    s->loop = true;
    s->clip = std::move(clip);
    s->Play();
    return s;
  }

  OpenALAudioDevice* device = nullptr;
  World world;
};

TEST_F(OpenALLoopback, LowCutoffMufflesHighTone) {
  ASSERT_TRUE(device->HasLowPass());
  Music(Tone(8000.0f, 1.0));
  auto* filter = world.CreateObject("Lowpass")->AddComponent<AudioLowPassFilter>();

  filter->cutoffFrequency = 12000.0f;
  world.RunFrame(0.02);
  const double open = Rms(Settled());
  filter->cutoffFrequency = 400.0f;
  world.RunFrame(0.02);
  const double closed = Rms(Settled());

  EXPECT_GT(open, 0.1);
  // EFX high-frequency gains 0.92 against 0.08: more than 15 dB apart.
  EXPECT_LT(closed, open * 0.18) << "open " << open << ", closed " << closed;

  // A voice started on the filtered bus (the next scene's music) is filtered from its start.
  AudioSource* music = world.FindObject("Music")->GetComponent<AudioSource>();
  music->Play();
  // No frame runs and nothing is discarded here, so unfiltered samples at the start of the new
  // voice would count toward the loudness.
  EXPECT_LT(Rms(Render(kRate / 5)), open * 0.18);

  // The filter is the bus's: effects play on unfiltered.
  music->Stop();
  auto* effects = world.CreateObject("Effects")->AddComponent<AudioSource>();
  effects->clip = Tone(8000.0f, 1.0);
  effects->loop = true;
  effects->Play();
  world.RunFrame(0.02);
  const double unfiltered = Rms(Settled());
  EXPECT_GE(unfiltered, open) << "open " << open << ", unfiltered " << unfiltered;
}

TEST_F(OpenALLoopback, MuteAndPitchReachSoundingVoice) {
  AudioSource* s = Music(Tone(1000.0f, 1.0));
  world.RunFrame(0.02);
  const std::vector<float> plain = Settled();
  EXPECT_NEAR(Frequency(plain), 1000.0, 20.0);

  s->pitch = 2.0f;
  world.RunFrame(0.02);
  EXPECT_NEAR(Frequency(Settled()), 2000.0, 40.0);

  s->mute = true;
  world.RunFrame(0.02);
  EXPECT_LT(Rms(Settled()), 1e-4);
  // Muting silences the voice without ending it, so the tone can come back below.
  EXPECT_TRUE(s->isPlaying());

  s->mute = false;
  s->pitch = 1.0f;
  world.RunFrame(0.02);
  EXPECT_NEAR(Rms(Settled()), Rms(plain), Rms(plain) * 0.05);
}

TEST_F(OpenALLoopback, OneShotEndsAndFreesItsVoice) {
  auto* s = world.CreateObject("Effects")->AddComponent<AudioSource>();
  s->PlayOneShot(Tone(1000.0f, 0.05));
  s->PlayOneShot(Tone(1000.0f, 0.05));
  EXPECT_EQ(s->voiceCount(), 2);
  // Renders 0.2 s, longer than the 0.05 s clips, so both voices reach their end before the frame
  // that looks at them.
  Render(kRate / 5);
  world.RunFrame(0.02);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_LT(Rms(Render(kRate / 20)), 1e-6);
}

TEST(OpenALDevice, MissingSoundDeviceFallsBackToHeadlessWithOneWarning) {
  engine::Log::Capture log;
  EXPECT_FALSE(Audio::UseOpenAL("no such sound device"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no such sound device"), 1);
  EXPECT_NE(Audio::Headless(), nullptr);

  World world;
  auto* s = world.CreateObject("Effects")->AddComponent<AudioSource>();
  s->PlayOneShot(Tone(1000.0f, 0.1));
  EXPECT_EQ(Audio::Headless()->Starts().size(), 1u);
  Audio::Shutdown();
}

// Whether or not this machine has a sound card, opening the default device prints nothing of
// the sound libraries' own; without one, the app's one warning is all there is.
TEST(OpenALDevice, DefaultDeviceOpensWithoutTheLibrariesTalking) {
  std::FILE* captured = std::tmpfile();
  ASSERT_NE(captured, nullptr);
  // Flushing first keeps text already buffered out of the capture. The redirect works on the
  // descriptor, so writes that bypass the C stream are caught too; the saved copy restores stderr
  // afterwards.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(captured), STDERR_FILENO);
  engine::Log::Capture log;
  const bool opened = Audio::UseOpenAL();
  Audio::Shutdown();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);

  std::string text;
  std::rewind(captured);
  for (int c; (c = std::fgetc(captured)) != EOF;) text += static_cast<char>(c);
  std::fclose(captured);
  // Our own log lines also go to stderr; nothing else may.
  std::string others;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (!line.empty() && line.rfind("[warning] ", 0) != 0 && line.rfind("[info] ", 0) != 0) others += line + "\n";
    start = end + 1;
  }
  EXPECT_EQ(others, "");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no sound device"), opened ? 0 : 1);
}

}  // namespace
