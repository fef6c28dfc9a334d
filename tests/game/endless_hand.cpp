// The real hand in the match scene, played with a finger: two won cards fan at the left edge,
// holding one opens the column, sliding down highlights the next with its name, lifting plays it.

#include <gtest/gtest.h>

#include <string>

#include "endless_fixture.h"
#include "engine/core/world.h"
#include "engine/display/display.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_layout.h"
#include "game/consumables/card_on_hand.h"
#include "game/consumables/vertical_card_selector.h"
#include "game/objects/flip_throw.h"

using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;

namespace {

// Plays the hand through fed touches instead of calls into the selector, so pressing, holding,
// sliding and lifting all pass through the input system and compete with the joystick as they do
// on a device.
class EndlessHandTest : public game::testing::EndlessScene {
 protected:
  engine::Ref<game::VerticalCardSelector> hand;

  // The input state is static and outlives a test, so it is cleared before the scene loads; a
  // finger left down earlier would otherwise press on this scene. The hand is looked up only after
  // Play Game has had two steps to bring up the HUD.
  void SetUp() override {
    engine::Input::Reset();
    EndlessScene::SetUp();
    Find("Canvas/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
    h.Step(2);
    hand = h->FindFirst<game::VerticalCardSelector>();
  }
  void TearDown() override { engine::Input::Reset(); }

  // The name has to be a direct child of the hand, since the result is dereferenced at once.
  engine::SceneObject& Slot(const char* name) { return *Find((std::string("Canvas/HUD/Hand/") + name).c_str()); }
  // A use won as rewards and items give them: the slot shows, then counts up.
  void Win(const char* name) {
    Slot(name).SetActive(true);
    Slot(name).GetComponent<game::CardOnHand>()->IncreaseQuantity();
  }
  // World positions serve as touch positions here, which works because this canvas is laid out in
  // screen pixels. Slots move between the fan and the column, so a position must be read again
  // after each change of layout.
  Vec2 OnScreen(const char* name) { return Slot(name).transform().position().xy(); }
  std::string Label(const char* path) { return Find(path)->GetComponent<engine::ui::Text>()->text; }
};

TEST_F(EndlessHandTest, EightHiddenSlotsInTheirOrderEachWithItsEffectIndex) {
  const char* names[] = {"Ghost Card", "Aim Line", "Slow Swing Meter", "Enlarge Tsinelas",
                         "Recover All Tsinelas", "Golden", "???", "Clear Field"};
  ASSERT_EQ(hand->cards.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    engine::SceneObject& card = hand->cards[static_cast<size_t>(i)]->gameObject();
    EXPECT_EQ(card.name(), names[i]);
    EXPECT_FALSE(card.IsActiveSelf()) << names[i];
    // The index equals the place in the hand's list, so later tests can read SelectedIndex() as a
    // card: 1 is Aim Line, 5 is Golden, 7 is Clear Field.
    EXPECT_EQ(card.GetComponent<game::CardOnHand>()->index, i) << names[i];
    EXPECT_EQ(card.GetComponent<game::CardOnHand>()->quantity, 0) << names[i];
    EXPECT_FALSE(card.GetChild(0)->IsActiveSelf()) << "the highlight marker starts off";
  }
  EXPECT_TRUE(hand->isPositionRight);
  EXPECT_GT(hand->scale.x, 0.0f);
  EXPECT_GT(hand->scale.y, 0.0f);
}

TEST_F(EndlessHandTest, HoldSlideAndLiftPlayTheHighlightedCard) {
  game::FlipThrow& flip = *h->FindFirst<game::FlipThrow>();
  engine::Transform& aim = Find("Player/Aim Arrow")->transform();
  engine::ui::Joystick& move = *Find("Canvas/HUD/Move Joystick")->GetComponent<engine::ui::Joystick>();
  Win("Aim Line");
  Win("Golden");
  // A second win of the same card adds to its count and takes no new slot, so two slots show for
  // three wins.
  Win("Aim Line");
  h.Advance(0.4);
  EXPECT_EQ(Label("Canvas/HUD/Hand/Aim Line/Count"), "2");

  const Vec2 first = OnScreen("Aim Line");
  engine::Input::FeedTouchDown(0, first);
  // The finger stays where it went down; time alone turns the press into a hold and opens the
  // column.
  h.Advance(0.45);
  ASSERT_TRUE(hand->IsExpanded());
  // Counted over all eight slots, hidden ones included, so the first visible card is 1 here and
  // not 0.
  EXPECT_EQ(hand->SelectedIndex(), 1);
  EXPECT_EQ(Label("Canvas/HUD/Hand/Card Name"), "Aim Line");
  EXPECT_EQ(move.Direction(), (Vec2{0, 0})) << "the press went to the hand";

  // Up to the first card's place in the column, then down to the next, a little at a time.
  const Vec2 top = OnScreen("Aim Line");
  // Read after the column has opened: `first` is where the fan had the card and where the finger
  // still rests, while `top` and `second` are places in the column.
  const Vec2 second = OnScreen("Golden");
  ASSERT_LT(second.y, top.y);
  // Moves the finger in six equal parts with a step after each, so the hand sees it pass between
  // the cards instead of jumping. Counting from 1 to 6 leaves out the start, where the finger
  // already is, and ends on `to`.
  auto slide = [&](Vec2 from, Vec2 to) {
    for (int i = 1; i <= 6; ++i) {
      engine::Input::FeedTouchMove(0, from + (to - from) * (static_cast<float>(i) / 6.0f));
      h.Step(1);
    }
  };
  slide(first, top);
  EXPECT_EQ(hand->SelectedIndex(), 1);
  slide(top, second);
  EXPECT_EQ(hand->SelectedIndex(), 5);
  EXPECT_EQ(Label("Canvas/HUD/Hand/Card Name"), "Golden");
  EXPECT_TRUE(Slot("Golden").GetChild(0)->IsActiveSelf());
  EXPECT_FALSE(Slot("Aim Line").GetChild(0)->IsActiveSelf());

  // The touch is only queued here; the card is played in the step that follows.
  engine::Input::FeedTouchUp(0, second);
  h.Step(1);
  EXPECT_TRUE(flip.isGoldenTsinelas);
  EXPECT_EQ(Label("Canvas/HUD/Hand/Golden/Count"), "0");
  // Still at its base scale, which shows that lifting played Golden alone although the slide began
  // on Aim Line. It is also the 1 that the later 1.2 is measured from.
  EXPECT_EQ(aim.localScale(), (Vec3{1, 1, 0}));
  h.Advance(0.7);
  EXPECT_FALSE(Slot("Golden").IsActiveSelf());
  EXPECT_TRUE(Slot("Aim Line").IsActiveSelf());

  // The aim line card, held and lifted where it stands, stretches the aim arrow.
  const Vec2 again = OnScreen("Aim Line");
  engine::Input::FeedTouchDown(0, again);
  h.Advance(0.45);
  engine::Input::FeedTouchUp(0, again);
  h.Step(1);
  EXPECT_NEAR(aim.localScale().y, 1.2f, 1e-4f);
  // Won twice and played once, so one use is left and the slot stays.
  EXPECT_EQ(Label("Canvas/HUD/Hand/Aim Line/Count"), "1");
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

// Eight cards make the longest column the hand can hold, so if this one fits, a shorter one has
// room to spare.
TEST_F(EndlessHandTest, AColumnOfAllEightStaysInsideTheSafeArea) {
  const char* names[] = {"Ghost Card", "Aim Line", "Slow Swing Meter", "Enlarge Tsinelas",
                         "Recover All Tsinelas", "Golden", "???", "Clear Field"};
  for (const char* name : names) Win(name);
  h.Advance(0.4);
  const Vec2 press = OnScreen("Ghost Card");
  engine::Input::FeedTouchDown(0, press);
  h.Advance(0.7);
  ASSERT_TRUE(hand->IsExpanded());
  const engine::ScreenRect safe = engine::Display::safeArea();
  // The last card highlighted is the biggest and furthest out.
  const Vec2 last = OnScreen("Clear Field");
  // Halfway first and then the rest, with a step between, so that the finger slides down the
  // column; x stays at the press for the first half.
  engine::Input::FeedTouchMove(0, {press.x, (press.y + last.y) / 2});
  h.Step(1);
  engine::Input::FeedTouchMove(0, last);
  h.Advance(0.3);
  ASSERT_EQ(hand->SelectedIndex(), 7);
  for (const char* name : names) {
    // All four corners are tested and not the centre, since a card can be centred inside the safe
    // area and still stick out at an edge.
    Vec3 corners[4];
    engine::ui::RectLayout::GetWorldCorners(*Slot(name).rectTransform(), corners);
    for (const Vec3& c : corners) {
      EXPECT_GE(c.x, safe.x) << name;
      EXPECT_LE(c.x, safe.x + safe.width) << name;
      EXPECT_GE(c.y, safe.y) << name;
      EXPECT_LE(c.y, safe.y + safe.height) << name;
    }
  }
  engine::Input::FeedTouchUp(0, last);
  h.Step(1);
}

// No card was won, so every slot is hidden and the hand must let the finger through. The same drag
// of 60 to the right then reaches the joystick and gives a positive Horizontal(), the opposite of
// the zero direction seen while a card is held.
TEST_F(EndlessHandTest, AnEmptyHandTakesNoPressFromTheMoveJoystick) {
  const Vec2 at = Find("Canvas/HUD/Hand")->transform().position().xy() + Vec2{0, -100};
  engine::Input::FeedTouchDown(0, at);
  h.Step(1);
  engine::Input::FeedTouchMove(0, at + Vec2{60, 0});
  h.Step(2);
  EXPECT_FALSE(hand->IsHolding());
  EXPECT_GT(Find("Canvas/HUD/Move Joystick")->GetComponent<engine::ui::Joystick>()->Horizontal(), 0.0f);
  engine::Input::FeedTouchUp(0, at + Vec2{60, 0});
  h.Step(1);
}

}  // namespace
