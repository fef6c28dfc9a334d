/*
 * Slides a UI element between its resting place and an offset from it. Wake records the resting
 * place, and every slide is worked out from that record instead of the current position, so
 * repeated or interrupted slides do not drift.
 */
#include "game/objects/main_menu_ui_show.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/register.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tween.h"

namespace game {

// Must run before ResetPosition moves the element, or the hidden place would be recorded as the
// resting one.
void MainMenuUIShow::Wake() {
  rectTransform = gameObject().rectTransform();
  if (rectTransform == nullptr) return;
  engine::Vec2 p = rectTransform->anchoredPosition();
  originalPosition = {p.x, p.y, 0.0f};
}

void MainMenuUIShow::OnEnable() {
  if (OwnImage() == nullptr) return;
  ResetPosition();
  Show();
}

engine::ui::Image* MainMenuUIShow::OwnImage() const {
  if (rectTransform == nullptr) return nullptr;
  return GetComponent<engine::ui::Image>();
}

// With the default offset, an element resting at x 100 starts from x -1820.
void MainMenuUIShow::ResetPosition() {
  if (rectTransform == nullptr) return;
  rectTransform->SetAnchoredPosition({originalPosition.x + hiddenOffset.x, originalPosition.y + hiddenOffset.y});
}

void MainMenuUIShow::Show() {
  engine::ui::Image* image = OwnImage();
  if (image == nullptr) return;
  image->SetEnabled(true);
  Slide(originalPosition, ease, false);
}

// The image goes off at once, but the object stays active until the slide has finished.
void MainMenuUIShow::Hide() {
  engine::ui::Image* image = OwnImage();
  if (image == nullptr) return;
  image->SetEnabled(false);
  Slide(originalPosition + hiddenOffset, engine::Ease::InBack, true);
}

void MainMenuUIShow::Slide(engine::Vec3 to, engine::Ease curve, bool switchOffAtEnd) {
  slide_.Kill();
  slide_ = engine::ui::UiTween::AnchorPos(*rectTransform, {to.x, to.y}, animationDuration).SetEase(curve);
  if (switchOffAtEnd) {
    // The element may be destroyed before the slide ends, so the callback holds a reference it can
    // test.
    engine::Ref<MainMenuUIShow> self(this);
    slide_.OnComplete([self] {
      if (self != nullptr) self->gameObject().SetActive(false);
    });
  }
}

ENGINE_REGISTER(MainMenuUIShow) {
  engine::RegisterComponent<MainMenuUIShow>("MainMenuUIShow")
      .Field("hiddenOffset", &MainMenuUIShow::hiddenOffset)
      .Field("animationDuration", &MainMenuUIShow::animationDuration)
      .Field("ease", &MainMenuUIShow::ease)
      .Method("Show", &MainMenuUIShow::Show)
      .Method("Hide", &MainMenuUIShow::Hide);
}

}  // namespace game
