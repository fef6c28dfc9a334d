// A card under the pointer: short taps toggle the selection, long presses and drags never
// do, only the left button presses, any button drags, and the visual's scale answers.

#include <gtest/gtest.h>

#include <vector>

#include "tests/widgets/hand_fixture.h"

using widgetstest::HandFixture;
using engine::Vec2;

namespace {

struct CardPointerTest : HandFixture {
  CardPointerTest() { BuildRow(3); }
  widgets::Card& card() { return *cards[1]; }
  // Settles every scale tween (0.15 s) and punch.
  void Settle() { Frames(30); }
};

// Records what a card raises.
class Listener : public engine::Component {
 public:
  std::vector<bool> selects, upsLong;
  std::vector<bool> exitsWhileDragged;
  int downs = 0;
  void Select(widgets::Card*, bool state) { selects.push_back(state); }
  void Up(widgets::Card*, bool longPress) { upsLong.push_back(longPress); }
  void Down(widgets::Card*) { ++downs; }
  void Exit(widgets::Card* card) { exitsWhileDragged.push_back(card->wasDragged); }
  std::vector<bool> upsWhileDragged;
  void UpWhileDragged(widgets::Card* card, bool) { upsWhileDragged.push_back(card->wasDragged); }
};

Listener* Listen(engine::World& world, widgets::Card& card) {
  auto* l = world.CreateObject("Listener")->AddComponent<Listener>();
  card.SelectEvent.Subscribe(l, &Listener::Select);
  card.PointerUpEvent.Subscribe(l, &Listener::Up);
  card.PointerDownEvent.Subscribe(l, &Listener::Down);
  card.PointerExitEvent.Subscribe(l, &Listener::Exit);
  return l;
}

}  // namespace

TEST_F(CardPointerTest, OnlyAPressOfAtMostAFifthOfASecondTogglesTheSelection) {
  struct Case {
    double held;
    bool toggles;
  } cases[] = {{0.05, true}, {0.2, true}, {0.21, false}, {0.5, false}};
  Listener* l = Listen(world, card());
  MouseTo(ScreenOf(card()));
  Settle();
  for (const Case& c : cases) {
    bool before = card().selected;
    size_t selects = l->selects.size();
    engine::Input::FeedMouseButton(0, true);
    Frame();
    engine::Input::FeedMouseButton(0, false);
    FrameOf(c.held);
    EXPECT_EQ(card().selected, c.toggles ? !before : before) << c.held;
    EXPECT_EQ(l->selects.size(), selects + (c.toggles ? 1 : 0)) << c.held;
    ASSERT_FALSE(l->upsLong.empty());
    EXPECT_EQ(l->upsLong.back(), !c.toggles) << c.held;
    Settle();
    // A tap ends on the hover scale through the select response, a long press directly.
    EXPECT_NEAR(ScaleOf(card()), 1.15f, 1e-4f) << c.held;
  }
}

TEST_F(CardPointerTest, ALongPressScalesBackToTheHoverScaleFromThePressScale) {
  MouseTo(ScreenOf(card()));
  MouseButton(0, true);
  Settle();
  EXPECT_NEAR(ScaleOf(card()), 1.25f, 1e-4f);  // pressed
  engine::Input::FeedMouseButton(0, false);
  FrameOf(0.21);
  Settle();
  EXPECT_FALSE(card().selected);
  EXPECT_NEAR(ScaleOf(card()), 1.15f, 1e-4f);
}

TEST_F(CardPointerTest, RightButtonPressesAreIgnoredButARightButtonDragMovesTheCard) {
  Listener* l = Listen(world, card());
  MouseTo(ScreenOf(card()));
  MouseButton(1, true);
  MouseButton(1, false);
  EXPECT_EQ(l->downs, 0);
  EXPECT_TRUE(l->upsLong.empty());
  EXPECT_FALSE(card().selected);

  Vec2 start = ScreenOf(card());
  // The drag begins at the first 40-pixel step; from there the card moves with the pointer.
  MouseDrag(start, start + Vec2{0, 200}, 1, 5, 10);
  EXPECT_EQ(l->downs, 0);
  EXPECT_FALSE(card().selected);
  EXPECT_NEAR(ScreenOf(card()).y, start.y + 160, 0.5f);
  EXPECT_NEAR(ScreenOf(card()).x, start.x, 0.5f);
}

TEST_F(CardPointerTest, ADragNeverTogglesAndFollowsThePointerWithItsGrabOffset) {
  Listener* l = Listen(world, card());
  Vec2 centre = ScreenOf(card());
  Vec2 start = centre + Vec2{20, -30};  // grabbed off-centre
  // Quick enough for a short press: a drag is never a tap.
  MouseDrag(start, start + Vec2{-60, 150}, 0, 3, 0);
  EXPECT_FALSE(card().selected);
  EXPECT_TRUE(l->selects.empty());
  EXPECT_EQ(l->upsLong, std::vector<bool>{false});
  // The offset is taken when the drag begins, one step (-20, 50) in: the card keeps it.
  EXPECT_NEAR(ScreenOf(card()).x, centre.x - 40, 0.5f);
  EXPECT_NEAR(ScreenOf(card()).y, centre.y + 100, 0.5f);
  EXPECT_FALSE(card().isDragging);
  Frame();
  EXPECT_FALSE(card().wasDragged);  // cleared at the end of the frame the drag ended in
}

TEST_F(CardPointerTest, WhileDraggedThePointerLeavingKeepsThePressScaleAndHitTestingIsOff) {
  Listener* l = Listen(world, card());
  Vec2 start = ScreenOf(card());
  MouseDrag(start, start + Vec2{0, 300}, 0, 6, 20, false);
  auto* raycaster = canvas->GetComponent<engine::ui::GraphicRaycaster>();
  EXPECT_TRUE(card().isDragging);
  EXPECT_FALSE(raycaster->enabled());
  EXPECT_FALSE(card().GetComponent<engine::ui::Image>()->raycastTarget);
  // Hit testing is off, so the pointer has left the card while holding it.
  ASSERT_FALSE(l->exitsWhileDragged.empty());
  EXPECT_TRUE(l->exitsWhileDragged.back());
  EXPECT_FALSE(card().isHovering);
  EXPECT_NEAR(ScaleOf(card()), 1.25f, 1e-4f);

  MouseButton(0, false);
  EXPECT_TRUE(raycaster->enabled());
  EXPECT_TRUE(card().GetComponent<engine::ui::Image>()->raycastTarget);
  Settle();
  // The end of the drag scaled back to 1; the pointer, still over the card, hovers it again.
  EXPECT_TRUE(card().isHovering);
  EXPECT_NEAR(ScaleOf(card()), 1.15f, 1e-4f);
}

TEST_F(CardPointerTest, AFingerDragMarksTheReleaseFrameAsDraggedAndNeverToggles) {
  Listener* l = Listen(world, card());
  card().PointerUpEvent.Subscribe(l, &Listener::UpWhileDragged);
  Vec2 start = ScreenOf(card());
  Down(start);
  for (int i = 1; i <= 4; ++i) Move(start + Vec2{0, 40.0f * i});
  EXPECT_NEAR(ScaleOf(card()), 1.25f, 0.06f);  // pressed, and growing toward the press scale
  Up(start + Vec2{0, 160});
  EXPECT_EQ(l->upsWhileDragged, std::vector<bool>{true});
  EXPECT_FALSE(card().selected);
  EXPECT_TRUE(l->selects.empty());
  EXPECT_FALSE(card().wasDragged);
  EXPECT_NEAR(ScreenOf(card()).y, start.y + 120, 0.5f);
}

TEST_F(CardPointerTest, HoveringGrowsTheVisualAndLeavingShrinksIt) {
  MouseTo(ScreenOf(card()));
  Settle();
  EXPECT_TRUE(card().isHovering);
  EXPECT_NEAR(ScaleOf(card()), 1.15f, 1e-4f);
  MouseTo({5, 950});
  Settle();
  EXPECT_FALSE(card().isHovering);
  EXPECT_NEAR(ScaleOf(card()), 1.0f, 1e-4f);
}
