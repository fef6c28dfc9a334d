// The slipper inventory: which skins are owned and listed, the skin restored at start, equipping
// from the list panel, and what happens when the scene data leaves pieces out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/shop/shop_item_so.h"
#include "game/shop/shop_system.h"
#include "game/shop/tsinelas_inventory.h"
#include "endless_fixture.h"
#include "engine/render/sprite_renderer.h"
#include "game/objects/flip_throw.h"
#include "game/objects/tsinelas_collision.h"
#include "game/shop/shop_item_ui.h"
#include "sound_player.h"

using engine::LogLevel;
using game::ShopItemSO;
using game::TsinelasInventory;
using Skins = std::vector<std::shared_ptr<ShopItemSO>>;

namespace {

// Every label the tests look for is derived from the id: Skin("fire") has the asset name
// "tsinelas_fire", the display name "fire skin" and a sprite named "fire picture". Each call makes
// a new object, so comparing two skins by pointer tells whether they are the very same one, even
// when the ids match.
std::shared_ptr<ShopItemSO> Skin(const std::string& id) {
  auto skin = std::make_shared<ShopItemSO>();
  skin->name = "tsinelas_" + id;
  skin->id = id;
  skin->itemName = id + " skin";
  skin->sprite = std::make_shared<engine::Sprite>();
  skin->sprite->name = id + " picture";
  return skin;
}

// A scene builder passed to HeadlessWorld::Build as a callable. Set the fields before handing it
// to Load, since the call operator reads them while the world is being built.
struct InventoryScene {
  Skins fixed;
  Skins coins;
  bool withWallet = true;
  // When false, only the Image is left out of the button template. The Button stays, so such an
  // entry can still be pressed.
  bool templateHasImage = true;
  // The lists the scene gives the inventory itself (used only without a wallet).
  Skins sceneFixed;
  Skins sceneCoins;

  void operator()(engine::World& w) const {
    auto* canvas = w.CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<engine::ui::Canvas>();
    auto* sfxSwitch = w.CreateObject("SFX Switch", canvas, true)->AddComponent<engine::ui::Image>();
    auto* musicSwitch = w.CreateObject("Music Switch", canvas, true)->AddComponent<engine::ui::Image>();
    game::testing::AddSoundPlayer(w, sfxSwitch, musicSwitch,
                                  {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>(),
                                   std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>()});
    // `fixed` and `coins` reach the scene only through the wallet. With withWallet false they are
    // ignored, and the inventory has just sceneFixed and sceneCoins to work from.
    if (withWallet) {
      auto* wallet = w.CreateObject("ShopSystem")->AddComponent<game::ShopSystem>();
      wallet->itemDictionary = fixed;
      wallet->coinsTsinelasDictionary = coins;
    }
    auto* picture = w.CreateObject("Equipped", canvas, true)->AddComponent<engine::ui::Image>();
    auto* panel = w.CreateObject("My Tsinelas", canvas, true);
    auto* grid = w.CreateObject("Grid", panel, true);
    // The panel starts closed. The grid sits under it and can still be filled and walked while
    // hidden, which is why Buttons() works before a test opens the panel.
    panel->SetActive(false);

    auto* button = w.CreateTemplateObject("Tsinelas Button", nullptr, true);
    if (templateHasImage) button->AddComponent<engine::ui::Image>();
    button->AddComponent<engine::ui::Button>();

    auto* inventory = w.CreateObject("Tsinelas Inventory")->AddComponent<TsinelasInventory>();
    inventory->equipTsinelasImage = picture;
    inventory->uiContainer = panel;
    inventory->tsinelasUiPrefab = button;
    inventory->tsinelasTransform = &grid->transform();
    inventory->itemDictionary = sceneFixed;
    inventory->coinsTsinelasDictionary = sceneCoins;
  }
};

// The usual scene: wallet present, template with a picture, and the inventory's own lists left
// empty, so whatever gets listed must have come from the wallet.
InventoryScene With(Skins fixed, Skins coins) {
  InventoryScene scene;
  scene.fixed = std::move(fixed);
  scene.coins = std::move(coins);
  return scene;
}

class TsinelasInventoryTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  engine::HeadlessAudioDevice* device = nullptr;

  void SetUp() override {
    // Preferences are reached through static calls and are not part of the world. Cases with "no
    // key" rely on finding nothing left by an earlier test, so the store is closed both before and
    // after each one.
    engine::Prefs::Close();
    // The device has to be in place before Load, because equipping a saved skin at start already
    // plays a click that the restore cases count.
    device = &engine::Audio::UseHeadless();
  }
  void TearDown() override { engine::Prefs::Close(); }

  // Preferences a test wants seen at start must be written before this call. ASSERT_TRUE needs a
  // void function, and on failure it returns from Load only, not from the calling test.
  void Load(const InventoryScene& scene) {
    ASSERT_TRUE(h.Build(scene, "Inventory"));
    h.Step(1);
  }
  TsinelasInventory& Inventory() { return *h->FindFirst<TsinelasInventory>(); }
  engine::SceneObject& Panel() { return *h->FindObject("Canvas")->FindChild("My Tsinelas"); }
  // The list buttons by the name of the picture each shows, in order.
  std::vector<std::string> Buttons() {
    std::vector<std::string> out;
    // Buttons replaced by a rebuild stay among the grid's children until the next step, so those
    // already marked for destruction are skipped. An entry without an Image or a sprite still gets
    // a slot, as "(none)", which keeps the count and order honest.
    for (engine::SceneObject* b : Panel().FindChild("Grid")->children())
      if (!b->IsDestroyRequested()) {
        auto* image = b->GetComponent<engine::ui::Image>();
        out.push_back(image && image->sprite ? image->sprite->name : "(none)");
      }
    return out;
  }
  // Returns the first match, which matters when the default is listed twice. Unlike Buttons(), it
  // needs every live button to have an Image with a sprite. ADD_FAILURE does not stop the test, so
  // a miss falls back to the grid's first child to have something to return; the grid must not be
  // empty.
  engine::ui::Button& ButtonFor(const std::string& pictureName) {
    for (engine::SceneObject* b : Panel().FindChild("Grid")->children())
      if (!b->IsDestroyRequested() && b->GetComponent<engine::ui::Image>()->sprite->name == pictureName)
        return *b->GetComponent<engine::ui::Button>();
    ADD_FAILURE() << "no button shows " << pictureName;
    return *Panel().FindChild("Grid")->GetChild(0)->GetComponent<engine::ui::Button>();
  }
  // Reads the image on screen, not equipedTsinelas, so a test can check that the two agree.
  std::string Picture() {
    auto& sprite = Inventory().equipTsinelasImage->sprite;
    return sprite ? sprite->name : "(none)";
  }
  // Counts all clicks since SetUp and is never reset. Tests that press a button step the world
  // once before counting.
  size_t Clicks() { return device->Starts("UIclick").size(); }
  static std::vector<std::string> Ids(const Skins& skins) {
    std::vector<std::string> out;
    for (const auto& s : skins) out.push_back(s->id);
    return out;
  }
};

// `owned` and `buttons` are expected results and differ on purpose: the list on screen has one
// more entry, the default skin, added at the end.
struct OwnedCase {
  const char* label;
  std::vector<std::string> fixed;
  std::vector<std::pair<std::string, int>> coins;  // id and its "purchased_" value (-1: no key)
  std::vector<std::string> owned;
  std::vector<std::string> buttons;
  std::vector<std::string> notPurchased;
};

class TsinelasOwnedTest : public TsinelasInventoryTest, public ::testing::WithParamInterface<OwnedCase> {};

TEST_P(TsinelasOwnedTest, OwnedSkinsAreListedWithTheDefaultLast) {
  const OwnedCase& c = GetParam();
  InventoryScene scene;
  for (const std::string& id : c.fixed) scene.fixed.push_back(Skin(id));
  for (const auto& [id, value] : c.coins) {
    scene.coins.push_back(Skin(id));
    // A value of -1 writes no key at all, so a missing key and a stored 0 are covered separately.
    // Both must count as not purchased.
    if (value >= 0) engine::Prefs::SetInt("purchased_" + id, value);
  }
  Load(scene);
  EXPECT_EQ(Ids(Inventory().ownedItems), c.owned);
  EXPECT_EQ(Buttons(), c.buttons);
  for (const std::string& id : c.notPurchased)
    EXPECT_TRUE(h.log().Contains(LogLevel::Info, id + " skin is NOT purchased.")) << id;
  // The total catches surplus messages, for example one about a skin from the fixed list, which
  // needs no purchase.
  EXPECT_EQ(h.log().CountAny("is NOT purchased."), static_cast<int>(c.notPurchased.size()));
  // Nothing was saved, so the default skin is on, silently.
  EXPECT_EQ(Inventory().equipedTsinelas, scene.fixed[0]);
  EXPECT_EQ(Clicks(), 0u);
}

// In the first case "obt" is kept out of ownedItems and shows up only as the final default button:
// gold, fire, obt. In the second the default is "classic", which does count as owned, so two owned
// skins give three buttons: classic, fire, classic. The labels become test names, so they must be
// unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Inventory, TsinelasOwnedTest,
    ::testing::Values(
        OwnedCase{"DefaultIsObt",
                  {"obt", "gold"},
                  {{"fire", 1}, {"jungle", 0}, {"candy", -1}},
                  {"gold", "fire"},
                  {"gold picture", "fire picture", "obt picture"},
                  {"jungle", "candy"}},
        OwnedCase{"DefaultNotObtIsListedTwice",
                  {"classic"},
                  {{"fire", 1}},
                  {"classic", "fire"},
                  {"classic picture", "fire picture", "classic picture"},
                  {}},
        OwnedCase{"OnlyTheDefault", {"obt"}, {{"fire", 0}}, {}, {"obt picture"}, {"fire"}}),
    [](const auto& info) { return std::string(info.param.label); });

// `warns` and `clicks` tell the outcomes apart when the worn skin is the same: "obt" may be worn
// because nothing was saved (no warning) or because the saved id was refused (warning). Only a
// successful restore clicks.
struct RestoreCase {
  const char* label;
  const char* saved;  // nullptr: nothing stored
  int purchased;      // "purchased_fire": -1 no key
  const char* equipped;
  bool warns;
  size_t clicks;
};

class TsinelasRestoreTest : public TsinelasInventoryTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(TsinelasRestoreTest, TheSavedSkinIsEquippedAtStartWhenStillOwned) {
  const RestoreCase& c = GetParam();
  if (c.saved) engine::Prefs::SetString("equipped_tsinelas_id", c.saved);
  if (c.purchased >= 0) engine::Prefs::SetInt("purchased_fire", c.purchased);
  Load(With({Skin("obt")}, {Skin("fire")}));
  EXPECT_EQ(Inventory().equipedTsinelas->id, c.equipped);
  EXPECT_EQ(Picture(), std::string(c.equipped) + " picture");
  EXPECT_EQ(h.log().Contains(LogLevel::Warning,
                             std::string("Saved tsinelas ID '") + (c.saved ? c.saved : "") + "' not found or not owned."),
            c.warns);
  EXPECT_EQ(Clicks(), c.clicks);
  EXPECT_FALSE(Panel().IsActiveSelf());
  EXPECT_FALSE(Inventory().isOpenInventory);
  // A refused id is left in the store rather than overwritten: with the ownership deleted, "obt"
  // is worn while "fire" stays saved.
  if (c.saved)
    EXPECT_EQ(engine::Prefs::GetString("equipped_tsinelas_id"), c.saved);
  else
    EXPECT_FALSE(engine::Prefs::HasKey("equipped_tsinelas_id")) << "a first start writes nothing";
}

// The last case follows from "obt" not being in ownedItems: a saved "obt" is not found there, so
// the warning appears, and the fallback then puts on the same skin without a click.
INSTANTIATE_TEST_SUITE_P(Inventory, TsinelasRestoreTest,
                         ::testing::Values(RestoreCase{"NothingStored", nullptr, -1, "obt", false, 0},
                                           RestoreCase{"OwnedCoinSkin", "fire", 1, "fire", false, 1},
                                           RestoreCase{"OwnershipDeleted", "fire", -1, "obt", true, 0},
                                           RestoreCase{"SavedDefaultObt", "obt", 1, "obt", true, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TsinelasInventoryTest, EquippingAnotherSkinShowsClicksAndStoresIt) {
  engine::Prefs::SetInt("purchased_fire", 1);
  Load(With({Skin("obt")}, {Skin("fire")}));
  TsinelasInventory& inventory = Inventory();
  inventory.ToggleEquipment();
  ASSERT_TRUE(Panel().IsActiveSelf());

  ButtonFor("fire picture").Press();
  EXPECT_EQ(inventory.equipedTsinelas->id, "fire");
  EXPECT_EQ(Picture(), "fire picture");
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "Equipped tsinelas: tsinelas_fire"));
  // The click is counted only after a step, while the skin, the picture and the log line are
  // checked straight after the press.
  h.Step(1);
  EXPECT_EQ(Clicks(), 1u);
  EXPECT_FLOAT_EQ(device->Starts("UIclick")[0].params.pitch, 1.0f);
  EXPECT_EQ(engine::Prefs::GetString("equipped_tsinelas_id"), "fire");
  EXPECT_FALSE(Panel().IsActiveSelf());
  EXPECT_FALSE(inventory.isOpenInventory);

  // The skin already on only closes the panel.
  inventory.ToggleEquipment();
  // Without this the "Equipped tsinelas" line from the first press would still be in the log and
  // the last check would fail.
  h.log().Clear();
  ButtonFor("fire picture").Press();
  h.Step(1);
  EXPECT_FALSE(Panel().IsActiveSelf());
  EXPECT_FALSE(inventory.isOpenInventory);
  // Still 1, the click of the first press, because the count is cumulative.
  EXPECT_EQ(Clicks(), 1u);
  EXPECT_FALSE(h.log().Contains(LogLevel::Info, "Equipped tsinelas"));
}

TEST_F(TsinelasInventoryTest, ToggleEquipmentOpensThenClosesThePanel) {
  Load(With({Skin("obt")}, {}));
  Inventory().ToggleEquipment();
  EXPECT_TRUE(Panel().IsActiveSelf());
  Inventory().ToggleEquipment();
  EXPECT_FALSE(Panel().IsActiveSelf());
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "ToggleEquipment called. isOpenInventory = True"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "ToggleEquipment called. isOpenInventory = False"));
}

TEST_F(TsinelasInventoryTest, ARebuiltListNeverShowsTheOldButtons) {
  Load(With({Skin("obt")}, {Skin("fire")}));
  ASSERT_EQ(Buttons(), (std::vector<std::string>{"obt picture"}));
  // Ref handles are used because they turn false once their object is destroyed. Raw pointers
  // would dangle after the step below.
  std::vector<engine::Ref<engine::SceneObject>> old;
  for (engine::SceneObject* b : Panel().FindChild("Grid")->children()) old.push_back(b);

  engine::Prefs::SetInt("purchased_fire", 1);
  // Called with no step afterwards, so the checks see the middle of a frame: the old button is
  // already inactive but not yet gone, and the new ones are in place. The purchase made after Load
  // is picked up here.
  Inventory().LoadOwnedItems();
  for (auto& b : old) EXPECT_FALSE(b->IsActiveSelf()) << "an old button still shows until the frame ends";
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"fire picture", "obt picture"}));
  h.Step(1);
  for (auto& b : old) EXPECT_FALSE(b);
  EXPECT_EQ(Panel().FindChild("Grid")->childCount(), 2);
}

TEST_F(TsinelasInventoryTest, AButtonTemplateWithoutAPictureStillEquips) {
  engine::Prefs::SetInt("purchased_fire", 1);
  InventoryScene scene = With({Skin("obt")}, {Skin("fire")});
  scene.templateHasImage = false;
  Load(scene);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "no Image was found"));
  Inventory().ToggleEquipment();
  // ButtonFor reads the picture, which is missing here, so the button is taken by position. Owned
  // skins come before the default, so child 0 is "fire".
  engine::SceneObject* first = Panel().FindChild("Grid")->GetChild(0);
  first->GetComponent<engine::ui::Button>()->Press();
  EXPECT_EQ(Inventory().equipedTsinelas->id, "fire");
}

TEST_F(TsinelasInventoryTest, WithoutAWalletTheScenesOwnListsServe) {
  engine::Prefs::SetInt("purchased_fire", 1);
  InventoryScene scene;
  scene.withWallet = false;
  scene.sceneFixed = {Skin("obt")};
  scene.sceneCoins = {Skin("fire")};
  Load(scene);
  EXPECT_EQ(Ids(Inventory().ownedItems), (std::vector<std::string>{"fire"}));
  // With "obt" as the default, ownedItems holds just "fire", yet the skin worn is the first entry
  // of the scene's fixed list.
  EXPECT_EQ(Inventory().equipedTsinelas, scene.sceneFixed[0]);
}

TEST_F(TsinelasInventoryTest, AnEmptyDefaultListIsAnErrorNotACrash) {
  Load(With({}, {Skin("fire")}));
  EXPECT_EQ(Inventory().equipedTsinelas, nullptr);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "itemDictionary is empty"));
  EXPECT_TRUE(Buttons().empty());
  // The inventory object must stay active after the error, with nothing equipped and no buttons
  // listed.
  EXPECT_TRUE(h->FindObject("Tsinelas Inventory")->IsActiveSelf());
}

// The real match scene: a skin bought in the shop is listed at once under "Change", and once
// equipped every slipper wears it, also after the match reloads.
class TsinelasEndlessTest : public game::testing::EndlessScene {
 protected:
  engine::ui::Button& ButtonAt(const char* path) { return *Find(path)->GetComponent<engine::ui::Button>(); }
  // Looks the component up on every call, so after the scene reloads it gives the new inventory
  // and not one from the old world.
  TsinelasInventory& Inventory() { return *h->FindFirst<TsinelasInventory>(); }
};

TEST_F(TsinelasEndlessTest, ABoughtSkinIsListedEquippedAndWornByTheNextSlipper) {
  ASSERT_TRUE(Inventory().equipedTsinelas);
  EXPECT_EQ(Inventory().equipedTsinelas->id, "obt");
  EXPECT_EQ(Find("Canvas/Equip Screen/Header/Equipped Tsinelas")->GetComponent<engine::ui::Image>()->sprite,
            Inventory().equipedTsinelas->sprite);

  ButtonAt("Canvas/Safe Area/Title/Equip").Press();
  h.Step(1);
  ButtonAt("ShopSystem/Wallet Canvas/Wallet/Developer Coins").Press();
  // The second row of the shop. at() throws if there are fewer than two rows, instead of reading
  // past the end.
  game::ShopItemUI& row = *Find("Canvas/Equip Screen/Shop/Items")->GetComponentsInChildren<game::ShopItemUI>().at(1);
  // Held as a shared_ptr from before the purchase to the end of the test, so it can be compared
  // with the skin restored after the reload.
  const std::shared_ptr<ShopItemSO> bought = row.shownItem();
  row.buyButton->Press();
  ASSERT_EQ(row.buyButton->caption()->text, "Owned");

  ButtonAt("Canvas/Equip Screen/Header/Change").Press();
  engine::SceneObject* grid = Find("Canvas/Equip Screen/My Tsinelas/Grid");
  ASSERT_TRUE(Find("Canvas/Equip Screen/My Tsinelas")->IsActiveInTree());
  std::vector<engine::SceneObject*> listed;
  // No step has passed since the purchase, so buttons from the earlier list may still be children
  // of the grid. They are inactive, and this filter drops them.
  for (engine::SceneObject* b : grid->children())
    if (b->IsActiveSelf()) listed.push_back(b);
  ASSERT_EQ(listed.size(), 2u) << "the bought skin and the default";
  EXPECT_EQ(listed[0]->GetComponent<engine::ui::Image>()->sprite, bought->sprite);
  listed[0]->GetComponent<engine::ui::Button>()->Press();
  EXPECT_EQ(Inventory().equipedTsinelas, bought);
  EXPECT_FALSE(Find("Canvas/Equip Screen/My Tsinelas")->IsActiveSelf());
  EXPECT_EQ(Find("Canvas/Equip Screen/Header/Equipped Tsinelas")->GetComponent<engine::ui::Image>()->sprite,
            bought->sprite);

  game::FlipThrow& thrower = *h->FindFirst<game::FlipThrow>();
  // Throws directly, without the joystick or swing bar, so the slipper exists at once and can be
  // inspected without stepping.
  thrower.ThrowProjectile({0.0f, 1.0f}, 1.0f, 0.0f);
  std::vector<game::TsinelasCollision*> slippers = h->FindAll<game::TsinelasCollision>();
  ASSERT_EQ(slippers.size(), 1u);
  EXPECT_EQ(slippers[0]->GetComponent<engine::SpriteRenderer>()->sprite, bought->sprite);
  // Must be an ASSERT: if both effects were null, the comparison below would pass without proving
  // anything.
  ASSERT_TRUE(bought->hitEffect);
  EXPECT_EQ(slippers[0]->tsinelasEffect, bought->hitEffect);

  // The references taken above belong to the scene being replaced. From here on use only fresh
  // lookups and `bought`.
  engine::SceneManager::LoadScene("Endless");
  h.Step(3);
  EXPECT_EQ(Inventory().equipedTsinelas, bought) << "the same asset, restored from the store";
  EXPECT_EQ(engine::Prefs::GetString("equipped_tsinelas_id"), bought->id);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace
