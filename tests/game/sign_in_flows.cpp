// The title's sign-in screens on the real match scene, against in-memory cloud services:
// taps and typing go through Input, and the screens are read back from the registry.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/cloud/credentials.h"
#include "engine/cloud/services.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/display/display.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "game/menu/authentication_menu.h"
#include "game/menu/error_menu.h"
#include "game/menu/menu_manager.h"
#include "game/tools/panel_manager.h"
#include "tests/game/scene_path.h"

namespace cloud = engine::cloud;
using cloud::FailureKind;
using engine::LogLevel;
using game::ErrorMenu;
using game::PanelManager;

namespace {

// The paths end in a slash so that an object's name can be appended directly.
constexpr const char* kFrontEnd = "Canvas/Title/Front End/";
constexpr const char* kCard = "Canvas/Title/Front End/Auth/Container/Card/";
constexpr const char* kNetwork = "Failed to connect to the network.";
// OpenPanels reports in this order whatever order the panels were opened in, so expected lists
// must follow it: loading before auth, auth before error.
const std::vector<std::string> kIds = {"loading", "auth", "error", "main"};

// Drives the sign-in screens as a player would. Fill and Press turn into taps and typed text on
// the card, Settle lets the cloud answers arrive, and OpenPanels, Field and the Box helpers read
// the result back. Input, display and cloud services are shared by the process, so SetUp and
// TearDown both reset them.
class SignInFlowTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;

  void SetUp() override {
    // Closed first, so that the setting below does not go into a store that an earlier test left
    // open.
    engine::Prefs::Close();
    // A first start opens the how-to-play window over the sign-in screens; these players have
    // switched it off.
    engine::Prefs::SetInt("isTutorialOn", 0);
    engine::Audio::UseHeadless();
    engine::Input::Reset();
    engine::Display::Reset();
    // Set after the reset, which would otherwise undo it. Tap computes its points from the
    // laid-out screen, so the layout needs a known size.
    engine::Display::SetScreenSize(1080, 1920);
    FreshServices();
  }
  // Configuring anew drops the accounts, the session token and any injected faults. The minimum
  // hash limits keep the many sign-ups here cheap.
  static void FreshServices() {
    cloud::Settings settings;
    settings.hashLimits = cloud::PasswordHashLimits::Minimum();
    cloud::Services::Configure(settings);
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::Display::Reset();
    cloud::Services::Configure({});
  }

  // Returns before any settling, so a test can look at the first state, with just the loading
  // panel open, or set faults before the services answer.
  void Load() { ASSERT_TRUE(h.Load("Endless")); }
  // Enough frames for the services' start-up and a chain of cloud answers after it (each
  // takes two frames at no latency).
  void Settle() { h.Step(20); }
  void LoadAndSettle() {
    Load();
    Settle();
  }

  engine::SceneObject* Find(const std::string& path) { return game::testing::FindPath(h.world(), path); }
  // Throws with the object's name when it is missing, so a wrong name fails the test with a
  // message instead of a null dereference.
  engine::SceneObject& Card(const std::string& name) {
    engine::SceneObject* o = Find(kCard + name);
    if (!o) throw std::runtime_error("no " + name);
    return *o;
  }

  // The open panels, in the order of kIds.
  static std::vector<std::string> OpenPanels() {
    std::vector<std::string> open;
    for (const std::string& id : kIds)
      if (PanelManager::IsOpen(id)) open.push_back(id);
    return open;
  }

  void Tap(const engine::SceneObject& o) {
    engine::Vec3 c[4];
    engine::ui::RectLayout::GetWorldCorners(*o.rectTransform(), c);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre: (100, 200) and
    // (300, 260) give (200, 230).
    engine::Vec2 p{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    engine::Input::FeedTouchDown(0, p);
    // The press and the release need a frame each, or the UI would not see the finger down before
    // it goes up.
    h.Step();
    engine::Input::FeedTouchUp(0, p);
    h.Step();
  }
  void Type(const std::string& field, const std::string& text) {
    // Empty text returns before the tap, so the field is not even focused. Otherwise the tap gives
    // the field the focus that the fed text goes to.
    if (text.empty()) return;
    Tap(Card(field));
    engine::Input::FeedText(text);
    h.Step();
  }
  std::string Field(const std::string& field) { return Card(field).GetComponent<engine::ui::InputField>()->text(); }
  // Types both texts into emptied fields.
  void Fill(const std::string& user, const std::string& password) {
    // Both fields are cleared directly, not by typing, because a failed attempt can leave its
    // texts in place and new input would be added to them.
    Card("User Name").GetComponent<engine::ui::InputField>()->SetText("");
    Card("Password").GetComponent<engine::ui::InputField>()->SetText("");
    Type("User Name", user);
    Type("Password", password);
  }
  // Taps a button on the card and waits out the answers. A test that has to act between the tap
  // and the answer calls Tap itself.
  void Press(const std::string& button) {
    Tap(Card(button));
    Settle();
  }

  // Looked up by id on each call, because a reload replaces the panel object.
  ErrorMenu& Box() { return *dynamic_cast<ErrorMenu*>(PanelManager::GetSingleton("error")); }
  std::string BoxText() { return Box().errorText->text; }
  std::string BoxCaption() { return Box().buttonText->text; }
  void PressBox() {
    Tap(*Find(std::string(kFrontEnd) + "Error/Container/Dialog/Action"));
    Settle();
  }
  std::string NameShown() { return Find(std::string(kFrontEnd) + "Main/Container/Name")->GetComponent<engine::ui::Text>()->text; }

  // Signs a fresh account up through the screen and logs out again.
  void SignUpAndLogOut(const std::string& user, const std::string& password) {
    // The account stays in the in-memory service after the logout, so the test can then sign in to
    // it or collide with its name. An ASSERT in here ends just this helper, not the calling test.
    Fill(user, password);
    Press("Sign Up");
    ASSERT_EQ(OpenPanels(), std::vector<std::string>{"main"});
    Tap(*Find(std::string(kFrontEnd) + "Main/Container/Log Out"));
    Settle();
  }

  static cloud::Authentication& Auth() { return cloud::Authentication::Instance(); }
  static cloud::FaultInjection& Faults() { return cloud::Services::Get().faults(); }
};

using Panels = std::vector<std::string>;

TEST_F(SignInFlowTest, FreshStartConnectsThenShowsTheSignInScreenOverTheVeil) {
  Load();
  EXPECT_EQ(OpenPanels(), Panels{"loading"});
  EXPECT_TRUE(engine::Display::runInBackground());
  Settle();
  EXPECT_EQ(OpenPanels(), (Panels{"loading", "auth"}));
  // Later siblings are drawn over earlier ones, so being the last child puts the sign-in screen
  // above the veil that is still open.
  EXPECT_EQ(Find(std::string(kFrontEnd) + "Auth")->parent()->children().back()->name(), "Auth");
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(SignInFlowTest, AFieldBlankAfterTrimmingDoesNothing) {
  struct Case {
    const char* user;
    const char* password;
    const char* button;
  };
  const Case cases[] = {
      {"", "Abcdef1!", "Sign In"}, {"alice", "", "Sign In"},    {" \t ", "Abcdef1!", "Sign In"},
      {"", "Abcdef1!", "Sign Up"}, {"alice", "   ", "Sign Up"}, {"alice", "", "Sign Up"},
  };
  LoadAndSettle();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " '" + c.user + "' '" + c.password + "'");
    Fill(c.user, c.password);
    Press(c.button);
    // The expected list has no "error", so this also proves that no box appeared. As nothing
    // changes, one loaded scene serves the whole table.
    EXPECT_EQ(OpenPanels(), (Panels{"loading", "auth"}));
    EXPECT_FALSE(Auth().IsSignedIn());
  }
}

// The accepted lengths run from 8 to 30, counted after trimming. "  Abcdef1  " is 11 characters as
// typed but 7 once trimmed, and its outer spaces do not count as the symbol.
TEST_F(SignInFlowTest, SignUpChecksThePasswordRuleAfterTrimming) {
  struct Case {
    const char* password;
    bool accepted;
  };
  const Case cases[] = {
      {"Abcde1!", false},                          // 7
      {"Abcdef1!", true},                          // 8
      {"Abcdefghijklmnopqrstuvwxyz123!", true},    // 30
      {"Abcdefghijklmnopqrstuvwxyz1234!", false},  // 31
      {"Abcdefgh123", false},                      // letters and digits only
      {"Abcd efg1", true},                         // the inner space is the symbol
      {"  Abcdef1  ", false},                      // the end spaces are not
      {"  Abcdef1!  ", true},                      // trimmed to 8
  };
  LoadAndSettle();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.password + "'");
    EXPECT_EQ(game::AuthenticationMenu::IsPasswordValid(cloud::TrimWhiteSpace(c.password)), c.accepted);
    // A new name for each case, so a refusal can never come from a name that an earlier case took.
    const std::string user = "user" + std::to_string(++n);
    Fill(user, c.password);
    // Recorded per case because it varies: the first sign-in screen has the loading panel open
    // under it, but after a logout auth is open alone.
    const Panels before = OpenPanels();
    Press("Sign Up");
    if (c.accepted) {
      ASSERT_EQ(OpenPanels(), Panels{"main"});
      EXPECT_EQ(NameShown(), "Player");
      // What was sent is the trimmed password.
      Tap(*Find(std::string(kFrontEnd) + "Main/Container/Log Out"));
      Settle();
      Fill(user, cloud::TrimWhiteSpace(c.password));
      Press("Sign In");
      EXPECT_EQ(OpenPanels(), Panels{"main"});
      Tap(*Find(std::string(kFrontEnd) + "Main/Container/Log Out"));
      Settle();
    } else {
      Panels withBox = before;
      // Appending keeps the order of kIds, since main, the one id after error, is not open here.
      withBox.push_back("error");
      ASSERT_EQ(OpenPanels(), withBox);
      EXPECT_EQ(BoxText(), game::AuthenticationMenu::kPasswordRule);
      EXPECT_EQ(BoxCaption(), "OK");
      EXPECT_EQ(Box().action, ErrorMenu::Action::None);
      EXPECT_FALSE(Auth().IsSignedIn());
      PressBox();
      // Only the box closes; the typed texts stay.
      EXPECT_EQ(OpenPanels(), before);
      EXPECT_EQ(Field("User Name"), user);
      EXPECT_EQ(Field("Password"), c.password);
    }
  }
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

struct FailureCase {
  const char* name;
  std::function<void(SignInFlowTest&)> fault;  // set before the flow
  const char* flow;                            // "start", "guest", "signin", "signup"
  const char* text;
  const char* caption;
  ErrorMenu::Action action;
  std::function<void()> beforeButton;  // mends the fault where the button retries
  Panels after;
};

// The parameter is an index into FailureCases, not the case itself, and the same index gives the
// test its name.
class SignInFailureTable : public SignInFlowTest, public ::testing::WithParamInterface<int> {};

// Built on the first call and kept for the whole run. The instantiation below asks for its size
// while the program is still starting, so the table cannot depend on a fixture or on configured
// services.
const std::vector<FailureCase>& FailureCases() {
  // These helpers ask for the services when they run, not when the table is built, because each
  // test configures new ones. A fault set on earlier services would have no effect.
  static const auto clearInit = [] { cloud::Services::Get().faults().SetInitializationFailure(std::nullopt); };
  static const auto online = [] { cloud::Services::Get().faults().SetOffline(false); };
  static const auto nothing = [] {};
  // Hits a single call, so a retry succeeds without any mending and the case can pass "nothing".
  // The offline and start-up faults last until they are lifted, which is why their cases need
  // "online" or "clearInit" where the button retries.
  static const auto failNext = [](FailureKind k) {
    return [k](SignInFlowTest&) { cloud::Services::Get().faults().FailNextCall(k); };
  };
  static const auto failInit = [](FailureKind k) {
    return [k](SignInFlowTest&) { cloud::Services::Get().faults().SetInitializationFailure(k); };
  };
  static const auto offline = [](SignInFlowTest&) { cloud::Services::Get().faults().SetOffline(true); };
  using A = ErrorMenu::Action;
  static const std::vector<FailureCase> cases = {
      {"StartAuthentication", failInit(FailureKind::Authentication), "start", kNetwork, "Retry", A::StartService,
       clearInit, {"loading", "auth"}},
      {"StartRequest", failInit(FailureKind::Request), "start", kNetwork, "Retry", A::StartService, clearInit,
       {"loading", "auth"}},
      {"StartOther", failInit(FailureKind::Other), "start", kNetwork, "Retry", A::StartService, clearInit,
       {"loading", "auth"}},
      {"GuestAuthentication", failNext(FailureKind::Authentication), "guest", "Failed to sign in.", "OK",
       A::OpenAuthMenu, nothing, {"auth"}},
      {"GuestRequest", failNext(FailureKind::Request), "guest", kNetwork, "Retry", A::SignIn, nothing, {"main"}},
      {"GuestOffline", offline, "guest", kNetwork, "Retry", A::SignIn, online, {"main"}},
      {"SignInAuthentication", failNext(FailureKind::Authentication), "signin", "Username or password is wrong.",
       "OK", A::OpenAuthMenu, nothing, {"auth"}},
      {"SignInRequest", failNext(FailureKind::Request), "signin", kNetwork, "OK", A::OpenAuthMenu, nothing,
       {"auth"}},
      {"SignInOffline", offline, "signin", kNetwork, "OK", A::OpenAuthMenu, online, {"auth"}},
      {"SignUpAuthentication", failNext(FailureKind::Authentication), "signup", "Failed to sign you up.", "OK",
       A::OpenAuthMenu, nothing, {"auth"}},
      {"SignUpRequest", failNext(FailureKind::Request), "signup", kNetwork, "OK", A::OpenAuthMenu, nothing,
       {"auth"}},
  };
  return cases;
}

TEST_P(SignInFailureTable, ShowsTheBoxAndItsButtonActs) {
  const FailureCase& c = FailureCases()[GetParam()];
  SCOPED_TRACE(c.name);
  const std::string flow = c.flow;
  if (flow == "start") {
    // Start-up begins with the load, so this fault has to be in place before it.
    c.fault(*this);
    LoadAndSettle();
  } else {
    LoadAndSettle();
    if (flow == "signin") SignUpAndLogOut("known", "Abcdef1!");
    Fill(flow == "signup" ? "newcomer" : "known", "Abcdef1!");
    // Set after the account was made and the scene settled. FailNextCall strikes the very next
    // call, which would otherwise be the preparing sign-up and not the flow under test.
    c.fault(*this);
    Press(flow == "guest" ? "Guest" : flow == "signin" ? "Sign In" : "Sign Up");
  }
  ASSERT_TRUE(PanelManager::IsOpen("error"));
  EXPECT_FALSE(PanelManager::IsOpen("loading"));
  EXPECT_EQ(BoxText(), c.text);
  EXPECT_EQ(BoxCaption(), c.caption);
  EXPECT_EQ(Box().action, c.action);
  // Runs while the box is still open, since its button may start the retry at once.
  c.beforeButton();
  PressBox();
  EXPECT_EQ(OpenPanels(), c.after);
  // Going back to the sign-in screen through OpenAuthMenu empties both fields. The start-up cases
  // end with loading and auth open and skip this check.
  if (c.after == Panels{"auth"}) {
    EXPECT_EQ(Field("User Name"), "");
    EXPECT_EQ(Field("Password"), "");
  }
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

// The end of Range is exclusive, so the 11 cases get the indices 0 to 10. A new entry in the table
// is picked up by itself.
INSTANTIATE_TEST_SUITE_P(Failures, SignInFailureTable, ::testing::Range(0, static_cast<int>(FailureCases().size())),
                         [](const auto& info) { return std::string(FailureCases()[info.param].name); });

TEST_F(SignInFlowTest, AnOtherFailureKeepsTheVeilAndIsLoggedOnce) {
  for (const char* button : {"Guest", "Sign In", "Sign Up"}) {
    SCOPED_TRACE(button);
    FreshServices();  // a later load's match would sign in by itself
    // Cleared on each pass so that the count of one error below belongs to this button alone.
    h.log().Clear();
    LoadAndSettle();
    Fill("someone", "Abcdef1!");
    Faults().FailNextCall(FailureKind::Other);
    Press(button);
    EXPECT_EQ(OpenPanels(), (Panels{"loading", "auth"}));
    // The reverse of a fresh start: here the loading panel is the last sibling, so the veil lies
    // over the sign-in screen and no box is shown.
    EXPECT_EQ(Find(std::string(kFrontEnd) + "Loading")->parent()->children().back()->name(), "Loading");
    EXPECT_EQ(h.log().Count(LogLevel::Error), 1);
  }
}

TEST_F(SignInFlowTest, RealRefusalsFromTheService) {
  LoadAndSettle();
  SignUpAndLogOut("Taken", "Abcdef1!");
  // The name is taken, ignoring case.
  Fill("taken", "Other12#");
  Press("Sign Up");
  EXPECT_EQ(BoxText(), "Failed to sign you up.");
  PressBox();
  EXPECT_EQ(OpenPanels(), Panels{"auth"});
  Fill("Taken", "Wrong12#");
  Press("Sign In");
  EXPECT_EQ(BoxText(), "Username or password is wrong.");
  EXPECT_EQ(BoxCaption(), "OK");
  PressBox();
  EXPECT_EQ(OpenPanels(), Panels{"auth"});
  EXPECT_EQ(Field("User Name"), "");
  EXPECT_FALSE(Auth().IsSignedIn());
}

TEST_F(SignInFlowTest, ANamelessPlayerBecomesPlayerAndLogoutKeepsTheToken) {
  LoadAndSettle();
  Press("Guest");
  ASSERT_EQ(OpenPanels(), Panels{"main"});
  EXPECT_EQ(Auth().PlayerName(), "Player");
  EXPECT_EQ(NameShown(), "Player");
  const std::string guest = Auth().PlayerId();

  Tap(*Find(std::string(kFrontEnd) + "Main/Container/Log Out"));
  Settle();
  EXPECT_EQ(OpenPanels(), Panels{"auth"});
  EXPECT_FALSE(Auth().IsSignedIn());
  EXPECT_TRUE(Auth().SessionTokenExists());
  Press("Guest");
  EXPECT_EQ(OpenPanels(), Panels{"main"});
  // The logout ended the session but kept its token, so the second guest sign-in returns to the
  // same player instead of making a new one.
  EXPECT_EQ(Auth().PlayerId(), guest);
}

TEST_F(SignInFlowTest, ACachedTokenReachesTheMainMenuDirectlyAfterAReload) {
  LoadAndSettle();
  Press("Guest");
  ASSERT_EQ(OpenPanels(), Panels{"main"});
  const std::string guest = Auth().PlayerId();

  // The services are not configured again here, so the token from the guest sign-in is still there
  // when the scene starts over.
  Load();
  EXPECT_EQ(OpenPanels(), Panels{"loading"});
  bool sawAuth = false;
  for (int i = 0; i < 12; ++i) {
    h.Step();
    // Checked on each of the 12 frames, because a sign-in screen that opened briefly and closed
    // again would not show in the final list.
    sawAuth = sawAuth || PanelManager::IsOpen("auth");
  }
  EXPECT_FALSE(sawAuth);
  EXPECT_EQ(OpenPanels(), Panels{"main"});
  EXPECT_EQ(Auth().PlayerId(), guest);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(SignInFlowTest, AfterAReloadOnlyTheNewControllersHandlersRun) {
  LoadAndSettle();
  Press("Guest");
  engine::Ref<game::MenuManager> first = game::MenuManager::Singleton();
  Load();
  Settle();
  // The Ref turning empty proves that the old controller was destroyed, so the counts below are
  // about the new one.
  ASSERT_FALSE(first);
  ASSERT_NE(game::MenuManager::Singleton(), nullptr);
  EXPECT_TRUE(game::MenuManager::Singleton()->IsEventsInitialized());
  // A handler left behind by the destroyed controller would make these counts 2, and each event
  // would then also call into a dead object.
  EXPECT_EQ(Auth().SignedIn.SubscriberCount(), 1);
  EXPECT_EQ(Auth().SignedOut.SubscriberCount(), 1);
  EXPECT_EQ(Auth().Expired.SubscriberCount(), 1);

  // An expired session signs in again silently and ends on the main menu.
  Faults().ExpireSession();
  // A single frame, to catch the loading panel while the new sign-in is still under way. After
  // settling it is closed again.
  h.Step();
  EXPECT_TRUE(PanelManager::IsOpen("loading"));
  Settle();
  EXPECT_EQ(OpenPanels(), Panels{"main"});
  // A sign-out from elsewhere shows the sign-in screen alone.
  Auth().SignOut(false);
  h.Step();
  EXPECT_EQ(OpenPanels(), Panels{"auth"});
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(SignInFlowTest, AFailedNameUpdateIsLoggedAndLiftsTheVeil) {
  LoadAndSettle();
  // Tap and not Press: Press would settle for 20 frames and the name update would be over before
  // the fault could be set.
  Tap(Card("Guest"));
  // The sign-in is already asked; the next call is the display-name update.
  Faults().FailNextCall(FailureKind::Request);
  Settle();
  EXPECT_TRUE(Auth().IsSignedIn());
  // The sign-in itself went through and just the naming failed, so the player is signed in with an
  // empty name while the sign-in screen stays open without the veil.
  EXPECT_EQ(Auth().PlayerName(), "");
  EXPECT_EQ(h.log().Count(LogLevel::Error), 1);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "confirming the sign-in failed"));
  EXPECT_EQ(OpenPanels(), Panels{"auth"});
}

}  // namespace
