#include "game/objects/boundary_item_effect.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/physics/collider2d.h"
#include "game/objects/item_effect.h"

namespace game {

void BoundaryItemEffect::OnTriggerExit2D(engine::Collider2D& other) {
  engine::SceneObject& object = other.gameObject();
  if (!object.CompareTag("ItemEffect")) return;
  ItemEffect* item = object.GetComponent<ItemEffect>();
  // An item already on its way out (popped or removed inside the court) is left to its end.
  if (item == nullptr || item->isSteppedOn || object.IsDestroyRequested()) return;
  item->StopAllRoutines();
  engine::Destroy(&object);
}

ENGINE_REGISTER(BoundaryItemEffect) { engine::RegisterComponent<BoundaryItemEffect>("BoundaryItemEffect"); }

}  // namespace game
