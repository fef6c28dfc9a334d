// Buttons, toggles and groups, sliders: clicks and their listeners, interactability,
// notifications only on change, values set by pointer.

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;

namespace {

struct ControlsTest : UiFixture {
  engine::SceneObject* canvas = MakeCanvas();
  static Vec2 At(float x, float y) { return {270 + x * 0.5f, 480 + y * 0.5f}; }

  engine::ui::Button* MakeButton(const std::string& name, Vec2 pos) {
    auto* box = MakeBox(name, canvas, pos, {300, 120});
    return box->gameObject().AddComponent<engine::ui::Button>();
  }
  engine::ui::Toggle* MakeToggle(const std::string& name, Vec2 pos, engine::ui::ToggleGroup* group, bool on) {
    auto* box = MakeBox(name, canvas, pos, {120, 120});
    auto* t = box->gameObject().AddComponent<engine::ui::Toggle>();
    t->SetIsOnWithoutNotify(on);
    t->SetGroup(group);
    return t;
  }
};

// Listens to a button and changes the listeners while a click runs.
class Rewirer : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> button;
  std::vector<std::string>* log = nullptr;
  void First() {
    log->push_back("first");
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, &Rewirer::Third);
  }
  void Second() { log->push_back("second"); }
  void Third() { log->push_back("third"); }
};

}  // namespace

// A control keeps the groups above it between frames; their switches are read as they are
// now, and a group added, moved or switched off counts at once.
TEST_F(ControlsTest, InteractabilityFollowsEveryChangeOfTheGroupsAbove) {
  auto* panel = MakeRect("Panel", canvas, {0, 0}, {600, 600});
  auto* inner = MakeRect("Inner", panel, {0, 0}, {600, 600});
  auto* box = MakeBox("Play", inner, {0, 0}, {300, 120});
  auto* b = box->gameObject().AddComponent<engine::ui::Button>();
  auto* outer = panel->AddComponent<engine::ui::CanvasGroup>();
  Frame();
  EXPECT_TRUE(b->IsInteractable());
  outer->interactable = false;
  EXPECT_FALSE(b->IsInteractable());
  auto* own = inner->AddComponent<engine::ui::CanvasGroup>();
  EXPECT_FALSE(b->IsInteractable());
  own->ignoreParentGroups = true;
  EXPECT_TRUE(b->IsInteractable());
  own->interactable = false;
  EXPECT_FALSE(b->IsInteractable());
  own->SetEnabled(false);
  EXPECT_FALSE(b->IsInteractable());  // the outer group decides again
  outer->SetEnabled(false);
  EXPECT_TRUE(b->IsInteractable());
  outer->SetEnabled(true);
  box->gameObject().SetParent(canvas, false);  // out from under both
  EXPECT_TRUE(b->IsInteractable());
  box->gameObject().SetParent(inner, false);
  EXPECT_FALSE(b->IsInteractable());
  world.Destroy(outer);
  Frame();
  EXPECT_TRUE(b->IsInteractable());
}

TEST_F(ControlsTest, ButtonClicksOnlyWhenInteractable) {
  auto* b = MakeButton("Play", {0, 0});
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Tap(At(0, 0));
  EXPECT_EQ(clicks, 1);

  // Released off the button: no click.
  Down(At(0, 0));
  Move(At(0, 400));
  Up(At(0, 400));
  EXPECT_EQ(clicks, 1);

  b->interactable = false;
  Tap(At(0, 0));
  b->interactable = true;
  auto* group = canvas->AddComponent<engine::ui::CanvasGroup>();
  group->interactable = false;
  Tap(At(0, 0));
  EXPECT_EQ(clicks, 1);
  group->interactable = true;
  b->SetEnabled(false);
  Tap(At(0, 0));
  EXPECT_EQ(clicks, 1);
  b->SetEnabled(true);

  // The mouse's right button is no click.
  engine::Input::FeedMouseMove(At(0, 0));
  engine::Input::FeedMouseButton(1, true);
  Frame();
  engine::Input::FeedMouseButton(1, false);
  Frame();
  EXPECT_EQ(clicks, 1);
  engine::Input::FeedMouseButton(0, true);
  Frame();
  engine::Input::FeedMouseButton(0, false);
  Frame();
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, ListenersChangedDuringAClickTakeEffectFromTheNextClick) {
  auto* b = MakeButton("Play", {0, 0});
  auto* r = b->gameObject().AddComponent<Rewirer>();
  std::vector<std::string> log;
  r->button = b;
  r->log = &log;
  b->onClick.AddListener(r, &Rewirer::First);
  b->onClick.AddListener(r, &Rewirer::Second);
  Tap(At(0, 0));
  // The click that removed them still runs every listener it started with.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  Tap(At(0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
  b->onClick.RemoveListener(r, &Rewirer::Third);
  Tap(At(0, 0));
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(ControlsTest, PressedAndDisabledTints) {
  auto* b = MakeButton("Play", {0, 0});
  b->colors.fadeDuration = 0.0f;
  auto* g = b->GetComponent<engine::ui::Graphic>();
  Frame();
  EXPECT_EQ(g->rendererColor(), b->colors.normalColor);
  Down(At(0, 0));
  EXPECT_EQ(g->rendererColor(), b->colors.pressedColor);
  Up(At(0, 0));
  EXPECT_EQ(g->rendererColor(), b->colors.normalColor);  // a finger leaves on lifting
  b->interactable = false;
  Frame();
  EXPECT_EQ(g->rendererColor(), b->colors.disabledColor);

  // With a fade the tint gets there over the fade time (real time).
  b->interactable = true;
  b->colors.fadeDuration = 0.1f;
  Frames(2);
  EXPECT_NE(g->rendererColor(), b->colors.normalColor);
  Frames(6);
  EXPECT_EQ(g->rendererColor(), b->colors.normalColor);
}

TEST_F(ControlsTest, ToggleGroupNotifiesOnlyOnChange) {
  auto* groupObject = MakeRect("Rates", canvas, {0, 0}, {600, 200});
  auto* group = groupObject->AddComponent<engine::ui::ToggleGroup>();
  auto* t30 = MakeToggle("30", {-200, 0}, group, true);
  auto* t60 = MakeToggle("60", {0, 0}, group, false);
  auto* t90 = MakeToggle("90", {200, 0}, group, false);
  std::vector<std::string> heard;
  for (auto* t : {t30, t60, t90})
    t->onValueChanged.AddListener(t, std::function<void(bool)>([&heard, t](bool on) {
                                    heard.push_back(t->name() + (on ? " on" : " off"));
                                  }));
  Frame();
  Tap(At(0, 0));
  EXPECT_EQ(heard, (std::vector<std::string>{"30 off", "60 on"}));
  EXPECT_TRUE(t60->isOn());
  EXPECT_FALSE(t30->isOn());

  // Tapping the toggle that is on: the group keeps it on, and nobody hears anything.
  heard.clear();
  Tap(At(0, 0));
  EXPECT_TRUE(t60->isOn());
  EXPECT_TRUE(heard.empty());
  t60->SetIsOn(false);
  t60->SetIsOn(true);  // already on
  EXPECT_TRUE(heard.empty());

  // Switching one on in code switches the others off, as a tap does.
  t90->SetIsOn(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"60 off", "90 on"}));
  EXPECT_EQ(group->ActiveToggles(), (std::vector<engine::ui::Toggle*>{t90}));

  // With allowSwitchOff the last one may go off.
  heard.clear();
  group->allowSwitchOff = true;
  Tap(At(200, 0));
  EXPECT_EQ(heard, (std::vector<std::string>{"90 off"}));
  EXPECT_FALSE(group->AnyTogglesOn());
  // Without a group a toggle flips on every tap.
  t30->SetGroup(nullptr);
  heard.clear();
  Tap(At(-200, 0));
  Tap(At(-200, 0));
  EXPECT_EQ(heard, (std::vector<std::string>{"30 on", "30 off"}));
}

TEST_F(ControlsTest, ToggleGroupStartsWithExactlyOneOn) {
  struct Case {
    bool a, b;
    bool allowSwitchOff;
    bool wantA, wantB;
  };
  const Case cases[] = {
      {false, false, false, true, false},  // none on: the first goes on
      {true, true, false, false, true},    // both on: the one joining later wins
      {false, false, true, false, false},  // may stay all off
  };
  for (const Case& c : cases) {
    engine::World w;
    auto* cv = w.CreateObject("Canvas", nullptr, true);
    cv->AddComponent<engine::ui::Canvas>();
    auto* g = w.CreateObject("Group", cv, true)->AddComponent<engine::ui::ToggleGroup>();
    g->allowSwitchOff = c.allowSwitchOff;
    auto make = [&](const char* n, bool on) {
      auto* t = w.CreateObject(n, cv, true)->AddComponent<engine::ui::Toggle>();
      t->SetIsOnWithoutNotify(on);
      t->SetGroup(g);
      return t;
    };
    auto* a = make("A", c.a);
    auto* b = make("B", c.b);
    w.RunFrame(1.0 / 60.0);
    EXPECT_EQ(a->isOn(), c.wantA);
    EXPECT_EQ(b->isOn(), c.wantB);
  }
}

TEST_F(ControlsTest, SliderValueFromPointerAndFromCode) {
  auto* sliderObject = MakeRect("Slider", canvas, {0, 0}, {800, 60});
  auto* area = MakeRect("Fill Area", sliderObject, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  auto* fill = MakeRect("Fill", area, {0, 0}, {0, 0});
  auto* handleArea = MakeRect("Handle Area", sliderObject, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  auto* handle = MakeRect("Handle", handleArea, {0, 0}, {40, 60});
  handle->AddComponent<Box>();
  auto* background = sliderObject->AddComponent<Box>();
  (void)background;
  auto* s = sliderObject->AddComponent<engine::ui::Slider>();
  s->fillRect = fill->rectTransform();
  s->handleRect = handle->rectTransform();
  s->minValue = 0;
  s->maxValue = 10;
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  s->SetValue(2.5f);
  EXPECT_EQ(heard, (std::vector<float>{2.5f}));
  EXPECT_EQ(fill->rectTransform()->anchorMax().x, 0.25f);
  EXPECT_EQ(handle->rectTransform()->anchorMin().x, 0.25f);
  s->SetValue(2.5f);   // no change
  s->SetValue(12.0f);  // clamped to 10
  s->SetValueWithoutNotify(3.0f);
  EXPECT_EQ(heard, (std::vector<float>{2.5f, 10.0f}));

  // A press on the bar jumps there; a drag follows at once, without a threshold.
  heard.clear();
  Down(At(200, 0));  // three quarters along
  EXPECT_FLOAT_EQ(s->value(), 7.5f);
  Move(At(-200, 0) + Vec2{0, 300});  // a quarter along, far below: still this slider's
  EXPECT_FLOAT_EQ(s->value(), 2.5f);
  Up(At(-200, 0));
  EXPECT_EQ(heard, (std::vector<float>{7.5f, 2.5f}));

  // Grabbing the handle off its centre does not make it jump.
  heard.clear();
  Down(At(-200 + 15, 0));
  EXPECT_FLOAT_EQ(s->value(), 2.5f);
  Move(At(-200 + 15 + 80, 0));  // 80 units = a tenth of the bar
  EXPECT_FLOAT_EQ(s->value(), 3.5f);
  Up(At(-200 + 15 + 80, 0));

  // Whole numbers round half to even.
  s->wholeNumbers = true;
  s->SetValue(4.5f);
  EXPECT_EQ(s->value(), 4.0f);
  s->SetValue(5.5f);
  EXPECT_EQ(s->value(), 6.0f);
  s->direction = engine::ui::SliderDirection::RightToLeft;
  s->SetValue(8.0f);
  EXPECT_FLOAT_EQ(fill->rectTransform()->anchorMin().x, 0.2f);
  EXPECT_EQ(fill->rectTransform()->anchorMax().x, 1.0f);
}
