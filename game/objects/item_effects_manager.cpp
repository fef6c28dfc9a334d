/*
 * Turns a card's index into a change to the throw, the aim line, the slippers or the shared game
 * state. Start looks up the throw and the player's movement once, and the effects reuse those
 * references. Some effects set a flag or make a call and are finished at once, while the slowed
 * swing and the slipper recall go on as routines. The aim line keeps no counter: its own scale is
 * the state that each longer-line card builds on until a game reset.
 */
#include "game/objects/item_effects_manager.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/routine/waits.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/flip_throw.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/player_movement.h"
#include "game/objects/score_system.h"
#include "game/objects/tsinelas_collision.h"
#include "game/taya_ability/ghost_ability.h"

namespace game {

namespace {

constexpr float kAimLineStep = 0.2f;
constexpr float kAimLineMaxLength = 3.5f;
constexpr float kAimLineMaxWidth = 2.3f;
constexpr float kSlowSwingSpeed = 0.5f;
constexpr float kSlowSwingSeconds = 10.0f;
constexpr float kFlySpeed = 10.0f;
constexpr float kArrivedDistance = 0.2f;
constexpr const char* kWasted = "Teks Wasted!";

}  // namespace

// The reset subscription made here lasts until OnDestroy leaves it, so the event has no dead
// component to call.
void ItemEffectsManager::Start() {
  subscriptions_.Join(GameStateManager::OnGameReset, this, &ItemEffectsManager::ResetAimLine);
  _flipThrow = engine::FindFirst<FlipThrow>();
  _playerMovement = engine::FindFirst<PlayerMovement>();
}

void ItemEffectsManager::OnDestroy() { subscriptions_.LeaveAll(); }

void ItemEffectsManager::ExecuteEffectOnIndex(int index) {
  switch (index) {
    case 0: GhostAbility(); break;
    case 1: IncreaseAimLine(); break;
    case 2: SlowSwingMotion(); break;
    case 3: EnlargeTsinelas(); break;
    case 4: RecoverAllTsinelas(); break;
    case 5: GoldenTsinelas(); break;
    case 6: Reward(); break;
    case 7: ClearField(); break;
    default: break;
  }
}

// The class needs its game:: prefix here because this method has the same name and hides it.
void ItemEffectsManager::GhostAbility() {
  // The player's pick-up adds the ability to its own object, which also carries the movement.
  if (game::GhostAbility* ghost = _playerMovement->GetComponent<game::GhostAbility>()) ghost->UseAbility(nullptr);
}

// From the resting scale of 1 by 1, the first use gives length 1.2 and width 1.2 / 3.5 * 2.3,
// about 0.79, so the line gets narrower before it widens. The thirteenth use would reach 3.6 and
// is held at 3.5, with width 2.3.
void ItemEffectsManager::IncreaseAimLine() {
  engine::Transform& line = *_aimLine;
  // The width follows the length alone, so the arrow keeps its shape however it got here.
  const float length = std::min(line.localScale().y + kAimLineStep, kAimLineMaxLength);
  const float width = std::min(length / kAimLineMaxLength * kAimLineMaxWidth, kAimLineMaxWidth);
  line.SetLocalScale({width, length, 0.0f});
}

void ItemEffectsManager::SlowSwingMotion() {
  if (_flipThrow.Get() == nullptr) return;
  // A repeat restarts the window from now; the speed to come back to stays the first one.
  StopRoutine(slowSwing_);
  slowSwing_ = StartRoutine(SlowSwing());
}

// The saved speed outlives a stopped run. If the swing was 2 and the card is played at 0 and again
// at 6 seconds, the second run finds 2 already saved and restores it at 16 seconds; saving again
// would store 0.5 and leave the swing slow.
engine::Routine ItemEffectsManager::SlowSwing() {
  if (!savedSwingSpeed_) savedSwingSpeed_ = _flipThrow->swingSpeed;
  _flipThrow->swingSpeed = kSlowSwingSpeed;
  // The throw can disappear during this wait, which is why the reference is looked up again after
  // it.
  co_await engine::Seconds(kSlowSwingSeconds);
  // Written back whatever the meter holds now: a difficulty step during the slow is undone.
  if (FlipThrow* flip = _flipThrow.Get()) flip->swingSpeed = *savedSwingSpeed_;
  // Emptied even if the throw is gone, so that the next card saves a fresh speed.
  savedSwingSpeed_.reset();
}

void ItemEffectsManager::EnlargeTsinelas() {
  if (FlipThrow* flip = _flipThrow.Get()) flip->isEnlargeTsinelas = true;
}

// The state is tested once, before the recall starts; slippers already on their way are not called
// off here.
void ItemEffectsManager::RecoverAllTsinelas() {
  GameStateManager& hub = *GameStateManager::instance;
  if (hub.state == GameStateEnum::Eviction) {
    hub.SetCustomAnnounce(kWasted);
    return;
  }
  StartRoutine(RecoverTsinelasCoroutine());
}

engine::Routine ItemEffectsManager::RecoverTsinelasCoroutine() {
  std::vector<engine::Ref<TsinelasCollision>> thrown;
  // References are kept instead of pointers because the loop below waits between slippers, and one
  // may be destroyed before its turn.
  for (TsinelasCollision* tsinelas : engine::FindAll<TsinelasCollision>()) thrown.emplace_back(tsinelas);
  if (thrown.empty()) {
    GameStateManager::instance->SetCustomAnnounce(kWasted);
    co_return;
  }
  for (const engine::Ref<TsinelasCollision>& ref : thrown) {
    TsinelasCollision* tsinelas = ref.Get();
    if (tsinelas == nullptr) continue;
    // Flying home through the field: it must pass the can and walls without pushing them.
    if (auto* circle = tsinelas->GetComponent<engine::CircleCollider2D>()) circle->isTrigger = true;
    // The flight is started, not awaited, so flights overlap: with a delay of 0.1 the fifth
    // slipper sets off about 0.4 seconds after the first.
    StartRoutine(FlyToPlayer(ref));
    co_await engine::Seconds(delayBetweenEach);
  }
}

// Reads the player's position again every frame, so the slipper follows a moving player. It only
// moves the slipper and does not collect it.
engine::Routine ItemEffectsManager::FlyToPlayer(engine::Ref<TsinelasCollision> tsinelas) {
  while (true) {
    TsinelasCollision* flying = tsinelas.Get();
    PlayerMovement* player = _playerMovement.Get();
    if (flying == nullptr || player == nullptr) co_return;
    engine::Transform& t = flying->transform();
    const engine::Vec3 target = player->transform().position();
    const engine::Vec3 from = t.position();
    const engine::Vec3 gap = target - from;
    const float distance = gap.Magnitude();
    const float step = kFlySpeed * engine::Time::deltaTime();
    // At speed 10, a frame of 0.02 seconds covers 0.2 units. A gap no longer than the step lands
    // exactly on the target, which prevents overshooting.
    t.SetPosition(distance <= step || distance == 0.0f ? target : from + gap * (step / distance));
    if (engine::Vec3::Distance(t.position(), target) < kArrivedDistance) co_return;
    co_await engine::NextFrame();
  }
}

// Without a throw the score call is skipped too, so the two changes come together or not at all.
void ItemEffectsManager::GoldenTsinelas() {
  FlipThrow* flip = _flipThrow.Get();
  if (flip == nullptr) return;
  flip->isGoldenTsinelas = true;
  ScoreSystem::instance->SetBaseScoreMultiplier(0.5f, false);
}

void ItemEffectsManager::Reward() {
  // An already open selection stays as it is: switching it on again changes nothing.
  if (engine::SceneObject* reward = ScoreSystem::instance->rewardUI.Get()) reward->SetActive(true);
}

// The sounds play once per card, however many items the event reaches.
void ItemEffectsManager::ClearField() {
  GameStateManager::instance->OnClearFieldInvoke();
  SFXHandler::Instance->PlaySFX("mystery_1", false);
  SFXHandler::Instance->PlaySFX("Bubble Splash", false);
}

void ItemEffectsManager::ResetAimLine() { _aimLine->SetLocalScale({1.0f, 1.0f, 0.0f}); }

ENGINE_REGISTER(ItemEffectsManager) {
  engine::RegisterComponent<ItemEffectsManager>("ItemEffectsManager")
      .Field("_aimLine", &ItemEffectsManager::_aimLine)
      .Field("delayBetweenEach", &ItemEffectsManager::delayBetweenEach)
      .Method("ExecuteEffectOnIndex", &ItemEffectsManager::ExecuteEffectOnIndex);
}

}  // namespace game
