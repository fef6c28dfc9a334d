/*
 * Keeps the settings controls, the preference store and the live scene objects in step. Start
 * reads the stored values into members and applies them through the Setup methods; the toggle
 * methods later flip a member, apply it the same way and then save. The frame rate toggles carry
 * their value in their label text, which is parsed once to attach a listener and again to find the
 * toggle to switch on. A rate chosen by the player passes through SetupMaxFPS, which checks it
 * against the screen's modes before setting and storing it.
 */
#include "game/objects/player_settings_script.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/display/display.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/consumables/vertical_card_selector.h"
#include "game/objects/player_movement.h"

namespace game {

namespace {

const std::string kTutorialPrefKey = "isTutorialOn";
constexpr int kDefaultTargetFps = 60;
// From this rate on the player is told what it costs in battery.
constexpr int kBatteryNoteFps = 120;
constexpr std::string_view kBatteryNote =
    "Note: 120 FPS provides smoother visuals but may lead to increased battery consumption\r\n";

// One side's place for a joystick or the hand: the anchor point (both corners) and the
// anchored position, with the pivot at the centre.
struct Placement {
  engine::Vec2 anchor;
  engine::Vec2 position;
};

// All that depends on the playing hand, so one choice of table switches everything together. The
// sprite member is an index into handPosSprites.
struct HandLayout {
  Placement throwJoystick;
  Placement teksHolder;
  Placement moveFixedJoystick;
  size_t sprite;
  std::string_view label;
};

// Right-handed keeps the throw at the bottom right, the fixed move joystick at the bottom left
// and the hand on the left edge; left-handed mirrors it.
constexpr HandLayout kRightHanded{{{1, 0}, {-217.4f, 513.01f}}, {{0, 0.5f}, {142.7f, 33}}, {{0, 0}, {217.4f, 513.01f}},
                                  1, "Kanang Kamay"};
// Mirroring turns the anchor's x into 1 - x and flips the sign of the position's x, while y stays:
// the card holder goes from anchor 0 at 142.7 to anchor 1 at -142.7. A change to one table needs
// its mirror in the other.
constexpr HandLayout kLeftHanded{{{0, 0}, {217.4f, 513.01f}}, {{1, 0.5f}, {-142.7f, 33}}, {{1, 0}, {-217.4f, 513.01f}},
                                 0, "Kaliwang Kamay"};

// The references are plain transforms, so the cast demands that each one is really a UI rectangle.
// The position is set last because it is measured from the anchor and pivot set before it.
void Place(engine::Transform& t, const Placement& p) {
  engine::RectTransform& r = engine::Required(dynamic_cast<engine::RectTransform*>(&t));
  r.SetAnchorMin(p.anchor);
  r.SetAnchorMax(p.anchor);
  r.SetPivot({0.5f, 0.5f});
  r.SetAnchoredPosition(p.position);
}

// A missing switch picture fails like any other missing scene data: one logged error.
const std::shared_ptr<engine::Sprite>& SwitchPicture(const std::vector<std::shared_ptr<engine::Sprite>>& sprites,
                                                     size_t i) {
  if (i >= sprites.size() || !sprites[i]) engine::ThrowMissingReference("handPosSprites", true);
  return sprites[i];
}

// Space plus the codes from tab to carriage return, tested directly so the result does not depend
// on the locale.
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The rate a toggle's label names, if it names one.
bool LabelRate(const engine::ui::Toggle& toggle, int& rate, std::string* labelText = nullptr) {
  const engine::ui::Text& label = engine::Required(toggle.GetComponentInChildren<engine::ui::Text>());
  // Handed out before parsing, so the caller has the text for its warning even when it is not a
  // number.
  if (labelText) *labelText = label.text;
  return ParseWholeNumber(label.text, rate);
}

}  // namespace

// Trims, checks the characters, then converts: " +60 " is cut to "+60", its digits are checked,
// the plus is dropped and 60 comes out. "60fps" fails at the f, and a blank text or a lone sign
// fails for lack of digits. The output is written only on success, so the caller's value survives
// a failure.
bool ParseWholeNumber(std::string_view text, int& out) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsWhiteSpace(text[begin])) ++begin;
  while (end > begin && IsWhiteSpace(text[end - 1])) --end;
  std::string_view number = text.substr(begin, end - begin);
  // One sign at most, then digits only: from_chars refuses a "+" and stops quietly at the
  // first other character, so both are checked here first.
  std::string_view digits = number;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  // The front exists, because digits was not empty. A minus stays, since from_chars reads it
  // itself.
  if (number.front() == '+') number.remove_prefix(1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Digits alone do not guarantee a fit: 99999999999 passes the checks above, but from_chars
  // reports it as out of range for a 32-bit int.
  if (ec != std::errc{} || ptr != number.data() + number.size()) return false;
  out = value;
  return true;
}

void PlayerSettingsScript::Wake() {
  // The chosen target rate, not the screen's refresh, paces the frames.
  engine::Display::SetVSyncCount(0);
}

void PlayerSettingsScript::Start() {
  // A missing key reads as 1, so the tutorial is on until it has been switched off; a stored value
  // other than 1 counts as off. The hand and joystick choices below follow the same rule.
  const bool tutorialOn = engine::Prefs::GetInt(kTutorialPrefKey, 1) == 1;
  engine::ui::Toggle& tutorialSwitch = *tutorialToggle;
  tutorialSwitch.SetIsOn(tutorialOn);
  tutorialModal->SetActive(tutorialOn);
  // Added only now, so reflecting the stored value above writes nothing back.
  tutorialSwitch.onValueChanged.AddListener(this, &PlayerSettingsScript::OnTutorialToggleChanged);

  isRightHanded = engine::Prefs::GetInt(std::string(HandPrefKey), 1) == 1;
  isMoveDynamicJoystick = engine::Prefs::GetInt(std::string(MovePrefKey), 1) == 1;

  // The Setup methods read the members, not the store, so both flags must be loaded first.
  SetupJoyStickPosition();
  SetupJoystickType();
  SetupFPSToggles();

  // The stored rate was tested when it was chosen; the screen may differ now, but it stands.
  const int fps = engine::Prefs::GetInt(std::string(TargetFpsPrefKey), kDefaultTargetFps);
  engine::Display::SetTargetFrameRate(fps);
  SelectFPSToggle(fps);
}

// Saves only after the new layout has been applied, so if applying it throws, the stored choice
// stays as it was.
void PlayerSettingsScript::ToggleJoystickPosition() {
  isRightHanded = !isRightHanded;
  SetupJoyStickPosition();
  engine::Prefs::SetInt(std::string(HandPrefKey), isRightHanded ? 1 : 0);
  engine::Prefs::Save();
}

void PlayerSettingsScript::ToggleIsDynamicJoystick() {
  isMoveDynamicJoystick = !isMoveDynamicJoystick;
  SetupJoystickType();
  engine::Prefs::SetInt(std::string(MovePrefKey), isMoveDynamicJoystick ? 1 : 0);
  engine::Prefs::Save();
}

void PlayerSettingsScript::OnTutorialToggleChanged(bool isOn) {
  engine::Prefs::SetInt(kTutorialPrefKey, isOn ? 1 : 0);
  engine::Prefs::Save();
}

void PlayerSettingsScript::SetupJoyStickPosition() {
  const HandLayout& layout = isRightHanded ? kRightHanded : kLeftHanded;
  handPosToggle->SetSprite(SwitchPicture(handPosSprites, layout.sprite));
  handPosText->text = std::string(layout.label);
  engine::Transform& holder = *teksHolder;
  // The flag follows the playing hand, not the holder's side: for a right-handed player it is true
  // while the holder sits on the left edge.
  engine::Required(holder.gameObject().GetComponent<VerticalCardSelector>()).isPositionRight = isRightHanded;
  Place(*throwJoystick, layout.throwJoystick);
  Place(holder, layout.teksHolder);
  // The fixed move joystick is placed even while it is switched off, so it is already on the
  // correct side when the player changes to it. The dynamic one is given no place here.
  Place(*moveFixedJoystick, layout.moveFixedJoystick);
}

void PlayerSettingsScript::SetupJoystickType() {
  PlayerMovement* movement = engine::FindFirst<PlayerMovement>();
  // The two calls take opposite values, so one move joystick is switched on and the other off.
  moveDynamicJoystick->gameObject().SetActive(isMoveDynamicJoystick);
  moveFixedJoystick->gameObject().SetActive(!isMoveDynamicJoystick);
  PlayerMovement& player = engine::Required(movement);
  if (isMoveDynamicJoystick) {
    joystickTypeToggle->SetSprite(SwitchPicture(handPosSprites, 1));
    selectedJoystickType->text = "Dynamic Joystick";
    // PlayerMovement::Update reads activeJoystick on each run, so the change takes hold the next
    // time it runs. Without this the visible joystick would not be the one that steers.
    player.activeJoystick = player.joystick;
  } else {
    joystickTypeToggle->SetSprite(SwitchPicture(handPosSprites, 0));
    selectedJoystickType->text = "Fixed Joystick";
    player.activeJoystick = player.fixedJoystick;
  }
}

std::vector<engine::ui::Toggle*> PlayerSettingsScript::RateToggles() const {
  return fpsToggles->gameObject().GetComponentsInChildren<engine::ui::Toggle>();
}

// Can be called again: old listeners are removed first, so a toggle does not end up handling one
// change twice. That also removes listeners which other code added to these toggles.
void PlayerSettingsScript::SetupFPSToggles() {
  for (engine::ui::Toggle* toggle : RateToggles()) {
    toggle->onValueChanged.RemoveAllListeners();
    int fps = 0;
    std::string label;
    if (LabelRate(*toggle, fps, &label)) {
      // The rate is captured by value, so each toggle keeps the number its label had at this
      // moment; a later change of the text has no effect until the setup runs again.
      toggle->onValueChanged.AddListener(this, [this, fps](bool isOn) { FPSToggleHandler(fps, isOn); });
    } else {
      // Such a toggle stays without a listener and selects no rate, while the remaining toggles
      // are still set up.
      engine::Log::Warning("FPS toggle label not a number: " + label);
    }
  }
}

// Switches on the first toggle whose label equals the rate. If none matches, the toggles stay as
// they are, though the rate itself may already be in force.
void PlayerSettingsScript::SelectFPSToggle(int fpsToSelect) {
  for (engine::ui::Toggle* toggle : RateToggles()) {
    int fps = 0;
    if (LabelRate(*toggle, fps) && fps == fpsToSelect) {
      toggle->SetIsOn(true);
      return;
    }
  }
}

// Choosing a toggle in a group can report two changes, one going off and one going on; acting on
// the second kind alone applies the rate once.
void PlayerSettingsScript::FPSToggleHandler(int fps, bool isOn) {
  if (isOn) SetupMaxFPS(fps);
}

double PlayerSettingsScript::GetMaxSupportedFramerate() const {
  double best = 0.0;
  for (const engine::DisplayMode& mode : engine::Display::displayModes()) best = std::max(best, mode.refreshRate.value());
  return best;
}

// Sets the text before switching the panel on, so it opens with the new message.
void PlayerSettingsScript::ShowNotice(const std::string& message) {
  notificationModal->text = message;
  engine::Log::Info(message);
  notificationModalTransform->gameObject().SetActive(true);
}

void PlayerSettingsScript::SetupMaxFPS(int fps) {
  // A rate equal to the best mode passes: with a best of 60, 60 is accepted and 120 is refused. A
  // refusal changes neither the current rate nor the stored one. With no reported modes the best
  // is 0, so any positive rate is refused.
  if (GetMaxSupportedFramerate() < fps) {
    ShowNotice(engine::text::Format("Device doesn't support {0}fps", fps));
    return;
  }
  // The note only informs; the rate is still set and stored below.
  if (fps >= kBatteryNoteFps) ShowNotice(std::string(kBatteryNote));
  engine::Display::SetTargetFrameRate(fps);
  engine::Prefs::SetInt(std::string(TargetFpsPrefKey), fps);
  engine::Prefs::Save();
}

// The header makes this struct a friend, which lets it take the addresses of the private members
// registered here.
struct PlayerSettingsScriptRegistration {
  static void Run() {
    engine::RegisterComponent<PlayerSettingsScript>("PlayerSettingsScript")
        .Field("throwJoystick", &PlayerSettingsScript::throwJoystick)
        .Field("moveFixedJoystick", &PlayerSettingsScript::moveFixedJoystick)
        .Field("moveDynamicJoystick", &PlayerSettingsScript::moveDynamicJoystick)
        .Field("teksHolder", &PlayerSettingsScript::teksHolder)
        .Field("teksName", &PlayerSettingsScript::teksName)
        .Field("handPosSprites", &PlayerSettingsScript::handPosSprites)
        .Field("handPosToggle", &PlayerSettingsScript::handPosToggle)
        .Field("joystickTypeToggle", &PlayerSettingsScript::joystickTypeToggle)
        .Field("handPosText", &PlayerSettingsScript::handPosText)
        .Field("selectedJoystickType", &PlayerSettingsScript::selectedJoystickType)
        .Field("notificationModalTransform", &PlayerSettingsScript::notificationModalTransform)
        .Field("notificationModal", &PlayerSettingsScript::notificationModal)
        .Field("fpsToggles", &PlayerSettingsScript::fpsToggles)
        .Field("isRightHanded", &PlayerSettingsScript::isRightHanded)
        .Field("isMoveDynamicJoystick", &PlayerSettingsScript::isMoveDynamicJoystick)
        .Field("tutorialModal", &PlayerSettingsScript::tutorialModal)
        .Field("tutorialToggle", &PlayerSettingsScript::tutorialToggle)
        .Field("isTutorialOn", &PlayerSettingsScript::isTutorialOn)
        .Method("ToggleJoystickPosition", &PlayerSettingsScript::ToggleJoystickPosition)
        .Method("ToggleIsDynamicJoystick", &PlayerSettingsScript::ToggleIsDynamicJoystick)
        .Method("OnTutorialToggleChanged", &PlayerSettingsScript::OnTutorialToggleChanged)
        .Method("SetupJoyStickPosition", &PlayerSettingsScript::SetupJoyStickPosition)
        .Method("SetupFPSToggles", &PlayerSettingsScript::SetupFPSToggles)
        .Method("SelectFPSToggle", &PlayerSettingsScript::SelectFPSToggle)
        .Method("SetupMaxFPS", &PlayerSettingsScript::SetupMaxFPS)
        .Method("FPSToggleHandler", &PlayerSettingsScript::FPSToggleHandler);
  }
};

ENGINE_REGISTER(PlayerSettingsScript) { PlayerSettingsScriptRegistration::Run(); }

}  // namespace game
