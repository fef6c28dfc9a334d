#include "game/objects/game_state_manager.h"

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/render/camera_noise.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/objects/item_effect.h"
#include "game/objects/lata_script.h"
#include "game/objects/player_health.h"
#include "game/objects/tsinelas_collision.h"
#include "game/tools/single_instance.h"

namespace game {

using engine::Log;

void GameStateManager::Wake() {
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

void GameStateManager::OnDestroy() { subscriptions_.LeaveAll(); }

void GameStateManager::WriteDebugLabel() {
  CurrentState->SetText(engine::text::Format("State: {0}   Tsinelas: {1}", ToString(state), currentTsinelasCount));
}

void GameStateManager::SetState(GameStateEnum gameState) {
  state = gameState;
  if (CurrentState) WriteDebugLabel();
}

void GameStateManager::SetTsinelasCount(int count) {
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
  canObject->transform().SetPosition(canPosition->position());
  canObject->SetActive(true);
  engine::Required(canObject->GetComponent<LataScript>()).ResetState();
}

void GameStateManager::RemoveAllTsinelasThrown() {
  for (TsinelasCollision* t : engine::FindAll<TsinelasCollision>()) engine::Destroy(&t->gameObject());
}

void GameStateManager::RemoveAllItemObjects() {
  for (ItemEffect* i : engine::FindAll<ItemEffect>()) engine::Destroy(&i->gameObject());
}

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
  currentScore = score;
  isHighscore = isHighScore;
  OnScoreIncreased.Invoke();
}

void GameStateManager::OnGhostDisableInvoke() { OnGhostDisable.Invoke(); }
void GameStateManager::OnClearFieldInvoke() { OnClearField.Invoke(); }
void GameStateManager::OnCoinsIncreased(int coins) { currentCoins += coins; }

void GameStateManager::Announce(engine::Color color, const std::string& text) {
  engine::SceneObject& banner = *StateAnnouncer;
  engine::Required(banner.GetComponent<engine::ui::Image>()).color = color;
  engine::Required(banner.GetComponentInChildren<engine::ui::Text>(true)).SetText(text);
  banner.SetActive(true);
}

void GameStateManager::SetCustomAnnounce(std::string text) { Announce({0, 0, 0, 0.5f}, text); }

void GameStateManager::EnlargeTsinelasHitAnnounce() { Announce({1, 1, 1, 1}, ""); }

void GameStateManager::CameraShakeMethod(int /*scale*/, float /*duration*/) {
  // The camera shake comes with the match's presentation; nothing shakes yet.
}

void GameStateManager::TitleScreen() { engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName()); }

void GameStateManager::GameOver() {
  // The game-over sequence (panels, result and reload) comes with the match's presentation.
}

ENGINE_REGISTER(GameStateManager) {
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
