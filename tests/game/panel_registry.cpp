// The screen registry: panels found under every canvas by id, opened and closed by id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/canvas.h"
#include "game/tools/panel.h"
#include "game/tools/panel_manager.h"

using game::Panel;
using game::PanelManager;

namespace {

// Counts how often it attaches its handlers, as the menu panels do in their Initialize.
class CountingPanel : public Panel {
 public:
  // Rises only for calls that get past the guard below, so 2 would mean the same handlers had been
  // attached twice.
  int attached = 0;
  void Initialize() override {
    if (IsInitialized()) return;
    ++attached;
    Panel::Initialize();
  }
};

struct PanelSpec {
  std::string id;
  bool objectOn = true;  // the panel's own object
};

// One row of the table: a scene to build, steps to run and the state expected afterwards. The open
// list must have an entry for each panel, because the test reads both by the same index.
struct RegistryCase {
  const char* name;
  std::vector<PanelSpec> panels;  // in hierarchy order under one canvas
  std::vector<std::string> steps;  // "open ID", "close ID", "closeall"
  std::vector<bool> open;          // each panel's IsOpen afterwards
  std::string lastSibling;         // the panel object drawn on top, when it matters
};

void PrintTo(const RegistryCase& c, std::ostream* os) { *os << c.name; }

struct PanelRegistryTable : ::testing::TestWithParam<RegistryCase> {
  engine::testing::HeadlessWorld h;
  std::vector<CountingPanel*> panels;

  // Builds the canvas with its panels as children. Objects are named by index and not by id, so
  // two panels that share an id can still be told apart, as "Panel 0" and "Panel 1".
  void BuildPanels(engine::World& w, const std::vector<PanelSpec>& specs) {
    auto* canvas = w.CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<engine::ui::Canvas>();
    for (size_t i = 0; i < specs.size(); ++i) {
      auto* o = w.CreateObject("Panel " + std::to_string(i), canvas, true);
      auto* content = w.CreateObject("Container", o, true);
      auto* p = o->AddComponent<CountingPanel>();
      p->id = specs[i].id;
      p->container = content->rectTransform();
      // Switched off last, once the id and container are in place. The container stays active in
      // itself, so finding it inactive later shows that the registry closed the panel.
      if (!specs[i].objectOn) o->SetActive(false);
      panels.push_back(p);
    }
  }
};

TEST_P(PanelRegistryTable, OpensAndClosesByIdAsExpected) {
  const RegistryCase& c = GetParam();
  ASSERT_TRUE(h.Build([&](engine::World& w) { BuildPanels(w, c.panels); }));
  for (const std::string& step : c.steps) {
    if (step == "closeall") {
      PanelManager::CloseAll();
    } else if (step.rfind("open ", 0) == 0) {
      PanelManager::Open(step.substr(5));
    } else {
      // Anything else is taken as a close step, and the six characters of "close " are dropped:
      // "close b" passes "b".
      PanelManager::Close(step.substr(6));
    }
  }
  h.Step();
  for (size_t i = 0; i < panels.size(); ++i) {
    CountingPanel* p = panels[i];
    SCOPED_TRACE("panel " + std::to_string(i));
    EXPECT_TRUE(p->IsInitialized());
    EXPECT_EQ(p->attached, 1);
    EXPECT_EQ(p->IsOpen(), c.open[i]);
    // Reads the container's own flag rather than its state in the hierarchy, since an opened panel
    // may sit on a switched-off object.
    EXPECT_EQ(p->container->gameObject().IsActiveSelf(), c.open[i]);
    // Only the container switches: the panel's own object keeps its state.
    EXPECT_EQ(p->gameObject().IsActiveSelf(), c.panels[i].objectOn);
  }
  if (!c.lastSibling.empty()) {
    // Later siblings are drawn over earlier ones, so the panel on top is the canvas's last child.
    auto& canvas = *h->FindObject("Canvas");
    EXPECT_EQ(canvas.children().back()->name(), c.lastSibling);
  }
}

// In the close-all case, main and error are opened and shut together, then auth opens alone; its
// object "Panel 0" starts as the first of three children and must end as the last. With duplicate
// ids the second panel is still initialized and closed. Case names become test names, so they keep
// to letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, PanelRegistryTable,
    ::testing::Values(
        RegistryCase{"DuplicateIdKeepsTheFirstFound", {{"auth"}, {"auth"}}, {"open auth"}, {true, false}, "Panel 0"},
        RegistryCase{"EmptyIdIsNeverRegisteredButStartsClosed", {{""}, {"main"}}, {"open "}, {false, false}, ""},
        RegistryCase{"CloseAllThenOpenLeavesExactlyOne",
                     {{"auth"}, {"main"}, {"error"}},
                     {"open main", "open error", "closeall", "open auth"},
                     {true, false, false},
                     "Panel 0"},
        RegistryCase{"OpeningAnOpenPanelMovesItOnTopAgain",
                     {{"a"}, {"b"}},
                     {"open a", "open b", "open a"},
                     {true, true},
                     "Panel 0"},
        RegistryCase{"UnknownIdsDoNothing", {{"a"}}, {"open A", "open b", "close b"}, {false}, ""},
        RegistryCase{"CloseClosesOnlyItsPanel", {{"a"}, {"b"}}, {"open a", "open b", "close a"}, {false, true}, ""},
        RegistryCase{"PanelOnASwitchedOffObjectIsClosedByTheScan",
                     {{"a", false}, {"b", false}},
                     {"open b"},
                     {false, true},
                     ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct PanelRegistryTest : ::testing::Test {
  engine::testing::HeadlessWorld h;

  // Static, so the captureless build lambdas can call it. The object's name comes from the id,
  // which lets a test recognise the panel it gets back.
  static CountingPanel* AddPanel(engine::World& w, engine::SceneObject* parent, const std::string& id) {
    auto* o = w.CreateObject("Panel " + id, parent, true);
    auto* content = w.CreateObject("Container", o, true);
    auto* p = o->AddComponent<CountingPanel>();
    p->id = id;
    p->container = content->rectTransform();
    return p;
  }
  static engine::SceneObject* AddCanvas(engine::World& w, const std::string& name,
                                        engine::SceneObject* parent = nullptr) {
    auto* c = w.CreateObject(name, parent, true);
    c->AddComponent<engine::ui::Canvas>();
    return c;
  }
};

TEST_F(PanelRegistryTest, FirstUseMakesARegistryObjectOnlyWhenNoneExists) {
  ASSERT_TRUE(h.Build([](engine::World& w) { AddPanel(w, AddCanvas(w, "Canvas"), "auth"); }));
  // Building the scene makes no registry. The IsOpen call below is the first use and creates one,
  // and the Open after it must reuse that one, leaving a count of 1.
  EXPECT_EQ(h->FindObject("PanelManager"), nullptr);
  EXPECT_FALSE(PanelManager::IsOpen("auth"));
  engine::SceneObject* made = h->FindObject("PanelManager");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetComponent<PanelManager>(), &PanelManager::Singleton());
  PanelManager::Open("auth");
  EXPECT_EQ(h->FindAll<PanelManager>().size(), 1u);

  // A scene that brings its own registry uses that one.
  ASSERT_TRUE(h.Build([](engine::World& w) {
    AddPanel(w, AddCanvas(w, "Canvas"), "main");
    // Since this object is called "Menus", a lookup of "PanelManager" returns null unless a second
    // registry was made.
    w.CreateObject("Menus")->AddComponent<PanelManager>();
  }, "Own"));
  PanelManager::Open("main");
  EXPECT_EQ(h->FindObject("PanelManager"), nullptr);
  EXPECT_EQ(&PanelManager::Singleton(), h->FindObject("Menus")->GetComponent<PanelManager>());
}

TEST_F(PanelRegistryTest, ADestroyedPanelCountsAsAbsent) {
  CountingPanel* auth = nullptr;
  CountingPanel* main = nullptr;
  ASSERT_TRUE(h.Build([&](engine::World& w) {
    auto* canvas = AddCanvas(w, "Canvas");
    auth = AddPanel(w, canvas, "auth");
    main = AddPanel(w, canvas, "main");
  }));
  PanelManager::Open("auth");
  EXPECT_TRUE(PanelManager::IsOpen("auth"));
  engine::Ref<Panel> mainRef = main;
  engine::Destroy(&auth->gameObject());
  // The frame lets the destruction take effect; from here on auth must not be dereferenced.
  h.Step();
  EXPECT_EQ(PanelManager::GetSingleton("auth"), nullptr);
  EXPECT_FALSE(PanelManager::IsOpen("auth"));
  // Opening and closing the lost id must do nothing, and CloseAll has to get past the destroyed
  // panel and still close main, which was opened just before.
  PanelManager::Open("auth");
  PanelManager::Close("auth");
  PanelManager::Open("main");
  PanelManager::CloseAll();
  ASSERT_TRUE(mainRef);
  EXPECT_FALSE(mainRef->IsOpen());
}

TEST_F(PanelRegistryTest, EveryCanvasIsScannedOnceAndLaterPanelsAreNotRegistered) {
  CountingPanel* nested = nullptr;
  CountingPanel* offCanvas = nullptr;
  engine::SceneObject* second = nullptr;
  ASSERT_TRUE(h.Build([&](engine::World& w) {
    auto* first = AddCanvas(w, "First");
    // Inner lies beneath First, so a search under each canvas can meet the nested panel twice;
    // attached staying at 1 shows that the second meeting changed nothing.
    auto* inner = AddCanvas(w, "Inner", first);
    nested = AddPanel(w, inner, "nested");
    second = AddCanvas(w, "Second");
    // The scan has to reach panels under an inactive canvas as well.
    second->SetActive(false);
    offCanvas = AddPanel(w, second, "off");
  }));
  PanelManager::Open("nested");
  PanelManager::Open("off");
  EXPECT_TRUE(nested->IsOpen());
  EXPECT_EQ(nested->attached, 1);
  ASSERT_NE(nested->Canvas(), nullptr);
  EXPECT_TRUE(offCanvas->IsOpen());
  EXPECT_EQ(offCanvas->Canvas(), second->GetComponent<engine::ui::Canvas>());

  // Added after the registry has been used, so its id is unknown there: Open does nothing and the
  // lookup gives null.
  CountingPanel* late = AddPanel(h.world(), h->FindObject("First"), "late");
  EXPECT_FALSE(late->IsOpen());
  PanelManager::Open("late");
  EXPECT_FALSE(late->IsOpen());
  EXPECT_EQ(PanelManager::GetSingleton("late"), nullptr);
}

TEST_F(PanelRegistryTest, OpeningANeverInitializedPanelAttachesOnceClosesThenOpens) {
  CountingPanel* p = nullptr;
  ASSERT_TRUE(h.Build([&](engine::World& w) {
    auto* holder = w.CreateObject("Holder", nullptr, true);
    holder->SetActive(false);  // never wakes, so nothing initialises it
    p = AddPanel(w, holder, "loose");
  }));
  EXPECT_FALSE(p->IsInitialized());
  // Before initialization the container is still as it was built, active. The first Open
  // initializes the panel and must leave it open, even though initialization closes it.
  EXPECT_TRUE(p->container->gameObject().IsActiveSelf());
  p->Open();
  EXPECT_TRUE(p->IsInitialized());
  EXPECT_TRUE(p->IsOpen());
  EXPECT_TRUE(p->container->gameObject().IsActiveSelf());
  p->Close();
  p->Open();
  EXPECT_EQ(p->attached, 1);
}

TEST_F(PanelRegistryTest, AReloadRescansTheNewScene) {
  ASSERT_TRUE(h.Build([](engine::World& w) { AddPanel(w, AddCanvas(w, "Canvas"), "auth"); }, "One"));
  PanelManager::Open("auth");
  EXPECT_TRUE(PanelManager::IsOpen("auth"));
  // The second build replaces the scene, and the registry must answer from the new one without
  // being told to: auth is gone and main is found.
  ASSERT_TRUE(h.Build([](engine::World& w) { AddPanel(w, AddCanvas(w, "Canvas"), "main"); }, "Two"));
  EXPECT_EQ(PanelManager::GetSingleton("auth"), nullptr);
  PanelManager::Open("main");
  EXPECT_TRUE(PanelManager::IsOpen("main"));
  Panel* main = PanelManager::GetSingleton("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->gameObject().name(), "Panel main");
}

}  // namespace
