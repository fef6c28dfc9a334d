/*
 * Follows sound from file to device. Resource names are turned into clips decoded from WAV files;
 * audio sources turn clips into voices on a headless device, which logs each request in order and
 * knows which voices still sound; a filter component sets a cutoff for a whole bus. The source
 * tests play something, run frames and then read that log, as a plain field write reaches the
 * device with a later frame or play call. The device and the assets folder are global, so the
 * fixtures that set them also put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_low_pass_filter.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

namespace fs = std::filesystem;
using engine::Audio;
using engine::AudioClip;
using engine::AudioLowPassFilter;
using engine::AudioRequest;
using engine::AudioSource;
using engine::HeadlessAudioDevice;
using engine::LogLevel;
using engine::Resources;
using engine::World;
using Kind = AudioRequest::Kind;

// A silent clip of a given length (the headless device only needs its name and length).
std::shared_ptr<AudioClip> Clip(std::string name, double seconds = 1.0, int frequency = 100) {
  // The number of samples is seconds times frequency, all zero: 1 s at 100 Hz is 100 samples. The
  // low rate keeps even a 30 s clip down to 3000.
  return AudioClip::FromSamples(std::move(name), frequency, 1,
                                std::vector<int16_t>(static_cast<size_t>(seconds * frequency)));
}

class AudioTest : public ::testing::Test {
 protected:
  // Only a pointer to the device that Audio hands out, so it has to be taken again after another
  // UseHeadless().
  void SetUp() override { device = &Audio::UseHeadless(); }
  void TearDown() override { Audio::Shutdown(); }

  AudioSource* MakeSource(const std::string& name = "Speaker") {
    return world.CreateObject(name)->AddComponent<AudioSource>();
  }
  // Filters the full log, which also keeps requests of voices that have ended, and leaves their
  // order as it was.
  std::vector<AudioRequest> RequestsOf(Kind kind) const {
    std::vector<AudioRequest> out;
    for (const auto& r : device->Requests())
      if (r.kind == kind) out.push_back(r);
    return out;
  }

  HeadlessAudioDevice* device = nullptr;
  World world;
};

// --- clips by resource name ---

TEST(AudioClipLookup, FindsClipsByResourceName) {
  struct Case {
    const char* resource;
    const char* name;
    const char* assetPath;
  };
  // Folder names may be written in any case and end up in lower case, while the file name keeps
  // its own: "AUDIO/Music" becomes "audio/music", but "Bubble Splash" stays as it is.
  const Case cases[] = {
      {"Audio/SFX/whistle", "whistle", "audio/sfx/whistle.wav"},
      {"Audio/SFX/drop bok", "drop bok", "audio/sfx/drop bok.wav"},
      {"audio/sfx/Bubble Splash", "Bubble Splash", "audio/sfx/Bubble Splash.wav"},
      {"AUDIO/Music/endless_theme", "endless_theme", "audio/music/endless_theme.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    auto clip = Resources::LoadAudioClip(c.resource);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->assetPath(), c.assetPath);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_TRUE(clip->frequency() == 44100 || clip->frequency() == 22050) << clip->frequency();
    EXPECT_GT(clip->frames(), 0);
  }
  // Half a second at 44100 Hz, as the generator wrote it.
  auto whistle = Resources::LoadAudioClip("Audio/SFX/whistle");
  EXPECT_EQ(whistle->frequency(), 44100);
  EXPECT_EQ(whistle->frames(), 22050);
  // 22050 frames / 44100 Hz = 0.5 s.
  EXPECT_DOUBLE_EQ(whistle->length(), 0.5);
}

TEST(AudioClipLookup, MissingClipIsNullAndSilent) {
  engine::Log::Capture log;
  // Besides the wrong case: an underscore for a space, a file and a folder that do not exist, an
  // empty file name and a folder instead of a file. None of them may log anything, since a missing
  // clip is no error.
  for (const char* name : {"Audio/SFX/Whistle",  // file names keep their case
                           "Audio/SFX/drop_bok", "Audio/SFX/nope", "Audio/Voices/whistle", "Audio/SFX/", "Audio/SFX"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Resources::LoadAudioClip(name), nullptr);
  }
  EXPECT_TRUE(log.Entries().empty());
}

// --- WAV files ---

class WavFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder: ctest runs the tests of this file side by side.
    std::string dir = (fs::path(DRAVOLEN_TEST_BINARY_DIR) / "audio_wav_XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, so it needs a string it can change.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    root = dir;
    fs::create_directories(root / "audio" / "sfx");
    Resources::SetRoot(root);
  }
  void TearDown() override {
    // The root is given back before the folder is deleted, so that it never points to a folder
    // that is gone.
    Resources::SetRoot({});
    fs::remove_all(root);
  }

  // Low byte first, as WAV files store numbers: 0x8000 is written as 00 80.
  static void U16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
  }
  static void U32(std::string& s, uint32_t v) {
    U16(s, v & 0xffff);
    U16(s, v >> 16);
  }
  // The id must have four characters. A body of odd length gets a padding byte that the size does
  // not count: "abc" is stored with size 3 but takes 4 bytes. A size passed in replaces the true
  // one, which lets a test claim more data than there is.
  static std::string Chunk(const char* id, const std::string& body, std::optional<uint32_t> size = {}) {
    std::string s(id, 4);
    U32(s, size.value_or(static_cast<uint32_t>(body.size())));
    s += body;
    if (body.size() % 2) s += '\0';
    return s;
  }
  // The two derived fields are bytes per second and bytes per frame: 8000 Hz, 2 channels and 8
  // bits give 16000 and 2.
  static std::string Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string b;
    U16(b, format);
    U16(b, channels);
    U32(b, rate);
    U32(b, rate * channels * bits / 8);
    U16(b, static_cast<uint16_t>(channels * bits / 8));
    U16(b, bits);
    return Chunk("fmt ", b);
  }
  static std::string Riff(const std::string& chunks) {
    std::string s = "RIFF";
    // The size counts the four letters of "WAVE" and the chunks, but not the eight bytes before
    // them.
    U32(s, static_cast<uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test loads it.
    std::ofstream(root / "audio" / "sfx" / (name + ".wav"), std::ios::binary) << bytes;
  }

  fs::path root;
};

TEST_F(WavFiles, DecodesEightAndSixteenBitWithOtherChunks) {
  // 8-bit is unsigned around 128; a list chunk of odd size (padded) comes before the format.
  Write("eight", Riff(Chunk("LIST", "abc") + Fmt(1, 2, 8000, 8) + Chunk("data", std::string("\x00\x80\xff\x80", 4))));
  std::string pcm16;
  // Read back as signed numbers, 0x8000 is -32768 and 0x7fff is 32767, the two ends of the range.
  U16(pcm16, 0x8000);
  U16(pcm16, 0x7fff);
  U16(pcm16, 1);
  Write("sixteen", Riff(Fmt(1, 1, 22050, 16) + Chunk("data", pcm16) + Chunk("junk", "zz")));

  auto eight = Resources::LoadAudioClip("Audio/SFX/eight");
  ASSERT_NE(eight, nullptr);
  EXPECT_EQ(eight->channels(), 2);
  EXPECT_EQ(eight->frequency(), 8000);
  // An 8-bit value v becomes (v - 128) * 256: 0x00 gives -32768, 0x80 gives 0 and 0xff gives 127 *
  // 256 = 32512.
  EXPECT_EQ(eight->samples(), (std::vector<int16_t>{-32768, 0, 32512, 0}));

  auto sixteen = Resources::LoadAudioClip("Audio/SFX/sixteen");
  ASSERT_NE(sixteen, nullptr);
  EXPECT_EQ(sixteen->channels(), 1);
  EXPECT_EQ(sixteen->frequency(), 22050);
  EXPECT_EQ(sixteen->samples(), (std::vector<int16_t>{-32768, 32767, 1}));
}

TEST_F(WavFiles, UnreadableFileIsNullWithOneErrorNamingIt) {
  // Valid data shared by the cases, so that each file has one fault and its reason is clear. The
  // last case has the same eight bytes but claims 4000.
  const std::string data = Chunk("data", std::string(8, '\0'));
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"text", "hello, this is not a sound", "not a RIFF WAVE file"},
      {"float", Riff(Fmt(3, 1, 44100, 32) + data), "not plain PCM"},
      {"deep", Riff(Fmt(1, 1, 44100, 24) + data), "24-bit"},
      {"surround", Riff(Fmt(1, 6, 44100, 16) + data), "6 channels"},
      {"norate", Riff(Fmt(1, 1, 0, 16) + data), "0 Hz"},
      {"nodata", Riff(Fmt(1, 1, 44100, 16)), "no data chunk"},
      {"noformat", Riff(data), "no format chunk"},
      {"cut", Riff(Fmt(1, 1, 44100, 16) + Chunk("data", std::string(8, '\0'), 4000)), "past the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.bytes);
    engine::Log::Capture log;
    EXPECT_EQ(Resources::LoadAudioClip(std::string("Audio/SFX/") + c.name), nullptr);
    // With exactly one entry in the log, the two counts below prove that the file name and the
    // reason stand in the same message.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, std::string(c.name) + ".wav"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, c.reason), 1) << log.Entries()[0].text;
  }
}

TEST_F(WavFiles, ClipsAreReadOnceAndMissesLookAgain) {
  std::string pcm;
  U16(pcm, 7);
  const std::string wav = Riff(Fmt(1, 1, 22050, 16) + Chunk("data", pcm));
  EXPECT_EQ(Resources::LoadAudioClip("Audio/SFX/late"), nullptr);
  Write("late", wav);  // a clip missing before is found once its file is there
  auto first = Resources::LoadAudioClip("Audio/SFX/late");
  ASSERT_NE(first, nullptr);

  Write("late", "no longer a sound");
  // The file now holds text, so reading it again would log an error; the empty log shows that it
  // was left alone.
  engine::Log::Capture log;
  EXPECT_EQ(Resources::LoadAudioClip("Audio/SFX/late"), first);  // not read again
  fs::remove(root / "audio" / "sfx" / "late.wav");
  EXPECT_EQ(Resources::LoadAudioClip("Audio/SFX/late"), first);
  EXPECT_TRUE(log.Entries().empty());

  // The same name under another assets folder is another clip.
  const fs::path other = root.string() + "_other";
  fs::create_directories(other / "audio" / "sfx");
  std::ofstream(other / "audio" / "sfx" / "late.wav", std::ios::binary) << wav;
  Resources::SetRoot(other);
  auto second = Resources::LoadAudioClip("Audio/SFX/late");
  EXPECT_NE(second, nullptr);
  EXPECT_NE(second, first);
  fs::remove_all(other);
}

// --- sources on the recording device ---

TEST_F(AudioTest, OneShotRecordsClipGainPitchBusAndMute) {
  AudioSource* s = MakeSource();
  s->volume = 0.5f;
  s->pitch = 0.9f;
  s->PlayOneShot(Resources::LoadAudioClip("Audio/SFX/drop bok"), 0.8f);

  auto starts = device->Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].clip, "drop bok");
  // The test never sets a bus, so this is the default one.
  EXPECT_EQ(starts[0].bus, "SFX");
  // The gain is the source's volume times the volume of the shot: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(starts[0].params.gain, 0.4f);
  EXPECT_FLOAT_EQ(starts[0].params.pitch, 0.9f);
  EXPECT_FALSE(starts[0].params.isMuted);
  EXPECT_FALSE(starts[0].params.isLooping);
  EXPECT_TRUE(starts[0].isOneShot);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, MuteSilencesWithoutStopping) {
  AudioSource* s = MakeSource();
  s->mute = true;
  s->PlayOneShot(Clip("step"));
  ASSERT_EQ(device->Starts().size(), 1u);
  EXPECT_TRUE(device->Starts()[0].params.isMuted);
  EXPECT_TRUE(s->isPlaying());  // muted voices still sound, silently

  const engine::VoiceId voice = device->Starts()[0].voice;
  s->mute = false;
  // The write to mute alone sends nothing; the frame passes it on to the sounding voice.
  world.RunFrame(0.1);
  auto changes = RequestsOf(Kind::Change);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].voice, voice);  // the same voice, not a restart
  EXPECT_FALSE(changes[0].params.isMuted);
  EXPECT_TRUE(RequestsOf(Kind::Stop).empty());
  EXPECT_EQ(device->Starts().size(), 1u);
}

TEST_F(AudioTest, ThirtyThirdOneShotDropsTheOldest) {
  AudioSource* s = MakeSource();
  // One more than the 32 voices a source may hold, so the first shot, c0, gives way and c1 to c32
  // remain in the order they started.
  for (int i = 0; i < 33; ++i) s->PlayOneShot(Clip("c" + std::to_string(i)));

  EXPECT_EQ(s->voiceCount(), AudioSource::kMaxVoices);
  auto voices = device->Voices();
  ASSERT_EQ(voices.size(), 32u);
  EXPECT_EQ(voices.front().clip, "c1");
  EXPECT_EQ(voices.back().clip, "c32");
  auto stops = RequestsOf(Kind::Stop);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].clip, "c0");
}

TEST_F(AudioTest, FullSourceDropsAOneShotNotItsClip) {
  AudioSource* s = MakeSource();
  s->clip = Clip("theme");
  s->loop = true;
  s->Play();
  // The clip and 32 shots make 33 voices. The clip is the oldest, yet the oldest one-shot is
  // dropped instead, so music does not stop because of many effects.
  for (int i = 0; i < 32; ++i) s->PlayOneShot(Clip("c" + std::to_string(i)));

  auto voices = device->Voices();
  ASSERT_EQ(voices.size(), 32u);
  EXPECT_EQ(voices.front().clip, "theme");
  EXPECT_EQ(voices[1].clip, "c1");
  ASSERT_EQ(RequestsOf(Kind::Stop).size(), 1u);
  EXPECT_EQ(RequestsOf(Kind::Stop)[0].clip, "c0");
}

TEST_F(AudioTest, PitchChangeReachesVoicesStillSounding) {
  AudioSource* s = MakeSource();
  // Five seconds long, so that the voice is still sounding when the pitch changes.
  s->PlayOneShot(Clip("a", 5.0));
  const engine::VoiceId a = device->Starts()[0].voice;

  // The next one-shot's pitch is set on the source: the sounding voice takes it first.
  s->pitch = 0.8f;
  s->PlayOneShot(Clip("b", 5.0));
  const auto& log = device->Requests();
  // The start of "a", the change of "a" to the new pitch, then the start of "b".
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].kind, Kind::Change);
  EXPECT_EQ(log[1].voice, a);
  EXPECT_FLOAT_EQ(log[1].params.pitch, 0.8f);
  EXPECT_EQ(log[2].kind, Kind::Start);
  EXPECT_FLOAT_EQ(log[2].params.pitch, 0.8f);

  // A plain field write reaches every voice by the end of the frame.
  s->pitch = 1.2f;
  world.RunFrame(0.1);
  for (const auto& v : device->Voices()) EXPECT_FLOAT_EQ(v.params.pitch, 1.2f) << v.clip;
}

TEST_F(AudioTest, VoicesEndAfterTheirLengthOverPitch) {
  AudioSource* normal = MakeSource("normal");
  AudioSource* slow = MakeSource("slow");
  slow->pitch = 0.5f;
  normal->PlayOneShot(Clip("x", 0.5));
  slow->PlayOneShot(Clip("y", 0.5));

  // Each frame lets the time since the previous one pass.
  for (int i = 0; i < 3; ++i) world.RunFrame(0.125);
  EXPECT_TRUE(normal->isPlaying());
  EXPECT_TRUE(slow->isPlaying());
  world.RunFrame(0.125);  // 0.5 s: the first has been heard to its end
  EXPECT_FALSE(normal->isPlaying());
  EXPECT_EQ(normal->voiceCount(), 0);
  EXPECT_TRUE(slow->isPlaying());
  // At half speed 0.5 s of sound lasts 0.5 / 0.5 = 1 s, which is eight frames; these three make
  // seven.
  for (int i = 0; i < 3; ++i) world.RunFrame(0.125);
  EXPECT_TRUE(slow->isPlaying());
  world.RunFrame(0.125);  // 1 s: half speed takes twice as long
  EXPECT_FALSE(slow->isPlaying());
}

TEST_F(AudioTest, SourceSwitchedOffStoppedOrDestroyedStopsItsVoices) {
  struct Case {
    const char* how;
    // A plain function pointer, so the lambdas capture nothing and get the world and the source as
    // arguments.
    void (*act)(World&, AudioSource&);
  };
  const Case cases[] = {
      {"Stop", [](World&, AudioSource& s) { s.Stop(); }},
      {"object off", [](World&, AudioSource& s) { s.gameObject().SetActive(false); }},
      {"parent off", [](World&, AudioSource& s) { s.gameObject().parent()->SetActive(false); }},
      {"disabled", [](World&, AudioSource& s) { s.SetEnabled(false); }},
      {"destroyed", [](World& w, AudioSource& s) { w.Destroy(&s.gameObject()); }},
      {"component destroyed", [](World& w, AudioSource& s) { w.Destroy(&s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // A new device starts with an empty log, so the two stops counted below belong to this round
    // alone.
    device = &Audio::UseHeadless();
    auto* parent = world.CreateObject("parent");
    auto* s = world.CreateObject("speaker", parent)->AddComponent<AudioSource>();
    s->clip = Clip("theme");
    s->loop = true;
    s->Play();
    s->PlayOneShot(Clip("pop"));
    ASSERT_EQ(device->Voices().size(), 2u);
    c.act(world, *s);
    world.RunFrame(0.01);
    EXPECT_TRUE(device->Voices().empty());
    // The looping clip and the one-shot must both be stopped.
    EXPECT_EQ(RequestsOf(Kind::Stop).size(), 2u);
    // Takes the speaker along if the case has left it alive, so the next round starts without it.
    world.Destroy(parent);
    world.RunFrame(0.01);
  }
}

TEST_F(AudioTest, SwitchedOffSourcePlaysNothingAndSaysSo) {
  AudioSource* s = MakeSource();
  s->gameObject().SetActive(false);
  engine::Log::Capture log;
  s->PlayOneShot(Clip("pop"));
  EXPECT_TRUE(device->Starts().empty());
  // The warning names the object, here MakeSource's default name.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Speaker"), 1);
}

TEST_F(AudioTest, PlayOnAwakeLoopsTheClipAndPlayRestartsIt) {
  world.RegisterScene("music", [](World& w) {
    auto* s = w.CreateObject("Music")->AddComponent<AudioSource>();
    s->clip = Resources::LoadAudioClip("Audio/Music/endless_theme");
    s->loop = true;
    s->bus = "Music";
    auto* quiet = w.CreateObject("Quiet")->AddComponent<AudioSource>();
    quiet->clip = Clip("never");
    // Music leaves this field alone and starts by itself, so the default is true; this source must
    // stay silent.
    quiet->playOnAwake = false;
  });
  ASSERT_TRUE(world.LoadSceneNow("music"));
  auto starts = device->Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].clip, "endless_theme");
  EXPECT_EQ(starts[0].bus, "Music");
  EXPECT_TRUE(starts[0].params.isLooping);
  EXPECT_FALSE(starts[0].isOneShot);

  for (int i = 0; i < 100; ++i) world.RunFrame(1.0);  // far longer than the theme
  auto* music = world.FindObject("Music")->GetComponent<AudioSource>();
  EXPECT_TRUE(music->isPlaying());

  music->Play();
  EXPECT_EQ(device->Voices().size(), 1u);
  // Playing again stops the old voice and starts a new one, so one voice is left and not two on
  // top of each other.
  EXPECT_EQ(RequestsOf(Kind::Stop).size(), 1u);
}

// --- the low-pass filter ---

TEST(AudioLowPass, CutoffMapsOntoHighFrequencyGain) {
  struct Case {
    float cutoff;
    float gainHf;
  };
  // The expected values follow f / sqrt(f * f + 5000 * 5000): 12000 gives 12000 / 13000 = 0.923,
  // and 5000 gives 1 / sqrt(2) = 0.707.
  for (const Case& c : {Case{5000.0f, 0.70710678f}, Case{400.0f, 0.07974522f}, Case{401.0f, 0.07994331f},
                        Case{12000.0f, 0.92307692f}, Case{0.0f, 0.0f}}) {
    SCOPED_TRACE(c.cutoff);
    EXPECT_NEAR(engine::LowPassGainHf(c.cutoff), c.gainHf, 1e-6f);
  }
}

TEST_F(AudioTest, FilterKeptAcrossLoadsFiltersTheNextScenesMusic) {
  world.RegisterScene("title", [](World& w) {
    auto* keeper = w.CreateObject("Lowpass");
    keeper->AddComponent<AudioLowPassFilter>()->cutoffFrequency = 401.0f;
    // Lets the filter outlive the next scene load, while the title's music goes with its scene.
    w.KeepAcrossLoads(*keeper);
    auto* music = w.CreateObject("Music")->AddComponent<AudioSource>();
    music->clip = Clip("title theme", 30.0);
    music->loop = true;
    music->bus = "Music";
  });
  world.RegisterScene("match", [](World& w) {
    // The scene's own filter comes later than the kept one, which goes on deciding.
    w.CreateObject("Lowpass")->AddComponent<AudioLowPassFilter>()->cutoffFrequency = 5000.0f;
    auto* music = w.CreateObject("Music")->AddComponent<AudioSource>();
    music->clip = Clip("match theme", 30.0);
    music->loop = true;
    music->bus = "Music";
    // A source on the default bus without a clip, so it adds no voice to those counted below.
    w.CreateObject("Effects")->AddComponent<AudioSource>();
  });

  ASSERT_TRUE(world.LoadSceneNow("title"));
  // The music never starts unfiltered: the bus is set before its voice starts.
  ASSERT_GE(device->Requests().size(), 2u);
  EXPECT_EQ(device->Requests()[0].kind, Kind::BusLowPass);
  EXPECT_EQ(device->Requests()[0].bus, "Music");
  EXPECT_EQ(device->Requests()[0].cutoffHz, 401.0f);
  EXPECT_EQ(device->Requests()[1].kind, Kind::Start);
  world.RunFrame(0.1);
  EXPECT_EQ(device->BusCutoff("Music"), 401.0f);
  // No value means that the bus has no filter at all, which differs from a cutoff of 0.
  EXPECT_EQ(device->BusCutoff("SFX"), std::nullopt);

  ASSERT_TRUE(world.LoadSceneNow("match"));
  world.RunFrame(0.1);
  auto voices = device->Voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip, "match theme");
  EXPECT_EQ(voices[0].bus, "Music");
  EXPECT_EQ(device->BusCutoff("Music"), 401.0f);

  // The kept filter's cutoff writes reach the device (a tween writes every frame).
  auto* kept = world.FindAll<AudioLowPassFilter>().front();
  // Makes sure that the filter found is the kept one, which comes first among the root objects,
  // and not the one the match scene brought along.
  ASSERT_EQ(&kept->gameObject(), world.RootObjects().front());
  kept->cutoffFrequency = 12000.0f;
  world.RunFrame(0.1);
  EXPECT_EQ(device->BusCutoff("Music"), 12000.0f);
  kept->cutoffFrequency = 400.0f;
  world.RunFrame(0.1);
  EXPECT_EQ(device->BusCutoff("Music"), 400.0f);
  EXPECT_EQ(device->BusCutoff("SFX"), std::nullopt);
}

TEST_F(AudioTest, BusIsUnfilteredOnceItsFilterIsOffOrGone) {
  auto* filter = world.CreateObject("Lowpass")->AddComponent<AudioLowPassFilter>();
  world.RunFrame(0.1);
  EXPECT_EQ(device->BusCutoff("Music"), 5000.0f);  // the default

  filter->SetEnabled(false);
  world.RunFrame(0.1);
  EXPECT_EQ(device->BusCutoff("Music"), std::nullopt);

  filter->SetEnabled(true);
  // Moving the filter must do two things: set the cutoff on the new bus and free the old one.
  filter->bus = "SFX";
  world.RunFrame(0.1);
  EXPECT_EQ(device->BusCutoff("SFX"), 5000.0f);
  EXPECT_EQ(device->BusCutoff("Music"), std::nullopt);

  world.Destroy(&filter->gameObject());
  // Two frames are allowed for the destroyed filter to let go of its bus.
  world.RunFrame(0.1);
  world.RunFrame(0.1);
  EXPECT_EQ(device->BusCutoff("SFX"), std::nullopt);
}

}  // namespace
