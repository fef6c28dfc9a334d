/*
 * Sweeps the cutoff frequency of the low-pass filter found on its own object, with every sweep
 * going through ChangeValue. A game over lowers the cutoff to 400, while StartGame runs from 400
 * to a given value. The object is kept across scene loads, so after each load a routine finds that
 * scene's play button and attaches the click listener again.
 */
#include "game/audio/lowpass_value_changer.h"

#include "engine/audio/audio_low_pass_filter.h"
#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "engine/routine/waits.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "game/objects/game_state_manager.h"
#include "game/tools/single_instance.h"

namespace game {

void LowpassValueChanger::Wake() {
  // An instance that loses the claim stops before subscribing, so it adds no second scene-load
  // handler.
  if (!ClaimSingleInstance(instance_, *this)) return;
  engine::KeepAcrossLoads(gameObject());
  subscriptions_.Join(engine::SceneManager::sceneLoaded, this, &LowpassValueChanger::OnSceneLoaded);
}

void LowpassValueChanger::Start() {
  subscriptions_.Join(GameStateManager::OnGameOver, this, &LowpassValueChanger::GameOver);
  lowpass = GetComponent<engine::AudioLowPassFilter>();
  lowpass->cutoffFrequency = 401.0f;
}

void LowpassValueChanger::OnDestroy() { subscriptions_.LeaveAll(); }

void LowpassValueChanger::ChangeValue(float startValue, float endValue, float duration) {
  // Not kept: a later change does not stop an earlier one.
  engine::Ref<LowpassValueChanger> self(this);
  engine::Tween::FromTo(
      this,
      [self](float v) {
        // Looked up again at each step, so a step does nothing once the component or its filter is
        // gone.
        if (LowpassValueChanger* c = self.Get())
          if (engine::AudioLowPassFilter* f = c->lowpass.Get()) f->cutoffFrequency = v;
      },
      startValue, endValue, duration);
}

void LowpassValueChanger::StartGame(float endValue) { ChangeValue(400.0f, endValue, 1.0f); }

// Begins at the cutoff the filter has now, unlike StartGame, which begins at 400 whatever the
// filter holds.
void LowpassValueChanger::GameOver() { ChangeValue(lowpass->cutoffFrequency, 400.0f, 0.25f); }

void LowpassValueChanger::OnSceneLoaded(const engine::SceneInfo&, engine::LoadSceneMode) {
  StartRoutine(ConnectToPlayGameButton());
}

engine::Routine LowpassValueChanger::ConnectToPlayGameButton() {
  co_await engine::NextFrame();
  engine::SceneObject* play = engine::FindObject("Play Game");
  if (play == nullptr) {
    engine::Log::Warning("[LowpassValueChanger] No object named 'Play Game' was found");
    co_return;
  }
  auto* button = play->GetComponent<engine::ui::Button>();
  if (button == nullptr) {
    engine::Log::Warning("[LowpassValueChanger] The 'Play Game' object was found without a Button");
    co_return;
  }
  // Removing first keeps the listener single if this routine meets the same button twice, so one
  // click makes one call.
  button->onClick.RemoveListener(this, &LowpassValueChanger::OpenOnPlay);
  button->onClick.AddListener(this, &LowpassValueChanger::OpenOnPlay);
}

ENGINE_REGISTER(LowpassValueChanger) {
  engine::RegisterComponent<LowpassValueChanger>("LowpassValueChanger")
      .Method("StartGame", &LowpassValueChanger::StartGame)
      .Method("ChangeValue", &LowpassValueChanger::ChangeValue);
}

}  // namespace game
