/*
 * Turns a joystick drag into a thrown slipper. Press and release events and the polling in
 * HandleInput can both begin or end a drag; isDragging keeps one drag from being ended twice.
 * While it lasts, a looping tween moves accuracyPercentage; EndDrag freezes the value, and after a
 * wind-up ThrowProjectile turns it into speed and bounce. HandleSwingBarUI follows isDragging to
 * show and hide the bar, and canInput stays false while the bar is on its way out.
 */
#include "game/objects/flip_throw.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/body2d.h"
#include "engine/render/camera_target_group.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine/waits.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/curve_throw_controller.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/joystick_release_listeners.h"
#include "game/objects/lata_script.h"
#include "game/objects/player_movement.h"
#include "game/objects/score_system.h"
#include "game/objects/swing_bar.h"
#include "game/objects/tsinelas_collision.h"
#include "game/shop/shop_item_so.h"
#include "game/shop/tsinelas_inventory.h"

namespace game {

using engine::Vec2;

namespace {
// Below this squared length an aim or a velocity counts as none.
constexpr float kNoLength = 9.9999994e-11f;
// The bar's local x when it is slid in and when it is put away.
constexpr float kOpenX = -250.0f;
constexpr float kClosedX = -850.0f;
}  // namespace

void FlipThrow::Start() {
  lata = engine::FindFirst<LataScript>();
  rb = GetComponent<engine::Body2D>();
  animator = GetComponent<engine::Animator>();
  JoystickReleaseListeners& release = *joystickRelease;
  release.onPointerDown.AddListener(this, &FlipThrow::OnJoystickDragStart);
  release.onPointerUp.AddListener(this, &FlipThrow::OnJoystickRelease);
}

void FlipThrow::OnDestroy() {
  // The joystick may be destroyed before this object, so it is checked here.
  if (JoystickReleaseListeners* release = joystickRelease.Get()) {
    release->onPointerDown.RemoveListener(this, &FlipThrow::OnJoystickDragStart);
    release->onPointerUp.RemoveListener(this, &FlipThrow::OnJoystickRelease);
  }
}

PlayerMovement& FlipThrow::Movement() { return engine::Required(GetComponent<PlayerMovement>()); }

// Asked by Update and by the press handler. The release handler does not ask, so a drag already
// begun can still end after the gate has closed.
bool FlipThrow::GateHolds() const {
  const GameStateManager& hub = *GameStateManager::instance;
  return hub.state == GameStateEnum::Throwing && hub.GetTsinelasCount() > 0 && canInput;
}

void FlipThrow::Update() {
  if (!GateHolds()) return;
  // Input comes first, so that the bar reacts to a drag in the same frame.
  HandleInput();
  HandleSwingBarUI();
}

void FlipThrow::BeginDrag() {
  isDragging = true;
  const engine::Vec3 p = transform().position();
  startPoint = {p.x, p.y};
  if (engine::Transform* arrow = aimLine2.Get()) arrow->gameObject().SetActive(true);
  StartSwingAccuracy();
}

void FlipThrow::OnJoystickDragStart() {
  if (!GateHolds() || isDragging || IsWindingUp()) return;
  Movement().StopPlayer();
  BeginDrag();
}

void FlipThrow::HandleInput() {
  engine::ui::Joystick& stick = *joystick;
  const float h = stick.Horizontal();
  const float v = stick.Vertical();
  if (h != 0.0f || v != 0.0f) {
    // The aim is opposite to the pull, as with a slingshot: a stick at (-0.6, -0.8) aims at (0.6,
    // 0.8). An upward push leaves the drag and the last accepted aim as they were.
    const Vec2 aim = Vec2{-h, -v}.Normalized();
    // Pushed upward: that would aim down the screen, at the player's own side.
    if (aim.y < 0.0f) return;
    if (!isDragging) {
      // A finger already down when the input lock ended starts its drag here, unless the
      // last release is still winding up.
      if (IsWindingUp()) return;
      BeginDrag();
    }
    // Kept because the polled end of a drag is a stick back at zero, which no longer holds a
    // direction; EndDrag throws along this one.
    lastJoystickInput = {-h, -v};
    TurnArrow(aim);
  } else if (isDragging) {
    EndDrag();
  }
}

void FlipThrow::TurnArrow(Vec2 aim) {
  engine::Transform* arrow = aimLine2.Get();
  if (arrow == nullptr) return;
  // Radians to degrees plus a quarter turn: an aim to the right gives 90 and one straight up gives
  // 180, which suits an arrow that points down when unrotated.
  arrow->SetEulerAngles({0.0f, 0.0f, std::atan2(aim.y, aim.x) * 57.29578f + 90.0f});
}

void FlipThrow::OnJoystickRelease() {
  // HandleInput may have ended this drag already; without the check a second throw would start.
  if (isDragging) EndDrag();
}

void FlipThrow::EndDrag() {
  isDragging = false;
  StopSwingAccuracy();
  Movement().isEnabled = true;
  if (engine::Transform* arrow = aimLine2.Get()) arrow->gameObject().SetActive(false);
  // Without a usable aim nothing is thrown. The meter, the movement and the arrow have been dealt
  // with above, so leaving here strands none of them.
  if (lastJoystickInput.SqrMagnitude() < kNoLength) return;
  const Vec2 direction = lastJoystickInput.Normalized();
  // An aim straight up, with x at 0, counts as right. The sign later picks the side of the
  // wobble's first swing.
  const float curveDirection = direction.x >= 0.0f ? 1.0f : -1.0f;
  windUp = StartRoutine(ThrowAnimation(direction, forceMultiplier, curveDirection));
}

float FlipThrow::MeterValue(float t) const {
  // Two decimals; an exact half goes to the even neighbour (the default rounding mode).
  return std::nearbyint((swingCurve.Evaluate(t) * 99.0f + 1.0f) * 100.0f) / 100.0f;
}

void FlipThrow::StartSwingAccuracy() {
  // Two running meters would both write accuracyPercentage.
  if (accuracyTween.IsActive()) accuracyTween.Kill();
  engine::Ref<FlipThrow> self(this);
  // One sweep takes 1 / swingSpeed seconds, so a speed of 2 needs half a second each way; the
  // speed must be above zero. The loop has no end of its own, so StopSwingAccuracy has to kill it.
  accuracyTween = engine::Tween::FromTo(
                      this,
                      [self](float t) {
                        FlipThrow& thrower = *self;
                        const float value = thrower.MeterValue(t);
                        thrower.accuracyPercentage = value;
                        thrower.swingBar->UpdateSwingBar(value);
                      },
                      0.0f, 1.0f, 1.0f / swingSpeed)
                      .SetEase(engine::Ease::Linear)
                      .SetLoops(-1, engine::LoopType::Yoyo)
                      .SetUpdate(true);
}

void FlipThrow::StopSwingAccuracy() {
  // After this accuracyPercentage keeps the last value shown. The throw reads it again half a
  // second later, which is why no new drag may start the meter during the wind-up.
  if (accuracyTween.IsActive()) accuracyTween.Kill();
  swingAccuracyUI->SetText("Percentage: " + engine::text::ToString(accuracyPercentage));
  ScoreSystem::instance->SetAccuracy(accuracyPercentage);
}

// Comparing the drag with the bar's own flag makes each change act once. A drag that begins and
// ends between two updates never opens the bar.
void FlipThrow::HandleSwingBarUI() {
  if (isDragging && !isSwingBarOpen) {
    ShowSwingBar(0.2f);
    animator->SetBool("charge", true);
    PlayerMovement& movement = Movement();
    movement.isEnabled = false;
    movement.StopPlayer();
  } else if (!isDragging && isSwingBarOpen) {
    animator->SetBool("charge", false);
    // The shake repeats without end and moves the same transform as the slide out, so it must stop
    // first.
    if (shakeTween.IsActive()) shakeTween.Kill();
    shakeTween = {};
    StartRoutine(HideSwingBar(0.2f));
  }
}

void FlipThrow::ShowSwingBar(float time) {
  SFXHandler::Instance->PlaySFX("whoosh1", false);
  // Set as the slide starts, not as it ends, so that the next update does not open the bar again.
  isSwingBarOpen = true;
  engine::Ref<FlipThrow> self(this);
  uiTrasformTween = engine::Tween::LocalMoveX(*swingbarTransform, kOpenX, time)
                        .SetEase(engine::Ease::InOutSine)
                        .OnComplete([self] {
                          FlipThrow& thrower = *self;
                          // The shake waits for the slide to arrive because both move the bar. Its
                          // handle is stored so that HandleSwingBarUI can kill it.
                          thrower.shakeTween =
                              engine::Tween::ShakePosition(*thrower.swingbarTransform, 0.5f, 5.0f, 10, 90.0f, false,
                                                           true, engine::ShakeRandomness::Full)
                                  .SetLoops(-1, engine::LoopType::Yoyo);
                        });
}

engine::Routine FlipThrow::HideSwingBar(float time) {
  SFXHandler::Instance->PlaySFX("accuracy_stop", false);
  isSwingBarOpen = false;
  // Stops a slide in that has not arrived yet; its end would start a shake after HandleSwingBarUI
  // has done its killing.
  uiTrasformTween.Kill();
  uiTrasformTween = {};
  // Locks input until the slide out has ended: with a time of 0.2 that is about 1.7 seconds,
  // counting the pause that leaves the result in view.
  canInput = false;
  engine::Tween::PunchScale(*swingbarTransform, {1.0f, 1.0f, 0.0f}, 0.15f, 3, 1.0f);
  co_await engine::Seconds(1.5f);
  SFXHandler::Instance->PlaySFX("whoosh2", false);
  engine::Ref<FlipThrow> self(this);
  uiTrasformTween = engine::Tween::LocalMoveX(*swingbarTransform, kClosedX, time)
                        .SetEase(engine::Ease::InOutSine)
                        .OnComplete([self] { self->canInput = true; });
  swingBar->_swingPercentage = 0.0f;
}

// ---- launch ----

float FlipThrow::GetThrowForce(float p) {
  // Caps a band's share at its top, so a value above 100 still gives 30. There is no lower cap:
  // the first band counts on p not being negative.
  auto part = [](float x) { return x < 1.0f ? x : 1.0f; };
  // The force climbs in bands with a bonus plateau in the middle: 15 gives 5.5, 37.5 gives 15, 45
  // to 55 gives 23, 62.5 gives 22.5 and 85 gives 27.5. Just past the plateau it falls back to
  // about 20.
  if (p <= 30.0f) return 1.0f + 9.0f * part(p / 30.0f);
  if (p < 45.0f) return 10.0f + 10.0f * part((p - 30.0f) / 15.0f);
  if (p <= 55.0f) return 23.0f;
  if (p < 70.0f) return 20.0f + 5.0f * part((p - 55.0f) / 15.0f);
  return 25.0f + 5.0f * part((p - 70.0f) / 30.0f);
}

float FlipThrow::GetBounceForceByAccuracy(float p) {
  // Bounce rises evenly, with no plateau: 1 gives 1, 50.5 gives 15.5 and 100 gives 30.
  if (p < 1.0f) return 1.0f;
  const float clamped = p < 100.0f ? p : 100.0f;
  return 1.0f + 29.0f * (clamped - 1.0f) / 99.0f;
}

engine::Routine FlipThrow::ThrowAnimation(Vec2 direction, float force, float curveDirection) {
  animator->SetTrigger("throw");
  // Leaves time for the throwing animation before the slipper appears. EndDrag keeps this routine
  // in windUp.
  co_await engine::Seconds(0.5f);
  ThrowProjectile(direction, force, curveDirection);
}

void FlipThrow::ConsumablesForTsinelas(engine::SceneObject& newProjectile) {
  TsinelasCollision* tsinelas = newProjectile.GetComponent<TsinelasCollision>();
  // Each flag is spent on one slipper. ThrowProjectile calls this only when the slipper has a
  // TsinelasCollision, so without one the flags stay set for a later throw.
  if (isEnlargeTsinelas) {
    engine::Required(tsinelas).isEnlarged = true;
    newProjectile.transform().SetLocalScale({3.0f, 3.0f, 0.0f});
    isEnlargeTsinelas = false;
  }
  if (isGoldenTsinelas) {
    engine::Required(tsinelas).isGolden = true;
    const std::shared_ptr<engine::Material>& material =
        engine::Required(newProjectile.GetComponent<engine::SpriteRenderer>()).material();
    material->SetColor("_Color", {1.0f, 0.92156863f, 0.015686275f, 1.0f});
    material->SetFloat("_HsvSaturation", 1.92f);
    material->SetFloat("_HsvBright", 1.83f);
    isGoldenTsinelas = false;
  }
}

void FlipThrow::ThrowProjectile(Vec2 direction, float force, float curveDirection) {
  (void)force;  // the speed follows the meter value alone
  SFXHandler::Instance->PlaySFX("whistle", true);
  GameStateManager& hub = *GameStateManager::instance;
  hub.SetTsinelasCount(hub.GetTsinelasCount() - 1);
  engine::SceneObject* created = engine::Instantiate(*projectilePrefab, throwPoint->position(), {0.0f, 0.0f, 0.0f});
  engine::Ref<engine::SceneObject> newProjectile = created;
  // The hand has already given up this slipper, so a missing skin must not stop the launch:
  // without one the slipper keeps its template's picture and hit effect.
  const ShopItemSO* skin = EquippedSkin();
  if (skin) engine::Required(created->GetComponent<engine::SpriteRenderer>()).sprite = skin->sprite;
  TsinelasCollision* tsinelas = created->GetComponent<TsinelasCollision>();
  if (tsinelas == nullptr) {
    engine::Log::Error("TSINELAS COLLISION IS NULL");
  } else {
    tsinelas->bounceForce = GetBounceForceByAccuracy(accuracyPercentage);
    ConsumablesForTsinelas(*created);
    if (skin && skin->hitEffect) tsinelas->tsinelasEffect = skin->hitEffect;
    hub.SetSelectedTsinelas(tsinelas);
  }
  lata->SetAccuracyPercentage(accuracyPercentage);
  StartRoutine(CameraLookAtTsinelasThrown(newProjectile));
  if (!newProjectile) return;  // a template that removes itself when it wakes
  engine::Body2D* body = newProjectile->GetComponent<engine::Body2D>();
  if (body == nullptr) return;
  // Only the newest slipper is watched. Nothing is lost by dropping the older watch, since the new
  // one checks the same count when it ends.
  if (throws.IsRunning()) StopRoutine(throws);
  throws = StartRoutine(TrackTsinelasState(body));
  body->SetVelocity(direction * GetThrowForce(accuracyPercentage));
  // The spin mirrors with the side of the aim: right or straight up takes -spinForce, left takes
  // +spinForce.
  body->AddAngularImpulse(direction.x >= 0.0f ? -spinForce : spinForce);
  // Must reach the controller before its Start, which begins the routine that fixes strength and
  // speed.
  if (auto* curve = newProjectile->GetComponent<CurveThrowController>()) curve->SetCurve(curveDirection, accuracyPercentage);
}

// Null when there is no inventory or nothing is equipped. The pointer is borrowed, and
// ThrowProjectile uses it within the same call.
const ShopItemSO* FlipThrow::EquippedSkin() const {
  const TsinelasInventory* worn = inventory.Get();
  return worn ? worn->equipedTsinelas.get() : nullptr;
}

engine::Routine FlipThrow::CameraLookAtTsinelasThrown(engine::Ref<engine::SceneObject> newProjectile) {
  engine::CameraTargetGroup& group = engine::Required(engine::FindFirst<engine::CameraTargetGroup>());
  const engine::CameraGroupMember member{newProjectile, 1.0f, 0.5f};
  group.AddMember(member);
  engine::Ref<engine::CameraTargetGroup> groupRef = &group;
  co_await engine::Seconds(2.5f);
  // The group may have gone during the wait, so it is looked at through a Ref. The slipper leaves
  // the view after 2.5 seconds even if it is still moving.
  if (engine::CameraTargetGroup* g = groupRef.Get()) g->RemoveMember(member);
}

engine::Routine FlipThrow::TrackTsinelasState(engine::Ref<engine::Body2D> body) {
  // The watch is started before the launch sets the velocity, so a frame must pass first;
  // otherwise the body would count as already at rest.
  if (body) co_await engine::NextFrame();
  while (body && body->velocity().SqrMagnitude() >= kNoLength) co_await engine::NextFrame();
  GameStateManager& hub = *GameStateManager::instance;
  // Reached when the slipper rests, at a speed below about 0.00001, or is destroyed. By then the
  // state may have changed or slippers may have been added, so both are checked again.
  if (hub.state == GameStateEnum::Throwing && hub.GetTsinelasCount() <= 0) hub.OnTsinelasRunOut();
}

ENGINE_REGISTER(FlipThrow) {
  engine::RegisterComponent<FlipThrow>("FlipThrow")
      .Field("projectilePrefab", &FlipThrow::projectilePrefab)
      .Field("throwPoint", &FlipThrow::throwPoint)
      .Field("inventory", &FlipThrow::inventory)
      .Field("aimLine", &FlipThrow::aimLine)
      .Field("aimLine2", &FlipThrow::aimLine2)
      .Field("joystick", &FlipThrow::joystick)
      .Field("blackBackground", &FlipThrow::blackBackground)
      .Field("swingAccuracyUI", &FlipThrow::swingAccuracyUI)
      .Field("swingBar", &FlipThrow::swingBar)
      .Field("swingbarTransform", &FlipThrow::swingbarTransform)
      .Field("joystickRelease", &FlipThrow::joystickRelease)
      .Field("forceMultiplier", &FlipThrow::forceMultiplier)
      .Field("spinForce", &FlipThrow::spinForce)
      .Field("swingSpeed", &FlipThrow::swingSpeed)
      .Field("isEnlargeTsinelas", &FlipThrow::isEnlargeTsinelas)
      .Field("isGoldenTsinelas", &FlipThrow::isGoldenTsinelas)
      .Field("swingCurve", &FlipThrow::swingCurve);
}

}  // namespace game
