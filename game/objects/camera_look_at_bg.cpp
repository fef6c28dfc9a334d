/*
 * Turns the camera's target group from two characters to a backdrop while the player is inside the
 * trigger, and hides the joystick meanwhile. Start looks up the group and its members; the trigger
 * handlers then keep a list of the player's colliders inside, and only the first entry and the
 * last exit switch anything. Without a group the joystick still changes, but the camera steps do
 * nothing.
 */
#include "game/objects/camera_look_at_bg.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/physics/body2d.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera_target_group.h"
#include "game/objects/game_state_manager.h"

namespace game {

namespace {

// Returns the first live member with exactly this name, or null; members whose object is gone are
// skipped.
engine::SceneObject* MemberNamed(const engine::CameraTargetGroup& group, std::string_view name) {
  for (const engine::CameraGroupMember& m : group.members)
    if (engine::SceneObject* o = m.object.Get(); o != nullptr && o->name() == name) return o;
  return nullptr;
}

void AddIfPresent(engine::CameraTargetGroup& group, const engine::Ref<engine::SceneObject>& object, float weight,
                  float radius) {
  if (object) group.AddMember(object.Get(), weight, radius);
}

// An absent object is not looked for: the group's dead members would match it.
void RemoveIfPresent(engine::CameraTargetGroup& group, const engine::Ref<engine::SceneObject>& object) {
  if (object) group.RemoveMember(object.Get());
}

}  // namespace

void CameraLookAtBg::Start() {
  ctg = engine::FindFirst<engine::CameraTargetGroup>();
  if (!ctg) return;
  // Remembered now because Executee takes both out of the group, where a search by name would no
  // longer find them.
  lata = MemberNamed(*ctg, "Lata");
  taya = MemberNamed(*ctg, "Enemy");
}

bool CameraLookAtBg::IsPlayer(const engine::Collider2D& collider) {
  // A collider on a child of the player (its pick-up area) belongs to the player's body.
  const engine::Body2D* body = collider.attachedBody();
  const engine::SceneObject& owner = body != nullptr ? body->gameObject() : collider.gameObject();
  return owner.CompareTag("Player");
}

void CameraLookAtBg::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!IsPlayer(other)) return;
  const engine::Ref<engine::Collider2D> entered = &other;
  // A collider is listed once at most, since an exit erases a single entry and a duplicate would
  // keep the list from emptying.
  if (std::find(playerCollidersInside.begin(), playerCollidersInside.end(), entered) != playerCollidersInside.end())
    return;
  playerCollidersInside.push_back(entered);
  // When the player's body and pick-up area enter in turn, the second makes the size 2 and stops
  // here, so the switch runs once.
  if (playerCollidersInside.size() > 1) return;
  GameStateManager::instance->HideJoyStick();
  Executee();
}

void CameraLookAtBg::OnTriggerExit2D(engine::Collider2D& other) {
  if (!IsPlayer(other)) return;
  const engine::Ref<engine::Collider2D> left = &other;
  auto it = std::find(playerCollidersInside.begin(), playerCollidersInside.end(), left);
  // An exit with no recorded entry must not bring back the joystick or the characters.
  if (it == playerCollidersInside.end()) return;
  playerCollidersInside.erase(it);
  // While another of the player's colliders is still inside, the backdrop view stays.
  if (!playerCollidersInside.empty()) return;
  GameStateManager::instance->ShowJoystick();
  StopExecute();
}

void CameraLookAtBg::Executee() {
  if (!ctg) return;
  RemoveIfPresent(*ctg, taya);
  RemoveIfPresent(*ctg, lata);
  AddIfPresent(*ctg, targetBg, kBackdropWeight, kBackdropRadius);
}

void CameraLookAtBg::StopExecute() {
  if (!ctg) return;
  // Both come back with weight 1 and radius 1, whatever values they had in the group before.
  AddIfPresent(*ctg, taya, 1.0f, 1.0f);
  AddIfPresent(*ctg, lata, 1.0f, 1.0f);
  RemoveIfPresent(*ctg, targetBg);
}

ENGINE_REGISTER(CameraLookAtBg) {
  engine::RegisterComponent<CameraLookAtBg>("CameraLookAtBg")
      .Field("targetBg", &CameraLookAtBg::targetBg)
      .Method("Executee", &CameraLookAtBg::Executee)
      .Method("StopExecute", &CameraLookAtBg::StopExecute);
}

}  // namespace game
