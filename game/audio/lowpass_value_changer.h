#pragma once
// Keeps a low-pass filter on the music: muffled on the title screen and after a game over,
// open once "Play Game" is pressed. One for the whole run; it survives scene loads.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/tools/subscriptions.h"

namespace engine {
class AudioLowPassFilter;
class Routine;
}  // namespace engine

namespace game {

class LowpassValueChanger : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "LowpassValueChanger";
  static const engine::Ref<LowpassValueChanger>& Instance() { return instance_; }

  void ChangeValue(float startValue, float endValue, float duration);
  void StartGame(float endValue);
  void GameOver();

  void Wake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(const engine::SceneInfo& scene, engine::LoadSceneMode mode);
  engine::Routine ConnectToPlayGameButton();
  // The "Play Game" button's listener: opens the filter from 400 Hz to 12000 Hz in 1 s.
  void OpenOnPlay() { ChangeValue(400.0f, 12000.0f, 1.0f); }

  static inline engine::Ref<LowpassValueChanger> instance_;
  engine::Ref<engine::AudioLowPassFilter> lowpass;
  Subscriptions subscriptions_;
};

}  // namespace game
