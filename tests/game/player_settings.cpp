// The title's settings in the real match scene: what a start applies from the preference
// store, what each control changes and stores, and the frame-rate test against the screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "endless_fixture.h"
#include "engine/audio/audio.h"
#include "engine/cloud/services.h"
#include "engine/core/world.h"
#include "engine/core/transform.h"
#include "engine/display/display.h"
#include "engine/input/input.h"
#include "engine/physics/body2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/consumables/card_on_hand.h"
#include "game/consumables/vertical_card_selector.h"
#include "game/objects/player_movement.h"
#include "game/objects/player_settings_script.h"

namespace fs = std::filesystem;
using engine::DisplayMode;
using engine::LogLevel;
using engine::Prefs;
using engine::RefreshRate;
using engine::Vec2;
using game::PlayerSettingsScript;

namespace {

// The panel path is used whole, while kDialog ends in a slash so that a control's path can be
// appended to it directly.
constexpr const char* kPanel = "Canvas/Safe Area/Title/Settings Panel";
constexpr const char* kDialog = "Canvas/Safe Area/Title/Settings Panel/Dialog/";
// Every key the settings may store. The first-start test walks this list to show that falling back
// to a default does not write it.
const std::vector<std::string> kKeys = {"isTutorialOn", "IsRightHanded", "IsMoveDynamicJoystick", "TargetFPS"};

// Size is the same for each mode, so the cases differ only in refresh rate. A rate is a numerator
// and a denominator: {60000, 1001} is about 59.94 Hz, {90, 1} is exactly 90.
std::vector<DisplayMode> Modes(std::initializer_list<RefreshRate> rates) {
  std::vector<DisplayMode> modes;
  for (RefreshRate r : rates) modes.push_back(DisplayMode{1080, 1920, r});
  return modes;
}

// The scene is loaded only once a test has put what it needs into the store and the display,
// since the settings are applied when the scene starts. The store is a real file, so a test
// can tell a saved value from one only written.
class SettingsSceneTest : public ::testing::Test {
 protected:
  // Being a fixture member, the world outlives TearDown: the store is closed and its directory
  // removed while the scene still exists.
  engine::testing::HeadlessWorld h;
  fs::path dir;

  // The store, the services, the audio, the display and the input are reached through static calls
  // and so are shared by the tests of one process. Each test therefore starts by closing or
  // resetting them, whatever ran before it.
  void SetUp() override {
    Prefs::Close();
    engine::cloud::Services::Configure({});
    engine::Audio::UseHeadless();
    engine::Display::Reset();
    engine::Input::Reset();
    // mkdtemp replaces the six trailing X characters in place, so it needs a writable buffer.
    // Afterwards pattern holds the name of the directory that was really created.
    std::string pattern = (fs::temp_directory_path() / "dravolen_settings_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    ASSERT_TRUE(Prefs::Open(dir));
  }
  void TearDown() override {
    // The store is closed before its directory is deleted, so no open store is left pointing at
    // files that are gone.
    Prefs::Close();
    fs::remove_all(dir);
    engine::Display::Reset();
    engine::Input::Reset();
  }

  // Saving at once puts the value in the file before the scene starts. A failed ASSERT in a helper
  // like this one leaves only the helper; the calling test runs on, already marked as failed.
  void Store(const std::string& key, int value) {
    Prefs::SetInt(key, value);
    ASSERT_TRUE(Prefs::Save());
  }
  void StartScene() {
    // The log text is only evaluated when the load fails, so the last entry is looked up just in
    // that case.
    ASSERT_TRUE(h.Load("Endless")) << h.log().Entries().back().text;
    h.Step(3);
  }
  // What the file holds, read back through a fresh open of the store.
  int Saved(const std::string& key, int def = -999) {
    // The store is open again on the same directory afterwards, so a test can call this halfway
    // and go on. The default of -999 is a value no test stores, which keeps a missing key from
    // passing as a saved one.
    Prefs::Close();
    EXPECT_TRUE(Prefs::Open(dir));
    return Prefs::GetInt(key, def);
  }

  engine::SceneObject* Find(const std::string& path) { return game::testing::FindPath(h.world(), path); }
  template <typename T>
  T& Get(const std::string& path) {
    // A missing object and a missing component both end in the throw, because a reference has to
    // be returned. The added failure tells the first case from the second. GoogleTest catches the
    // exception by default and reports it as a failure of the running test.
    engine::SceneObject* o = Find(path);
    if (o == nullptr) ADD_FAILURE() << "no object " << path;
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (c == nullptr) throw std::runtime_error("no component on " + path);
    return *c;
  }
  PlayerSettingsScript& Script() { return Get<PlayerSettingsScript>("Settings"); }
  engine::RectTransform& Rect(const std::string& path) {
    return *dynamic_cast<engine::RectTransform*>(&Find(path)->transform());
  }
  engine::ui::Toggle& Rate(const std::string& label) { return Get<engine::ui::Toggle>(std::string(kDialog) + "Frame Rate/Rates/" + label); }
  std::string Label(const std::string& path) { return Get<engine::ui::Text>(path).text; }
  // This is the object's own switch and says nothing about its parents. A control inside a
  // switched-off window can still count as shown here; IsActiveInTree is the call that takes the
  // parents into account.
  bool Shown(const std::string& path) { return Find(path)->IsActiveSelf(); }
  // Sprites are compared by address, so a match means the very sprite held in the script's list
  // and not just an equal one.
  const engine::Sprite* Picture(const std::string& path) { return Get<engine::ui::Image>(path).sprite.get(); }
  // The hand switch and the joystick switch draw from the same list: 0 is the picture for
  // left-handed and for fixed, 1 the one for right-handed and for dynamic. An index outside the
  // list throws.
  const engine::Sprite* SwitchSprite(size_t i) { return Script().handPosSprites.at(i).get(); }

  // The gear shows the panel; until then its controls take nothing.
  void OpenPanel() { Get<engine::ui::Button>("Canvas/Safe Area/Title/Settings Button").Press(); }
  // Pressing goes straight to the button without a touch, so nothing lying on top can catch it.
  // The panel's state still counts: while the panel is hidden the press has no effect.
  void Press(const std::string& pathInDialog) { Get<engine::ui::Button>(std::string(kDialog) + pathInDialog).Press(); }

  // A finger taps the middle of a UI object.
  void Tap(const std::string& path) {
    // The position is read at each tap, so a control that has moved is still hit. Down and up are
    // fed in separate frames, so that one frame sees the finger down and the next sees it lifted.
    const engine::Vec3 p = Find(path)->transform().position();
    engine::Input::FeedTouchDown(3, {p.x, p.y});
    h.Step(1);
    engine::Input::FeedTouchUp(3, {p.x, p.y});
    h.Step(1);
  }
};

// One anchor stands for both the minimum and the maximum, since these objects hang from a point
// and do not stretch. The position is the offset of the pivot from that point.
struct Placed {
  const char* path;
  Vec2 anchor;
  Vec2 position;
};

// The picture index also carries the expected side: ExpectLayout takes 1 to mean that
// isPositionRight is set.
struct HandCase {
  const char* name;
  int stored;  // -1: nothing stored
  std::vector<Placed> placed;
  size_t picture;
  const char* label;
};

// Nothing is stored for this case, so it also checks the default. The throw joystick hangs from
// the bottom right corner: on a canvas 1080 units wide its centre would lie at 1080 - 217.4 =
// 862.6.
const HandCase kRightHanded{"Right",
                            -1,
                            {{"Canvas/Safe Area/HUD/Throw Joystick", {1, 0}, {-217.4f, 513.01f}},
                             {"Canvas/Safe Area/HUD/Hand", {0, 0.5f}, {142.7f, 33}},
                             {"Canvas/Safe Area/HUD/Fixed Move Joystick", {0, 0}, {217.4f, 513.01f}}},
                            1,
                            "Kanang Kamay"};
// The mirror image of the right-handed case: each anchor x goes from 0 to 1 or back and each x
// offset changes its sign, while the heights stay the same.
const HandCase kLeftHanded{"Left",
                           0,
                           {{"Canvas/Safe Area/HUD/Throw Joystick", {0, 0}, {217.4f, 513.01f}},
                            {"Canvas/Safe Area/HUD/Hand", {1, 0.5f}, {-142.7f, 33}},
                            {"Canvas/Safe Area/HUD/Fixed Move Joystick", {1, 0}, {-217.4f, 513.01f}}},
                           0,
                           "Kaliwang Kamay"};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure in
// place of the raw bytes.
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

class SettingsHandSideTest : public SettingsSceneTest, public ::testing::WithParamInterface<HandCase> {
 protected:
  void ExpectLayout(const HandCase& c) {
    SCOPED_TRACE(c.name);
    for (const Placed& p : c.placed) {
      SCOPED_TRACE(p.path);
      const engine::RectTransform& r = Rect(p.path);
      EXPECT_EQ(r.anchorMin(), p.anchor);
      // Both anchors are checked because a stretched rectangle could agree in one of them and
      // still be laid out differently.
      EXPECT_EQ(r.anchorMax(), p.anchor);
      EXPECT_EQ(r.pivot(), (Vec2{0.5f, 0.5f}));
      EXPECT_EQ(r.anchoredPosition(), p.position);
    }
    EXPECT_EQ(Picture(std::string(kDialog) + "Hand/Switch"), SwitchSprite(c.picture));
    EXPECT_EQ(Label(std::string(kDialog) + "Hand/Value"), c.label);
    // The flag follows the player's hand and not the card column's place: it is true for
    // right-handed play, where the column hangs from the left edge (anchor x of 0).
    EXPECT_EQ(Get<game::VerticalCardSelector>("Canvas/Safe Area/HUD/Hand").isPositionRight, c.picture == 1);
  }
};

}  // namespace

TEST_F(SettingsSceneTest, AFirstStartShowsTheTutorialAndTheRightHandedDynamicSixtyLayoutAndWritesNothing) {
  // Switched on beforehand, so that the 0 expected below must come from the scene's start and
  // cannot be a value left by the reset.
  engine::Display::SetVSyncCount(1);
  StartScene();
  EXPECT_EQ(engine::Display::vSyncCount(), 0);
  EXPECT_TRUE(Get<engine::ui::Toggle>(std::string(kDialog) + "Show Tutorial").isOn());
  EXPECT_TRUE(Find("Canvas/Safe Area/Title/Tutorial")->IsActiveInTree());
  EXPECT_EQ(Rect("Canvas/Safe Area/HUD/Throw Joystick").anchoredPosition(), (Vec2{-217.4f, 513.01f}));
  EXPECT_EQ(Label(std::string(kDialog) + "Hand/Value"), "Kanang Kamay");
  const game::PlayerMovement& player = Get<game::PlayerMovement>("Player");
  EXPECT_TRUE(player.activeJoystick == player.joystick);
  EXPECT_TRUE(Shown("Canvas/Safe Area/HUD/Move Joystick"));
  EXPECT_FALSE(Shown("Canvas/Safe Area/HUD/Fixed Move Joystick"));
  EXPECT_EQ(Label(std::string(kDialog) + "Move Joystick/Value"), "Dynamic Joystick");
  EXPECT_EQ(engine::Display::targetFrameRate(), 60);
  EXPECT_TRUE(Rate("60").isOn());
  for (const char* other : {"30", "90", "120"}) EXPECT_FALSE(Rate(other).isOn()) << other;
  // Hidden but switched on, so its rate toggles were found at start.
  const auto& group = Get<engine::ui::CanvasGroup>(kPanel);
  EXPECT_TRUE(Find(kPanel)->IsActiveInTree());
  EXPECT_EQ(group.alpha, 0.0f);
  EXPECT_FALSE(group.interactable);
  EXPECT_FALSE(group.blocksRaycasts);
  EXPECT_FALSE(Shown("Canvas/Safe Area/Title/Notice"));
  for (const std::string& key : kKeys) EXPECT_FALSE(Prefs::HasKey(key)) << key;
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
  // A rate toggle whose label cannot be read as a number logs a warning, so a count of zero means
  // that all the labels were understood.
  EXPECT_EQ(h.log().Count(LogLevel::Warning, "FPS toggle"), 0);
}

TEST_P(SettingsHandSideTest, AStoredSideIsLaidOutAtStart) {
  const HandCase& c = GetParam();
  // A stored value of -1 skips the write, which leaves the key absent instead of putting a -1 in
  // the file.
  if (c.stored >= 0) Store("IsRightHanded", c.stored);
  StartScene();
  ExpectLayout(c);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, SettingsHandSideTest, ::testing::Values(kRightHanded, kLeftHanded),
                         [](const auto& info) { return std::string(info.param.name); });

// This test shares the fixture for ExpectLayout but is no parameterised test, so GetParam must not
// be called in it.
TEST_F(SettingsHandSideTest, TheHandButtonTwiceRestoresEverythingAndSavesEachTime) {
  StartScene();
  OpenPanel();
  auto& hand = Get<engine::ui::Button>(std::string(kDialog) + "Hand/Switch");
  hand.Press();
  ExpectLayout(kLeftHanded);
  EXPECT_EQ(Prefs::GetInt("IsRightHanded", -1), 0);
  // GetInt alone would be satisfied by a value held in memory. No pending changes right after the
  // press shows that the handler also saved, without waiting for a later save.
  EXPECT_FALSE(Prefs::HasPendingChanges());
  hand.Press();
  ExpectLayout(kRightHanded);
  EXPECT_EQ(Prefs::GetInt("IsRightHanded", -1), 1);
  EXPECT_FALSE(Prefs::HasPendingChanges());
  // The dynamic move joystick stays where the scene put it, whichever the side.
  EXPECT_EQ(Rect("Canvas/Safe Area/HUD/Move Joystick").anchorMax(), (Vec2{0.5f, 0.45f}));
  EXPECT_EQ(Saved("IsRightHanded"), 1);
}

TEST_F(SettingsSceneTest, AnyStoredValueButOneMeansLeftHandedAndFixed) {
  // Neither 7 nor 2 is zero, so a plain test for non-zero would give right-handed and dynamic
  // here. Only a comparison with 1 gives the labels expected below.
  Store("IsRightHanded", 7);
  Store("IsMoveDynamicJoystick", 2);
  StartScene();
  EXPECT_EQ(Label(std::string(kDialog) + "Hand/Value"), "Kaliwang Kamay");
  EXPECT_EQ(Label(std::string(kDialog) + "Move Joystick/Value"), "Fixed Joystick");
}

TEST_F(SettingsSceneTest, TheFixedKindSwitchesTheJoysticksAndItsDragMovesThePlayer) {
  StartScene();
  Press("Move Joystick/Switch");
  EXPECT_FALSE(Shown("Canvas/Safe Area/HUD/Fixed Move Joystick"));  // the hidden panel takes nothing
  OpenPanel();
  Press("Move Joystick/Switch");
  EXPECT_EQ(Saved("IsMoveDynamicJoystick"), 0);
  EXPECT_FALSE(Shown("Canvas/Safe Area/HUD/Move Joystick"));
  EXPECT_TRUE(Shown("Canvas/Safe Area/HUD/Fixed Move Joystick"));
  EXPECT_EQ(Picture(std::string(kDialog) + "Move Joystick/Switch"), SwitchSprite(0));
  EXPECT_EQ(Label(std::string(kDialog) + "Move Joystick/Value"), "Fixed Joystick");
  game::PlayerMovement& player = Get<game::PlayerMovement>("Player");
  EXPECT_TRUE(player.activeJoystick == player.fixedJoystick);

  // The match has to be running before the drag, since the last part of this test is about the
  // player's body really moving.
  Get<engine::ui::Button>("Canvas/Safe Area/Title/Play Game").Press();
  h.Step(2);
  engine::SceneObject* body = h->FindObject("Player");
  const engine::Vec3 start = body->transform().position();
  // The drag starts in the middle of the joystick's background, so the horizontal reading comes
  // only from the 150 units moved to the right, enough for full deflection.
  const engine::Vec3 c = Find("Canvas/Safe Area/HUD/Fixed Move Joystick/Background")->transform().position();
  engine::Input::FeedTouchDown(1, {c.x, c.y});
  h.Step(1);
  engine::Input::FeedTouchMove(1, {c.x + 150.0f, c.y});
  h.Advance(1.0);
  EXPECT_FLOAT_EQ(player.fixedJoystick->Horizontal(), 1.0f);
  EXPECT_GT(body->transform().position().x, start.x + 2.0f);
  engine::Input::FeedTouchUp(1, {c.x + 150.0f, c.y});
  h.Step(2);

  // And back (the title, and with it the panel, is gone now): the dynamic one is read again.
  Script().ToggleIsDynamicJoystick();
  EXPECT_TRUE(player.activeJoystick == player.joystick);
  EXPECT_TRUE(Shown("Canvas/Safe Area/HUD/Move Joystick"));
  EXPECT_FALSE(Shown("Canvas/Safe Area/HUD/Fixed Move Joystick"));
  EXPECT_EQ(Picture(std::string(kDialog) + "Move Joystick/Switch"), SwitchSprite(1));
  EXPECT_EQ(Saved("IsMoveDynamicJoystick"), 1);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

namespace {

constexpr const char* kBatteryNote =
    "Note: 120 FPS provides smoother visuals but may lead to increased battery consumption\r\n";

// An accepted rate is applied and stored; a refused one changes neither. The notice is separate
// from this: 120 is accepted and still shows one.
struct RateCase {
  const char* name;
  std::vector<DisplayMode> modes;
  int fps;
  bool accepted;
  const char* notice;  // nullptr: none
};

// A rate is accepted when the best mode reaches it. With modes of 60, 90 and 75 the best is 90, so
// 90 passes although the first mode is slower. With no modes at all there is nothing to reach even
// 30.
const RateCase kRateCases[] = {
    {"FractionBelowSixtyRefusesSixty", Modes({{60000, 1001}}), 60, false, "Device doesn't support 60fps"},
    // In single precision this ratio would round up to exactly 60.
    {"AHairBelowSixtyRefusesSixty", Modes({{599999999, 10000000}}), 60, false, "Device doesn't support 60fps"},
    {"OneHundredTwentyTakesOneHundredTwentyWithTheNote", Modes({{120, 1}}), 120, true, kBatteryNote},
    {"OneHundredTwentyTakesNinetySilently", Modes({{120, 1}}), 90, true, nullptr},
    {"TheBestModeCountsNotTheFirst", Modes({{60, 1}, {90, 1}, {75, 1}}), 90, true, nullptr},
    {"NinetyRefusesOneHundredTwenty", Modes({{90, 1}}), 120, false, "Device doesn't support 120fps"},
    {"NoModesRefuseEvenThirty", {}, 30, false, "Device doesn't support 30fps"},
    {"NoModesRefuseOneHundredTwenty", {}, 120, false, "Device doesn't support 120fps"},
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class SettingsRateTest : public SettingsSceneTest, public ::testing::WithParamInterface<RateCase> {};

}  // namespace

TEST_P(SettingsRateTest, ChoosingARateOnThisScreen) {
  const RateCase& c = GetParam();
  StartScene();
  // The screen is set after the start, so the rate preselected by the start is not judged against
  // it and cannot open the notice first.
  engine::Display::SetDisplayModes(c.modes);
  // No toggle offers 45, so finding it again after a refusal proves that the target was left
  // alone.
  engine::Display::SetTargetFrameRate(45);
  h.log().Clear();
  // From another rate, quietly, so the chosen toggle turns on now.
  Rate(c.fps == 30 ? "90" : "30").SetIsOnWithoutNotify(true);
  // Unlike the quiet change above, this one notifies, and so runs the handler that tests the rate
  // against the screen.
  Rate(std::to_string(c.fps)).SetIsOn(true);
  EXPECT_TRUE(Rate(std::to_string(c.fps)).isOn());  // a refusal leaves the toggle on
  EXPECT_EQ(engine::Display::targetFrameRate(), c.accepted ? c.fps : 45);
  EXPECT_EQ(Prefs::HasKey("TargetFPS"), c.accepted);
  EXPECT_EQ(Shown("Canvas/Safe Area/Title/Notice"), c.notice != nullptr);
  if (c.notice != nullptr) {
    EXPECT_EQ(Label("Canvas/Safe Area/Title/Notice/Dialog/Message"), c.notice);
    EXPECT_EQ(h.log().Count(LogLevel::Info, c.notice), 1);
  }
  if (c.accepted) {
    EXPECT_EQ(Saved("TargetFPS"), c.fps);
  }
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsRateTest, ::testing::ValuesIn(kRateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsSceneTest, AStoredRateAboveTheScreenIsAppliedAtStartAndItsPreselectIsRefused) {
  Store("TargetFPS", 120);
  // Here the modes must be in place before the start, because the subject is what the start itself
  // does with a rate the screen cannot reach.
  engine::Display::SetDisplayModes(Modes({{90, 1}}));
  StartScene();
  EXPECT_EQ(engine::Display::targetFrameRate(), 120);
  EXPECT_TRUE(Rate("120").isOn());
  EXPECT_FALSE(Rate("60").isOn());
  // The stored rate is applied without a screen test, but switching its toggle on runs the
  // ordinary handler, which refuses 120 on a 90 Hz screen and opens the notice. The refusal undoes
  // neither the target nor the stored value.
  EXPECT_TRUE(Shown("Canvas/Safe Area/Title/Notice"));
  EXPECT_EQ(Label("Canvas/Safe Area/Title/Notice/Dialog/Message"), "Device doesn't support 120fps");
  EXPECT_EQ(Saved("TargetFPS"), 120);
}

TEST_F(SettingsSceneTest, AStoredRateWithoutAToggleIsAppliedAndNothingIsPreselected) {
  Store("TargetFPS", 45);
  StartScene();
  EXPECT_EQ(engine::Display::targetFrameRate(), 45);
  EXPECT_TRUE(Rate("60").isOn());  // as the scene left it
  EXPECT_FALSE(Shown("Canvas/Safe Area/Title/Notice"));
}

TEST_F(SettingsSceneTest, ARateLabelThatIsNoNumberWarnsAndItsToggleDoesNothing) {
  StartScene();
  // At 144 Hz each offered rate would be accepted, so the silence of the 90 toggle below can only
  // come from its label.
  engine::Display::SetDisplayModes(Modes({{144, 1}}));
  // The label is changed before the setup runs again, since the setup is what reads the labels and
  // attaches the handlers.
  Get<engine::ui::Text>(std::string(kDialog) + "Frame Rate/Rates/90/Label").text = "abc";
  Script().SetupFPSToggles();
  EXPECT_EQ(h.log().Count(LogLevel::Warning, "FPS toggle label not a number: abc"), 1);
  Rate("90").SetIsOn(true);
  EXPECT_FALSE(Prefs::HasKey("TargetFPS"));
  EXPECT_FALSE(Shown("Canvas/Safe Area/Title/Notice"));
  // The toggles set up again carry one handler each, not one per setup.
  Script().SetupFPSToggles();
  h.log().Clear();
  Rate("120").SetIsOn(true);
  // The setup has run three times by now, once at the start and twice from the test. Handlers that
  // piled up would log the note more than once.
  EXPECT_EQ(h.log().Count(LogLevel::Info, "Note: 120 FPS"), 1);
  EXPECT_EQ(Saved("TargetFPS"), 120);
}

TEST_F(SettingsSceneTest, AFrameRateIsChosenThroughTheOpenedPanel) {
  engine::Display::SetDisplayModes(Modes({{90, 1}}));
  StartScene();
  Tap("Canvas/Safe Area/Title/Tutorial/Card/Got It");
  // The tutorial window opens on a first start. The test stops here if it is still open, as the
  // taps below are meant for the controls behind it.
  ASSERT_FALSE(Shown("Canvas/Safe Area/Title/Tutorial"));
  // Hidden, the panel takes no touch.
  Tap(std::string(kDialog) + "Frame Rate/Rates/30");
  EXPECT_FALSE(Rate("30").isOn());
  OpenPanel();
  EXPECT_EQ(Get<engine::ui::CanvasGroup>(kPanel).alpha, 1.0f);
  Tap(std::string(kDialog) + "Frame Rate/Rates/90");
  EXPECT_TRUE(Rate("90").isOn());
  // The rate toggles exclude one another: turning 90 on switched 60 off without a touch on it.
  EXPECT_FALSE(Rate("60").isOn());
  EXPECT_EQ(engine::Display::targetFrameRate(), 90);
  Tap(std::string(kDialog) + "Frame Rate/Rates/120");
  EXPECT_TRUE(Shown("Canvas/Safe Area/Title/Notice"));
  EXPECT_EQ(engine::Display::targetFrameRate(), 90);
  // The notice is dismissed before the panel's own Close is tapped, so that tap meets the panel
  // and not the notice.
  Tap("Canvas/Safe Area/Title/Notice/Dialog/OK");
  EXPECT_FALSE(Shown("Canvas/Safe Area/Title/Notice"));
  Tap(std::string(kDialog) + "Close");
  const auto& group = Get<engine::ui::CanvasGroup>(kPanel);
  EXPECT_EQ(group.alpha, 0.0f);
  EXPECT_FALSE(group.interactable);
  EXPECT_FALSE(group.blocksRaycasts);
  // The last rate tapped was 120, but it was refused, so the file must still hold the 90 chosen
  // before it.
  EXPECT_EQ(Saved("TargetFPS"), 90);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(SettingsSceneTest, TheTutorialSwitchStoresItsStateAndLeavesTheWindowAlone) {
  StartScene();
  auto& tutorial = Get<engine::ui::Toggle>(std::string(kDialog) + "Show Tutorial");
  tutorial.SetIsOn(false);
  // The switch decides about the next start only; a window that is already open stays open.
  EXPECT_TRUE(Shown("Canvas/Safe Area/Title/Tutorial"));
  EXPECT_EQ(Prefs::GetInt("isTutorialOn", -1), 0);
  EXPECT_FALSE(Prefs::HasPendingChanges());
  // Closing the window by hand makes the other direction testable: if turning the switch on opened
  // it, the check below would see it.
  Find("Canvas/Safe Area/Title/Tutorial")->SetActive(false);
  tutorial.SetIsOn(true);
  EXPECT_FALSE(Shown("Canvas/Safe Area/Title/Tutorial"));
  EXPECT_EQ(Saved("isTutorialOn"), 1);
}

TEST_F(SettingsSceneTest, AStoredTutorialOffKeepsTheWindowShutAndTheSwitchOffWithoutWriting) {
  // Any value but 1 means off; a handler run by reflecting it on the switch would write 0.
  Store("isTutorialOn", 5);
  StartScene();
  EXPECT_FALSE(Shown("Canvas/Safe Area/Title/Tutorial"));
  EXPECT_FALSE(Get<engine::ui::Toggle>(std::string(kDialog) + "Show Tutorial").isOn());
  // The value is checked twice, here as the open store has it and below as the file has it, so a
  // stray write would show in either place.
  EXPECT_EQ(Prefs::GetInt("isTutorialOn", -1), 5);
  EXPECT_EQ(Saved("isTutorialOn"), 5);
}

TEST_F(SettingsSceneTest, AReloadAppliesEverySettingAgain) {
  // With a 120 Hz screen the stored 90 passes its test on the reload, so the notice has no reason
  // to open.
  engine::Display::SetDisplayModes(Modes({{120, 1}}));
  StartScene();
  OpenPanel();
  Press("Hand/Switch");
  Press("Move Joystick/Switch");
  Rate("90").SetIsOn(true);
  Get<engine::ui::Toggle>(std::string(kDialog) + "Show Tutorial").SetIsOn(false);
  // Both display values are spoiled on purpose. They outlive the scene, so without this the checks
  // after the reload could pass on what the first start had left behind.
  engine::Display::SetVSyncCount(1);
  engine::Display::SetTargetFrameRate(30);

  engine::SceneManager::LoadScene("Endless");
  h.Step(3);
  EXPECT_EQ(engine::Display::vSyncCount(), 0);
  EXPECT_EQ(engine::Display::targetFrameRate(), 90);
  EXPECT_TRUE(Rate("90").isOn());
  EXPECT_FALSE(Rate("60").isOn());
  EXPECT_EQ(Rect("Canvas/Safe Area/HUD/Throw Joystick").anchoredPosition(), (Vec2{217.4f, 513.01f}));
  EXPECT_EQ(Label(std::string(kDialog) + "Hand/Value"), "Kaliwang Kamay");
  // The player is looked up after the reload because objects and references from before it belong
  // to the scene that was replaced.
  game::PlayerMovement& player = Get<game::PlayerMovement>("Player");
  EXPECT_TRUE(player.activeJoystick == player.fixedJoystick);
  EXPECT_TRUE(Shown("Canvas/Safe Area/HUD/Fixed Move Joystick"));
  EXPECT_FALSE(Shown("Canvas/Safe Area/Title/Tutorial"));
  EXPECT_FALSE(Shown("Canvas/Safe Area/Title/Notice"));
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

struct WholeNumberCase {
  const char* text;
  bool ok;
  int value;
};

TEST(SettingsRateLabel, ReadsWholeDecimalNumbersOnly) {
  // Spaces around the number and a single sign are allowed; anything else around the digits is
  // refused. 2147483648 is one above the largest 32-bit int, while its negative just fits. That
  // one is written as -2147483647 - 1 because the positive literal does not fit an int.
  const WholeNumberCase cases[] = {
      {"60", true, 60},          {" 90 ", true, 90},   {"+120", true, 120}, {"-30", true, -30},
      {"007", true, 7},          {"abc", false, 0},     {"", false, 0},      {"  ", false, 0},
      {"60fps", false, 0},       {"6 0", false, 0},     {"60.0", false, 0},  {"+-5", false, 0},
      {"2147483648", false, 0},  {"-2147483648", true, -2147483647 - 1},   {"+", false, 0},
  };
  for (const WholeNumberCase& c : cases) {
    // A start value that no case expects shows whether the output was touched: a refused text must
    // leave it at 12345.
    int value = 12345;
    EXPECT_EQ(game::ParseWholeNumber(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : 12345) << '"' << c.text << '"';
  }
}

TEST_F(SettingsSceneTest, AStoredLeftHandPutsTheHandOnTheRightEdgeAndItsHighlightPopsLeft) {
  Store("IsRightHanded", 0);
  StartScene();
  Get<engine::ui::Button>("Canvas/Safe Area/Title/Play Game").Press();
  h.Step(2);
  // Both slots are switched on and given a card, so the column has a second one to slide to.
  for (const char* name : {"Aim Line", "Golden"}) {
    engine::SceneObject& slot = *Find(std::string("Canvas/Safe Area/HUD/Hand/") + name);
    slot.SetActive(true);
    slot.GetComponent<game::CardOnHand>()->IncreaseQuantity();
  }
  h.Advance(0.4);
  // The position is worked out anew on each call. The second card is asked for only after the
  // column has opened, as its place before that would be of no use for the slide.
  auto onScreen = [&](const char* name) { return Find(std::string("Canvas/Safe Area/HUD/Hand/") + name)->transform().position().xy(); };
  // The hand sits at the right edge of the screen now.
  const Vec2 first = onScreen("Aim Line");
  EXPECT_GT(first.x, engine::Display::screenWidth() * 0.75f);

  // Open the column, then slide down to the second card once the column stands.
  engine::Input::FeedTouchDown(0, first);
  h.Advance(0.3 + 0.45);
  ASSERT_TRUE(Get<game::VerticalCardSelector>("Canvas/Safe Area/HUD/Hand").IsExpanded());
  const Vec2 second = onScreen("Golden");
  // The slide is cut into six equal moves, one per frame: i = 3 is halfway and i = 6 lands exactly
  // on the second card.
  for (int i = 1; i <= 6; ++i) {
    engine::Input::FeedTouchMove(0, first + (second - first) * (static_cast<float>(i) / 6.0f));
    h.Step(1);
  }
  h.Advance(0.25);
  // Golden has index 5 although it is only the second card handed out, so the index is the slot's
  // place and does not count the cards held.
  EXPECT_EQ(Get<game::VerticalCardSelector>("Canvas/Safe Area/HUD/Hand").SelectedIndex(), 5);
  const engine::RectTransform& golden = Rect("Canvas/Safe Area/HUD/Hand/Golden");
  // With the column on the right edge the chosen card has to move towards the middle of the
  // screen, hence the negative x. The card's name goes to the same side.
  EXPECT_NEAR(golden.anchoredPosition().x, -80.0f, 1e-3f);
  EXPECT_NEAR(golden.localEulerAngles().z, 10.0f, 1e-3f);
  EXPECT_LT(Rect("Canvas/Safe Area/HUD/Hand/Card Name").anchoredPosition().x, 0.0f);
  engine::Input::FeedTouchUp(0, second);
  h.Step(2);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}
