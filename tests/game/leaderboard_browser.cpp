// The leaderboard browser on a small canvas built in code, against in-memory cloud services
// whose board is filled by anonymous players.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/cloud/services.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/menu/leaderboards_menu.h"
#include "game/menu/leaderboards_player_item.h"

namespace cloud = engine::cloud;
using cloud::FailureKind;
using engine::LogLevel;
using game::LeaderboardsMenu;
using game::LeaderboardsPlayerItem;

namespace {

constexpr const char* kBoard = "Dravolen_Leaderboard";

struct Row {
  std::string rank, name, score;
  bool operator==(const Row&) const = default;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.rank << " " << r.name << " " << r.score; }

// A test first fills the board with MakePlayers, then calls Build, then OpenAndSettle; Build sets
// menu and rows, so neither may be used before it. Building again points both at the new panel,
// while the board keeps its entries.
class LeaderboardBrowserTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  engine::Ref<LeaderboardsMenu> menu;
  engine::Ref<engine::SceneObject> rows;

  void SetUp() override {
    engine::Prefs::Close();
    cloud::Settings settings;
    settings.hashLimits = cloud::PasswordHashLimits::Minimum();
    cloud::Services::Configure(settings);
    Await(cloud::Core::Instance().Initialize());
  }
  void TearDown() override { cloud::Services::Configure({}); }

  template <typename T>
  void Await(const engine::Task<T>& t) {
    // The wait steps the world itself. The limit of 600 turns a task that never finishes into a
    // failed assertion instead of a hang.
    for (int i = 0; i < 600 && !t.IsDone(); ++i) h.Step();
    ASSERT_TRUE(t.IsCompletedSuccessfully());
  }
  // Enough frames for one read (an answer and its continuation a frame later).
  void Settle() { h.Step(3); }

  static cloud::Authentication& Auth() { return cloud::Authentication::Instance(); }
  static cloud::FaultInjection& Faults() { return cloud::Services::Get().faults(); }

  // Players "P1".."Pn" with the scores given, each a new anonymous player; then a viewer with
  // no score is signed in.
  void MakePlayers(int n, const std::function<double(int)>& score = [](int i) { return 100.0 * i; }) {
    // Counting from 1 makes the default scores 100, 200 and so on, so Pn leads the board and P1
    // comes last.
    for (int i = 1; i <= n; ++i) {
      Await(Auth().SignInAnonymouslyAsync());
      Await(Auth().UpdatePlayerNameAsync("P" + std::to_string(i)));
      Await(cloud::Leaderboards::Instance().AddPlayerScoreAsync(kBoard, score(i)));
      Auth().SignOut(true);
    }
    Await(Auth().SignInAnonymouslyAsync());
    Await(Auth().UpdatePlayerNameAsync("Viewer"));
  }

  static engine::ui::Text* Label(engine::World& w, engine::SceneObject* parent, const std::string& name) {
    return w.CreateObject(name, parent, true)->AddComponent<engine::ui::Text>();
  }
  static engine::ui::Button* MakeButton(engine::World& w, engine::SceneObject* parent, const std::string& name) {
    return w.CreateObject(name, parent, true)->AddComponent<engine::ui::Button>();
  }

  // The panel with its dialog and a row template kept under a switched-off holder.
  void Build(int playersPerPage = 25) {
    ASSERT_TRUE(h.Build([&](engine::World& w) {
      auto* canvas = w.CreateObject("Canvas", nullptr, true);
      canvas->AddComponent<engine::ui::Canvas>();
      auto* holder = w.CreateObject("Templates", canvas, true);
      auto* row = w.CreateObject("Row", holder, true);
      auto* item = row->AddComponent<LeaderboardsPlayerItem>();
      item->rankText = Label(w, row, "Rank");
      item->nameText = Label(w, row, "Name");
      item->scoreText = Label(w, row, "Score");
      item->selectButton = row->AddComponent<engine::ui::Button>();
      // Only the holder is switched off, once the row is complete. The row's own active flag is
      // left alone, which matters because Shown goes by that flag.
      holder->SetActive(false);

      auto* panelObject = w.CreateObject("Leaderboards", canvas, true);
      auto* container = w.CreateObject("Container", panelObject, true);
      auto* list = w.CreateObject("Content", container, true);
      auto* m = panelObject->AddComponent<LeaderboardsMenu>();
      m->id = "leaderboards";
      m->container = container->rectTransform();
      m->playersContainer = list->rectTransform();
      m->playerItemPrefab = item;
      m->pageText = Label(w, container, "Page");
      m->nextButton = MakeButton(w, container, "Next");
      m->prevButton = MakeButton(w, container, "Previous");
      m->closeButton = MakeButton(w, container, "Close");
      m->addScoreButton = MakeButton(w, container, "Add Score");
      m->leaderBoardID = kBoard;
      m->playersPerPage = playersPerPage;
      menu = m;
      rows = list;
    }));
  }
  void OpenAndSettle() {
    menu->Open();
    Settle();
  }

  // The rows on show, top to bottom.
  std::vector<Row> Shown() {
    std::vector<Row> out;
    for (engine::SceneObject* o : rows->children()) {
      // Rows switched off but not yet destroyed are still children of the list, so they are
      // skipped. The check is on the row's own flag and not its parents', so switching off an
      // object above the list would not change the result.
      if (!o->IsActiveSelf()) continue;
      auto* item = o->GetComponent<LeaderboardsPlayerItem>();
      out.push_back({item->rankText->text, item->nameText->text, item->scoreText->text});
    }
    return out;
  }
  std::vector<std::string> ShownNames() {
    std::vector<std::string> names;
    for (const Row& r : Shown()) names.push_back(r.name);
    return names;
  }
  std::string Page() { return menu->pageText->text; }
  bool NextOn() { return menu->nextButton->IsInteractable(); }
  bool PrevOn() { return menu->prevButton->IsInteractable(); }
};

struct BoardSize {
  int entries;
  int rowsOnPage1;
  const char* page1;
  bool nextOn;
};

TEST_F(LeaderboardBrowserTest, BoardSizesGivePagesRowsAndPaging) {
  // With 25 rows to a page, 0 entries make 0 pages, 25 fill exactly one, and 26 spill a single
  // entry onto a second, the only case where Next has somewhere to go. The page number reads 1
  // even when there are no pages.
  const BoardSize cases[] = {{0, 0, "1/0", false}, {25, 25, "1/1", false}, {26, 25, "1/2", true}};
  int made = 0;
  for (const BoardSize& c : cases) {
    SCOPED_TRACE(c.entries);
    // Each case adds players to the one board until it holds c.entries.
    Auth().SignOut(true);
    for (; made < c.entries; ++made) {
      Await(Auth().SignInAnonymouslyAsync());
      Await(Auth().UpdatePlayerNameAsync("P" + std::to_string(made + 1)));
      Await(cloud::Leaderboards::Instance().AddPlayerScoreAsync(kBoard, 100.0 * (made + 1)));
      Auth().SignOut(true);
    }
    Await(Auth().SignInAnonymouslyAsync());
    Build();
    OpenAndSettle();
    EXPECT_EQ(static_cast<int>(Shown().size()), c.rowsOnPage1);
    EXPECT_EQ(Page(), c.page1);
    EXPECT_EQ(NextOn(), c.nextOn);
    EXPECT_FALSE(PrevOn());
  }
  // The best entry first, with rank 1 and the texts the service reports.
  ASSERT_FALSE(Shown().empty());
  // These checks use the panel of the last case: 26 entries scored 100 to 2600, so page 1 runs
  // from P26 down to P2 and leaves P1 for page 2.
  EXPECT_EQ(Shown().front(), (Row{"1", "P26", "2600"}));
  EXPECT_EQ(Shown().back(), (Row{"25", "P2", "200"}));
  menu->NextPage();
  Settle();
  EXPECT_EQ(Shown(), (std::vector<Row>{{"26", "P1", "100"}}));
  EXPECT_EQ(Page(), "2/2");
  EXPECT_TRUE(PrevOn());
  EXPECT_FALSE(NextOn());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(LeaderboardBrowserTest, ScoresShowInTheirShortestTextAndRowsLogTheirPlayer) {
  // The whole number shows no decimal point and 12.5 keeps its one digit; the larger score also
  // puts the second player first.
  MakePlayers(2, [](int i) { return i == 1 ? 12.5 : 4200.0; });
  Build();
  OpenAndSettle();
  ASSERT_EQ(Shown(), (std::vector<Row>{{"1", "P2", "4200"}, {"2", "P1", "12.5"}}));
  h.Step();  // rows start, attaching their click
  rows->children().back()->GetComponent<engine::ui::Button>()->Press();
  EXPECT_EQ(h.log().Count(LogLevel::Info, "TODO -> Open profile: P1"), 1);
}

TEST_F(LeaderboardBrowserTest, PagingWrapsAroundAtBothEnds) {
  MakePlayers(5);
  Build(2);  // pages: P5 P4 | P3 P2 | P1
  OpenAndSettle();
  EXPECT_EQ(Page(), "1/3");
  // PrevPage and NextPage are called directly because the buttons are off at the ends of the
  // board, while the methods wrap: 1 back gives 3, and 3 forward gives 1.
  menu->PrevPage();
  Settle();
  EXPECT_EQ(Page(), "3/3");
  EXPECT_EQ(ShownNames(), std::vector<std::string>{"P1"});
  menu->NextPage();
  Settle();
  EXPECT_EQ(Page(), "1/3");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"P5", "P4"}));
  menu->NextPage();
  Settle();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"P3", "P2"}));
  EXPECT_TRUE(NextOn());
  EXPECT_TRUE(PrevOn());
}

TEST_F(LeaderboardBrowserTest, AFailedReadKeepsWhatWasShownAndLogsItsMessage) {
  MakePlayers(10);
  Build(2);
  // A failed first read: nothing to show, both paging buttons off.
  Faults().FailNextCall(FailureKind::Request);
  // The fault is armed before Open, so it hits the read that Open starts, and it is used up there:
  // the next read succeeds.
  OpenAndSettle();
  EXPECT_EQ(Page(), "1/0");
  EXPECT_FALSE(NextOn());
  EXPECT_FALSE(PrevOn());
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(h.log().Count(LogLevel::Info, "(injected)"), 1);

  // Ten players at two a page give five pages, and page 3 has neighbours on both sides, so both
  // buttons must come back on after the failure below.
  menu->LoadPlayers(3);
  Settle();
  ASSERT_EQ(Page(), "3/5");
  const std::vector<Row> page3 = Shown();
  ASSERT_EQ(page3.size(), 2u);
  Faults().FailNextCall(FailureKind::Request);
  menu->NextPage();
  EXPECT_FALSE(NextOn());  // off while the read runs
  Settle();
  EXPECT_EQ(Shown(), page3);
  EXPECT_EQ(Page(), "3/5");
  EXPECT_TRUE(NextOn());
  EXPECT_TRUE(PrevOn());
  EXPECT_EQ(h.log().Count(LogLevel::Info, "(injected)"), 2);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(LeaderboardBrowserTest, TheReadThatCompletesLastDecides) {
  MakePlayers(6);
  Build(2);
  OpenAndSettle();
  // Each read keeps the latency in force when it started. Page 2 is asked for first and answers at
  // 0.5, page 3 second and answers at 0.1, so at 0.3 only page 3 has arrived, and at 0.7 both
  // have.
  Faults().SetLatency(0.5);
  menu->LoadPlayers(2);
  Faults().SetLatency(0.1);
  menu->LoadPlayers(3);
  h.Advance(0.3);
  EXPECT_EQ(Page(), "3/3");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"P2", "P1"}));
  h.Advance(0.4);
  EXPECT_EQ(Page(), "2/3");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"P4", "P3"}));
}

TEST_F(LeaderboardBrowserTest, RowsOfTheOldPageAreOffTheMomentANewPageArrives) {
  MakePlayers(4);
  Build(2);
  OpenAndSettle();
  menu->NextPage();
  // Four frames cover the answer, the new rows and the removal of the old ones, with the limit
  // checked after every step.
  for (int i = 0; i < 4; ++i) {
    h.Step();
    // Never more than one page's rows on show, not even for the frame before the destroys.
    EXPECT_LE(Shown().size(), 2u);
  }
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"P2", "P1"}));
  // Shown skips rows that are off, so the raw child count is what proves the old rows were
  // destroyed: 2 and not 4.
  EXPECT_EQ(rows->children().size(), 2u);
}

TEST_F(LeaderboardBrowserTest, AddScoreAddsTenForThePlayerAndReadsThePageAgain) {
  MakePlayers(2, [](int i) { return i * 5.0; });  // P1 5, P2 10
  Build();
  OpenAndSettle();
  ASSERT_EQ(Shown().size(), 2u);
  menu->addScoreButton->Press();
  // The button goes off within the press itself, before any frame runs, and is still off a frame
  // later while the add is under way.
  EXPECT_FALSE(menu->addScoreButton->IsInteractable());
  h.Step();
  EXPECT_FALSE(menu->addScoreButton->IsInteractable());
  // Two waits are used because the add and the read that follows it run one after the other.
  Settle();
  Settle();
  EXPECT_TRUE(menu->addScoreButton->IsInteractable());
  // Equal scores rank by who submitted first.
  EXPECT_EQ(Shown(), (std::vector<Row>{{"1", "P2", "10"}, {"2", "Viewer", "10"}, {"3", "P1", "5"}}));
  EXPECT_EQ(Page(), "1/1");

  // A failed add is an information line, and the button comes back.
  Faults().FailNextCall(FailureKind::Request);
  menu->AddScore();
  Settle();
  EXPECT_TRUE(menu->addScoreButton->IsInteractable());
  EXPECT_EQ(h.log().Count(LogLevel::Info, "(injected)"), 1);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(LeaderboardBrowserTest, APageSizeBelowOneCountsAsOne) {
  MakePlayers(3);
  // Both sizes act as 1, so three entries give three pages of one row, and paging back from the
  // first still wraps to the third.
  for (int perPage : {0, -4}) {
    SCOPED_TRACE(perPage);
    Build(perPage);
    OpenAndSettle();
    EXPECT_EQ(Page(), "1/3");
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"P3"});
    menu->PrevPage();
    Settle();
    EXPECT_EQ(Page(), "3/3");
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"P1"});
  }
  EXPECT_EQ(h.log().Count(LogLevel::Info), 0);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(LeaderboardBrowserTest, OpeningShowsADashUntilTheFirstReadAndClosingKeepsTheRows) {
  MakePlayers(3);
  Build();
  OpenAndSettle();
  menu->closeButton->Press();
  EXPECT_FALSE(menu->IsOpen());
  // Closing leaves the rows alone; it is the next Open that takes them off, before its read has
  // been answered.
  EXPECT_EQ(Shown().size(), 3u);
  menu->Open();
  EXPECT_EQ(Page(), "-");
  EXPECT_FALSE(NextOn());
  EXPECT_TRUE(Shown().empty());
  Settle();
  EXPECT_EQ(Page(), "1/1");
  EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(LeaderboardBrowserTest, APanelGoneWithAReloadGetsNoContinuation) {
  MakePlayers(3);
  Build();
  // Half a second keeps both the read and the add pending while the world under them is replaced.
  Faults().SetLatency(0.5);
  menu->Open();
  menu->AddScore();
  ASSERT_TRUE(h.Build([](engine::World& w) { w.CreateObject("Elsewhere"); }, "Other"));
  // Clearing after the reload leaves only lines written from here on, when the late answers arrive
  // at 0.5 of the 1.0 advanced.
  h.log().Clear();
  h.Advance(1.0);
  EXPECT_FALSE(menu);
  EXPECT_TRUE(h.log().Entries().empty());
  // The add itself still reached the board.
  Faults().SetLatency(0);
  auto page = cloud::Leaderboards::Instance().GetScoresAsync(kBoard, 0, 25);
  Await(page);
  // Three players made by the helper plus the viewer's new entry give 4; without the add it would
  // be 3.
  EXPECT_EQ(page.Result().total, 4);
}

}  // namespace
