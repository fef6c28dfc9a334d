// The hand as a whole: the arch over rows of six or more, visuals gliding after their cards,
// the wobble and fan while dragged, the screen clamp, deselection, and punches that always
// come to rest.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/testing/headless_world.h"
#include "engine/tween/tween.h"
#include "tests/widgets/hand_fixture.h"

using widgetstest::HandFixture;
using engine::Vec2;
using engine::Vec3;

namespace {
struct CardHandTest : HandFixture {};
}  // namespace

TEST_F(CardHandTest, RowsOfSixOrMoreArchAndShorterRowsLieFlat) {
  struct Case {
    int slots;
    bool arches;
  } cases[] = {{5, false}, {6, true}, {7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slots);
    if (row) engine::Destroy(row);
    cards.clear();
    BuildRow(c.slots, false);
    Frames(90);  // the visuals glide into place
    widgets::Card& middle = *cards[c.slots / 2];
    widgets::Card& first = *cards[0];
    float rise = WorldOf(*middle.cardVisual).y - WorldOf(middle).y;
    if (c.arches) {
      // The arch's height at the middle: the curve's peak region x 0.1 x the other cards.
      EXPECT_GT(middle.cardVisual->CurveYOffset(), 0.3f);
      EXPECT_NEAR(rise, middle.cardVisual->CurveYOffset(), 1e-3f);
      EXPECT_NEAR(first.cardVisual->CurveYOffset(), 0.0f, 1e-6f);
    } else {
      for (auto* card : cards) EXPECT_EQ(card->cardVisual->CurveYOffset(), 0.0f);
      EXPECT_NEAR(rise, 0.0f, 1e-3f);
    }
    // The fan turns the ends outward either way: the first card's tilt leans left.
    float z = TiltParent(first).eulerAngles().z;
    float signedZ = z > 180.0f ? z - 360.0f : z;
    EXPECT_NEAR(signedZ, 0.1f * 10.0f * static_cast<float>(c.slots - 1), 0.5f);
  }
}

TEST_F(CardHandTest, ARowOfOneSlotSitsAtTheCurvesStartAndStaysFinite) {
  BuildRow(1);
  widgets::Card& card = *cards[0];
  EXPECT_EQ(card.SiblingAmount(), 0);
  EXPECT_EQ(card.NormalizedPosition(), 0.0f);
  Frames(60);
  Vec3 p = WorldOf(*card.cardVisual);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  Vec3 e = TiltParent(card).eulerAngles();
  EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
  EXPECT_NEAR(p.x, WorldOf(card).x, 1e-3f);
}

TEST_F(CardHandTest, ACardOutsideASlotHasNoPlaceInTheRow) {
  BuildRow(3);
  widgets::Card& card = *cards[2];
  card.gameObject().SetParent(canvas);
  EXPECT_EQ(card.SiblingAmount(), 0);
  EXPECT_EQ(card.ParentIndex(), 0);
  EXPECT_EQ(card.NormalizedPosition(), 0.0f);
  EXPECT_EQ(cards[1]->NormalizedPosition(), 0.5f);
}

TEST_F(CardHandTest, WhileDraggedTheWobbleKeepsItsSlotIndexAndTheFanTurnHolds) {
  BuildRow(7);
  widgets::Card& card = *cards[1];
  Frames(90);
  EXPECT_EQ(card.cardVisual->SavedIndex(), 1);
  Vec2 start = ScreenOf(card);
  MouseDrag(start, start + Vec2{0, 300}, 0, 6, 0, false);
  float z = TiltParent(card).eulerAngles().z;
  // The row is reordered under the dragged card: its slot is now the last one.
  card.gameObject().parent()->SetSiblingIndex(6);
  ASSERT_EQ(card.ParentIndex(), 6);
  // The last slot's fan turn is -6 degrees; a held tilt never heads there. (The turn rides
  // along with the visual's lean, so it moves a little with the wiggle.)
  auto signedZ = [&] {
    float v = TiltParent(card).eulerAngles().z;
    return v > 180.0f ? v - 360.0f : v;
  };
  for (int i = 0; i < 40; ++i) {
    MouseTo(start + Vec2{(i % 2 ? 40.0f : -40.0f), 300});
    EXPECT_EQ(card.cardVisual->SavedIndex(), 1);
    EXPECT_NEAR(signedZ(), z, 1.0f) << i;
  }
  MouseButton(0, false);
  Frame();
  EXPECT_EQ(card.cardVisual->SavedIndex(), 6);
  Frames(120);
  EXPECT_NEAR(signedZ(), -6.0f, 0.5f);
}

TEST_F(CardHandTest, ACardDraggedPastTheScreenEdgeIsHeldAtTheCorner) {
  BuildRow(3);
  widgets::Card& card = *cards[2];
  struct Case {
    Vec2 to;
    float x, y;
  } cases[] = {
      {{2000, 3000}, 2.8125f, 5.0f},
      {{-900, -900}, -2.8125f, -5.0f},
      {{-900, 3000}, -2.8125f, 5.0f},
  };
  for (const Case& c : cases) {
    Vec2 grab = ScreenOf(card);
    MouseTo(grab);
    MouseButton(0, true);
    MouseTo(grab + Vec2{0, 12});  // the drag begins with the card held by its centre
    MouseTo(c.to);
    Frames(30);
    MouseButton(0, false);
    // While the drag lasts each frame's step may overshoot before the next clamp; once let
    // go, the card rests on the edge.
    Frame();
    Vec3 p = WorldOf(card);
    EXPECT_NEAR(p.x, c.x, 1e-3f) << c.to.x << ", " << c.to.y;
    EXPECT_NEAR(p.y, c.y, 1e-3f) << c.to.x << ", " << c.to.y;
  }
}

TEST_F(CardHandTest, ATapThatDeselectsPutsTheCardBackAtItsSlotsCentre) {
  BuildRow(3);
  widgets::Card& card = *cards[1];
  MouseTo(ScreenOf(card));
  MouseButton(0, true);
  MouseButton(0, false);
  ASSERT_TRUE(card.selected);
  Frames(30);
  // Risen along the visual's up direction by the selection offset (canvas units).
  Vec3 up = card.cardVisual->transform().up();
  Vec3 local = card.transform().localPosition();
  EXPECT_NEAR(local.x, up.x * 50.0f, 1e-2f);
  EXPECT_NEAR(local.y, up.y * 50.0f, 1e-2f);
  EXPECT_GT(local.y, 45.0f);

  card.transform().SetLocalPosition({30, 70, 0});
  MouseTo(ScreenOf(card));
  MouseButton(0, true);
  MouseButton(0, false);
  EXPECT_FALSE(card.selected);
  EXPECT_EQ(card.transform().localPosition(), (Vec3{0, 0, 0}));

  card.transform().SetLocalPosition({-20, 10, 0});
  card.Deselect();  // not selected: nothing moves
  EXPECT_EQ(card.transform().localPosition(), (Vec3{-20, 10, 0}));
}

TEST_F(CardHandTest, ACardWithoutAVisualRisesAlongItsOwnUpDirection) {
  BuildRow(3, true, false);
  widgets::Card& card = *cards[0];
  EXPECT_EQ(card.cardVisual, nullptr);
  card.transform().SetLocalEulerAngles({0, 0, 90});
  MouseTo(ScreenOf(card));
  MouseButton(0, true);
  MouseButton(0, false);
  ASSERT_TRUE(card.selected);
  Vec3 local = card.transform().localPosition();
  EXPECT_NEAR(local.x, -50.0f, 1e-3f);
  EXPECT_NEAR(local.y, 0.0f, 1e-3f);
}

TEST_F(CardHandTest, ASwapDuringAHoverPunchAndASelectAfterItLeaveTheShakeParentAtRest) {
  BuildRow(3);
  widgets::Card& card = *cards[0];
  widgets::Card& other = *cards[2];
  Frames(60);
  engine::Transform& shake = ShakeParent(card);
  MouseTo(ScreenOf(card));  // the hover punch starts
  Frames(4);
  ASSERT_GT(std::fabs(shake.localEulerAngles().z), 0.1f);  // mid-punch
  card.cardVisual->Swap(-1);
  Frames(3);
  ASSERT_GT(std::fabs(shake.localEulerAngles().z), 0.1f);  // mid-swap
  // A select (a tap) while the swap runs, and a swap on another card too: every punch shares
  // one id, so each new one first completes the running ones.
  MouseButton(0, true);
  MouseButton(0, false);
  ASSERT_TRUE(card.selected);
  Frames(2);
  other.cardVisual->Swap(1);
  Frames(60);
  EXPECT_NEAR(shake.localEulerAngles().z, 0.0f, 1e-4f);
  EXPECT_NEAR(shake.localPosition().x, 0.0f, 1e-3f);
  EXPECT_NEAR(shake.localPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(ShakeParent(other).localEulerAngles().z, 0.0f, 1e-4f);
}

TEST_F(CardHandTest, APressDropsTheShadowAndTheReleasePutsItBack) {
  BuildRow(3);
  widgets::Card& card = *cards[1];
  auto& shadow = card.cardVisual->visualShadow;
  Frames(2);
  Vec3 rest = shadow->localPosition();
  EXPECT_NEAR(rest.y, -12.0f, 1e-3f);  // the template's resting drop
  auto* shadowCanvas = shadow->GetComponent<engine::ui::Canvas>();
  MouseTo(ScreenOf(card));
  MouseButton(0, true);
  EXPECT_NEAR(shadow->localPosition().y, rest.y - 20.0f, 1e-3f);
  EXPECT_FALSE(shadowCanvas->overrideSorting);
  MouseButton(0, false);
  EXPECT_NEAR(shadow->localPosition().y, rest.y, 1e-3f);
  EXPECT_TRUE(shadowCanvas->overrideSorting);
}

TEST_F(CardHandTest, TheDraggedVisualDrawsAboveTheHandUntilTheDragEnds) {
  BuildRow(3);
  widgets::Card& card = *cards[0];
  auto* visualCanvas = card.cardVisual->GetComponent<engine::ui::Canvas>();
  Vec2 start = ScreenOf(card);
  MouseDrag(start, start + Vec2{100, 200}, 0, 4, 0, false);
  EXPECT_TRUE(visualCanvas->overrideSorting);
  MouseButton(0, false);
  EXPECT_FALSE(visualCanvas->overrideSorting);
}

TEST_F(CardHandTest, DestroyingACardTakesItsVisualWithIt) {
  BuildRow(2);
  engine::Ref<widgets::CardVisual> visual = cards[0]->cardVisual;
  ASSERT_NE(visual, nullptr);
  engine::Destroy(&cards[0]->gameObject());
  Frame();
  EXPECT_EQ(visual, nullptr);
  EXPECT_NE(cards[1]->cardVisual, nullptr);
}

TEST(CardHandDemo, SevenFaceDownCardsArchOverTheBottomOfTheScreen) {
  engine::testing::HeadlessWorld h;
  ASSERT_TRUE(h.Load("CardHandDemo"));
  h.Advance(1.5);
  auto cards = h->FindAll<widgets::Card>();
  ASSERT_EQ(cards.size(), 7u);
  float middle = widgets::CameraSpace::WorldPosition(cards[3]->cardVisual->transform()).y;
  float end = widgets::CameraSpace::WorldPosition(cards[0]->cardVisual->transform()).y;
  EXPECT_GT(middle - end, 0.3f);
  for (auto* card : cards) {
    ASSERT_NE(card->cardVisual, nullptr);
    EXPECT_EQ(card->cardVisual->gameObject().parent(), &h->FindFirst<widgets::VisualCardsHandler>()->gameObject());
  }
  EXPECT_EQ(widgets::VisualCardsHandler::instance.Get(), h->FindFirst<widgets::VisualCardsHandler>());
  EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, ""));
}

TEST_F(CardHandTest, UpdateIndexOrdersTheVisualsLikeTheirSlots) {
  BuildRow(4);
  widgets::Card& card = *cards[0];
  card.gameObject().parent()->SetSiblingIndex(2);
  card.cardVisual->UpdateIndex(4);
  EXPECT_EQ(card.cardVisual->gameObject().GetSiblingIndex(), 2);
}

TEST_F(CardHandTest, ACardWhoseVisualWasDestroyedStillTogglesQuietly) {
  BuildRow(2);
  widgets::Card& card = *cards[0];
  engine::Log::Capture capture;
  engine::Destroy(&card.cardVisual->gameObject());
  Frame();
  ASSERT_EQ(card.cardVisual, nullptr);
  MouseTo(ScreenOf(card));
  MouseButton(0, true);
  MouseButton(0, false);
  EXPECT_TRUE(card.selected);
  EXPECT_FALSE(capture.Contains(engine::LogLevel::Error, ""));
}
