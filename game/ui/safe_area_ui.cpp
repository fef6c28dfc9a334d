/*
 * Turns the safe area, given in screen pixels, into offsets in canvas units for its own rectangle,
 * then enlarges the scaler's reference height to match. If the canvas, its scaler or a usable
 * screen size is absent, the layout stays untouched.
 */
#include "game/ui/safe_area_ui.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/register.h"
#include "engine/display/display.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_layout.h"

namespace game {

void SafeAreaUI::Start() {
  rectTransform = gameObject().rectTransform();
  if (rectTransform == nullptr || _CanvasRect == nullptr) return;
  auto* scaler = _CanvasRect->GetComponent<engine::ui::CanvasScaler>();
  if (scaler == nullptr) return;
  const float screenWidth = static_cast<float>(engine::Display::screenWidth());
  const float screenHeight = static_cast<float>(engine::Display::screenHeight());
  // Guards the divisions below.
  if (screenWidth <= 0 || screenHeight <= 0) return;
  // Canvas units per screen pixel.
  engine::ui::Rect canvas = engine::ui::RectLayout::GetRect(*_CanvasRect);
  const float kx = canvas.width / screenWidth;
  const float ky = canvas.height / screenHeight;
  const engine::ScreenRect safe = engine::Display::safeArea();
  // Zero or negative when the safe area lies within the screen: at 0.5 units per pixel, a 2000
  // pixel height with a safe area from 100 to 1900 gives y = -50, and the lower offset is 50.
  engine::Vec2 upperRight{kx * (safe.x + safe.width - screenWidth), ky * (safe.y + safe.height - screenHeight)};
  engine::Vec2 lowerLeft{kx * safe.x, ky * safe.y};
  rectTransform->SetOffsetMax(upperRight);
  rectTransform->SetOffsetMin(lowerLeft);
  // The absolute values keep the two insets from cancelling: -50 and 50 add 100, not 0.
  scaler->referenceResolution.y += std::fabs(upperRight.y) + std::fabs(lowerLeft.y);
}

ENGINE_REGISTER(SafeAreaUI) {
  engine::RegisterComponent<SafeAreaUI>("SafeAreaUI")
      .Field("_CanvasRect", &SafeAreaUI::_CanvasRect)
      .Field("rectTransform", &SafeAreaUI::rectTransform)
      .Field("sim", &SafeAreaUI::sim)
      .Field("size", &SafeAreaUI::size);
}

}  // namespace game
