#pragma once
// Plays the game's sound effects by clip name and keeps the two sound switches (effects and
// music) in the preference store. One per scene that plays sounds.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
class Sprite;
}  // namespace engine
namespace engine::ui {
class Image;
}

namespace game {

class SFXHandler : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "SFXHandler";
  static inline engine::Ref<SFXHandler> Instance;

  engine::Ref<engine::AudioSource> sfxSource;  // every effect plays on it
  engine::Ref<engine::AudioSource> bgm;        // the music; only muted and unmuted here
  std::vector<engine::Ref<engine::ui::Image>> audioButtons;            // [0] effects switch, [1] music switch
  std::vector<std::shared_ptr<engine::Sprite>> audioButtonIcons;   // effects on, music on, effects off, music off

  void PlaySFX(const std::string& clipName, bool randomPitch);
  void ToggleSFX();
  void ToggleBGM();

  void Wake() override;

 private:
  void LoadAudioSettings();
  void UpdateSFXIcon();
  void UpdateBGMIcon();
};

}  // namespace game
