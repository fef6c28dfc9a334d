/*
 * Registers the mask component under its type name, with no fields.
 */
#include "engine/ui/rect_mask_2d.h"

#include "engine/data/register.h"

namespace engine::ui {

ENGINE_REGISTER(RectMask2D) { RegisterComponent<RectMask2D>("RectMask2D"); }

}  // namespace engine::ui
