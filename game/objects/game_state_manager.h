#pragma once
// The match hub: the match state, the slippers in hand and the lives, the game-over latch,
// the result copies of score and coins, and the match events through which the parts of a
// match that do not know each other talk. One per match scene, reached through `instance`.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/routine/routine.h"
#include "game/objects/game_state_enum.h"
#include "game/tools/subscriptions.h"

namespace engine {
class SceneObject;
class CameraNoise;
}  // namespace engine
namespace engine::ui {
class Text;
}

namespace game {

class TsinelasCollision;

class GameStateManager : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "GameStateManager";

  // Set when a hub wakes, never cleared: a destroyed hub reads as absent.
  static inline engine::Ref<GameStateManager> instance;

  GameStateEnum state = GameStateEnum::Throwing;
  engine::Ref<engine::SceneObject> ThrowJoytsick;
  engine::Ref<engine::SceneObject> canObject;
  engine::Ref<TsinelasCollision> selectedTsinelasObject;
  engine::Ref<engine::SceneObject> StateAnnouncer;
  engine::Ref<engine::SceneObject> GameResult;
  engine::Ref<engine::Transform> GameOverObject;
  engine::Ref<engine::Transform> canPosition;
  engine::Ref<engine::ui::Text> CurrentState;
  bool isGameOver = false;
  int maxTsinelasCount = 3;
  engine::Ref<engine::SceneObject> uiTransform;
  engine::Ref<engine::SceneObject> titleScreenTransform;

  static inline engine::Event<> OnSelectedTsinelasChanged;
  static inline engine::Event<> OnPlayerOutBounds;
  static inline engine::Event<> OnPlayerInsideBounds;
  static inline engine::Event<> OnGameOver;
  static inline engine::Event<> OnGameReset;
  static inline engine::Event<> OnGhostDisable;
  static inline engine::Event<> OnScoreIncreased;
  static inline engine::Event<> OnClearField;

  GameStateEnum GetState() const { return state; }
  int GetTsinelasCount() const { return currentTsinelasCount; }
  void SetTsinelasCount(int count);
  void SetSelectedTsinelas(TsinelasCollision* tsinelas);
  void OnTsinelasRunOut();
  void OnPlayerOutOfBounds();
  void OnPlayerWithinBounds();
  void ShowJoystick();
  void HideJoyStick();
  void RepositionCan();
  void RemoveAllTsinelasThrown();
  void InvokeGameReset();
  void InvokeGameOver();
  void InvokePlayerWithinBounds();
  void InvokePlayerOutBounds();
  void InvokeScoreIncreased(int score, bool isHighScore);
  void OnGhostDisableInvoke();
  void OnClearFieldInvoke();
  void OnCoinsIncreased(int coins);

  // The announcer banner, the camera shake and the end of a match.
  void SetCustomAnnounce(std::string text);
  void EnlargeTsinelasHitAnnounce();
  void CameraShakeMethod(int scale, float duration);
  void TitleScreen();

  // Result copies, read by the result panel.
  int resultScore() const { return currentScore; }
  int resultCoins() const { return currentCoins; }
  bool resultIsHighscore() const { return isHighscore; }

  void Wake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetState(GameStateEnum gameState);
  void RemoveAllItemObjects();
  void WriteDebugLabel();
  void Announce(engine::Color color, const std::string& text);
  void GameOver();
  void OnTsinelasChangeMethod();
  engine::Routine ShowGameOver(float time);
  engine::Routine GameResultNow(float time);
  engine::Routine TypeText(engine::Ref<engine::ui::Text> textBox, std::string fullText, float delay);
  engine::Routine CameraShake(int scale, float duration);

  int currentTsinelasCount = 3;
  engine::Ref<engine::CameraNoise> _cameraShake;
  int currentScore = 0;
  int currentCoins = 0;
  bool isHighscore = false;
  Subscriptions subscriptions_;
};

}  // namespace game
