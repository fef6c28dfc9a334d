#pragma once
// Slides a menu element in from its hidden place every time it is switched on, and out again
// (then switches it off) on Hide. Each slide kills the one before it, so a Hide that is
// overtaken by a Show can never switch off an element that has just been shown.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class RectTransform;
namespace ui {
class Image;
}
}  // namespace engine

namespace game {

class MainMenuUIShow : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "MainMenuUIShow";

  engine::Vec3 hiddenOffset{-1920.0f, 0.0f, 0.0f};
  float animationDuration = 0.5f;
  engine::Ease ease = engine::Ease::OutExpo;

  void Wake() override;
  void OnEnable() override;

  void Show();
  void Hide();

 private:
  void ResetPosition();
  // The element's own image; without one the component does nothing.
  engine::ui::Image* OwnImage() const;
  void Slide(engine::Vec3 to, engine::Ease curve, bool switchOffAtEnd);

  engine::Vec3 originalPosition;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::TweenHandle slide_;
};

}  // namespace game
