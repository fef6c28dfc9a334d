// Power-up cards: a card dressing its object on screen, and what taking each card does to the
// match, the wallet and the hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/consumables/card_on_hand.h"
#include "game/consumables/vertical_card_selector.h"
#include "game/objects/player_movement.h"
#include "game/objects/score_system.h"
#include "game/objects/tsinelas_collision.h"
#include "game/shop/shop_system.h"
#include "game/teks/aim_line_teks/aim_line_teks.h"
#include "game/teks/base_multiplier_teks/base_multiplier_teks.h"
#include "game/teks/clear_field_teks/clear_field_teks.h"
#include "game/teks/coin_teks/coin_teks.h"
#include "game/teks/control_teks/control_teks.h"
#include "game/teks/enlarge_tsinelas_teks/enlarge_tsinelas_teks.h"
#include "game/teks/ghost_teks/ghost_teks.h"
#include "game/teks/golden_teks/golden_teks.h"
#include "game/teks/increase_tsinelas_teks/increase_tsinelas_teks.h"
#include "game/teks/movement_teks/movement_teks.h"
#include "game/teks/recover_tsinelas_teks/recover_tsinelas_teks.h"
#include "game/teks/slow_swing_teks/slow_swing_teks.h"
#include "game/teks/teks_card.h"
#include "match_fixture.h"

using engine::LogLevel;
using game::TeksCard;
using game::TeksCardEffectSO;

namespace {

// Remembers every run, so a test sees how often and with what a click ran the effect.
struct RecordingEffect : TeksCardEffectSO {
  // Pairs of target and amount in call order. The target is a plain pointer into the test's world,
  // kept to be compared and not owned.
  std::vector<std::pair<engine::SceneObject*, int>> runs;
  void Execute(engine::SceneObject* target, int amount) override { runs.emplace_back(target, amount); }
};

// The effect may be null, which stands for a card without one. Each call makes a new sprite, so
// comparing sprite pointers tells this card's icon from another's. cardMaterial is left unset; a
// test that wants one sets it afterwards.
std::shared_ptr<TeksCard> MakeCard(std::shared_ptr<TeksCardEffectSO> effect) {
  auto card = std::make_shared<TeksCard>();
  card->cardName = "Test Card";
  card->cardIcon = std::make_shared<engine::Sprite>();
  card->effect = std::move(effect);
  return card;
}

// Builds one card object under a canvas in a world without a match. Each test calls Build once,
// before it touches cardObject, which is null until then and belongs to the world.
class TeksCardApplyTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  engine::SceneObject* cardObject = nullptr;

  // A card object with the parts the test asks for; labels are children, in the order given.
  void Build(bool image, bool button, std::vector<bool> labelsOn) {
    // ASSERT_TRUE returns from the enclosing function on failure, which is why Build returns void
    // and hands the card back through a member.
    ASSERT_TRUE(h.Build([&](engine::World& w) {
      auto* canvas = w.CreateObject("Canvas", nullptr, true);
      canvas->AddComponent<engine::ui::Canvas>();
      cardObject = w.CreateObject("Card", canvas, true);
      if (image) cardObject->AddComponent<engine::ui::Image>();
      if (button) cardObject->AddComponent<engine::ui::Button>();
      for (size_t i = 0; i < labelsOn.size(); ++i) {
        auto* label = w.CreateObject("Label " + std::to_string(i), cardObject, true);
        label->AddComponent<engine::ui::Text>()->text = "blank";
        // The label is switched off after its text is set, so a hidden label also starts as
        // "blank" and any later change to it shows.
        label->SetActive(labelsOn[i]);
      }
    }));
    h.Step(1);
  }
  // Finds the label by the name Build gave it, so i must be below the number of labels asked for.
  // Switched-off labels are found too, which lets a test check that a hidden one kept its text.
  std::string Label(int i) {
    return cardObject->FindChild("Label " + std::to_string(i))->GetComponent<engine::ui::Text>()->text;
  }
};

TEST_F(TeksCardApplyTest, DressesTheObjectAndTheClickRunsTheEffectWithTheAmount) {
  Build(true, true, {true, true});
  auto effect = std::make_shared<RecordingEffect>();
  auto card = MakeCard(effect);
  // Applying dresses the card and ties 42 to the click. The effect itself waits for Press below.
  card->ApplyEffect(cardObject, 42);
  EXPECT_EQ(cardObject->GetComponent<engine::ui::Image>()->sprite, card->cardIcon);
  EXPECT_EQ(Label(0), "Test Card");
  EXPECT_EQ(Label(1), "blank");  // only the first label names the card
  cardObject->GetComponent<engine::ui::Button>()->Press();
  // Stops the test here if nothing ran, as reading runs[0] of an empty vector would be undefined.
  ASSERT_EQ(effect->runs.size(), 1u);
  EXPECT_EQ(effect->runs[0].first, cardObject);
  EXPECT_EQ(effect->runs[0].second, 42);
}

// The label is chosen among the active ones: with label 0 off, the name lands on label 1. Taking
// the first child whatever its state would write to text nobody sees.
TEST_F(TeksCardApplyTest, ASwitchedOffFirstLabelIsPassedOver) {
  Build(true, true, {false, true});
  MakeCard(std::make_shared<RecordingEffect>())->ApplyEffect(cardObject, 0);
  EXPECT_EQ(Label(0), "blank");
  EXPECT_EQ(Label(1), "Test Card");
}

TEST_F(TeksCardApplyTest, AppliedTwiceOnlyTheLatestEffectHandlerRemains) {
  // Both cards go onto the same button. If the second were added beside the first, a single press
  // would run both effects; the amounts 1 and 2 show which card's handler answered.
  Build(true, true, {true});
  auto first = std::make_shared<RecordingEffect>();
  auto second = std::make_shared<RecordingEffect>();
  MakeCard(first)->ApplyEffect(cardObject, 1);
  MakeCard(second)->ApplyEffect(cardObject, 2);
  cardObject->GetComponent<engine::ui::Button>()->Press();
  EXPECT_TRUE(first->runs.empty());
  ASSERT_EQ(second->runs.size(), 1u);
  EXPECT_EQ(second->runs[0].second, 2);
}

TEST_F(TeksCardApplyTest, ACardWithoutEffectLeavesTheButtonsHandlersAlone) {
  Build(true, true, {true});
  int callerClicks = 0;
  auto* button = cardObject->GetComponent<engine::ui::Button>();
  // The listener is added before the card is applied, so clearing the button's handlers for a card
  // with nothing to run would lose it and leave the count at 0.
  button->onClick.AddListener([&] { ++callerClicks; });
  MakeCard(nullptr)->ApplyEffect(cardObject, 5);
  button->Press();
  EXPECT_EQ(callerClicks, 1);
  EXPECT_EQ(Label(0), "Test Card");
}

TEST_F(TeksCardApplyTest, AnObjectWithoutImageLabelOrButtonIsLeftAsItIs) {
  Build(false, false, {});
  auto effect = std::make_shared<RecordingEffect>();
  // Applying must cope with each missing part without an error in the log. The empty record also
  // shows that applying never runs the effect by itself when there is no button to press.
  MakeCard(effect)->ApplyEffect(cardObject, 3);
  EXPECT_TRUE(effect->runs.empty());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(TeksCardApplyTest, AnEmptyMaterialKeepsTheImagesOwnAndASetOneReplacesIt) {
  Build(true, false, {});
  auto* image = cardObject->GetComponent<engine::ui::Image>();
  auto own = std::make_shared<engine::Material>();
  // The image gets its own material first. The same card is then applied twice, without a material
  // and with one, so the material is the one thing that differs. The checks compare pointers, not
  // material contents.
  image->SetMaterial(own);
  auto card = MakeCard(nullptr);
  card->ApplyEffect(cardObject, 0);
  EXPECT_EQ(image->material, own);
  card->cardMaterial = std::make_shared<engine::Material>();
  card->ApplyEffect(cardObject, 0);
  EXPECT_EQ(image->material, card->cardMaterial);
}

// ---- The hand-card grants ----

struct Slot {
  // Matched exactly by the grants, so a trailing space makes it a different slot.
  std::string name;
  bool shown;
  int quantity;
};

// A hand of card slots for the effects that add a use to a card. Grants look the hand up in the
// world, so no target object is passed to them.
class TeksGrantTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;

  // Slots are created in the order given, and that order is also the hand's search order. With
  // withHand false the scene holds a canvas and no selector, which differs from a hand that lacks
  // the wanted slot.
  void BuildHand(std::vector<Slot> slots, bool withHand = true) {
    ASSERT_TRUE(h.Build([=](engine::World& w) {
      auto* canvas = w.CreateObject("Canvas", nullptr, true);
      canvas->AddComponent<engine::ui::Canvas>();
      if (!withHand) return;
      auto* holder = w.CreateObject("Hand", canvas, true);
      auto* hand = holder->AddComponent<game::VerticalCardSelector>();
      for (const Slot& s : slots) {
        auto* slot = w.CreateObject(s.name, holder, true);
        auto* onHand = slot->AddComponent<game::CardOnHand>();
        onHand->quantity = s.quantity;
        // Every slot has its own count label, so a test can see that the text of the granted slot
        // was refreshed and not just its number.
        onHand->quantityUI = w.CreateObject("Count", slot, true)->AddComponent<engine::ui::Text>();
        hand->cards.push_back(slot->rectTransform());
        slot->SetActive(s.shown);
      }
    }));
    h.Step(1);
  }
  // Goes by position in the hand and not by name, because a test may put several slots of one name
  // in it. It needs a hand with more than i cards.
  game::CardOnHand& SlotAt(int i) {
    return *h->FindFirst<game::VerticalCardSelector>()->cards[i]->GetComponent<game::CardOnHand>();
  }
};

// One grant and the slot it must find. The label becomes part of the test's name, where spaces are
// not allowed, so it is kept apart from slotName, which has them.
struct GrantCase {
  const char* label;
  std::shared_ptr<TeksCardEffectSO> effect;
  const char* slotName;
};

class TeksGrantEachTest : public TeksGrantTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(TeksGrantEachTest, AddsOneUseToTheFirstSlotOfItsNameAndShowsIt) {
  const GrantCase& c = GetParam();
  // A near-miss name, a hidden empty slot of the name, and a second one after it.
  BuildHand({{"Other", true, 2}, {std::string(c.slotName) + " ", true, 0}, {c.slotName, false, 0}, {c.slotName, true, 4}});
  // The amount is 0 and one use is still added, so a grant does not take its count from the
  // amount. The quantities go from 2, 0, 0, 4 to 2, 0, 1, 4.
  c.effect->Execute(nullptr, 0);
  EXPECT_EQ(SlotAt(0).quantity, 2);
  EXPECT_EQ(SlotAt(1).quantity, 0);
  EXPECT_EQ(SlotAt(2).quantity, 1);
  // The slot was hidden before the grant, so the search must include inactive slots and then show
  // the one it found. Skipping them would have raised the last slot from 4 to 5.
  EXPECT_TRUE(SlotAt(2).gameObject().IsActiveSelf());
  // Read without stepping a frame: the label must be refreshed by the grant itself.
  EXPECT_EQ(SlotAt(2).quantityUI->text, "1");
  EXPECT_EQ(SlotAt(3).quantity, 4);
  EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Grants, TeksGrantEachTest,
    ::testing::Values(GrantCase{"AimLine", std::make_shared<game::AimLineTeks>(), "Aim Line"},
                      GrantCase{"ClearField", std::make_shared<game::ClearFieldTeks>(), "Clear Field"},
                      GrantCase{"Enlarge", std::make_shared<game::EnlargeTsinelasTeks>(), "Enlarge Tsinelas"},
                      GrantCase{"Ghost", std::make_shared<game::GhostTeks>(), "Ghost Card"},
                      GrantCase{"Golden", std::make_shared<game::GoldenTeks>(), "Golden"},
                      GrantCase{"Recover", std::make_shared<game::RecoverTsinelasTeks>(), "Recover All Tsinelas"},
                      GrantCase{"SlowSwing", std::make_shared<game::SlowSwingTeks>(), "Slow Swing Meter"}),
    [](const auto& info) { return std::string(info.param.label); });

// The silent five run first and must leave the warning count at 0, so the two warnings counted
// afterwards belong to the ghost and clear field cards.
TEST_F(TeksGrantTest, OnlyTheGhostAndClearFieldCardsWarnOfAMissingSlot) {
  BuildHand({{"Other", true, 0}});
  for (auto effect : std::vector<std::shared_ptr<TeksCardEffectSO>>{
           std::make_shared<game::AimLineTeks>(), std::make_shared<game::EnlargeTsinelasTeks>(),
           std::make_shared<game::GoldenTeks>(), std::make_shared<game::RecoverTsinelasTeks>(),
           std::make_shared<game::SlowSwingTeks>()})
    effect->Execute(nullptr, 0);
  EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
  game::GhostTeks().Execute(nullptr, 0);
  game::ClearFieldTeks().Execute(nullptr, 0);
  EXPECT_EQ(h.log().Count(LogLevel::Warning), 2);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "Ghost Card not found!"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "Clear card not found!"));
  // The ghost card's success line must not appear when there was no slot to grant to.
  EXPECT_FALSE(h.log().Contains(LogLevel::Info, "GHOSTED"));
  EXPECT_EQ(SlotAt(0).quantity, 0);
}

TEST_F(TeksGrantTest, GhostAndEnlargeLogTheirLines) {
  BuildHand({{"Ghost Card", true, 0}});
  game::GhostTeks().Execute(nullptr, 0);
  // This line depends on the slot being found, unlike the enlarge line below, whose slot this hand
  // does not have.
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "GHOSTED"));
  game::EnlargeTsinelasTeks().Execute(nullptr, 0);  // logged whether or not its slot is there
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "TSINELAST ENLARGE"));
}

// The two cards that warn of a missing slot stay quiet here, because there is no hand to search.
// The warning means a hand without the slot, not a scene without a hand.
TEST_F(TeksGrantTest, WithoutAHandAGrantDoesNothingAndWarnsOfNothing) {
  BuildHand({}, false);
  game::GhostTeks().Execute(nullptr, 0);
  game::ClearFieldTeks().Execute(nullptr, 0);
  game::AimLineTeks().Execute(nullptr, 0);
  EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

// ---- The immediate effects ----

class TeksMatchEffectTest : public game::testing::MatchFixture {
 protected:
  // Looks the component up on each call, so it can be used once Load has built the match.
  game::PlayerMovement& Movement() { return *h->FindFirst<game::PlayerMovement>(); }
};

TEST_F(TeksMatchEffectTest, ControlRaisesForceAndLowersFrictionNeverBelowZero) {
  Load();
  // Less than one step of 0.05: 0.03 - 0.05 would give -0.02, so the result must be held at 0. The
  // second run starts from 0 and must stay there, while the force still gains its full 5 each
  // time.
  Movement().friction = 0.03f;
  const float force = Movement().moveForce;
  game::ControlTeks().Execute(nullptr, 0);
  EXPECT_EQ(Movement().friction, 0.0f);
  EXPECT_EQ(Movement().moveForce, force + 5.0f);
  game::ControlTeks().Execute(nullptr, 0);
  EXPECT_EQ(Movement().friction, 0.0f);
  EXPECT_EQ(Movement().moveForce, force + 10.0f);
  // Well above the floor, the whole step shows: 0.9 - 0.05 = 0.85. That result is rounded, hence
  // the tolerant comparison, where the clamped 0 above can be compared exactly.
  Movement().friction = 0.9f;
  game::ControlTeks().Execute(nullptr, 0);
  EXPECT_FLOAT_EQ(Movement().friction, 0.85f);
}

TEST_F(TeksMatchEffectTest, MovementRaisesTheTopSpeedByOne) {
  Load();
  const float speed = Movement().maxSpeed;
  game::MovementTeks().Execute(nullptr, 0);
  EXPECT_EQ(Movement().maxSpeed, speed + 1.0f);
}

TEST_F(TeksMatchEffectTest, OneMoreSlipperClearsTheFieldAndFillsTheHandToTheNewMaximum) {
  Load();
  // Three slippers in all, one in the hand and two thrown. The hand must end at the new maximum of
  // 4; adding just the new slipper to it would give 2.
  hub->maxTsinelasCount = 3;
  hub->SetTsinelasCount(1);
  h->CreateObject("Thrown 1")->AddComponent<game::TsinelasCollision>();
  h->CreateObject("Thrown 2")->AddComponent<game::TsinelasCollision>();
  h.Step(1);
  game::IncreaseTsinelasTeks().Execute(nullptr, 0);
  // The field is checked a frame later, so thrown slippers that are removed at the end of a frame
  // are gone by then.
  h.Step(1);
  EXPECT_EQ(h->FindFirst<game::TsinelasCollision>(), nullptr);
  EXPECT_EQ(hub->maxTsinelasCount, 4);
  EXPECT_EQ(hub->GetTsinelasCount(), 4);
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "TSINELAST INCREASED"));
}

TEST_F(TeksMatchEffectTest, BaseMultiplierRisesByTheAmountAndZeroStillLogs) {
  Load();
  game::ScoreSystem& score = *game::ScoreSystem::instance;
  // Both multipliers are read first and compared as differences, so the test does not depend on
  // their starting values.
  const float base = score.GetBaseScoreMultiplier();
  const float current = score.GetScoreMultiplier();
  game::BaseMultiplierTeks().Execute(nullptr, 0);
  EXPECT_EQ(score.GetBaseScoreMultiplier(), base);
  EXPECT_EQ(score.GetScoreMultiplier(), current);
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "SetBaseScoreMultiplier +0"));
  // The amount is added, not multiplied in, and the current multiplier moves along with the base:
  // both rise by 3.
  game::BaseMultiplierTeks().Execute(nullptr, 3);
  EXPECT_EQ(score.GetBaseScoreMultiplier(), base + 3.0f);
  EXPECT_EQ(score.GetScoreMultiplier(), current + 3.0f);
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "SetBaseScoreMultiplier +3"));
}

TEST(TeksCoinEffect, PaysTheAmountIntoTheWalletAndLogsIt) {
  // A folder of its own keeps the wallet's saved values away from other tests. It is emptied
  // first, so coins left by an earlier run that stopped halfway cannot be loaded.
  const auto dataDir = std::filesystem::path(DRAVOLEN_TEST_BINARY_DIR) / "teks-coin-data";
  std::filesystem::remove_all(dataDir);
  ASSERT_TRUE(engine::Prefs::Open(dataDir));
  {
    // The inner block ends the world before Prefs::Close, so the shop is torn down while the store
    // is still open. The folder is removed last, once nothing uses it.
    engine::testing::HeadlessWorld h;
    ASSERT_TRUE(h.Build([](engine::World& w) {
      auto* wallet = w.CreateObject("ShopSystem");
      auto* labels = w.CreateObject("Wallet Canvas", wallet, true);
      labels->AddComponent<engine::ui::Canvas>();
      auto* system = wallet->AddComponent<game::ShopSystem>();
      // Both labels are wired while the world is being built, before the first frame runs.
      system->coinsUi = w.CreateObject("Coins", labels, true)->AddComponent<engine::ui::Text>();
      system->cashUi = w.CreateObject("Cash", labels, true)->AddComponent<engine::ui::Text>();
    }));
    h.Step(1);
    const int before = game::ShopSystem::Instance()->GetCoins();
    game::CoinTeks().Execute(nullptr, 37);
    EXPECT_EQ(game::ShopSystem::Instance()->GetCoins(), before + 37);
    EXPECT_TRUE(h.log().Contains(LogLevel::Info, "COINS +37"));
  }
  engine::Prefs::Close();
  std::filesystem::remove_all(dataDir);
}

// Each immediate effect in a scene without the piece it acts on: nothing happens, nothing is
// logged, nothing throws.
TEST(TeksEffectAlone, WithoutWalletHubScoreKeeperOrMovementTheEffectsDoNothing) {
  engine::testing::HeadlessWorld h;
  ASSERT_TRUE(h.Build([](engine::World& w) { w.CreateObject("Empty"); }));
  h.Step(1);
  game::CoinTeks().Execute(nullptr, 50);
  game::BaseMultiplierTeks().Execute(nullptr, 2);
  game::IncreaseTsinelasTeks().Execute(nullptr, 0);
  game::ControlTeks().Execute(nullptr, 0);
  game::MovementTeks().Execute(nullptr, 0);
  // No entries of any level, which is stricter than counting errors. Even the multiplier effect,
  // which logs an amount of 0 when a score keeper exists, must be silent here.
  EXPECT_TRUE(h.log().Entries().empty());
}

}  // namespace
