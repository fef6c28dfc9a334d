// Pointer events: hit testing in drawing order, canvases, rotated rects, groups; capture of
// each pointer by what it pressed; bubbling to the nearest handler; several handlers on one
// object; enter and exit; the drag threshold.

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_mask_2d.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;
using engine::ui::PointerEventData;

namespace {

std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Writes every notification it gets as "<object>:<tag>.<event>".
class Recorder : public engine::Component,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IPointerUpHandler,
                 public engine::ui::IPointerClickHandler,
                 public engine::ui::IPointerEnterHandler,
                 public engine::ui::IPointerExitHandler,
                 public engine::ui::IBeginDragHandler,
                 public engine::ui::IDragHandler,
                 public engine::ui::IEndDragHandler {
 public:
  std::string tag = "r";
  void Note(const char* what) { Journal().push_back(name() + ":" + tag + "." + what); }
  void OnPointerDown(PointerEventData& d) override {
    Note("down");
    lastButton = d.button;
  }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnBeginDrag(PointerEventData& d) override {
    Note("begin");
    pressPosition = d.pressPosition;
  }
  void OnDrag(PointerEventData& d) override {
    Note("drag");
    lastPosition = d.position;
  }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
  engine::ui::PointerButton lastButton = engine::ui::PointerButton::Left;
  Vec2 pressPosition, lastPosition;
};

// Handles only clicks.
class ClickOnly : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { Journal().push_back(name() + ":click"); }
};

struct EventsTest : UiFixture {
  EventsTest() { Journal().clear(); }
  engine::SceneObject* canvas = MakeCanvas();
  // Screen pixel of a canvas point given from the screen centre in canvas units.
  static Vec2 At(float x, float y) { return {270 + x * 0.5f, 480 + y * 0.5f}; }
  std::string Hit(Vec2 p) {
    auto r = engine::ui::EventSystem::Of(world).Raycast(p);
    return r.IsValid() ? r.gameObject->name() : "-";
  }
  std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
  }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(EventsTest, TopmostInDrawingOrderIsHit) {
  MakeBox("A", canvas, {0, 0}, {400, 400});
  auto* b = MakeBox("B", canvas, {100, 0}, {400, 400});
  EXPECT_EQ(Hit(At(150, 0)), "B");  // the later sibling draws on top
  EXPECT_EQ(Hit(At(-150, 0)), "A");
  EXPECT_EQ(Hit(At(400, 0)), "-");
  b->gameObject().SetAsFirstSibling();
  EXPECT_EQ(Hit(At(150, 0)), "A");
  // A child draws over its parent, even a parent drawn later.
  b->gameObject().SetAsLastSibling();
  MakeBox("A child", world.FindObject("A"), {150, 0}, {50, 50});
  EXPECT_EQ(Hit(At(150, 0)), "B");
  world.FindObject("A")->SetAsLastSibling();
  EXPECT_EQ(Hit(At(150, 0)), "A child");

  // Not a raycast target, switched off, or on a canvas without a raycaster: passes through.
  b->gameObject().SetAsLastSibling();
  b->raycastTarget = false;
  EXPECT_EQ(Hit(At(150, 0)), "A child");
  b->raycastTarget = true;
  b->SetEnabled(false);
  EXPECT_EQ(Hit(At(300, 0)), "-");
  b->SetEnabled(true);
  canvas->GetComponent<engine::ui::GraphicRaycaster>()->SetEnabled(false);
  EXPECT_EQ(Hit(At(150, 0)), "-");
}

TEST_F(EventsTest, CanvasesBySortOrderAndKind) {
  MakeBox("Low", canvas, {0, 0}, {200, 200});
  auto* second = MakeCanvas("Second");
  MakeBox("High", second, {0, 0}, {200, 200});
  EXPECT_EQ(Hit(At(0, 0)), "High");  // same order: scene order
  second->GetComponent<engine::ui::Canvas>()->sortingOrder = -1;
  EXPECT_EQ(Hit(At(0, 0)), "Low");
  // Overlays draw over camera-space canvases whatever their order.
  second->GetComponent<engine::ui::Canvas>()->sortingOrder = 5;
  second->GetComponent<engine::ui::Canvas>()->renderMode = engine::ui::CanvasRenderMode::ScreenSpaceCamera;
  EXPECT_EQ(Hit(At(0, 0)), "Low");
  // A nested canvas with its own sorting rises above its parent canvas's later siblings.
  auto* nested = MakeRect("Nested", canvas, {0, 0}, {200, 200});
  auto* nc = nested->AddComponent<engine::ui::Canvas>();
  nested->AddComponent<engine::ui::GraphicRaycaster>();
  MakeBox("In nested", nested, {0, 0}, {200, 200});
  nested->SetAsFirstSibling();
  EXPECT_EQ(Hit(At(0, 0)), "Low");
  nc->overrideSorting = true;
  nc->sortingOrder = 1;
  EXPECT_EQ(Hit(At(0, 0)), "In nested");
}

TEST_F(EventsTest, RotatedRectsAreHitWhereTheyShow) {
  auto* box = MakeBox("Box", canvas, {0, 0}, {400, 100});
  auto* rt = box->gameObject().rectTransform();
  rt->SetLocalEulerAngles({0, 0, 90});  // now tall and narrow
  EXPECT_EQ(Hit(At(0, 180)), "Box");
  EXPECT_EQ(Hit(At(180, 0)), "-");
  rt->SetLocalEulerAngles({0, 70, 0});  // tilted away: 400 * cos 70 = 137 wide
  EXPECT_EQ(Hit(At(60, 0)), "Box");
  EXPECT_EQ(Hit(At(75, 0)), "-");
  rt->SetLocalEulerAngles({0, -90, 0});  // edge-on: nothing to hit
  EXPECT_EQ(Hit(At(0, 0)), "-");
}

TEST_F(EventsTest, GroupsAndMasksDecideWhatPointersReach) {
  MakeBox("Back", canvas, {0, 0}, {600, 600});
  auto* panel = MakeRect("Panel", canvas, {0, 0}, {400, 400});
  MakeBox("Front", panel, {0, 0}, {400, 400});
  auto* group = panel->AddComponent<engine::ui::CanvasGroup>();
  group->alpha = 0.0f;  // invisible still blocks
  EXPECT_EQ(Hit(At(0, 0)), "Front");
  group->blocksRaycasts = false;
  EXPECT_EQ(Hit(At(0, 0)), "Back");
  // A group that ignores its parents decides alone.
  auto* inner = MakeRect("Inner", panel, {0, 0}, {100, 100});
  inner->AddComponent<engine::ui::CanvasGroup>()->ignoreParentGroups = true;
  MakeBox("Innermost", inner, {0, 0}, {100, 100});
  EXPECT_EQ(Hit(At(0, 0)), "Innermost");
  group->blocksRaycasts = true;

  // A mask clips what is below it: outside its rectangle the back box is hit.
  auto* window = MakeRect("Window", canvas, {0, 0}, {200, 200});
  window->AddComponent<engine::ui::RectMask2D>();
  MakeBox("Big", window, {0, 0}, {1000, 1000});
  EXPECT_EQ(Hit(At(50, 50)), "Big");
  EXPECT_EQ(Hit(At(250, 0)), "Back");
}

TEST_F(EventsTest, PressIsCapturedAndClickNeedsTheSameObject) {
  MakeBox("A", canvas, {-200, 0}, {300, 300})->gameObject().AddComponent<Recorder>();
  MakeBox("B", canvas, {200, 0}, {300, 300})->gameObject().AddComponent<Recorder>();
  Tap(At(-200, 0));
  EXPECT_EQ(Take(), (Lines{"A:r.enter", "A:r.down", "A:r.up", "A:r.click", "A:r.exit"}));

  // Pressed on A, released on B: A gets its up, nobody a click; B sees the finger pass.
  Down(At(-200, 0));
  Move(At(200, 0));
  Up(At(200, 0));
  EXPECT_EQ(Take(), (Lines{"A:r.enter", "A:r.down", "A:r.exit", "B:r.enter", "A:r.begin", "A:r.drag",
                           "A:r.up", "A:r.end", "B:r.exit"}));
}

TEST_F(EventsTest, EachFingerAndMouseButtonKeepsItsOwnPress) {
  auto* a = MakeBox("A", canvas, {-200, 0}, {300, 300})->gameObject().AddComponent<Recorder>();
  MakeBox("B", canvas, {200, 0}, {300, 300})->gameObject().AddComponent<Recorder>();
  engine::Input::FeedTouchDown(0, At(-200, 0));
  engine::Input::FeedTouchDown(1, At(200, 0));
  Frame();
  engine::Input::FeedTouchUp(1, At(200, 0));
  Frame();
  engine::Input::FeedTouchUp(0, At(200, 0));  // finger 0 lifts over B: no click for anyone
  Frame();
  EXPECT_EQ(Take(), (Lines{"A:r.enter", "A:r.down", "B:r.enter", "B:r.down", "B:r.up", "B:r.click", "B:r.exit",
                           "A:r.up", "A:r.exit"}));

  // The mouse: it hovers without a press, and its right button is a pointer of its own.
  engine::Input::FeedMouseMove(At(-200, 0));
  Frame();
  engine::Input::FeedMouseButton(1, true);
  Frame();
  EXPECT_EQ(a->lastButton, engine::ui::PointerButton::Right);
  engine::Input::FeedMouseButton(1, false);
  Frame();
  engine::Input::FeedMouseMove(At(0, 500));
  Frame();
  EXPECT_EQ(Take(), (Lines{"A:r.enter", "A:r.down", "A:r.up", "A:r.click", "A:r.exit"}));
  EXPECT_FALSE(engine::ui::EventSystem::Of(world).IsPointerOverGameObject());
}

TEST_F(EventsTest, EventsBubbleToTheNearestHandlerAndReachAllItsHandlers) {
  auto* top = MakeRect("Top", canvas, {0, 0}, {400, 400});
  top->AddComponent<Recorder>()->tag = "t";
  auto* holder = MakeRect("Holder", top, {0, 0}, {400, 400});
  holder->AddComponent<Recorder>()->tag = "1";
  holder->AddComponent<Recorder>()->tag = "2";
  auto* off = holder->AddComponent<Recorder>();
  off->tag = "off";
  off->SetEnabled(false);
  MakeBox("Card", holder, {0, 0}, {200, 200});  // the graphic hit, with no handler
  Tap(At(0, 0));
  // Enter and exit go to each object the finger comes onto; the rest stops at the holder.
  EXPECT_EQ(Take(), (Lines{"Holder:1.enter", "Holder:2.enter", "Top:t.enter", "Holder:1.down", "Holder:2.down",
                           "Holder:1.up", "Holder:2.up", "Holder:1.click", "Holder:2.click", "Holder:1.exit",
                           "Holder:2.exit", "Top:t.exit"}));

  // With no down handler on the way, the nearest click handler takes the press.
  auto* lone = MakeRect("Lone", canvas, {0, 600}, {200, 200});
  lone->AddComponent<ClickOnly>();
  MakeBox("Face", lone, {0, 0}, {200, 200});
  Tap(At(0, 600));
  EXPECT_EQ(Take(), (Lines{"Lone:click"}));
}

TEST_F(EventsTest, DragBeginsAfterTenPixelsAndFollowsThePointerAnywhere) {
  auto* r = MakeBox("Handle", canvas, {0, 0}, {100, 100})->gameObject().AddComponent<Recorder>();
  Down(At(0, 0));
  Move(At(0, 0) + Vec2{6, 6});  // 8.5 pixels
  EXPECT_EQ(Take(), (Lines{"Handle:r.enter", "Handle:r.down"}));
  Move(At(0, 0) + Vec2{6, 8});  // 10 pixels
  EXPECT_EQ(Take(), (Lines{"Handle:r.begin", "Handle:r.drag"}));
  EXPECT_EQ(r->pressPosition, At(0, 0));
  Frame();  // no movement, no drag
  Move({5, 5});  // far outside: still this press's
  EXPECT_EQ(r->lastPosition, (Vec2{5, 5}));
  Up({5, 5});
  EXPECT_EQ(Take(), (Lines{"Handle:r.exit", "Handle:r.drag", "Handle:r.up", "Handle:r.end"}));
}

TEST_F(EventsTest, AHandlerAddedThisFrameStartsBeforeItsFirstNotification) {
  struct Late : Recorder {
    void Start() override { Note("start"); }
  };
  auto* box = MakeBox("Late", canvas, {0, 0}, {200, 200});
  Frame();
  box->gameObject().AddComponent<Late>();
  Down(At(0, 0));  // the press comes in the frame's pointer phase, before its updates
  EXPECT_EQ(Take(), (Lines{"Late:r.start", "Late:r.enter", "Late:r.down"}));
}

TEST_F(EventsTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
  struct Thrower : engine::Component, engine::ui::IPointerDownHandler {
    void OnPointerDown(PointerEventData&) override { throw engine::MissingReference("nothing here"); }
  };
  auto* o = MakeBox("Button", canvas, {0, 0}, {200, 200})->gameObject().AddComponent<Thrower>();
  o->gameObject().AddComponent<Recorder>();
  engine::Log::Capture capture;
  Tap(At(0, 0));
  EXPECT_EQ(Take(), (Lines{"Button:r.enter", "Button:r.down", "Button:r.up", "Button:r.click", "Button:r.exit"}));
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}
