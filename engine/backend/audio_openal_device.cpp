/*
 * Plays voices through OpenAL, either on a sound device or into memory through a loopback device.
 * Each voice owns one source, while voices of the same clip share one buffer of samples.
 * StartVoice joins the two, applies the parameters and the bus's filter, and plays. Advance must
 * be called regularly: it takes back the sources of finished voices and deletes the buffers of
 * clips that are gone. Methods that call into OpenAL after opening make this device's context
 * current first.
 */
#include "engine/backend/audio_openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Takes ALSA's error messages and drops them. The parameters must match ALSA's handler type, as
// ALSA calls it through a pointer.
void Silent(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, the sound library and the ALSA library under it each print their
// complaints straight to stderr, a page of them; our one warning says all the player needs.
// The library reads its log level once, before its first device opens; a level the user set
// is kept. ALSA is only silenced when it is there to be loaded (the library loads it itself,
// and the same copy is shared), and stays loaded for the process.
void QuietSoundLibraries() {
  // The static's initializer runs once per process, even with several threads, so opening more
  // devices costs nothing here.
  static const bool once = [] {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
      using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
      // Looked up by name, so the program needs no link to ALSA; without the function, ALSA keeps
      // its own handler.
      if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&Silent);
    }
    return true;
  }();
  (void)once;
}
}  // namespace

// Owns the device, the context and every OpenAL object made in it. It may be dropped half built:
// when opening fails, the destructor frees whatever was reached.
struct OpenALAudioDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string name;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // loopback devices only

  // The filter functions belong to an extension and are fetched at run time. They count as present
  // only when all four were found.
  LPALGENFILTERS genFilters = nullptr;
  LPALDELETEFILTERS deleteFilters = nullptr;
  LPALFILTERI filteri = nullptr;
  LPALFILTERF filterf = nullptr;
  bool HasEfx() const { return genFilters && deleteFilters && filteri && filterf; }

  // The weak pointer lets a clip die while its buffer is still cached, and tells when that has
  // happened.
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };
  struct Voice {
    ALuint source = 0;
    std::shared_ptr<const AudioClip> clip;  // keeps the samples alive while the voice sounds
    std::string bus;
  };
  // Keyed by address, which a new clip can reuse after an old one dies; BufferFor checks the weak
  // pointer for this.
  std::unordered_map<const AudioClip*, Buffer> buffers;
  std::unordered_map<VoiceId, Voice> voices;
  // Stopped sources with no buffer attached, kept for the next voices.
  std::vector<ALuint> freeSources;
  std::unordered_map<std::string, ALuint> busFilters;  // only filtered buses have one
  bool hasWarnedNoSource = false;

  // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still uses.
  // The context is destroyed next, and the device closes last, as it cannot close while it has a
  // context.
  ~Impl() {
    // Without a context no sources, buffers or filters were made, so at most the device is open.
    if (!context) {
      if (device) alcCloseDevice(device);
      return;
    }
    ALCcontext* previous = alcGetCurrentContext();
    alcMakeContextCurrent(context);
    for (auto& [id, v] : voices) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
    if (!freeSources.empty()) alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
    for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.id);
    if (HasEfx())
      for (auto& [bus, f] : busFilters) deleteFilters(1, &f);
    // A context must not be current when it is destroyed. Another device's context is put back if
    // it was current before.
    alcMakeContextCurrent(previous == context ? nullptr : previous);
    alcDestroyContext(context);
    alcCloseDevice(device);
  }

  // OpenAL calls act on the current context; with two devices alive (one replacing the
  // other) each must make its own current first.
  void MakeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // Both ways of opening call this once their context is current. On false, HasEfx stays false and
  // the filter calls are skipped.
  bool LoadEfx() {
    if (alcIsExtensionPresent(device, "ALC_EXT_EFX") != ALC_TRUE) return false;
    genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    return HasEfx();
  }

  // Returns the clip's buffer, uploading the samples on first use, or 0 when OpenAL fails. The
  // context must be current.
  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) {
      if (it->second.clip.lock() == clip) return it->second.id;
      // A dead clip's address taken by a new one: the old buffer is free (its voices let it go).
      alDeleteBuffers(1, &it->second.id);
      buffers.erase(it);
    }
    // Clears any older error, so that the check below sees only what alGenBuffers did.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto& samples = clip->samples();
    // OpenAL copies the samples and wants the size in bytes: 1000 stereo frames are 2000 samples,
    // so 4000 bytes.
    alBufferData(id, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                 clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers[clip.get()] = Buffer{clip, id};
    return id;
  }

  // Reuses a released source before making a new one; 0 means OpenAL has no more to give. The
  // caller must record the source in a voice, since it is no longer in freeSources.
  ALuint TakeSource() {
    if (!freeSources.empty()) {
      ALuint s = freeSources.back();
      freeSources.pop_back();
      return s;
    }
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    return s;
  }

  // Muting sets the gain to 0 and leaves the source playing, so an unmuted voice is heard from
  // where it has got to, not from where it was muted.
  static void Apply(ALuint source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, p.isMuted ? 0.0f : p.gain);
    alSourcef(source, AL_PITCH, p.pitch);
    alSourcei(source, AL_LOOPING, p.isLooping ? AL_TRUE : AL_FALSE);
  }

  ALint FilterOf(const std::string& bus) const {
    auto it = busFilters.find(bus);
    return it == busFilters.end() ? AL_FILTER_NULL : static_cast<ALint>(it->second);
  }

  // The source is stopped first, since the buffer of a playing source cannot be changed. Detaching
  // the buffer lets it be deleted later, and clearing the filter keeps it from the next voice.
  // `it` is unusable afterwards.
  void Release(std::unordered_map<VoiceId, Voice>::iterator it) {
    ALuint s = it->second.source;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    alSourcei(s, AL_DIRECT_FILTER, AL_FILTER_NULL);
    freeSources.push_back(s);
    voices.erase(it);
  }

  // Paused and not yet started sources count as sounding, so that Advance does not take them back.
  // The initial value makes a failed query read as stopped.
  bool IsSounding(const Voice& v) const {
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL || state == AL_PAUSED;
  }
};

OpenALAudioDevice::OpenALAudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenALAudioDevice::~OpenALAudioDevice() = default;

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open(const std::string& deviceName, std::string& error) {
  QuietSoundLibraries();
  auto impl = std::make_unique<Impl>();
  // A null name asks OpenAL for its default device.
  impl->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!impl->device) {
    error = deviceName.empty() ? "no sound device could be opened"
                               : "the sound device '" + deviceName + "' could not be opened";
    return nullptr;
  }
  impl->context = alcCreateContext(impl->device, nullptr);
  // Returning early is enough to clean up: impl's destructor closes the device and any context.
  if (!impl->context || alcMakeContextCurrent(impl->context) != ALC_TRUE) {
    error = "the sound device gave no playback context";
    return nullptr;
  }
  const ALCchar* spec = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
  impl->name = spec ? spec : "default";
  // Missing filters are no failure here, as sound still plays; OpenLoopback treats them as one.
  if (!impl->LoadEfx()) Log::Warning("Audio: the sound device has no EFX filters; buses play unfiltered");
  return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(std::move(impl)));
}

// Opens a device that sends nothing to a sound card: its sound is mixed when RenderSamples asks
// for it.
std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::OpenLoopback(int sampleRate, std::string& error) {
  QuietSoundLibraries();
  // The null device asks about the library itself, as no device is open yet.
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !isFormatSupported || !render) {
    error = "OpenAL's loopback functions are missing";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->device = openLoopback(nullptr);
  if (!impl->device) {
    error = "OpenAL could not open a loopback device";
    return nullptr;
  }
  if (isFormatSupported(impl->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
    error = "the loopback device cannot render stereo float at " + std::to_string(sampleRate) + " Hz";
    return nullptr;
  }
  // The attributes are pairs of a key and a value, closed by a single 0, so optional pairs must be
  // added before it.
  std::vector<ALCint> attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, sampleRate};
  // Plain stereo panning: head-related filtering would colour what tests measure.
  if (alcIsExtensionPresent(impl->device, "ALC_SOFT_HRTF") == ALC_TRUE) {
    attrs.push_back(ALC_HRTF_SOFT);
    attrs.push_back(ALC_FALSE);
  }
  attrs.push_back(0);
  impl->context = alcCreateContext(impl->device, attrs.data());
  if (!impl->context || alcMakeContextCurrent(impl->context) != ALC_TRUE) {
    error = "the loopback device gave no context";
    return nullptr;
  }
  impl->name = "loopback";
  // Set for loopback devices alone; RenderSamples does nothing without it.
  impl->renderSamples = render;
  if (!impl->LoadEfx()) {
    error = "OpenAL has no EFX filters (ALC_EXT_EFX)";
    return nullptr;
  }
  return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(std::move(impl)));
}

std::string OpenALAudioDevice::Name() const { return "OpenAL: " + impl_->name; }
bool OpenALAudioDevice::HasLowPass() const { return impl_->HasEfx(); }

VoiceId OpenALAudioDevice::StartVoice(const VoiceStart& start) {
  if (!start.clip) return 0;
  impl_->MakeCurrent();
  // The buffer comes before the source, so a clip that cannot be uploaded does not take a source
  // out of the free list.
  ALuint buffer = impl_->BufferFor(start.clip);
  if (buffer == 0) return 0;
  ALuint source = impl_->TakeSource();
  if (source == 0) {
    if (!impl_->hasWarnedNoSource) {
      Log::Warning("Audio: OpenAL has no free source; further sounds are dropped while all are busy");
      impl_->hasWarnedNoSource = true;
    }
    return 0;
  }
  // Sounds are not placed in space: each plays as if at the listener.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  Impl::Apply(source, start.params);
  // A voice started on a bus that is already filtered gets the filter before its first sample
  // plays.
  if (impl_->HasEfx()) alSourcei(source, AL_DIRECT_FILTER, impl_->FilterOf(start.bus));
  alSourcePlay(source);

  VoiceId id = NewVoiceId();
  // The voice's share of the clip keeps the clip from expiring, so Advance will not delete the
  // buffer under a playing source.
  impl_->voices[id] = Impl::Voice{source, start.clip, start.bus};
  return id;
}

void OpenALAudioDevice::SetVoiceParams(VoiceId voice, const VoiceParams& params) {
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  impl_->MakeCurrent();
  Impl::Apply(it->second.source, params);
}

void OpenALAudioDevice::StopVoice(VoiceId voice) {
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  impl_->MakeCurrent();
  impl_->Release(it);
}

// Reads the source's state directly, so a voice that has finished reads as false even before
// Advance removes it.
bool OpenALAudioDevice::IsVoicePlaying(VoiceId voice) const {
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return false;
  impl_->MakeCurrent();
  return impl_->IsSounding(it->second);
}

void OpenALAudioDevice::SetBusLowPass(const std::string& bus, std::optional<float> cutoffHz) {
  if (!impl_->HasEfx()) return;  // said once when the device opened
  impl_->MakeCurrent();
  auto it = impl_->busFilters.find(bus);
  if (!cutoffHz) {
    if (it == impl_->busFilters.end()) return;
    // Every voice of the bus drops the filter before it is deleted.
    for (auto& [id, v] : impl_->voices)
      if (v.bus == bus) alSourcei(v.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
    impl_->deleteFilters(1, &it->second);
    impl_->busFilters.erase(it);
    return;
  }
  ALuint filter = 0;
  if (it != impl_->busFilters.end()) {
    filter = it->second;
  } else {
    impl_->genFilters(1, &filter);
    impl_->filteri(filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    // The overall gain stays at 1, so low sounds keep their level and only the high-frequency gain
    // set below shapes the sound.
    impl_->filterf(filter, AL_LOWPASS_GAIN, 1.0f);
    impl_->busFilters[bus] = filter;
  }
  // The cutoff becomes a high-frequency gain, held to the range EFX accepts, 0 to 1, as OpenAL
  // rejects values outside it.
  impl_->filterf(filter, AL_LOWPASS_GAINHF,
                 std::clamp(LowPassGainHf(*cutoffHz), AL_LOWPASS_MIN_GAINHF, AL_LOWPASS_MAX_GAINHF));
  // A source copies the filter's settings when it is attached, so every voice of the bus
  // takes the new ones again.
  for (auto& [id, v] : impl_->voices)
    if (v.bus == bus) alSourcei(v.source, AL_DIRECT_FILTER, static_cast<ALint>(filter));
}

// The time step is unused because OpenAL moves its sources itself; only the tidying is left to do.
void OpenALAudioDevice::Advance(double) {
  impl_->MakeCurrent();
  for (auto it = impl_->voices.begin(); it != impl_->voices.end();) {
    // Taken before Release, which erases `it` from the map; other iterators stay valid.
    auto next = std::next(it);
    if (!impl_->IsSounding(it->second)) impl_->Release(it);
    it = next;
  }
  // Runs after the voices are released: if a finished voice was the last to hold a clip, the
  // clip's buffer goes in this same call.
  for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = impl_->buffers.erase(it);
    } else {
      ++it;
    }
  }
}

// Mixes the next stretch of a loopback device into `out`, which must hold two floats per frame:
// 512 frames need 1024. On a normal device `out` is left untouched.
void OpenALAudioDevice::RenderSamples(float* out, int frames) {
  if (!impl_->renderSamples) return;
  impl_->MakeCurrent();
  impl_->renderSamples(impl_->device, out, frames);
}

// Falls back to the headless device when opening fails, so there is a device either way; the
// result tells whether it is OpenAL.
bool Audio::UseOpenAL(const std::string& deviceName) {
  std::string error;
  std::unique_ptr<OpenALAudioDevice> device = OpenALAudioDevice::Open(deviceName, error);
  if (!device) {
    Log::Warning("Audio: " + error + "; sounds are recorded, not played");
    UseHeadless();
    return false;
  }
  UseDevice(std::move(device));
  return true;
}

}  // namespace engine
