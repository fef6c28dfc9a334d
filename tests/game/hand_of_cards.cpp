// The hand of cards on a small canvas: the fan of shown slots, hold to open the column, the
// drag highlight, the release that plays a slot, the use animation and both ways back to a fan.
// The played effect is the longer aim line, so each use shows on the aim line's length.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/text.h"
#include "game/consumables/card_on_hand.h"
#include "game/consumables/vertical_card_selector.h"
#include "game/objects/item_effects_manager.h"
#include "sound_player.h"

using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using game::CardOnHand;
using game::VerticalCardSelector;

namespace {

// Tests name slots by their position in this list, which is also the order of the hand's cards.
// The strings serve as object names, as material names and as the text expected in the card name
// label.
const std::vector<std::string> kSlotNames = {"Ghost Card", "Aim Line",    "Slow Swing Meter", "Enlarge Tsinelas",
                                             "Recover All Tsinelas", "Golden", "???", "Clear Field"};
constexpr float kPi = 3.14159265358979323846f;
// Where a slot waits before anything lays it out, so a slot the hand must not move shows it.
constexpr Vec2 kUntouched{777, 777};
// Differs from 1 in x and y, so a slot put back to a plain unit scale would be noticed.
const Vec3 kRestScale{0.5f, 0.5f, 1.0f};

// An angle about the screen's normal, in (-180, 180].
float Signed(float degrees) {
  // fmod keeps the sign of its input, so both ends need a correction: 350 becomes -10 and -190
  // becomes 170.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

// Expected place of entry i in a fan of n: a 30 degree arc of radius 200 below the hand's centre.
// With n = 3 the angles are -15, 0 and 15, and the first sits near (-51.8, -193.2). A lone slot
// sits at the centre, which also avoids dividing by n - 1 = 0.
Vec2 FanPlace(int i, int n) {
  if (n < 2) return {0, 0};
  const float angle = (30.0f / static_cast<float>(n - 1) * static_cast<float>(i) - 15.0f) * kPi / 180.0f;
  return {200.0f * std::sin(angle), -200.0f * std::cos(angle)};
}
// The tilt is the arc angle negated, so the leftmost of three slots is turned by +15 degrees and
// the rightmost by -15.
float FanRotation(int i, int n) { return n < 2 ? 0.0f : -(30.0f / static_cast<float>(n - 1) * i - 15.0f); }

// Builds a small world holding one hand and calls its pointer handlers directly, with no input
// system in between. A test calls Load first, since hand and aim are unset until then, then
// presses, drags and releases while advancing the clock.
class HandOfCardsTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  engine::HeadlessAudioDevice* audio = nullptr;
  engine::Ref<VerticalCardSelector> hand;
  engine::Ref<engine::Transform> aim;

  // The device is swapped before Load, so the sound player is built with the headless one already
  // in place.
  void SetUp() override { audio = &engine::Audio::UseHeadless(); }

  // The eight slots in their fixed order; `quantities[i]` > 0 shows slot i with that many uses.
  void Load(std::vector<int> quantities, bool isPositionRight = true) {
    ASSERT_TRUE(h.Build([&](engine::World& w) {
      auto* canvas = w.CreateObject("Canvas", nullptr, true);
      canvas->AddComponent<engine::ui::Canvas>();
      game::testing::AddSoundPlayer(w, w.CreateObject("SFX Switch", canvas, true)->AddComponent<engine::ui::Image>(),
                                    w.CreateObject("Music Switch", canvas, true)->AddComponent<engine::ui::Image>(),
                                    {nullptr, nullptr, nullptr, nullptr});
      auto* line = w.CreateObject("Aim Arrow");
      // A length of 1 is the zero point from which Uses counts.
      line->transform().SetLocalScale({1, 1, 0});
      w.CreateObject("ItemEffectsManager")->AddComponent<game::ItemEffectsManager>()->_aimLine = &line->transform();

      auto* holder = w.CreateObject("Hand", canvas, true);
      // The hand sits away from the canvas centre, so pointer heights have to be converted from
      // its local space, as Pointer does.
      holder->rectTransform()->SetAnchoredPosition({-300, 0});
      auto* selector = holder->AddComponent<VerticalCardSelector>();
      selector->scale = kRestScale;
      selector->isPositionRight = isPositionRight;
      for (size_t i = 0; i < kSlotNames.size(); ++i) {
        auto* card = w.CreateObject(kSlotNames[i], holder, true);
        card->rectTransform()->SetAnchoredPosition(kUntouched);
        card->rectTransform()->SetSizeDelta({300, 420});
        card->transform().SetLocalScale(kRestScale);
        // Each slot gets a material of its own, so a test can tell whose look an image carries.
        auto look = std::make_shared<engine::Material>();
        look->name = kSlotNames[i];
        card->AddComponent<engine::ui::Image>()->SetMaterial(look);
        card->AddComponent<engine::ui::CanvasGroup>();
        // Has to be the first child created, because Marked reads child 0.
        w.CreateObject("Highlight", card, true)->SetActive(false);
        auto* slot = card->AddComponent<CardOnHand>();
        // Every slot plays effect 1, whatever its name says, so one aim line can count the uses of
        // all of them.
        slot->index = 1;
        slot->quantity = quantities[i];
        slot->quantityUI = w.CreateObject("Count", card, true)->AddComponent<engine::ui::Text>();
        // Hidden slots are listed too, so an index into the hand's cards matches kSlotNames
        // whichever slots are shown.
        selector->cards.push_back(card->rectTransform());
        card->SetActive(quantities[i] > 0);
      }
      selector->cardName = w.CreateObject("Card Name", holder, true)->AddComponent<engine::ui::Text>();
    }));
    // Runs one frame on the built world before the lookups, so tests start from a hand that has
    // been updated once.
    h.Step(1);
    hand = h->FindFirst<VerticalCardSelector>();
    aim = &h->FindObject("Aim Arrow")->transform();
  }

  engine::RectTransform& Card(int i) { return *hand->cards[static_cast<size_t>(i)]; }
  CardOnHand& Slot(int i) { return *Card(i).GetComponent<CardOnHand>(); }
  Vec2 Pos(int i) { return Card(i).anchoredPosition(); }
  // Normalised because the same tilt can be read as 345 or as -15 degrees.
  float Rotation(int i) { return Signed(Card(i).localEulerAngles().z); }
  float Alpha(int i) { return Card(i).GetComponent<engine::ui::CanvasGroup>()->alpha; }
  bool Marked(int i) { return Card(i).gameObject().GetChild(0)->IsActiveSelf(); }
  int DrawPosition(int i) { return Card(i).gameObject().GetSiblingIndex(); }
  engine::ui::Text& Name() { return *hand->cardName; }
  std::string Count(int i) { return Slot(i).quantityUI->text; }
  // Each use of a slot here stretches the aim line by 0.2.
  int Uses() { return static_cast<int>(std::lround((aim->localScale().y - 1.0f) / 0.2f)); }
  // Counts all starts since SetUp, so a test about one step compares with a count taken before it.
  int Sounds(const char* clip) { return static_cast<int>(audio->Starts(clip).size()); }

  // Takes a height in the hand's own space, the one the column's places 0, -150 and -300 are given
  // in, and turns it into the world position the handlers receive.
  engine::ui::PointerEventData Pointer(float localY) {
    engine::ui::PointerEventData data;
    data.position = hand->transform().TransformPoint({0, localY, 0}).xy();
    return data;
  }
  void Press() {
    auto data = Pointer(0);
    hand->OnPointerDown(data);
  }
  void DragTo(float localY) {
    auto data = Pointer(localY);
    hand->OnDrag(data);
  }
  // The release point is at height 0 whatever the last drag was. What gets played follows the
  // highlight, not this position.
  void Release() {
    auto data = Pointer(0);
    hand->OnPointerUp(data);
  }
  // A press held long enough to open the column, and the column's tweens run out.
  void HoldOpen() {
    Press();
    // The column opens after about 0.3 s of holding; the other 0.35 s lets the slots reach their
    // places.
    h.Advance(0.3 + 0.35);
  }
  void ExpectAt(int i, Vec2 place, float rotation) {
    EXPECT_NEAR(Pos(i).x, place.x, 1e-3f) << kSlotNames[i];
    EXPECT_NEAR(Pos(i).y, place.y, 1e-3f) << kSlotNames[i];
    EXPECT_NEAR(Rotation(i), rotation, 1e-3f) << kSlotNames[i];
  }
};

struct FanCase {
  const char* name;
  std::vector<int> shown;
};

class HandFanTest : public HandOfCardsTest, public ::testing::WithParamInterface<FanCase> {};

TEST_P(HandFanTest, ShownSlotsFanInListOrderAndHiddenOnesStayPut) {
  std::vector<int> quantities(8, 0);
  // A slot's quantity decides whether Load shows it, so one use is enough to put it in the fan.
  for (int i : GetParam().shown) quantities[static_cast<size_t>(i)] = 1;
  Load(quantities);
  h.Advance(0.35);
  const int n = static_cast<int>(GetParam().shown.size());
  // Lower than any sibling index, so the first slot passes the comparison.
  int previousDrawPosition = -1;
  for (int k = 0; k < n; ++k) {
    const int i = GetParam().shown[static_cast<size_t>(k)];
    // The place comes from k, the rank among shown slots, and not from the slot index: with slots
    // 0, 4 and 7 shown, slot 4 is the middle one, at 0 degrees.
    ExpectAt(i, FanPlace(k, n), FanRotation(k, n));
    EXPECT_NEAR(Card(i).localScale().x, kRestScale.x, 1e-4f);
    EXPECT_FLOAT_EQ(Alpha(i), 0.5f);
    EXPECT_GT(DrawPosition(i), previousDrawPosition) << "fan order is drawing order";
    previousDrawPosition = DrawPosition(i);
  }
  for (int i = 0; i < 8; ++i) {
    if (quantities[static_cast<size_t>(i)] == 0) {
      EXPECT_EQ(Pos(i), kUntouched) << kSlotNames[i];
    }
  }
  EXPECT_FALSE(Name().gameObject().IsActiveSelf());
}

// The three sizes cover the lone slot at the centre, a pair with only the two ends of the arc, and
// a fan with a middle. The chosen slots leave gaps in the list.
INSTANTIATE_TEST_SUITE_P(Fans, HandFanTest,
                         ::testing::Values(FanCase{"One", {3}}, FanCase{"Two", {1, 6}}, FanCase{"Three", {0, 4, 7}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandOfCardsTest, TwoShownSlotsSitFifteenDegreesEitherSideOfTheBottom) {
  Load({0, 2, 0, 0, 0, 2, 0, 0});
  h.Advance(0.35);
  // Worked out here without FanPlace, as a separate check on the arc: s is about 51.8 and c about
  // 193.2.
  const float s = 200.0f * std::sin(15.0f * kPi / 180.0f), c = 200.0f * std::cos(15.0f * kPi / 180.0f);
  ExpectAt(1, {-s, -c}, 15.0f);
  ExpectAt(5, {s, -c}, -15.0f);
}

TEST_F(HandOfCardsTest, AShortPressOpensNothingAndPlaysNothingUntilACardWasHighlighted) {
  Load({0, 3, 0, 3, 0, 0, 0, 0});
  Press();
  // Just short of the 0.3 s hold, yet long enough for the brightening to finish.
  h.Advance(0.28);
  EXPECT_NEAR(Alpha(1), 1.0f, 1e-4f) << "the press lights every slot";
  EXPECT_NEAR(Alpha(0), 1.0f, 1e-4f) << "hidden ones too";
  EXPECT_FALSE(hand->IsExpanded());
  Release();
  EXPECT_EQ(Uses(), 0);
  EXPECT_EQ(Sounds("useTeks"), 0);
  h.Advance(0.25);
  EXPECT_FLOAT_EQ(Alpha(1), 0.5f) << "the release dims the hand again";

  // Held to the column, the first shown slot is highlighted and played on release.
  Press();
  h.Advance(0.32);
  EXPECT_TRUE(hand->IsExpanded());
  // Slot 0 is hidden, so the opening column highlights slot 1, the first one shown.
  EXPECT_EQ(hand->SelectedIndex(), 1);
  EXPECT_TRUE(Marked(1));
  EXPECT_TRUE(Name().gameObject().IsActiveSelf());
  EXPECT_EQ(Name().text, "Aim Line");
  EXPECT_EQ(Sounds("teksscroll"), 1);
  Release();
  EXPECT_EQ(Uses(), 1);
  EXPECT_EQ(Count(1), "2");
  EXPECT_EQ(Sounds("useTeks"), 1);
  EXPECT_GE(audio->Starts("useTeks").back().params.pitch, 0.75f) << "a use sounds at a random pitch";
  EXPECT_LE(audio->Starts("useTeks").back().params.pitch, 1.0f);
  EXPECT_EQ(audio->Starts("teksscroll").back().params.pitch, 1.0f);
  EXPECT_FALSE(Name().gameObject().IsActiveSelf());
  // Lets the use animation run out, so the tap below meets a hand at rest.
  h.Advance(0.6);

  // A quick tap afterwards plays the same slot again while it is shown.
  Press();
  h.Advance(0.1);
  Release();
  EXPECT_EQ(Uses(), 2);
  EXPECT_EQ(Count(1), "1");
  EXPECT_FALSE(hand->IsExpanded());
  EXPECT_EQ(Sounds("teksscroll"), 1) << "no highlight without the column";
}

TEST_F(HandOfCardsTest, WhileDisabledAHoldNeverOpensButAQuickReleaseStillPlaysTheLastCard) {
  Load({0, 0, 0, 3, 0, 0, 0, 0});
  // Plays slot 3 once, so the hand has a last card to fall back on when it is disabled.
  HoldOpen();
  Release();
  h.Advance(0.6);
  ASSERT_EQ(Uses(), 1);
  hand->isEnable = false;
  Press();
  // Far beyond the hold time, so only the disabled state keeps the column shut.
  h.Advance(1.0);
  EXPECT_FALSE(hand->IsExpanded());
  Release();
  EXPECT_EQ(Uses(), 2);
  EXPECT_EQ(Count(3), "1");
}

TEST_F(HandOfCardsTest, DragHighlightsTheSlotNearestTheFingersHeight) {
  Load({0, 1, 0, 1, 0, 0, 1, 0});  // the column: 1 at 0, 3 at -150, 6 at -300
  HoldOpen();
  EXPECT_NEAR(Pos(1).y, 0.0f, 1e-3f);
  ExpectAt(3, {0, -150}, 0.0f);
  ExpectAt(6, {0, -300}, 0.0f);
  // The heights test the limits of the choice. -75 lies 75 from both slot 1 and slot 3 and goes to
  // slot 1; -260 is 40 from slot 6 but 110 from slot 3; -400 and 100 are exactly 100 beyond the
  // ends. The last step leaves slot 3 highlighted for the checks below.
  struct Step {
    float y;
    int highlighted;
  };
  // Halfway is a tie, which the earlier slot keeps; exactly 100 away still counts.
  for (Step step : {Step{-75, 1}, Step{-225, 3}, Step{-260, 6}, Step{-400, 6}, Step{100, 1}, Step{-150, 3}}) {
    DragTo(step.y);
    EXPECT_EQ(hand->SelectedIndex(), step.highlighted) << step.y;
  }
  const int scrolls = Sounds("teksscroll");
  DragTo(-150);
  EXPECT_EQ(Sounds("teksscroll"), scrolls) << "the same slot again is no new highlight";
  h.Advance(0.25);
  EXPECT_TRUE(Marked(3));
  EXPECT_FALSE(Marked(1));
  EXPECT_FALSE(Marked(6));
  // The highlighted slot keeps its column height but moves 80 to the right, tilts by 10 degrees
  // and grows by a fifth, while the others stay straight at x = 0.
  ExpectAt(3, {80, -150}, -10.0f);
  ExpectAt(1, {0, 0}, 0.0f);
  EXPECT_NEAR(Card(3).localScale().x, kRestScale.x * 1.2f, 1e-4f);
  EXPECT_NEAR(Card(1).localScale().x, kRestScale.x, 1e-4f);
  // The last sibling is drawn on top, so the highlighted slot covers its neighbours.
  EXPECT_EQ(DrawPosition(3), Card(3).gameObject().parent()->childCount() - 1);
  EXPECT_EQ(Name().text, "Enlarge Tsinelas");
  EXPECT_FLOAT_EQ(static_cast<engine::RectTransform&>(Name().transform()).anchoredPosition().x, 300.0f);
  EXPECT_FLOAT_EQ(static_cast<engine::RectTransform&>(Name().transform()).anchoredPosition().y, -150.0f);
}

TEST_F(HandOfCardsTest, DraggingPastEverySlotClearsTheHighlightAndTheReleaseClosesToTheFullFan) {
  Load({0, 1, 0, 1, 0, 0, 1, 0});
  HoldOpen();
  // The lowest slot is at -300, so this is 101 away, one unit past the reach of 100.
  DragTo(-401);
  EXPECT_EQ(hand->SelectedIndex(), -1);
  EXPECT_FALSE(Name().gameObject().IsActiveSelf());
  Release();
  EXPECT_EQ(Uses(), 0);
  EXPECT_EQ(Sounds("useTeks"), 0);
  EXPECT_FALSE(hand->IsExpanded());
  h.Advance(0.35);
  // Every entry takes its place among all eight, hidden ones too, until the next fan.
  for (int i = 0; i < 8; ++i) ExpectAt(i, FanPlace(i, 8), FanRotation(i, 8));
  for (int i : {1, 3, 6}) {
    EXPECT_FALSE(Marked(i));
    EXPECT_FLOAT_EQ(Alpha(i), 0.5f);
  }
}

TEST_F(HandOfCardsTest, TheLastUseHidesTheSlotAfterItsAnimationAndTheFanClosesTheGap) {
  // Slot 2 has a single use left, and slot 5 remains to close the gap afterwards.
  Load({0, 0, 1, 0, 0, 4, 0, 0});
  HoldOpen();
  Release();
  // The count and the effect change at the release itself; only hiding the slot waits for the
  // animation.
  EXPECT_EQ(Count(2), "0");
  EXPECT_EQ(Uses(), 1);
  EXPECT_TRUE(hand->IsExecutingCard());
  EXPECT_FLOAT_EQ(Alpha(2), 1.0f);
  h.Advance(0.28);
  EXPECT_GT(Card(2).localScale().x, kRestScale.x * 1.25f) << "the pop grows the slot first";
  // Half a second after the release the slot is still shown. It is gone at 0.6 s, so the animation
  // ends between the two.
  h.Advance(0.22);
  EXPECT_TRUE(Card(2).gameObject().IsActiveSelf()) << "still popping";
  h.Advance(0.1);
  EXPECT_FALSE(Card(2).gameObject().IsActiveSelf());
  EXPECT_FALSE(hand->IsExecutingCard());
  // Scale and alpha are back at their resting values once the slot is hidden, so it looks normal
  // if it is shown again.
  EXPECT_EQ(Card(2).localScale(), kRestScale);
  EXPECT_FLOAT_EQ(Alpha(2), 0.5f);
  h.Advance(0.35);
  // Slot 5 is now alone, and a fan of one sits at the centre without a tilt.
  ExpectAt(5, {0, 0}, 0.0f);

  // The slot is gone: a quick tap warns once and then blocks until a highlight.
  Press();
  Release();
  EXPECT_EQ(h.log().Count(LogLevel::Warning, "Selected card is not active."), 1);
  Press();
  Release();
  EXPECT_EQ(h.log().Count(LogLevel::Warning, "Selected card is not active."), 1);
  EXPECT_EQ(Uses(), 1);
  // Opening the column highlights slot 5, which replaces the spent card and lets releases play
  // again.
  HoldOpen();
  Release();
  EXPECT_EQ(Uses(), 2);
  EXPECT_EQ(Count(5), "3");
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(HandOfCardsTest, ASlotHighlightedAgainDuringItsLastUsePlaysAgainWithNoUsesLeft) {
  Load({0, 1, 0, 0, 0, 0, 0, 0});
  HoldOpen();
  Release();
  ASSERT_EQ(Uses(), 1);
  // One frame plus the 0.32 s hold is well inside the half second or more that the use animation
  // takes, so slot 1 is still shown when the column opens.
  h.Step(1);
  Press();
  h.Advance(0.32);  // the column opens while the use still animates
  ASSERT_EQ(hand->SelectedIndex(), 1);
  ASSERT_TRUE(Card(1).gameObject().IsActiveSelf());
  Release();
  EXPECT_EQ(Uses(), 2) << "the effect runs whatever the count";
  EXPECT_EQ(Count(1), "0");
  // The count stops at zero rather than going to -1 on the extra use.
  EXPECT_EQ(Slot(1).quantity, 0);
  h.Advance(0.6);
  EXPECT_FALSE(Card(1).gameObject().IsActiveSelf());
}

TEST_F(HandOfCardsTest, AUseAddedToAHiddenSlotShowsItDimmedInTheFan) {
  Load({0, 0, 0, 0, 0, 0, 2, 0});
  h.Advance(0.35);
  // How rewards and items grant a use: show the slot, then count it up.
  Card(0).gameObject().SetActive(true);
  // Counting up is what dims the slot and refreshes its count text; both are checked before
  // another frame runs.
  Slot(0).IncreaseQuantity();
  EXPECT_FLOAT_EQ(Alpha(0), 0.5f);
  EXPECT_EQ(Count(0), "1");
  h.Advance(0.35);
  // Two slots are now shown, so they take the ends of the arc: slot 0 at -15 degrees and slot 6 at
  // +15, in list order.
  ExpectAt(0, FanPlace(0, 2), FanRotation(0, 2));
  ExpectAt(6, FanPlace(1, 2), FanRotation(1, 2));
}

TEST_F(HandOfCardsTest, OnTheLeftSideTheHighlightPopsLeftAndTheNameSitsLeftOfIt) {
  Load({0, 0, 0, 2, 0, 2, 0, 0}, false);
  HoldOpen();
  DragTo(-150);
  h.Advance(0.25);
  // The right-hand values mirrored: -80 instead of 80 and +10 degrees instead of -10. Slot 5 is
  // second in the column, so its height is -150.
  ExpectAt(5, {-80, -150}, 10.0f);
  ExpectAt(3, {0, 0}, 0.0f);
  EXPECT_FLOAT_EQ(static_cast<engine::RectTransform&>(Name().transform()).anchoredPosition().x, -300.0f);
}

TEST_F(HandOfCardsTest, ASlotThatLosesTheHighlightGetsItsOwnMaterialBack) {
  Load({0, 1, 1, 0, 0, 0, 0, 0});
  // The look the slot had when the hand was loaded, taken before the test swaps it.
  auto recorded = Card(2).GetComponent<engine::ui::Image>()->material;
  HoldOpen();
  // Something else gives the slot a look of its own while it is not highlighted.
  auto other = std::make_shared<engine::Material>();
  Card(2).GetComponent<engine::ui::Image>()->SetMaterial(other);
  DragTo(-150);
  ASSERT_EQ(hand->SelectedIndex(), 2);
  EXPECT_EQ(Card(2).GetComponent<engine::ui::Image>()->material, other) << "the highlighted slot keeps it";
  DragTo(0);
  // Losing the highlight brings back the material from loading, not the one set while the slot was
  // waiting in the column.
  EXPECT_EQ(Card(2).GetComponent<engine::ui::Image>()->material, recorded);
}

TEST_F(HandOfCardsTest, TheActivatedCardLayoutRaisesTheFirstShownSlotToItsColumnPlace) {
  Load({0, 0, 1, 0, 0, 1, 0, 0});
  h.Advance(0.35);
  hand->ResetLayoutBasedOnActivatedCard();
  h.Advance(0.35);
  // The height follows the slot's index in the whole list, not its rank among shown slots: index 2
  // gives -300, although slot 2 is the first one shown.
  EXPECT_NEAR(Pos(2).y, -150.0f * 2, 1e-3f);
  EXPECT_EQ(DrawPosition(2), Card(2).gameObject().parent()->childCount() - 1);
  // The rest take their places in a fan of all eight, whether hidden like 0 and 7 or shown like 5.
  for (int i : {0, 5, 7}) ExpectAt(i, FanPlace(i, 8), FanRotation(i, 8));
}

TEST_F(HandOfCardsTest, APressOnAHandWithNothingShownOpensAnEmptyColumn) {
  Load({0, 0, 0, 0, 0, 0, 0, 0});
  HoldOpen();
  // The column opens even with no slot to put in it. The selection stays at -1, so the release
  // plays nothing and logs no warning.
  EXPECT_TRUE(hand->IsExpanded());
  EXPECT_EQ(hand->SelectedIndex(), -1);
  Release();
  EXPECT_EQ(Uses(), 0);
  EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace
