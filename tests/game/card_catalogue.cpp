// The card catalogue: the list built at start, the flip-in, the detail box, and the real
// "Cards" scene reached from the title of "Endless" and left again by "Back".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/cloud/services.h"
#include "engine/display/display.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "game/objects/card_idle_animation.h"
#include "game/shop/shop_system.h"
#include "game/teks/teks_card.h"
#include "game/teks/teks_card_effect_so.h"
#include "game/ui/load_teks_catalogue.h"
#include "card_template.h"
#include "sound_player.h"
#include "tests/game/scene_path.h"

using engine::LogLevel;
using game::LoadTeksCatalogue;
using game::TeksCard;

namespace {

// Checks the catalogue at two levels. The first fixture builds a small scene in code, runs the
// frame that builds the list, and measures flips and shuffle sounds from that moment; its taps
// press the buttons directly. The second loads the real scenes and taps through touch input at
// screen points. The effect below counts its runs, so a test that keeps a pointer to it can show
// that a tap opened the box without playing the card.
struct CountingEffect : game::TeksCardEffectSO {
  int runs = 0;
  void Execute(engine::SceneObject*, int) override { ++runs; }
};

// The default effect is made anew at each call, so cards do not share a run count. Each card also
// gets its own sprite, which lets a test tell pictures apart by pointer alone.
std::shared_ptr<TeksCard> MakeCard(const std::string& name, const std::string& description = "",
                                   std::shared_ptr<game::TeksCardEffectSO> effect = std::make_shared<CountingEffect>()) {
  auto card = std::make_shared<TeksCard>();
  card->cardName = name;
  card->description = description;
  card->cardIcon = std::make_shared<engine::Sprite>();
  card->effect = std::move(effect);
  return card;
}

// Names run from "Card 0" to "Card n-1", so the text on a listed card tells which entry it came
// from.
std::vector<std::shared_ptr<TeksCard>> MakeCards(int n) {
  std::vector<std::shared_ptr<TeksCard>> out;
  for (int i = 0; i < n; ++i) out.push_back(MakeCard("Card " + std::to_string(i)));
  return out;
}

// A catalogue scene of its own: the game's card template, a holder, the detail box and, unless asked not to, a sound player.
class CardCatalogueTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  engine::HeadlessAudioDevice* device = nullptr;
  engine::Ref<LoadTeksCatalogue> catalogue;
  engine::Ref<engine::SceneObject> holder;
  engine::Ref<engine::SceneObject> modal;
  double startTime = 0;  // the frame in which the list was built

  // Runs before any scene is built, so the sounds of the very first frame are recorded as well.
  void SetUp() override { device = &engine::Audio::UseHeadless(); }

  // `cards` unset when null. `leftovers` children already sit under the holder.
  void Load(const std::vector<std::shared_ptr<TeksCard>>* cards, bool withSound = true, int leftovers = 0) {
    // The builder takes everything by reference, including `cards`, and the caller's list is
    // copied into the component here.
    ASSERT_TRUE(h.Build([&](engine::World& w) {
      auto* canvas = w.CreateObject("Canvas", nullptr, true);
      auto* sfxSwitch = w.CreateObject("SFX Switch", canvas, true)->AddComponent<engine::ui::Image>();
      auto* musicSwitch = w.CreateObject("Music Switch", canvas, true)->AddComponent<engine::ui::Image>();
      // Four null sprites fill the list of pictures; no test here looks at what the switches show.
      if (withSound) game::testing::AddSoundPlayer(w, sfxSwitch, musicSwitch, std::vector<std::shared_ptr<engine::Sprite>>(4));

      auto* card = game::testing::MakeCardTemplate(w);

      auto* list = w.CreateObject("Teks Holder", canvas, true);
      for (int i = 0; i < leftovers; ++i) w.CreateObject("Leftover", list, true);
      auto* box = w.CreateObject("Teks Modal", canvas, true);
      auto* picture = w.CreateObject("Picture", box, true)->AddComponent<engine::ui::Image>();
      auto* text = w.CreateObject("Description", box, true)->AddComponent<engine::ui::Text>();
      // Closed from the start, so a box that is open later was opened by a tap.
      box->SetActive(false);

      // Created last because its fields point at the objects above. They have to be filled before
      // the first frame, which builds the list from them.
      auto* c = w.CreateObject("Catalogue")->AddComponent<LoadTeksCatalogue>();
      if (cards) c->cards = *cards;
      c->teksPrefab = card;
      c->TeksHolder = &list->transform();
      c->selectedTeksModal = box;
      c->selectedTeksModalDescription = text;
      c->selectedTeksModalImage = picture;
    }));
    // The list is built during this one frame. Reading the time after it makes startTime the zero
    // point from which the flips are measured.
    h.Step();
    startTime = h.time();
    catalogue = h->FindFirst<LoadTeksCatalogue>();
    holder = h->FindObject("Canvas")->FindChild("Teks Holder");
    modal = h->FindObject("Canvas")->FindChild("Teks Modal");
  }

  // Frames until the latest one starts at least `seconds` after the list was built.
  void RunUntil(double seconds) {
    while (h.time() < startTime + seconds) h.Step();
  }
  // Counts from the start of the test, not since the last call, so a test that wants a difference
  // must remember an earlier value.
  int Shuffles() const { return static_cast<int>(device->Starts("cardshuffle").size()); }
  // Not for an entry that was left out: its place exists but is empty, so there is no object to
  // return. An index past the end throws.
  engine::SceneObject& Listed(size_t i) { return *catalogue->teksNew.at(i); }
  engine::ui::Button& ButtonOf(size_t i) { return *Listed(i).GetComponent<engine::ui::Button>(); }
  std::string DetailText() { return modal->FindChild("Description")->GetComponent<engine::ui::Text>()->text; }
  engine::ui::Image& DetailPicture() { return *modal->FindChild("Picture")->GetComponent<engine::ui::Image>(); }
};

// True hands over a list with no entries, false leaves the field as the component made it; both
// must behave alike.
class CardCatalogueEmptyTest : public CardCatalogueTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CardCatalogueEmptyTest, ListsNothingAndPlaysNoSound) {
  const std::vector<std::shared_ptr<TeksCard>> none;
  Load(GetParam() ? &none : nullptr, true, 2);
  // A first card would sound at once and finish its flip after 0.8 s, so anything wrongly listed
  // would have been heard by now.
  h.Advance(1.5);
  EXPECT_TRUE(holder->children().empty());  // the leftovers are cleared all the same
  EXPECT_TRUE(catalogue->teksNew.empty());
  EXPECT_EQ(Shuffles(), 0);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(EmptyAndUnset, CardCatalogueEmptyTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Empty" : "Unset"; });

class CardCatalogueFlipTest : public CardCatalogueTest, public ::testing::WithParamInterface<int> {};

// Card i starts 0.1 × i seconds after the list is built and flips for 0.8 s. With 12 cards the
// last one starts at 1.1 s and ends at 1.9 s. The times are checked 0.03 s to either side, because
// a frame seldom falls exactly on them.
TEST_P(CardCatalogueFlipTest, TheLastFlipStartsAfterItsStaggerAndEndsAFlipLater) {
  const int n = GetParam();
  const std::vector<std::shared_ptr<TeksCard>> cards = MakeCards(n);
  Load(&cards);
  ASSERT_EQ(catalogue->teksNew.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(Listed(i).parent(), holder.Get());
    EXPECT_TRUE(Listed(i).IsActiveInTree());
    EXPECT_TRUE(ButtonOf(i).interactable) << "card " << i << " cannot be tapped during the flip";
  }
  engine::SceneObject& last = Listed(n - 1);
  // The idle animation stays off while the card flips and is switched on at the end, so its
  // enabled flag marks when the flip is over.
  const engine::Ref<game::CardIdleAnimation> idle = last.GetComponent<game::CardIdleAnimation>();
  const double lastStart = 0.1 * (n - 1);

  // A single card starts at once and has no waiting time to look at. With three cards the last
  // starts at 0.2 s, so at 0.17 s two sounds have played and the third card still stands at -90
  // degrees.
  if (n > 1) {
    RunUntil(lastStart - 0.03);
    EXPECT_EQ(Shuffles(), n - 1);
    EXPECT_FLOAT_EQ(last.transform().localEulerAngles().y, -90.0f);  // still edge-on, waiting
  }
  RunUntil(lastStart + 0.03);
  EXPECT_EQ(Shuffles(), n);
  RunUntil(lastStart + 0.8 - 0.03);
  EXPECT_FALSE(idle->enabled());
  RunUntil(lastStart + 0.8 + 0.03);
  EXPECT_TRUE(idle->enabled());

  // A further second with nothing left to flip, to catch a sound that repeats.
  h.Advance(1.0);
  const std::vector<engine::AudioRequest> shuffles = device->Starts("cardshuffle");
  ASSERT_EQ(shuffles.size(), static_cast<size_t>(n));  // one per card, none again
  for (const engine::AudioRequest& r : shuffles) EXPECT_EQ(r.params.pitch, 1.0f);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

// One card has no stagger, three have a short one, and twelve is the number the real scene lists.
INSTANTIATE_TEST_SUITE_P(Counts, CardCatalogueFlipTest, ::testing::Values(1, 3, 12));

TEST_F(CardCatalogueTest, TappingACardOpensItsBoxAndNeverRunsItsEffect) {
  // Kept by the test as well as by the card, so that its run count can be read after the taps.
  auto effect = std::make_shared<CountingEffect>();
  const std::vector<std::shared_ptr<TeksCard>> cards = {MakeCard("Coins", "Coins for the shop.", effect)};
  Load(&cards);
  EXPECT_FALSE(modal->IsActiveSelf());
  ButtonOf(0).Press();  // mid-flip
  EXPECT_TRUE(modal->IsActiveSelf());
  EXPECT_EQ(DetailText(), "Coins\n\nCoins for the shop.");
  EXPECT_EQ(effect->runs, 0);
  // Past the 0.8 s flip, so this second press reaches a card at rest, unlike the first one.
  h.Advance(1.0);
  ButtonOf(0).Press();
  EXPECT_EQ(effect->runs, 0);
}

TEST_F(CardCatalogueTest, TheDetailBoxShowsTheLatestCardTapped) {
  auto tinted = std::make_shared<engine::Material>();
  struct Case {
    std::string name, description, text;
    std::shared_ptr<engine::Material> material;
  };
  // The card without a material sits between two tinted ones, so a tint left over from the tap
  // before would show. The card without a description still gets the blank line after its name.
  const std::vector<Case> table = {
      {"Ghost Card", "Walk through the guard.", "Ghost Card\n\nWalk through the guard.", tinted},
      {"Golden Tsinelas", "", "Golden Tsinelas\n\n", nullptr},  // no material: the default, not the last one
      {"Aim Line", "Line one\nline two", "Aim Line\n\nLine one\nline two", tinted},
  };
  std::vector<std::shared_ptr<TeksCard>> cards;
  for (const Case& c : table) {
    cards.push_back(MakeCard(c.name, c.description));
    cards.back()->cardMaterial = c.material;
  }
  Load(&cards);
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].name);
    // The box is not closed between taps, so each press has to replace what the last one showed.
    ButtonOf(i).Press();
    EXPECT_EQ(DetailText(), table[i].text);
    EXPECT_EQ(DetailPicture().sprite, cards[i]->cardIcon);
    EXPECT_EQ(DetailPicture().material, table[i].material);
    EXPECT_TRUE(modal->IsActiveSelf());
  }
}

TEST_F(CardCatalogueTest, LoadingAgainLeavesOneSetOnceTheFrameEnds) {
  const std::vector<std::shared_ptr<TeksCard>> cards = MakeCards(4);
  Load(&cards);
  // A Ref turns empty when its object is destroyed, which is how the check below knows that the
  // old set is gone.
  const engine::Ref<engine::SceneObject> firstSetLast = &Listed(3);
  // The hook asks for the reload from inside a frame, while the old cards are still there, and
  // `done` keeps it to one reload although the hook may run again. The checks after the step see
  // the holder once that frame has ended.
  h.OnFrame([this, done = false]() mutable {
    if (!done) catalogue->LoadAllTeks();
    done = true;
  });
  h.Step();
  // Already holds the sound of the new set's first card, which starts without delay. The other
  // three follow at 0.1, 0.2 and 0.3 s, hence + 3 below; cards of the old set still sounding would
  // push the number higher.
  const int shufflesBefore = Shuffles();
  EXPECT_FALSE(firstSetLast);
  ASSERT_EQ(holder->children().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(holder->children()[i], &Listed(i));
    EXPECT_EQ(Listed(i).GetComponentInChildren<engine::ui::Text>()->text, "Card " + std::to_string(i));
  }
  // The new set flips in from the start, every card with its sound.
  h.Advance(1.5);
  EXPECT_EQ(Shuffles(), shufflesBefore + 3);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Listed(i).GetComponent<game::CardIdleAnimation>()->enabled());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(CardCatalogueTest, AnEmptyEntryIsLeftOutAndTheLaterCardsKeepTheirPlaces) {
  const std::vector<std::shared_ptr<TeksCard>> cards = {MakeCard("First"), nullptr, MakeCard("Third")};
  Load(&cards);
  EXPECT_EQ(h.log().Count(LogLevel::Error, "LoadTeksCatalogue: card 1 of the list is empty; it is left out"), 1);
  // The list keeps a place for the empty entry, so index 2 still means the third card, while the
  // holder has just the two real cards as children.
  ASSERT_EQ(catalogue->teksNew.size(), 3u);
  EXPECT_FALSE(catalogue->teksNew[1]);
  EXPECT_EQ(holder->children().size(), 2u);
  EXPECT_EQ(Listed(2).GetComponentInChildren<engine::ui::Text>()->text, "Third");
  // The third card keeps its own start at 0.2 s. Had it moved up into the gap it would have
  // started at 0.1 s, and two sounds would be counted here.
  RunUntil(0.2 - 0.03);
  EXPECT_EQ(Shuffles(), 1);
  RunUntil(0.2 + 0.03);
  EXPECT_EQ(Shuffles(), 2);
  ButtonOf(2).Press();
  EXPECT_EQ(DetailText(), "Third\n\n");
}

TEST_F(CardCatalogueTest, WithoutASoundPlayerTheCardsFlipInSilently) {
  const std::vector<std::shared_ptr<TeksCard>> cards = MakeCards(3);
  // The headless device is still there to count, so zero means that nothing was asked of it. A
  // missing player is an accepted setup and must not even log a warning.
  Load(&cards, false);
  h.Advance(1.5);
  EXPECT_EQ(Shuffles(), 0);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Listed(i).GetComponent<game::CardIdleAnimation>()->enabled());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
  EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
}

// ---- The real scenes ----

class CardsSceneTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  engine::HeadlessAudioDevice* device = nullptr;

  void SetUp() override {
    // Preferences, input, display and cloud services are static and outlive a world. They are put
    // back before each test, so that one test's coins, touches or screen size do not reach the
    // next.
    engine::Prefs::Close();
    engine::Input::Reset();
    engine::Display::Reset();
    // After the reset, which would otherwise undo it. Tap works in these screen coordinates, so
    // the size decides where the buttons lie.
    engine::Display::SetScreenSize(1080, 1920);
    engine::cloud::Services::Configure({});
    device = &engine::Audio::UseHeadless();
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::Display::Reset();
    engine::cloud::Services::Configure({});
  }
  engine::SceneObject* Find(const std::string& path) { return game::testing::FindPath(h.world(), path); }
  // A finger down and up, as a player taps.
  void TapAt(engine::Vec2 p) {
    // Down and up go into separate frames, so that the press is seen before its release.
    engine::Input::FeedTouchDown(0, p);
    h.Step();
    engine::Input::FeedTouchUp(0, p);
    h.Step();
  }
  // On the middle of the object; `above` pixels down from its top edge instead when given.
  void Tap(engine::SceneObject& o, float above = -1) {
    engine::Vec3 c[4];
    // Read at the moment of the tap, so the point follows the current layout. Corners 0 and 2 lie
    // opposite each other, and their midpoint is the centre.
    engine::ui::RectLayout::GetWorldCorners(*o.rectTransform(), c);
    TapAt({(c[0].x + c[2].x) / 2, above < 0 ? (c[0].y + c[2].y) / 2 : c[2].y - above});
  }
  void Tap(const std::string& path) {
    engine::SceneObject* o = Find(path);
    // A failed ASSERT leaves this helper but not the test that called it; the path in the message
    // tells which tap was missed.
    ASSERT_NE(o, nullptr) << path;
    Tap(*o);
  }
  // Looked up at each call because a scene change replaces the object. It must not be called in a
  // scene without a catalogue, as the result is dereferenced unchecked.
  LoadTeksCatalogue& Catalogue() { return *h->FindFirst<LoadTeksCatalogue>(); }
  engine::SceneObject& Modal() { return *Find("Canvas/Safe Area/Teks Modal"); }
  // Whole frames, so that a scene load asked for in the last one has happened.
  void Settle() { h.Step(3); }
};

TEST_F(CardsSceneTest, ListsTheTwelveCardsInOrderEachWithItsOwnPictureAndName) {
  ASSERT_TRUE(h.Load("Cards")) << h.log().Entries().back().text;
  // Twelve cards finish flipping at 1.1 + 0.8 = 1.9 s, so all idle animations must be on after
  // this.
  h.Advance(2.5);
  const std::vector<std::string> names = {"Coins",       "Add Base Multiplier", "Better Grip",      "Faster Feet",
                                          "Extra Tsinelas", "Aim Line",       "Clear Field",      "Enlarge Tsinelas",
                                          "Ghost Card",  "Golden Tsinelas",     "Recover All Tsinelas", "Slow Swing Meter"};
  LoadTeksCatalogue& catalogue = Catalogue();
  ASSERT_EQ(catalogue.teksNew.size(), names.size());
  ASSERT_EQ(catalogue.TeksHolder->gameObject().children().size(), names.size());
  std::vector<const engine::Sprite*> pictures;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    engine::SceneObject& card = *catalogue.teksNew[i];
    EXPECT_EQ(catalogue.TeksHolder->gameObject().children()[i], &card);
    EXPECT_EQ(card.GetComponentInChildren<engine::ui::Text>()->text, names[i]);
    const engine::Sprite* picture = card.GetComponent<engine::ui::Image>()->sprite.get();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture, catalogue.cards[i]->cardIcon.get());
    // Comparing with the pictures of the cards before it is enough: over the whole loop each pair
    // is compared once.
    for (const engine::Sprite* other : pictures) EXPECT_NE(picture, other);
    pictures.push_back(picture);
    EXPECT_TRUE(card.GetComponent<game::CardIdleAnimation>()->enabled());
  }
  EXPECT_EQ(device->Starts("cardshuffle").size(), names.size());
  const std::vector<engine::AudioRequest> music = device->Starts("menu_theme");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].bus, "Music");
  EXPECT_FALSE(Modal().IsActiveSelf());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(CardsSceneTest, FromTheTitleToTheCatalogueAndBackWithoutTakingACard) {
  ASSERT_TRUE(h.Load("Endless")) << h.log().Entries().back().text;
  // A fresh store opens on the how-to-play window over the sign-in screen over the title.
  h.Step(20);
  // The windows are closed from the top down, because the upper one lies over the next.
  Tap("Canvas/Title/Tutorial/Card/Got It");
  Tap("Canvas/Title/Front End/Auth/Container/Card/Guest");
  h.Step(20);
  // The shop has to exist for the coin checks to mean anything: without it a card could credit
  // nothing in any case.
  ASSERT_NE(game::ShopSystem::Instance().Get(), nullptr);
  // Taken after the sign-in and before the first card, as the amount that must be unchanged at the
  // end.
  const int coins = engine::Prefs::GetInt("Coins", 0);

  Tap("Canvas/Title/Cards");
  Settle();
  ASSERT_EQ(h->ActiveSceneName(), "Cards");
  // The last of the twelve flips ends at 1.9 s, so the taps below meet cards at rest.
  h.Advance(2.0);

  // The coin card shows its box and credits nothing, although the wallet came along.
  Tap(*Catalogue().teksNew.at(0));
  ASSERT_TRUE(Modal().IsActiveSelf());
  EXPECT_EQ(Find("Canvas/Safe Area/Teks Modal/Dialog/Description")->GetComponent<engine::ui::Text>()->text,
            "Coins\n\n" + Catalogue().cards[0]->description);
  // The stored amount and the log are both checked, so a credit that had not been saved yet would
  // still be noticed.
  EXPECT_EQ(engine::Prefs::GetInt("Coins", 0), coins);
  EXPECT_EQ(h.log().Count(LogLevel::Info, "COINS +"), 0);

  Tap("Canvas/Safe Area/Teks Modal/Dialog/Close");
  EXPECT_FALSE(Modal().IsActiveSelf());
  // A second card after closing the box, to see that it opens again and shows the new card's
  // picture.
  Tap(*Catalogue().teksNew.at(1));
  ASSERT_TRUE(Modal().IsActiveSelf());
  EXPECT_EQ(Find("Canvas/Safe Area/Teks Modal/Dialog/Picture")->GetComponent<engine::ui::Image>()->sprite,
            Catalogue().cards[1]->cardIcon);
  // The backdrop, clear of the dialog.
  Tap(*Find("Canvas/Safe Area/Teks Modal/Backdrop"), 300);
  EXPECT_FALSE(Modal().IsActiveSelf());

  Tap("Canvas/Safe Area/Header/Back");
  Settle();
  ASSERT_EQ(h->ActiveSceneName(), "Endless");
  // Back must lead to the title and not into a running match, so the HUD has to be hidden.
  EXPECT_TRUE(Find("Canvas/Title")->IsActiveInTree());
  EXPECT_FALSE(Find("Canvas/HUD")->IsActiveInTree());
  EXPECT_EQ(engine::Prefs::GetInt("Coins", 0), coins);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace
