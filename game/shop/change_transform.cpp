/*
 * Looks up a ShopMenu each time the object is enabled and reparents the object beneath it; when
 * none is found, the parent and the stored reference stay as they were.
 */
#include "game/shop/change_transform.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/shop/shop_menu.h"

namespace game {

void ChangeTransform::OnEnable() {
  ShopMenu* shop = engine::FindFirst<ShopMenu>();
  if (shop == nullptr) return;
  parentNew = &shop->transform();
  gameObject().SetParent(&shop->gameObject(), false);
}

ENGINE_REGISTER(ChangeTransform) {
  engine::RegisterComponent<ChangeTransform>("ChangeTransform");
}

}  // namespace game
