// The coin wallet and the coin shop: balances kept in a real preference file, purchases through
// the shop rows, the wallet kept across reloads, and a purchase cut short by a kill.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/shop/change_transform.h"
#include "game/shop/shop_item_so.h"
#include "game/shop/shop_item_ui.h"
#include "game/shop/shop_menu.h"
#include "game/shop/shop_system.h"
#include "endless_fixture.h"
#include "match_fixture.h"

using engine::LogLevel;
using game::CurrencyType;
using game::ShopItemSO;
using game::ShopSystem;

namespace {

// The asset name becomes the object's name, which the purchase log prints, while the id ends up in
// the preference key. MakeSkin("tsinelas_fire", "fire", 100) is logged as tsinelas_fire, shown as
// "tsinelas_fire skin" and stored under purchased_fire.
std::shared_ptr<ShopItemSO> MakeSkin(const std::string& asset, const std::string& id, int price,
                                     CurrencyType currency = CurrencyType::Coins) {
  auto skin = std::make_shared<ShopItemSO>();
  skin->name = asset;
  skin->id = id;
  skin->itemName = asset + " skin";
  skin->description = "about " + asset;
  skin->price = price;
  skin->currencyType = currency;
  return skin;
}

// A row template as the shop screen's data gives it: labels, an icon and a buy button.
engine::SceneObject* BuildRowTemplate(engine::World& w) {
  auto* row = w.CreateTemplateObject("Row", nullptr, true);
  auto* ui = row->AddComponent<game::ShopItemUI>();
  auto label = [&](const char* name) { return w.CreateTemplateObject(name, row, true)->AddComponent<engine::ui::Text>(); };
  ui->nameText = label("Name");
  ui->priceText = label("Price");
  ui->descriptionText = label("Description");
  ui->iconImage = w.CreateTemplateObject("Icon", row, true)->AddComponent<engine::ui::Image>();
  auto* buy = w.CreateTemplateObject("Buy", row, true);
  buy->AddComponent<engine::ui::Image>();
  ui->buyButton = buy->AddComponent<engine::ui::Button>();
  // No field of the row points at this text. The tests reach it through buyButton->caption(), so
  // it has to sit under the button and not beside it.
  w.CreateTemplateObject("Caption", buy, true)->AddComponent<engine::ui::Text>();
  return row;
}

// A scene with a wallet (its labels under it, as in the game) and a shop screen.
struct ShopScene {
  // The same list goes to the wallet and to the shop screen, so a skin on a row is the very object
  // the wallet knows.
  std::vector<std::shared_ptr<ShopItemSO>> forSale;
  bool withShop = true;
  bool withField = false;

  // Handed to HeadlessWorld::Build as the scene's builder. It holds its data by value and creates
  // fresh objects on each run, so it does not depend on anything from an earlier run of the scene.
  void operator()(engine::World& w) const {
    auto* wallet = w.CreateObject("ShopSystem");
    auto* labels = w.CreateObject("Wallet Canvas", wallet, true);
    labels->AddComponent<engine::ui::Canvas>();
    auto* system = wallet->AddComponent<ShopSystem>();
    // Both labels hang under the wallet object and not under the scene's canvas. The wallet
    // survives a reload, and labels placed elsewhere would be destroyed while the wallet still
    // pointed at them.
    system->coinsUi = w.CreateObject("Coins", labels, true)->AddComponent<engine::ui::Text>();
    system->cashUi = w.CreateObject("Cash", labels, true)->AddComponent<engine::ui::Text>();
    system->coinsTsinelasDictionary = forSale;

    auto* canvas = w.CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<engine::ui::Canvas>();
    // A root object with no part in the shop. Tests hold a Ref to it, and that Ref turning empty
    // is their proof that the scene was really loaded again.
    w.CreateObject("Scene Marker");
    if (withShop) {
      auto* screen = w.CreateObject("Shop", canvas, true);
      auto* items = w.CreateObject("Items", screen, true);
      auto* menu = screen->AddComponent<game::ShopMenu>();
      menu->itemPrefab = BuildRowTemplate(w);
      menu->itemTransform = &items->transform();
      menu->itemsForSale = forSale;
    }
    if (withField) {
      auto* field = w.CreateObject("Name Field", canvas, true);
      auto* input = field->AddComponent<engine::ui::InputField>();
      input->textComponent = w.CreateObject("Text", field, true)->AddComponent<engine::ui::Text>();
    }
  }
};

// Gives each test its own preference folder. The order is Store for the starting balances, Load
// for the scene, then the checks on the live wallet, and last Reopen to check what reached the
// file. Prefs is shared by the whole process, so it has to be opened and closed around each test.
class ShopTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  std::filesystem::path dataDir;

  void SetUp() override {
    // For a parameterised test the name contains a slash, as in
    // TheBuyButtonPaysInCoinsAndMarksTheSkinOwned/ExactBalance, so each case gets a nested folder
    // of its own.
    dataDir = std::filesystem::path(DRAVOLEN_TEST_BINARY_DIR) / "shop-data" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A run that died before TearDown leaves its folder behind. Without this removal its old
    // balances and purchased keys would be read as this test's start.
    std::filesystem::remove_all(dataDir);
    ASSERT_TRUE(engine::Prefs::Open(dataDir));
  }
  void TearDown() override {
    engine::Prefs::Close();
    std::filesystem::remove_all(dataDir);
  }

  // Balances as the preference file holds them before the wallet wakes.
  static void Store(int coins, int cash = 0) {
    engine::Prefs::SetInt("Coins", coins);
    engine::Prefs::SetInt("Cash", cash);
    // Save also commits keys set before the call, which is how tests that preset a purchased key
    // get it into the file.
    ASSERT_TRUE(engine::Prefs::Save());
  }
  // What a restart would read: only what was committed to the file.
  void Reopen() {
    engine::Prefs::Close();
    ASSERT_TRUE(engine::Prefs::Open(dataDir));
  }

  void Load(ShopScene scene) {
    ASSERT_TRUE(h.Build(scene, "Shop"));
    // One frame runs before a test looks at the labels and rows, so tests need no step of their
    // own after Load.
    h.Step(1);
  }
  // Needs a scene with a live wallet, since the instance is dereferenced unchecked. It is looked
  // up on each call and not cached.
  ShopSystem& Wallet() { return *ShopSystem::Instance(); }
  std::string CoinsLabel() { return Wallet().coinsUi->text; }
  std::string CashLabel() { return Wallet().cashUi->text; }
  // Rows come back in the order of the list for sale, and the tests index them by that order. Call
  // it again after a reload, because the old pointers belong to destroyed rows.
  std::vector<game::ShopItemUI*> Rows() { return h->FindObject("Items")->GetComponentsInChildren<game::ShopItemUI>(); }
};

// One purchase attempt and its outcome. The two texts are separate because the price label names
// the item's own currency, while the button's caption speaks of coins even for a skin priced in
// cash.
struct PurchaseCase {
  const char* label;
  int coins;
  int price;
  CurrencyType currency;
  bool bought;
  int coinsAfter;
  const char* priceLabel;
  const char* captionBefore;
};

class ShopPurchaseTest : public ShopTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(ShopPurchaseTest, TheBuyButtonPaysInCoinsAndMarksTheSkinOwned) {
  const PurchaseCase& c = GetParam();
  // Cash starts at 7, an amount no case uses as a price, so a charge or top-up on the wrong
  // balance would show.
  Store(c.coins, 7);
  // The outer braces make the ShopScene and the inner ones its forSale list; the two flags keep
  // their defaults, so the shop screen is built.
  Load({{MakeSkin("tsinelas_fire", "fire", c.price, c.currency)}});
  game::ShopItemUI& row = *Rows().at(0);
  engine::ui::Button& buy = *row.buyButton;
  EXPECT_EQ(row.priceText->text, c.priceLabel);
  EXPECT_EQ(buy.caption()->text, c.captionBefore);

  buy.Press();
  EXPECT_EQ(Wallet().GetCoins(), c.coinsAfter);
  EXPECT_EQ(Wallet().GetCash(), 7) << "cash never pays for a skin";
  EXPECT_EQ(CoinsLabel(), "COINS: " + std::to_string(c.coinsAfter));
  if (c.bought) {
    EXPECT_TRUE(h.log().Contains(LogLevel::Info, "BOUGHT ITEM tsinelas_fire for " + std::to_string(c.price)));
    EXPECT_EQ(buy.caption()->text, "Owned");
    EXPECT_FALSE(buy.IsInteractable());
    buy.Press();  // an owned row takes no clicks
    EXPECT_EQ(Wallet().GetCoins(), c.coinsAfter);
  } else {
    EXPECT_TRUE(h.log().Contains(LogLevel::Info, "Not enough coins!"));
    EXPECT_FALSE(h.log().Contains(LogLevel::Info, "BOUGHT ITEM"));
    EXPECT_EQ(buy.caption()->text, c.captionBefore);
    EXPECT_TRUE(buy.IsInteractable());
  }

  Reopen();
  // The fallback of -1 tells a missing key from a stored 0, which matters for ExactBalance, where
  // 0 is the right answer.
  EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), c.coinsAfter);
  EXPECT_EQ(engine::Prefs::GetInt("purchased_fire", 0), c.bought ? 1 : 0);
  // A refused purchase must leave no key at all. The line above would also pass if a 0 had been
  // written.
  EXPECT_EQ(engine::Prefs::HasKey("purchased_fire"), c.bought);
}

// The first two cases sit on either side of the limit: 100 coins against a price of 100 leaves 0,
// and 99 is refused with nothing taken. The third has a cash price of 250 but still takes coins,
// 300 - 250 = 50.
INSTANTIATE_TEST_SUITE_P(
    Wallet, ShopPurchaseTest,
    ::testing::Values(PurchaseCase{"ExactBalance", 100, 100, CurrencyType::Coins, true, 0, "100 Coins", "100 coins"},
                      PurchaseCase{"OneCoinShort", 99, 100, CurrencyType::Coins, false, 99, "100 Coins", "100 coins"},
                      PurchaseCase{"CashLabelPaidInCoins", 300, 250, CurrencyType::Cash, true, 50, "250 Cash",
                                   "250 coins"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ShopTest, RowsFollowTheListForSaleAndShowOwnershipFromTheStore) {
  engine::Prefs::SetInt("purchased_jungle", 1);
  Store(500);
  auto fire = MakeSkin("tsinelas_fire", "fire", 100);
  auto jungle = MakeSkin("tsinelas_jungle", "jungle", 150);
  auto candy = MakeSkin("tsinelas_candy", "candy", 200);
  Load({{fire, jungle, candy}});
  std::vector<game::ShopItemUI*> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->nameText->text, "tsinelas_fire skin");
  EXPECT_EQ(rows[0]->descriptionText->text, "about tsinelas_fire");
  // Compares pointers, so the row must show the same asset object and not an equal copy.
  EXPECT_EQ(rows[0]->shownItem(), fire);
  EXPECT_EQ(rows[1]->buyButton->caption()->text, "Owned");
  EXPECT_FALSE(rows[1]->buyButton->IsInteractable());
  EXPECT_EQ(rows[2]->buyButton->caption()->text, "200 coins");
  EXPECT_EQ(CoinsLabel(), "COINS: 500");
}

// The enough flag is the expected return value of BuyWithCash, and it also decides whether the
// "Not enough cash!" line must be in the log.
struct CashCase {
  const char* label;
  int cash;
  int cost;
  bool enough;
  int cashAfter;
};

class ShopCashTest : public ShopTest, public ::testing::WithParamInterface<CashCase> {};

TEST_P(ShopCashTest, BuyWithCashPaysOrTopsUpAndSavesEitherWay) {
  const CashCase& c = GetParam();
  Store(5, c.cash);
  Load({});
  EXPECT_EQ(Wallet().BuyWithCash(c.cost), c.enough);
  EXPECT_EQ(Wallet().GetCash(), c.cashAfter);
  EXPECT_EQ(CashLabel(), "CASH: " + std::to_string(c.cashAfter));
  // Comparing two booleans checks both directions at once: the message must appear on a refusal
  // and must be absent after a payment.
  EXPECT_EQ(h.log().Contains(LogLevel::Info, "Not enough cash!"), !c.enough);
  Reopen();
  EXPECT_EQ(engine::Prefs::GetInt("Cash", -1), c.cashAfter);
  EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), 5);
}

// Short is the case to notice: a cost of 50 against 20 is refused, yet the balance grows by 10000
// to 10020. The others subtract, 50 - 50 = 0 and 80 - 50 = 30.
INSTANTIATE_TEST_SUITE_P(Wallet, ShopCashTest,
                         ::testing::Values(CashCase{"Short", 20, 50, false, 10020}, CashCase{"Exact", 50, 50, true, 0},
                                           CashCase{"Plenty", 80, 50, true, 30}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ShopTest, DeveloperOperationsAddCashAndResetOwnership) {
  engine::Prefs::SetInt("purchased_fire", 1);
  engine::Prefs::SetInt("purchased_candy", 1);
  Store(0, 0);
  Load({});
  Wallet().AddCash(40);
  EXPECT_EQ(CashLabel(), "CASH: 40");
  // The jungle skin was never owned, so this also covers an id without a key. The candy skin is
  // left out of the list and must keep its key.
  ShopSystem::UnownItems({"fire", "jungle"});
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "Selected items have been reset to unowned."));
  // The test calls no Save after AddCash and UnownItems, so the checks below hold only if those
  // operations commit their own changes.
  Reopen();
  EXPECT_EQ(engine::Prefs::GetInt("Cash", -1), 40);
  EXPECT_FALSE(engine::Prefs::HasKey("purchased_fire"));
  EXPECT_EQ(engine::Prefs::GetInt("purchased_candy", 0), 1);
}

TEST_F(ShopTest, TheWalletOutlivesReloadsAndLaterCopiesRemoveThemselves) {
  Store(0);
  Load({});
  engine::Ref<ShopSystem> first = ShopSystem::Instance();
  first->AddCoins(150);
  engine::Ref<engine::SceneObject> marker = h->FindObject("Scene Marker");

  engine::SceneManager::LoadScene("Shop");
  h.Step(2);
  EXPECT_FALSE(marker) << "the scene was loaded again";
  ASSERT_TRUE(first);
  EXPECT_EQ(ShopSystem::Instance(), first);
  // The reload runs the scene builder again and creates a second wallet. A count of one, together
  // with the unchanged instance above, shows that the newcomer went and the first stayed.
  EXPECT_EQ(h->FindAll<ShopSystem>(true).size(), 1u);
  EXPECT_EQ(first->GetCoins(), 150);
  // The labels live under the kept wallet, so they still answer.
  first->AddCoins(5);
  EXPECT_EQ(CoinsLabel(), "COINS: 155");
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

struct ReloadKeyCase {
  const char* label;
  bool fieldFocused;
  bool reloads;
};

class ShopReloadKeyTest : public ShopTest, public ::testing::WithParamInterface<ReloadKeyCase> {};

TEST_P(ShopReloadKeyTest, TheRKeyReloadsTheSceneUnlessAFieldIsBeingTypedIn) {
  Load({.forSale = {}, .withShop = true, .withField = true});
  auto* field = h->FindObject("Name Field")->GetComponent<engine::ui::InputField>();
  if (GetParam().fieldFocused) field->ActivateInputField();
  engine::Ref<engine::SceneObject> marker = h->FindObject("Scene Marker");
  // The key stays down for two frames and is then released, so the reload has time to happen
  // before the marker is checked.
  engine::Input::FeedKey(engine::KeyCode::R, true);
  h.Step(2);
  engine::Input::FeedKey(engine::KeyCode::R, false);
  h.Step(1);
  // An empty marker Ref means the scene was replaced, so its negation can be compared directly
  // with the expected reload.
  EXPECT_EQ(!marker, GetParam().reloads);
  EXPECT_TRUE(ShopSystem::Instance());
}

INSTANTIATE_TEST_SUITE_P(Wallet, ShopReloadKeyTest,
                         ::testing::Values(ReloadKeyCase{"NoFocus", false, true}, ReloadKeyCase{"Typing", true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ShopTest, AddCoinsOutsideAMatchChangesOnlyTheWallet) {
  Store(10);
  Load({});
  // The precondition of this test: with a match running, added coins would count towards its tally
  // too.
  ASSERT_FALSE(game::GameStateManager::instance);
  // BuyCoins adds its argument to the balance, here 10 + 150 = 160, and the file must hold the sum
  // without a Save from the test.
  Wallet().BuyCoins(150);
  EXPECT_EQ(CoinsLabel(), "COINS: 160");
  Reopen();
  EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), 160);
}

TEST_F(ShopTest, ChangeTransformMovesItsObjectUnderTheShopKeepingItsLocalPlacement) {
  Load({});
  auto* piece = h->CreateObject("Piece");
  piece->transform().SetLocalPosition({3, 4, 0});
  // The piece is switched off before the component is added, so the component first becomes active
  // at the SetActive(true) below, when the shop is already in place.
  piece->SetActive(false);
  auto* mover = piece->AddComponent<game::ChangeTransform>();
  engine::SceneObject* shop = h->FindObject("Shop");
  // Moves the shop away from the origin so that the two kinds of reparenting differ. Keeping the
  // world position would change the local x, while keeping the local placement leaves it at 3.
  shop->transform().SetPosition({100, 0, 0});

  piece->SetActive(true);
  EXPECT_EQ(piece->parent(), shop);
  EXPECT_EQ(mover->newParent().Get(), &shop->transform());
  EXPECT_FLOAT_EQ(piece->transform().localPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(piece->transform().localPosition().y, 4.0f);

  // Without a live shop screen it stays where it is.
  piece->SetParent(nullptr);
  // The move happens on activation, so the piece has to go off and on again. The shop is switched
  // off in between, before the piece looks for it.
  piece->SetActive(false);
  shop->SetActive(false);
  piece->SetActive(true);
  EXPECT_EQ(piece->parent(), nullptr);
}

// A purchase interrupted by a kill: the child process buys, and is killed while it writes the
// purchase's log line to a pipe nobody reads. Whatever the file then holds must be all of the
// purchase or none of it.
#ifdef __linux__
bool BlockedWritingToStderr(pid_t pid) {
  // For a blocked process this Linux file starts with the system call number and its arguments in
  // hex. On x86-64, number 1 is write, and a first argument of 0x2 is stderr. A process that is
  // not blocked shows the single word "running", so reading the second field fails and the result
  // is false, as it is when the file cannot be opened.
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fd;
  return static_cast<bool>(syscall >> number >> fd) && number == "1" && fd == "0x2";
}

TEST_F(ShopTest, AKillDuringAPurchaseLosesNeitherThePaymentNorTheSkin) {
  Store(100);
  // Closed before the fork so that the child opens the store for itself and the parent holds no
  // copy that could hide what the child wrote.
  engine::Prefs::Close();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must never return into the test runner, so each way out of this block is _exit or
  // the parent's kill.
  if (child == 0) {
    engine::Prefs::Open(dataDir);
    engine::testing::HeadlessWorld world;
    world.Build(ShopScene{.forSale = {}, .withShop = false, .withField = false}, "Shop");
    int pipeFds[2];
    if (pipe(pipeFds) != 0) _exit(2);
    // Filling has to be non-blocking, or the loop below would hang on the first byte that does not
    // fit. It writes single bytes so that it stops only when there is no room even for one.
    fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
    const char byte = 'x';
    while (write(pipeFds[1], &byte, 1) == 1) {
    }
    // Back to blocking, so that the log write waits on the full pipe instead of failing. The read
    // end stays open in the child, since a write to a pipe without readers would raise SIGPIPE.
    fcntl(pipeFds[1], F_SETFL, 0);
    dup2(pipeFds[1], STDERR_FILENO);
    // The echo is turned on after stderr points at the pipe, so the next echoed line is the one
    // that blocks.
    engine::Log::SetEchoToStderr(true);
    ShopSystem::Instance()->SampleBuy(MakeSkin("tsinelas_fire", "fire", 100));
    // Reached only if the purchase did not block. The parent then sees the child exit, leaves its
    // loop with blocked still false, and fails the test.
    _exit(0);
  }
  bool blocked = false;
  // Polls up to 2000 times with 10 ms pauses, so a child that never blocks is given up after about
  // 20 seconds.
  for (int i = 0; i < 2000 && !blocked; ++i) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;
    blocked = BlockedWritingToStderr(child);
    if (!blocked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  // Waits until the killed child is really gone, so that the parent does not open the file while
  // the child still has it.
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(blocked) << "the purchase never logged";

  ASSERT_TRUE(engine::Prefs::Open(dataDir));
  const int coins = engine::Prefs::GetInt("Coins", -1);
  const bool owned = engine::Prefs::GetInt("purchased_fire", 0) == 1;
  // Price and balance are both 100, so just two outcomes are whole: 100 coins without the skin, or
  // 0 coins with it. 0 without the skin is a lost payment, and 100 with it is a free skin. A
  // missing balance reads as -1 and fails as well.
  EXPECT_TRUE((coins == 100 && !owned) || (coins == 0 && owned)) << "coins " << coins << ", owned " << owned;
}
#endif

class ShopMatchTest : public game::testing::MatchFixture {};

TEST_F(ShopMatchTest, AddCoinsDuringAMatchRaisesTheLabelAndTheMatchTally) {
  Load();
  auto* wallet = h->CreateObject("ShopSystem");
  auto* label = h->CreateObject("Coins", nullptr, true)->AddComponent<engine::ui::Text>();
  // Switched off while the component is added and its label is set, so that the wallet does not
  // become active before it has a label to write to.
  wallet->SetActive(false);
  auto* system = wallet->AddComponent<ShopSystem>();
  system->coinsUi = label;
  wallet->SetActive(true);
  ASSERT_EQ(ShopSystem::Instance().Get(), system);
  system->AddCoins(150);
  system->AddCoins(20);
  EXPECT_EQ(label->text, "COINS: 170");
  // The match tally must follow the same two additions as the label, 150 + 20 = 170.
  EXPECT_EQ(hub->resultCoins(), 170);
}

// The real match scene: the title's equip button opens the shop with every skin for sale.
class ShopEndlessTest : public game::testing::EndlessScene {};

TEST_F(ShopEndlessTest, TheEquipScreenSellsSkinsAndTheWalletKeepsThemAcrossTheReload) {
  ASSERT_TRUE(ShopSystem::Instance());
  EXPECT_FALSE(Find("Canvas/Equip Screen")->IsActiveSelf());
  Find("Canvas/Safe Area/Title/Equip")->GetComponent<engine::ui::Button>()->Press();
  EXPECT_TRUE(Find("Canvas/Equip Screen")->IsActiveInTree());
  h.Step(1);
  std::vector<game::ShopItemUI*> rows = Find("Canvas/Equip Screen/Shop/Items")->GetComponentsInChildren<game::ShopItemUI>();
  ASSERT_GE(rows.size(), 3u);
  for (game::ShopItemUI* row : rows) {
    const ShopItemSO& skin = *row->shownItem();
    EXPECT_NE(skin.id, "obt") << "the default skin is not for sale";
    EXPECT_TRUE(skin.sprite) << skin.id;
    EXPECT_TRUE(skin.hitEffect) << skin.id;
    EXPECT_EQ(row->priceText->text, std::to_string(skin.price) + " Coins");
  }
  // A skin's hit effect plays once and removes itself.
  engine::Ref<engine::SceneObject> effect = engine::Instantiate(*rows[0]->shownItem()->hitEffect, {0, 0, 0}, {0, 0, 0});
  h.Advance(0.6);
  EXPECT_FALSE(effect);

  ShopSystem& wallet = *ShopSystem::Instance();
  ASSERT_FALSE(wallet.itemDictionary.empty());
  EXPECT_EQ(wallet.itemDictionary[0]->id, "obt");

  Find("ShopSystem/Wallet Canvas/Wallet/Developer Coins")->GetComponent<engine::ui::Button>()->Press();
  // Read after the developer button was pressed, so the expected balance is worked out from
  // whatever that button gives, and the next line makes sure it covers the price.
  const int before = wallet.GetCoins();
  ASSERT_GE(before, rows[0]->shownItem()->price);
  rows[0]->buyButton->Press();
  const int after = before - rows[0]->shownItem()->price;
  EXPECT_EQ(rows[0]->buyButton->caption()->text, "Owned");
  EXPECT_EQ(wallet.coinsUi->text, "COINS: " + std::to_string(after));
  // Copied as a string because the rows are destroyed by the reload below, while the id is needed
  // afterwards to check that the first row still sells the same skin.
  const std::string id = rows[0]->shownItem()->id;

  engine::SceneManager::LoadScene("Endless");
  h.Step(3);
  EXPECT_EQ(h->FindAll<ShopSystem>(true).size(), 1u);
  EXPECT_EQ(ShopSystem::Instance().Get(), &wallet);
  EXPECT_EQ(wallet.coinsUi->text, "COINS: " + std::to_string(after));
  Find("Canvas/Safe Area/Title/Equip")->GetComponent<engine::ui::Button>()->Press();
  h.Step(1);
  // The old row pointers are dead after the reload, so the rows are fetched again. The new first
  // row must read "Owned" from the stored purchase, as it was never pressed itself.
  rows = Find("Canvas/Equip Screen/Shop/Items")->GetComponentsInChildren<game::ShopItemUI>();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0]->shownItem()->id, id);
  EXPECT_EQ(rows[0]->buyButton->caption()->text, "Owned");
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace
