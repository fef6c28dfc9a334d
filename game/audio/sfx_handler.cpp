/*
 * Applies the two sound switches to their audio sources and plays one-off effects. The mute flag
 * on each source is the working state: a toggle flips it, writes it to the preferences and picks
 * the icon from it, and waking reads the preferences back into the flags.
 */
#include "game/audio/sfx_handler.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/resources.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/register.h"
#include "engine/core/world.h"
#include "game/tools/single_instance.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

namespace game {

void SFXHandler::Wake() {
  // When the claim on Instance fails, this object leaves the sources and icons untouched.
  if (!ClaimSingleInstance(Instance, *this)) return;
  LoadAudioSettings();
}

void SFXHandler::PlaySFX(const std::string& clipName, bool randomPitch) {
  // Asked for on every call; Resources reads each clip from its file only once.
  std::shared_ptr<engine::AudioClip> clip = engine::Resources::LoadAudioClip("Audio/SFX/" + clipName);
  if (!clip) {
    engine::Log::Warning("SFXHandler: no audio clip named '" + clipName +
                         "' was found in the resource folder \"Audio/SFX/\"");
    return;
  }
  engine::AudioSource& source = *sfxSource;
  // Pitch belongs to the shared source, not to the clip, so it is written on every call; otherwise
  // a random 0.8 would carry over to the next plain effect.
  source.pitch = randomPitch ? engine::Random::Range(0.75f, 1.0f) : 1.0f;
  source.PlayOneShot(clip, 1.0f);
}

void SFXHandler::LoadAudioSettings() {
  // A switch that was never saved reads as 0, so it starts unmuted.
  sfxSource->mute = engine::Prefs::GetInt("SFXMuted", 0) == 1;
  bgm->mute = engine::Prefs::GetInt("BGMMuted", 0) == 1;
  UpdateSFXIcon();
  UpdateBGMIcon();
}

void SFXHandler::ToggleSFX() {
  sfxSource->mute = !sfxSource->mute;
  engine::Prefs::SetInt("SFXMuted", sfxSource->mute ? 1 : 0);
  UpdateSFXIcon();
}

void SFXHandler::ToggleBGM() {
  bgm->mute = !bgm->mute;
  engine::Prefs::SetInt("BGMMuted", bgm->mute ? 1 : 0);
  UpdateBGMIcon();
}

void SFXHandler::UpdateSFXIcon() {
  engine::ui::Image& image = *audioButtons.at(0);
  // Effects use icons 0 and 2, music 1 and 3; at() throws if the list is shorter.
  image.sprite = audioButtonIcons.at(sfxSource->mute ? 2 : 0);
}

void SFXHandler::UpdateBGMIcon() {
  engine::ui::Image& image = *audioButtons.at(1);
  image.sprite = audioButtonIcons.at(bgm->mute ? 3 : 1);
}

ENGINE_REGISTER(SFXHandler) {
  engine::RegisterComponent<SFXHandler>("SFXHandler")
      .Field("sfxSource", &SFXHandler::sfxSource)
      .Field("bgm", &SFXHandler::bgm)
      .Field("audioButtons", &SFXHandler::audioButtons)
      .Field("audioButtonIcons", &SFXHandler::audioButtonIcons)
      .Method("ToggleSFX", &SFXHandler::ToggleSFX)
      .Method("ToggleBGM", &SFXHandler::ToggleBGM)
      .Method("PlaySFX", &SFXHandler::PlaySFX);
}

}  // namespace game
