/*
 * Runs the course of a match and relays its events. The Invoke methods raise static events, some
 * after updating the values kept here, and the hub listens to several of them itself: crossing the
 * bounds switches the joystick and the state, and a game over starts the closing sequence. That
 * sequence is a chain of routines, in which ShowGameOver slides its panel in and out and resets
 * score and lives, GameResultNow types out the result, and its last tween reloads the scene.
 */
#include "game/objects/game_state_manager.h"

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/render/camera_noise.h"
#include "engine/routine/waits.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/item_effect.h"
#include "game/objects/lata_script.h"
#include "game/objects/player_health.h"
#include "game/objects/player_movement.h"
#include "game/objects/score_system.h"
#include "game/objects/tsinelas_collision.h"
#include "game/tools/single_instance.h"

namespace game {

using engine::Log;

void GameStateManager::Wake() {
  // A hub that fails the claim leaves before joining any event, so it does not react to the match
  // a second time.
  if (!ClaimSingleInstance(instance, *this)) return;
  // Subscribed on wake, so the hub's handlers run before those of its scene's other parts.
  subscriptions_.Join(OnGameOver, this, &GameStateManager::GameOver);
  subscriptions_.Join(OnPlayerOutBounds, this, &GameStateManager::OnPlayerOutOfBounds);
  subscriptions_.Join(OnPlayerInsideBounds, this, &GameStateManager::OnPlayerWithinBounds);
  subscriptions_.Join(OnSelectedTsinelasChanged, this, &GameStateManager::OnTsinelasChangeMethod);
}

void GameStateManager::Start() {
  if (!CurrentState) {
    Log::Error("GameStateManager: the CurrentState text label is not assigned");
    return;
  }
  _cameraShake = engine::FindFirst<engine::CameraNoise>();
  SetState(GameStateEnum::Throwing);
  currentTsinelasCount = maxTsinelasCount;
}

// The events are static and outlive this component, so its handlers must be taken off before it
// goes.
void GameStateManager::OnDestroy() { subscriptions_.LeaveAll(); }

void GameStateManager::WriteDebugLabel() {
  CurrentState->SetText(engine::text::Format("State: {0}   Tsinelas: {1}", ToString(state), currentTsinelasCount));
}

void GameStateManager::SetState(GameStateEnum gameState) {
  state = gameState;
  if (CurrentState) WriteDebugLabel();
}

void GameStateManager::SetTsinelasCount(int count) {
  // Stored before the health reload and the label, so that whatever reads the count from here on
  // gets the new one.
  currentTsinelasCount = count;
  if (auto* health = engine::FindFirst<PlayerHealth>()) {
    health->LoadHealth();
  } else {
    Log::Error("GameStateManager: PlayerHealth instance not found!");
  }
  if (!CurrentState) {
    Log::Error("GameStateManager: CurrentState is null!");
  } else {
    WriteDebugLabel();
  }
}

void GameStateManager::SetSelectedTsinelas(TsinelasCollision* tsinelas) {
  // Null is ignored: the earlier selection stays and no event is raised.
  if (tsinelas == nullptr) return;
  selectedTsinelasObject = tsinelas;
  OnSelectedTsinelasChanged.Invoke();
}

void GameStateManager::OnTsinelasChangeMethod() { Log::Info("ON TSINELAS SELECT CHANGE"); }

void GameStateManager::OnTsinelasRunOut() {
  Announce({0, 0, 0, 0.5f}, "EVICTION");
  SetState(GameStateEnum::Eviction);
}

void GameStateManager::OnPlayerOutOfBounds() {
  HideJoyStick();
  SetState(GameStateEnum::Vulnerable);
}

void GameStateManager::OnPlayerWithinBounds() {
  ShowJoystick();
  SetState(GameStateEnum::Throwing);
}

void GameStateManager::ShowJoystick() {
  if (engine::SceneObject* j = ThrowJoytsick.Get()) j->SetActive(true);
}

void GameStateManager::HideJoyStick() {
  if (engine::SceneObject* j = ThrowJoytsick.Get()) j->SetActive(false);
}

void GameStateManager::RepositionCan() {
  // Both canObject and canPosition must be assigned, and the can must carry a LataScript. The can
  // is moved while it may still be inactive, so it does not appear at its old place first.
  canObject->transform().SetPosition(canPosition->position());
  canObject->SetActive(true);
  engine::Required(canObject->GetComponent<LataScript>()).ResetState();
}

void GameStateManager::RemoveAllTsinelasThrown() {
  // Destroys the whole scene object that carries the component, not just the component.
  for (TsinelasCollision* t : engine::FindAll<TsinelasCollision>()) engine::Destroy(&t->gameObject());
}

void GameStateManager::RemoveAllItemObjects() {
  for (ItemEffect* i : engine::FindAll<ItemEffect>()) engine::Destroy(&i->gameObject());
}

// Puts the field and the result values back before raising OnGameReset, so its handlers already
// see a score and coins of zero and the can in place. Health is reloaded last, after those
// handlers have run.
void GameStateManager::InvokeGameReset() {
  RepositionCan();
  RemoveAllTsinelasThrown();
  RemoveAllItemObjects();
  ShowJoystick();
  isGameOver = false;
  currentScore = 0;
  currentCoins = 0;
  isHighscore = false;
  OnGameReset.Invoke();
  if (auto* health = engine::FindFirst<PlayerHealth>()) {
    health->LoadHealth();
  } else {
    Log::Error("GameStateManager: PlayerHealth instance not found!");
  }
}

void GameStateManager::InvokeGameOver() { OnGameOver.Invoke(); }
void GameStateManager::InvokePlayerWithinBounds() { OnPlayerInsideBounds.Invoke(); }
void GameStateManager::InvokePlayerOutBounds() { OnPlayerOutBounds.Invoke(); }

void GameStateManager::InvokeScoreIncreased(int score, bool isHighScore) {
  // Both values are stored before the event, so a handler that reads resultScore or
  // resultIsHighscore gets the new ones.
  currentScore = score;
  isHighscore = isHighScore;
  OnScoreIncreased.Invoke();
}

void GameStateManager::OnGhostDisableInvoke() { OnGhostDisable.Invoke(); }
void GameStateManager::OnClearFieldInvoke() { OnClearField.Invoke(); }
// Takes an amount to add, unlike the score above, which is replaced by the new total: calls with
// 150 and then 50 leave 200.
void GameStateManager::OnCoinsIncreased(int coins) { currentCoins += coins; }

void GameStateManager::Announce(engine::Color color, const std::string& text) {
  engine::SceneObject& banner = *StateAnnouncer;
  // The banner needs an Image on its own object and a Text on it or below it. Both are filled in
  // before it is activated, so a hidden banner does not come up with its previous message.
  engine::Required(banner.GetComponent<engine::ui::Image>()).color = color;
  engine::Required(banner.GetComponentInChildren<engine::ui::Text>(true)).SetText(text);
  banner.SetActive(true);
}

void GameStateManager::SetCustomAnnounce(std::string text) { Announce({0, 0, 0, 0.5f}, text); }

// Opaque white with no words, where the other announcements use half-transparent black.
void GameStateManager::EnlargeTsinelasHitAnnounce() { Announce({1, 1, 1, 1}, ""); }

void GameStateManager::CameraShakeMethod(int scale, float duration) { StartRoutine(CameraShake(scale, duration)); }

// Raises the gain from 0 to `scale` over half the duration and lowers it to 0 over the other half:
// a scale of 1 over 0.25 s peaks after 0.125 s. Without a noise component it ends at once.
engine::Routine GameStateManager::CameraShake(int scale, float duration) {
  // Overlapping shakes are not coordinated: each restarts the gain and runs its own tweens.
  engine::CameraNoise* noise = _cameraShake.Get();
  if (noise == nullptr) co_return;
  noise->amplitudeGain = 0.0f;
  engine::Ref<engine::CameraNoise> ref = noise;
  auto get = [ref] { return ref->amplitudeGain; };
  auto set = [ref](float g) { ref->amplitudeGain = g; };
  co_await engine::Tween::To(noise, get, set, static_cast<float>(scale), duration * 0.5f);
  // The camera may be destroyed while the first tween runs, and the raw `noise` pointer would not
  // show it; the Ref does, so it is asked again before the pointer is reused.
  if (!_cameraShake) co_return;
  co_await engine::Tween::To(noise, get, set, 0.0f, duration * 0.5f);
}

// Reloads the scene that is already active, so everything the scene holds starts afresh. Static
// members such as the events survive this.
void GameStateManager::TitleScreen() { engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName()); }

// Handler of OnGameOver. Movement is switched off through the player's own isEnabled flag, which
// ShowGameOver sets back once its panel starts to leave.
void GameStateManager::GameOver() {
  engine::Required(engine::FindFirst<PlayerMovement>()).isEnabled = false;
  SFXHandler::Instance->PlaySFX("gameover", false);
  StartRoutine(ShowGameOver(1.0f));
}

engine::Routine GameStateManager::ShowGameOver(float time) {
  engine::Transform& panel = *GameOverObject;
  engine::Required(panel.gameObject().GetComponentInChildren<engine::ui::Text>(true)).SetText("Game Over");
  engine::Tween::LocalMoveX(panel, 0.0f, time).SetEase(engine::Ease::InOutSine);
  // Covers the slide as well as the time on view: with a `time` of 1 the panel moves for 1 s and
  // rests for 3 s. It leaves at 4 s and the result routine starts at 5 s.
  co_await engine::Seconds(time + 3.0f);

  engine::Tween::LocalMoveX(*GameOverObject, -1300.0f, time).SetEase(engine::Ease::InOutSine);
  // Three lives for the next match whatever this one ended with; the reload keeps nothing
  // else of it.
  maxTsinelasCount = 3;
  // Also reloads the health and rewrites the debug label, which setting the maximum alone would
  // not do.
  SetTsinelasCount(3);
  engine::Required(engine::FindFirst<PlayerMovement>()).isEnabled = true;
  ScoreSystem::instance->ResetCurrentScore();
  co_await engine::Seconds(time);

  StartRoutine(GameResultNow(time));
}

engine::Routine GameStateManager::GameResultNow(float /*time*/) {
  engine::SceneObject& panel = *GameResult;
  engine::ui::Text& label = engine::Required(panel.GetComponentInChildren<engine::ui::Text>(true));
  // Emptied because TypeText appends to what the label holds. The zero scale is likewise set
  // before activation, so the panel grows from nothing instead of showing at full size first.
  label.SetText("");
  panel.transform().SetLocalScale({0, 0, 0});
  panel.SetActive(true);
  engine::Tween::Scale(panel.transform(), {1, 1, 1}, 0.5f).SetEase(engine::Ease::OutBack);

  // The hub's own copies: the score keeper has been reset by now.
  const std::string scoreLine = engine::text::Format("Score: {0}\n", currentScore);
  const std::string coinsLine = engine::text::Format("Coins Earned: {0}\n", currentCoins);
  const std::string highScoreLine = isHighscore ? "NEW HIGH SCORE!" : "";
  engine::Ref<engine::ui::Text> box = &label;
  // Each line is awaited, so the next starts only when the last is complete. "Score: 120" with its
  // line break is 11 characters, about 0.33 s at 0.03 s each.
  co_await TypeText(box, scoreLine, 0.03f);
  co_await engine::Seconds(0.3f);
  co_await TypeText(box, coinsLine, 0.03f);
  co_await engine::Seconds(0.3f);
  if (isHighscore) {
    co_await TypeText(box, highScoreLine, 0.05f);
    SFXHandler::Instance->PlaySFX("highscore", false);
  }
  co_await engine::Seconds(3.0f);

  engine::Ref<engine::SceneObject> result = GameResult;
  engine::Ref<GameStateManager> self = this;
  // The tween finishes after this routine has ended, so its callback holds copies of the two Refs
  // and not the routine's locals. The reload waits for the shrink to finish.
  engine::Tween::Scale(GameResult->transform(), {0, 0, 0}, 0.4f)
      .SetEase(engine::Ease::InBack)
      .OnComplete([result, self] {
        result->SetActive(false);
        self->TitleScreen();
      });
}

// Text and label handle are taken by value because the routine is suspended between characters,
// when a caller's temporary string could already be gone. The delay also follows the last
// character.
engine::Routine GameStateManager::TypeText(engine::Ref<engine::ui::Text> textBox, std::string fullText, float delay) {
  // One character at a time, appended to what the label already holds. Characters are
  // whole UTF-8 sequences, so a multi-byte letter never shows half-typed.
  const std::u32string chars = engine::text::DecodeUtf8(fullText);
  for (char32_t c : chars) {
    textBox->SetText(textBox->text + engine::text::EncodeUtf8(c));
    co_await engine::Seconds(delay);
  }
}

ENGINE_REGISTER(GameStateManager) {
  // The numbers repeat those of GameStateEnum by hand, so a change to the enum has to be made here
  // too.
  engine::RegisterEnum<GameStateEnum>("GameStateEnum", {{"Throwing", 0}, {"Vulnerable", 1}, {"Eviction", 2}});
  engine::RegisterComponent<GameStateManager>("GameStateManager")
      .Field("state", &GameStateManager::state)
      .Field("ThrowJoytsick", &GameStateManager::ThrowJoytsick)
      .Field("canObject", &GameStateManager::canObject)
      .Field("selectedTsinelasObject", &GameStateManager::selectedTsinelasObject)
      .Field("StateAnnouncer", &GameStateManager::StateAnnouncer)
      .Field("GameResult", &GameStateManager::GameResult)
      .Field("GameOverObject", &GameStateManager::GameOverObject)
      .Field("canPosition", &GameStateManager::canPosition)
      .Field("CurrentState", &GameStateManager::CurrentState)
      .Field("isGameOver", &GameStateManager::isGameOver)
      .Field("maxTsinelasCount", &GameStateManager::maxTsinelasCount)
      .Field("uiTransform", &GameStateManager::uiTransform)
      .Field("titleScreenTransform", &GameStateManager::titleScreenTransform)
      .Method("InvokeGameReset", &GameStateManager::InvokeGameReset)
      .Method("OnGhostDisableInvoke", &GameStateManager::OnGhostDisableInvoke)
      .Method("SetCustomAnnounce", &GameStateManager::SetCustomAnnounce)
      .Method("TitleScreen", &GameStateManager::TitleScreen);
}

}  // namespace game
