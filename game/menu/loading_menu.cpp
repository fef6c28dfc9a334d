/*
 * Registers the loading panel, whose whole behaviour comes from Panel.
 */
#include "game/menu/loading_menu.h"

#include "engine/data/register.h"

namespace game {

ENGINE_REGISTER(LoadingMenu) { engine::RegisterComponent<LoadingMenu>("LoadingMenu").Base<Panel>(); }

}  // namespace game
