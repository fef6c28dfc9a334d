#pragma once
// The title's settings: which hand plays (the throw joystick, the fixed move joystick and the
// hand of cards swap sides), whether the move joystick follows the finger or stays put, the
// target frame rate and whether the tutorial opens at start. Every choice lives in the
// preference store and is applied again whenever the match scene starts, so a reload after a
// match keeps them.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
class SceneObject;
class Sprite;
class Transform;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine::ui

namespace game {

class PlayerSettingsScript : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "PlayerSettingsScript";

  engine::Ref<engine::Transform> throwJoystick;
  engine::Ref<engine::Transform> moveFixedJoystick;
  engine::Ref<engine::Transform> moveDynamicJoystick;
  engine::Ref<engine::Transform> teksHolder;
  engine::Ref<engine::RectTransform> teksName;
  // Element 1: right-handed and dynamic; element 0: left-handed and fixed.
  std::vector<std::shared_ptr<engine::Sprite>> handPosSprites;
  engine::Ref<engine::ui::Image> handPosToggle;
  engine::Ref<engine::ui::Image> joystickTypeToggle;
  engine::Ref<engine::ui::Text> handPosText;
  engine::Ref<engine::ui::Text> selectedJoystickType;
  engine::Ref<engine::Transform> notificationModalTransform;
  engine::Ref<engine::ui::Text> notificationModal;
  engine::Ref<engine::ui::ToggleGroup> fpsToggles;
  static constexpr std::string_view TargetFpsPrefKey = "TargetFPS";
  engine::Ref<engine::SceneObject> tutorialModal;
  engine::Ref<engine::ui::Toggle> tutorialToggle;
  static constexpr std::string_view HandPrefKey = "IsRightHanded";
  static constexpr std::string_view MovePrefKey = "IsMoveDynamicJoystick";

  void Wake() override;
  void Start() override;

  void ToggleJoystickPosition();
  void ToggleIsDynamicJoystick();
  void OnTutorialToggleChanged(bool isOn);
  void SetupJoyStickPosition();
  void SetupFPSToggles();
  void SelectFPSToggle(int fpsToSelect);
  void SetupMaxFPS(int fps);
  // The best refresh rate among the screen's modes; 0 when it reports none.
  double GetMaxSupportedFramerate() const;
  void FPSToggleHandler(int fps, bool isOn);

 private:
  friend struct PlayerSettingsScriptRegistration;
  void SetupJoystickType();
  // The rate toggles: on the group's object and its switched-on children, in hierarchy order.
  std::vector<engine::ui::Toggle*> RateToggles() const;
  void ShowNotice(const std::string& message);

  bool isRightHanded = true;
  bool isMoveDynamicJoystick = true;
  bool isTutorialOn = false;  // kept for scene data; the store's value is what counts
};

// A toggle's label read as a rate: a whole decimal number, optionally signed and surrounded by
// white space, within int's range. False otherwise.
bool ParseWholeNumber(std::string_view text, int& out);

}  // namespace game
