// What every cloud backend must do, seen through the client services that game code uses:
// each operation's success and each kind of failure, the notifications, and calls made
// before the services core is initialised. Run against every backend listed in Backends().
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/cloud/cloud_error.h"
#include "engine/cloud/services.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/routine/task.h"
#include "engine/testing/headless_world.h"

namespace {

namespace fs = std::filesystem;
using engine::Task;
using engine::testing::HeadlessWorld;
using namespace engine::cloud;

constexpr const char* kBoard = "Dravolen_Leaderboard";
constexpr const char* kPassword = "Harbor#42lights";

// One backend to run the whole suite against. The settings function gets the test's own temporary
// directory, so each test starts with its own stored data.
struct BackendUnderTest {
  std::string name;
  std::function<Settings(const fs::path& dir)> settings;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const BackendUnderTest& b, std::ostream* os) { *os << b.name; }

std::vector<BackendUnderTest> Backends() {
  return {
      {"Local",
       [](const fs::path& dir) {
         Settings s;
         s.dataDir = dir;
         s.hashLimits = PasswordHashLimits::Minimum();
         return s;
       }},
  };
}

enum class Outcome { Pending, Success, AuthenticationError, RequestFailed, Other };

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Pending: return "pending";
    case Outcome::Success: return "success";
    case Outcome::AuthenticationError: return "authentication error";
    case Outcome::RequestFailed: return "request failure";
    case Outcome::Other: return "other failure";
  }
  return "?";
}

// Gives the outcome a caller should see when this kind of failure is injected, so the fault tests
// can loop over kinds and compare directly.
Outcome KindOf(FailureKind k) {
  switch (k) {
    case FailureKind::Authentication: return Outcome::AuthenticationError;
    case FailureKind::Request: return Outcome::RequestFailed;
    case FailureKind::Other: return Outcome::Other;
  }
  return Outcome::Other;
}

// Turns a finished task's stored exception into an Outcome by rethrowing it and seeing which
// handler takes it. AuthenticationError is tried first, so RequestFailed as a result also shows
// that the exception was not an AuthenticationError.
template <typename T>
Outcome OutcomeOf(const Task<T>& t) {
  if (!t.IsDone()) return Outcome::Pending;
  if (std::exception_ptr e = t.Exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const AuthenticationError&) {
      return Outcome::AuthenticationError;
    } catch (const RequestFailed&) {
      return Outcome::RequestFailed;
    } catch (...) {
      return Outcome::Other;
    }
  }
  return Outcome::Success;
}

// Takes a captured failure, not a null pointer. ServicesNotInitialized has to be caught by its own
// type, since OutcomeOf reports it as just another RequestFailed.
bool IsNotInitialized(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const ServicesNotInitialized&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Counts the notifications it hears.
class Listener : public engine::Component {
 public:
  int signedIn = 0;
  int signedOut = 0;
  int expired = 0;
  // Holds what IsSignedIn() said inside the last SignedIn handler, so a test can tell that the
  // state changes before the event goes out.
  bool wasSignedInWhenRaised = false;
  void OnSignedIn() {
    ++signedIn;
    wasSignedInWhenRaised = Authentication::Instance().IsSignedIn();
  }
  void OnSignedOut() { ++signedOut; }
  void OnExpired() { ++expired; }
};

// Awaits a sign-in from a coroutine of its own, to show what happens to a continuation
// whose component is gone.
class Waiter : public engine::Component {
 public:
  // Static so that the count can still be read after the component is destroyed; SetUp sets it
  // back to zero for each test.
  static inline int resumes = 0;
  Task<void> SignIn() {
    co_await Authentication::Instance().SignInAnonymouslyAsync();
    ++resumes;
  }
  // The coroutine runs on behalf of this component: once the component is destroyed the code after
  // co_await does not run, though the awaited call itself carries on.
  void Begin() {
    engine::RunAsync(*this, [this] { return SignIn(); });
  }
};

// Sets up one backend, a headless world and two components for each test, and drives asynchronous
// calls by stepping frames. The accessors and helpers are public because the lambdas in
// Operations() are not members and call them through a reference.
class CloudContract : public ::testing::TestWithParam<BackendUnderTest> {
 public:
  Authentication& auth() { return Authentication::Instance(); }
  Leaderboards& boards() { return Leaderboards::Instance(); }
  FaultInjection& faults() { return Services::Get().faults(); }

  // Runs frames until the task is done (a minute of game time at most) and keeps its failure.
  template <typename T>
  Outcome Await(const Task<T>& t) {
    // Answers arrive as frames run, so this steps the world itself; 3600 frames of 1/60 s make the
    // minute. A task that is already done costs no frame. The kept error is null after a success
    // and also after a timeout, which the returned Pending tells apart.
    for (int i = 0; i < 3600 && !t.IsDone(); ++i) h_.Step();
    lastError_ = t.IsDone() ? t.Exception() : nullptr;
    return OutcomeOf(t);
  }
  void Initialize() { ASSERT_EQ(Await(Core::Instance().Initialize()), Outcome::Success); }
  void SignInAnonymously() { ASSERT_EQ(Await(auth().SignInAnonymouslyAsync()), Outcome::Success); }
  // The account "mira" exists; nobody is signed in and the device holds no token.
  void EnsureAccount() {
    // Signs up once per test, because a second sign-up with the same name would be refused. The
    // sign-out runs each time, so a caller starts with neither player nor token even when the
    // account is already there.
    if (!hasAccount_) {
      ASSERT_EQ(Await(auth().SignUpWithUsernamePasswordAsync("mira", kPassword)), Outcome::Success);
      hasAccount_ = true;
    }
    auth().SignOut(true);
  }
  // Sign-up runs several times in one test, and a taken name is refused, so each call hands out a
  // new one: newcomer1, newcomer2 and so on.
  std::string FreshUserName() { return "newcomer" + std::to_string(++userNames_); }

  std::exception_ptr lastError_;

 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so pattern holds the real directory name
    // afterwards and no two tests share one.
    std::string pattern = (fs::temp_directory_path() / "dravolen-cloud-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Services::Configure(GetParam().settings(dir_));
    ASSERT_TRUE(h_.Build([this](engine::World& w) {
      listener_ = w.CreateObject("Listener")->AddComponent<Listener>();
      waiter_ = w.CreateObject("Waiter")->AddComponent<Waiter>();
    }));
    Authentication& a = auth();
    a.SignedIn.Subscribe(listener_, &Listener::OnSignedIn);
    a.SignedOut.Subscribe(listener_, &Listener::OnSignedOut);
    a.Expired.Subscribe(listener_, &Listener::OnExpired);
    Waiter::resumes = 0;
  }
  void TearDown() override {
    // Replaces the configured services before their data directory is deleted under them.
    Services::Configure({});
    fs::remove_all(dir_);
  }

  fs::path dir_;
  HeadlessWorld h_;
  Listener* listener_ = nullptr;
  Waiter* waiter_ = nullptr;
  bool hasAccount_ = false;
  int userNames_ = 0;
};

// Every operation of the services, with what it needs done first (after initialisation).
struct Operation {
  const char* name;
  // Brings about the state that run needs. Tests of uninitialised or signed-out calls leave it
  // out, since it signs players in itself.
  std::function<void(CloudContract&)> prepare;
  std::function<Outcome(CloudContract&)> run;
  bool isSignIn;     // succeeds by signing someone in and raising SignedIn
  bool needsPlayer;  // refused with an AuthenticationError while nobody is signed in
};

// The table that the tests loop over; a new operation added here goes through the success, fault,
// offline and uninitialised checks with no further code.
std::vector<Operation> Operations() {
  auto nothing = [](CloudContract&) {};
  auto anonymous = [](CloudContract& c) { c.SignInAnonymously(); };
  return {
      {"anonymous sign-in", nothing, [](CloudContract& c) { return c.Await(c.auth().SignInAnonymouslyAsync()); }, true,
       false},
      {"password sign-in", [](CloudContract& c) { c.EnsureAccount(); },
       [](CloudContract& c) { return c.Await(c.auth().SignInWithUsernamePasswordAsync("mira", kPassword)); }, true,
       false},
      {"sign-up", nothing,
       [](CloudContract& c) { return c.Await(c.auth().SignUpWithUsernamePasswordAsync(c.FreshUserName(), kPassword)); },
       true, false},
      {"display name update", anonymous,
       [](CloudContract& c) { return c.Await(c.auth().UpdatePlayerNameAsync("Player")); }, false, true},
      {"page read", anonymous, [](CloudContract& c) { return c.Await(c.boards().GetScoresAsync(kBoard, 0, 25)); },
       false, true},
      {"score submission", anonymous,
       [](CloudContract& c) { return c.Await(c.boards().AddPlayerScoreAsync(kBoard, 10)); }, false, true},
  };
}

TEST_P(CloudContract, EveryOperationSucceedsAndOnlySignInsRaiseSignedIn) {
  Initialize();
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    op.prepare(*this);
    // Read after prepare, which may itself sign a player in and raise SignedIn.
    const int before = listener_->signedIn;
    ASSERT_EQ(op.run(*this), Outcome::Success);
    EXPECT_EQ(listener_->signedIn - before, op.isSignIn ? 1 : 0);
    EXPECT_TRUE(auth().IsSignedIn());
    EXPECT_TRUE(auth().SessionTokenExists());
    auth().SignOut(true);
  }
}

TEST_P(CloudContract, EveryOperationFailsWithTheInjectedKindAndChangesNothing) {
  Initialize();
  for (const Operation& op : Operations()) {
    for (FailureKind kind : {FailureKind::Authentication, FailureKind::Request, FailureKind::Other}) {
      SCOPED_TRACE(std::string(op.name) + " / " + Name(KindOf(kind)));
      op.prepare(*this);
      const bool wasSignedIn = auth().IsSignedIn();
      const std::string player = auth().PlayerId();
      const int signedIn = listener_->signedIn;
      // Armed only after prepare, whose own calls would otherwise use up the single failure. Six
      // operations with three kinds make 18 rounds.
      faults().FailNextCall(kind);
      EXPECT_EQ(op.run(*this), KindOf(kind));
      EXPECT_EQ(listener_->signedIn, signedIn);
      EXPECT_EQ(auth().IsSignedIn(), wasSignedIn);
      EXPECT_EQ(auth().PlayerId(), player);
      // One failure only: the same call goes through next time.
      EXPECT_EQ(op.run(*this), Outcome::Success);
      auth().SignOut(true);
    }
  }
}

TEST_P(CloudContract, OfflineEveryOperationIsARequestFailureThatIsNoAuthenticationError) {
  Initialize();
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    op.prepare(*this);
    faults().SetOffline(true);
    EXPECT_EQ(op.run(*this), Outcome::RequestFailed);
    faults().SetOffline(false);
    EXPECT_EQ(op.run(*this), Outcome::Success);
    auth().SignOut(true);
  }
}

TEST_P(CloudContract, BeforeInitializationEveryOperationIsARequestFailure) {
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    EXPECT_EQ(op.run(*this), Outcome::RequestFailed);
    EXPECT_TRUE(IsNotInitialized(lastError_));
  }
  EXPECT_EQ(listener_->signedIn, 0);
  EXPECT_FALSE(auth().IsSignedIn());
}

TEST_P(CloudContract, ACallMadeWhileTheStartUpRunsIsARequestFailureAndALaterOneGoesThrough) {
  faults().SetLatency(0.5);
  Task<void> startUp = Core::Instance().Initialize();
  h_.Advance(0.25);
  ASSERT_EQ(Core::Instance().State(), ServicesState::Initializing);
  // Made 0.25 s into a 0.5 s start-up. The call is refused for the state in which it was made, and
  // is not held back until the core is ready.
  Task<void> early = auth().SignInAnonymouslyAsync();
  EXPECT_EQ(Await(early), Outcome::RequestFailed);
  EXPECT_TRUE(IsNotInitialized(lastError_));
  try {
    std::rethrow_exception(lastError_);
  } catch (const RequestFailed& e) {
    EXPECT_EQ(e.code(), ErrorCode::kNotInitialized);
    EXPECT_EQ(e.message(), "The cloud services are not initialized.");
  }
  EXPECT_FALSE(auth().IsSignedIn());
  ASSERT_EQ(Await(startUp), Outcome::Success);
  EXPECT_EQ(Await(auth().SignInAnonymouslyAsync()), Outcome::Success);
  EXPECT_EQ(listener_->signedIn, 1);
}

TEST_P(CloudContract, WithoutAPlayerThePlayersOperationsAreAuthenticationErrors) {
  Initialize();
  for (const Operation& op : Operations()) {
    // The core is initialised here but prepare is left out, so nobody is signed in; the sign-ins
    // are skipped because they need no player.
    if (!op.needsPlayer) continue;
    SCOPED_TRACE(op.name);
    EXPECT_EQ(op.run(*this), Outcome::AuthenticationError);
  }
}

TEST_P(CloudContract, CoreStatesAndAnInitializationThatIsAlreadyRunning) {
  Core& core = Core::Instance();
  EXPECT_EQ(core.State(), ServicesState::Uninitialized);
  faults().SetLatency(0.5);
  Task<void> first = core.Initialize();
  EXPECT_EQ(core.State(), ServicesState::Initializing);
  // The first call starts at 0 s and ends at 0.5 s, the second starts at 0.25 s. With a latency of
  // its own the second would end at 0.75 s, but the frames below stop a little past 0.5 s and find
  // both done.
  h_.Advance(0.25);
  Task<void> second = core.Initialize();  // completes with the first, not 0.5 s after it
  h_.Step();
  EXPECT_EQ(core.State(), ServicesState::Initializing);
  EXPECT_FALSE(second.IsDone());
  h_.Advance(0.25);
  EXPECT_TRUE(first.IsDone());
  EXPECT_EQ(OutcomeOf(second), Outcome::Success);
  EXPECT_EQ(core.State(), ServicesState::Initialized);
  EXPECT_EQ(Await(core.Initialize()), Outcome::Success);
}

TEST_P(CloudContract, AFailedInitializationLeavesTheCoreUninitializedAndCanBeRetried) {
  Core& core = Core::Instance();
  for (FailureKind kind : {FailureKind::Authentication, FailureKind::Request, FailureKind::Other}) {
    faults().SetInitializationFailure(kind);
    EXPECT_EQ(Await(core.Initialize()), KindOf(kind));
    EXPECT_EQ(core.State(), ServicesState::Uninitialized);
  }
  // A failed start-up leaves calls refused as if it had never been tried; clearing the injected
  // failure with nullopt lets the next attempt through.
  EXPECT_EQ(Await(auth().SignInAnonymouslyAsync()), Outcome::RequestFailed);
  faults().SetInitializationFailure(std::nullopt);
  EXPECT_EQ(Await(core.Initialize()), Outcome::Success);
  EXPECT_EQ(Await(auth().SignInAnonymouslyAsync()), Outcome::Success);
}

TEST_P(CloudContract, AnswersComeAtTheStartOfTheFrameTheirLatencyEnds) {
  Initialize();
  faults().SetLatency(0.5);  // 30 frames of 1/60 s
  Task<void> t = auth().SignInAnonymouslyAsync();
  // 29 frames are about 0.483 s, just short of the latency; the 30th reaches 0.5 s.
  h_.Step(29);
  EXPECT_FALSE(t.IsDone());
  EXPECT_FALSE(auth().IsSignedIn());  // nothing changes before the answer
  h_.Step();
  EXPECT_EQ(OutcomeOf(t), Outcome::Success);
  EXPECT_TRUE(auth().IsSignedIn());

  // Without latency the answer still waits for the next frame, even for a call made at the
  // very start of a frame, before the answers of that frame go out.
  faults().SetLatency(0);
  Task<LeaderboardEntry> add;
  h_.OnFrame([&] {
    // The callback runs on each frame, and the validity check keeps it to one submission. It holds
    // the task by reference, so no frame may run once the test body has returned.
    if (!add.IsValid()) add = boards().AddPlayerScoreAsync(kBoard, 1);
  });
  h_.Step();
  ASSERT_TRUE(add.IsValid());
  EXPECT_FALSE(add.IsDone());
  h_.Step();
  EXPECT_EQ(OutcomeOf(add), Outcome::Success);
}

TEST_P(CloudContract, AnonymousSignInWhileSignedInIsTheSamePlayerAndRaisesSignedInAgain) {
  Initialize();
  SignInAnonymously();
  const std::string player = auth().PlayerId();
  EXPECT_FALSE(player.empty());
  EXPECT_TRUE(auth().PlayerName().empty());
  EXPECT_EQ(listener_->signedIn, 1);
  EXPECT_TRUE(listener_->wasSignedInWhenRaised);
  // The cached token leads back to the same player, yet the event is raised again: listeners
  // cannot take SignedIn to mean a change of player.
  SignInAnonymously();
  EXPECT_EQ(auth().PlayerId(), player);
  EXPECT_EQ(listener_->signedIn, 2);
}

TEST_P(CloudContract, SignOutKeepsOrClearsTheCachedToken) {
  Initialize();
  EXPECT_FALSE(auth().SessionTokenExists());
  SignInAnonymously();
  const std::string player = auth().PlayerId();

  auth().SignOut(false);
  EXPECT_EQ(listener_->signedOut, 1);  // raised inside the call
  EXPECT_FALSE(auth().IsSignedIn());
  EXPECT_TRUE(auth().PlayerId().empty());
  EXPECT_TRUE(auth().SessionTokenExists());
  SignInAnonymously();
  EXPECT_EQ(auth().PlayerId(), player);

  auth().SignOut(true);
  EXPECT_EQ(listener_->signedOut, 2);
  EXPECT_FALSE(auth().SessionTokenExists());
  // Without the token the device has nothing to tie it to the old player, so this anonymous
  // sign-in makes a new one.
  SignInAnonymously();
  EXPECT_NE(auth().PlayerId(), player);

  auth().SignOut(false);
  auth().SignOut(false);  // nobody signed in: nothing to tell
  EXPECT_EQ(listener_->signedOut, 3);
}

TEST_P(CloudContract, AnExpiredSessionRaisesExpiredAndTheCachedTokenBringsThePlayerBack) {
  Initialize();
  SignInAnonymously();
  const std::string player = auth().PlayerId();
  faults().ExpireSession();
  EXPECT_TRUE(auth().IsSignedIn());  // it arrives with the next frame's events
  h_.Step();
  EXPECT_EQ(listener_->expired, 1);
  // Expiry has an event of its own and does not count as a sign-out; the token stays, which is
  // what lets the last sign-in return the same player.
  EXPECT_EQ(listener_->signedOut, 0);
  EXPECT_FALSE(auth().IsSignedIn());
  EXPECT_TRUE(auth().SessionTokenExists());
  EXPECT_EQ(Await(boards().AddPlayerScoreAsync(kBoard, 5)), Outcome::AuthenticationError);
  SignInAnonymously();
  EXPECT_EQ(auth().PlayerId(), player);
}

TEST_P(CloudContract, SignUpAlwaysMakesANewPlayerAndPasswordSignInFindsIt) {
  Initialize();
  SignInAnonymously();
  const std::string anonymous = auth().PlayerId();
  ASSERT_EQ(Await(auth().SignUpWithUsernamePasswordAsync("  Mira.Cruz ", kPassword)), Outcome::Success);
  const std::string account = auth().PlayerId();
  EXPECT_NE(account, anonymous);
  EXPECT_EQ(listener_->signedIn, 2);

  auth().SignOut(true);
  // The name was given in mixed case with spaces around it, so finding it again in lower case
  // shows that user names are trimmed and compared without regard to case.
  ASSERT_EQ(Await(auth().SignInWithUsernamePasswordAsync("mira.cruz", kPassword)), Outcome::Success);
  EXPECT_EQ(auth().PlayerId(), account);
  // The password sign-in's token is now the device's: a silent sign-in is the same account.
  auth().SignOut(false);
  SignInAnonymously();
  EXPECT_EQ(auth().PlayerId(), account);
}

TEST_P(CloudContract, SignInAndSignUpRefusalsAreAuthenticationErrors) {
  Initialize();
  EnsureAccount();
  const struct {
    const char* what;
    bool isSignUp;
    const char* user;
    const char* password;
  } cases[] = {
      {"wrong password", false, "mira", "Harbor#42lightz"},
      {"unknown user", false, "nobody", kPassword},
      {"user name breaking the rule", false, "m", kPassword},
      {"taken user name, other case", true, "MIRA", kPassword},
      {"password breaking the rule", true, "tomas", "harbor42lights"},
      {"too long a password", true, "tomas", "Harbor#42lights-Harbor#42lights"},
      {"user name breaking the rule", true, "to mas", kPassword},
      {"user name too short", true, "to", kPassword},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = Await(c.isSignUp ? auth().SignUpWithUsernamePasswordAsync(c.user, c.password)
                                       : auth().SignInWithUsernamePasswordAsync(c.user, c.password));
    EXPECT_EQ(o, Outcome::AuthenticationError);
    EXPECT_FALSE(auth().IsSignedIn());
  }
  EXPECT_EQ(listener_->signedIn, 1);  // the account's own sign-up only

  // A refused sign-in leaves whoever was signed in signed in.
  SignInAnonymously();
  const std::string player = auth().PlayerId();
  EXPECT_EQ(Await(auth().SignInWithUsernamePasswordAsync("mira", "Wrong#1password")), Outcome::AuthenticationError);
  EXPECT_EQ(auth().PlayerId(), player);
}

TEST_P(CloudContract, DisplayNameIsEmptyUntilSetAndEntriesCarryIt) {
  Initialize();
  SignInAnonymously();
  EXPECT_TRUE(auth().PlayerName().empty());
  Task<std::string> update = auth().UpdatePlayerNameAsync("  Player ");
  ASSERT_EQ(Await(update), Outcome::Success);
  EXPECT_EQ(update.Result(), "Player");
  EXPECT_EQ(auth().PlayerName(), "Player");
  // A name of spaces only is empty once trimmed. It is refused as a RequestFailed, unlike the user
  // name refusals, which are AuthenticationErrors, and the old name stays.
  EXPECT_EQ(Await(auth().UpdatePlayerNameAsync("   ")), Outcome::RequestFailed);
  EXPECT_EQ(auth().PlayerName(), "Player");

  Task<LeaderboardEntry> add = boards().AddPlayerScoreAsync(kBoard, 1250);
  ASSERT_EQ(Await(add), Outcome::Success);
  EXPECT_EQ(add.Result().playerId, auth().PlayerId());
  EXPECT_EQ(add.Result().playerName, "Player");
  EXPECT_EQ(add.Result().rank, 0);
  EXPECT_EQ(add.Result().score, 1250.0);

  ASSERT_EQ(Await(auth().UpdatePlayerNameAsync("Renamed")), Outcome::Success);
  // Nothing is submitted after the rename, so the entry must take the player's current name and
  // not the one held at submission.
  Task<ScoresPage> page = boards().GetScoresAsync(kBoard, 0, 25);
  ASSERT_EQ(Await(page), Outcome::Success);
  EXPECT_EQ(page.Result().total, 1);
  EXPECT_EQ(page.Result().limit, 25);
  ASSERT_EQ(page.Result().entries.size(), 1u);
  EXPECT_EQ(page.Result().entries[0].playerName, "Renamed");

  // A name survives signing out and back in.
  auth().SignOut(false);
  EXPECT_TRUE(auth().PlayerName().empty());
  SignInAnonymously();
  EXPECT_EQ(auth().PlayerName(), "Renamed");
}

TEST_P(CloudContract, BoardsKeepTheBestScoreRankTiesByTimeAndPagePastTheEnd) {
  Initialize();
  std::vector<std::string> players;
  const double scores[] = {300, 900, 300};
  for (double s : scores) {
    // Clearing the token makes the next sign-in a new player; otherwise all three scores would
    // fall to one entry.
    auth().SignOut(true);
    SignInAnonymously();
    players.push_back(auth().PlayerId());
    ASSERT_EQ(Await(boards().AddPlayerScoreAsync(kBoard, s)), Outcome::Success);
  }
  Task<LeaderboardEntry> lower = boards().AddPlayerScoreAsync(kBoard, 100);  // the last player again
  ASSERT_EQ(Await(lower), Outcome::Success);
  EXPECT_EQ(lower.Result().score, 300.0);
  EXPECT_EQ(lower.Result().rank, 2);

  // Scores 300, 900, 300 rank the second player at 0, the first at 1 and the third at 2, since the
  // earlier of two equal scores goes first. Offset 1 with limit 1 therefore gives the first
  // player.
  Task<ScoresPage> page = boards().GetScoresAsync(kBoard, 1, 1);
  ASSERT_EQ(Await(page), Outcome::Success);
  ASSERT_EQ(page.Result().entries.size(), 1u);
  EXPECT_EQ(page.Result().entries[0].playerId, players[0]);
  EXPECT_EQ(page.Result().entries[0].rank, 1);
  EXPECT_EQ(page.Result().total, 3);

  Task<ScoresPage> past = boards().GetScoresAsync(kBoard, 3, 25);
  ASSERT_EQ(Await(past), Outcome::Success);
  EXPECT_TRUE(past.Result().entries.empty());
  EXPECT_EQ(past.Result().total, 3);
  EXPECT_EQ(past.Result().offset, 3);

  EXPECT_EQ(Await(boards().GetScoresAsync(kBoard, 0, 0)), Outcome::RequestFailed);
  EXPECT_EQ(Await(boards().GetScoresAsync(kBoard, -1, 5)), Outcome::RequestFailed);
}

TEST_P(CloudContract, ADroppedContinuationNeverCancelsTheCall) {
  Initialize();
  faults().SetLatency(0.1);
  waiter_->Begin();
  engine::Destroy(waiter_->gameObject());  // gone at the end of this frame, long before the answer
  // Cleared because the pointer would dangle once the object is gone. The answer takes 0.1 s, 6
  // frames, so the 12 frames that follow are enough for it to arrive and sign the player in.
  waiter_ = nullptr;
  h_.Advance(0.2);
  EXPECT_EQ(Waiter::resumes, 0);
  EXPECT_TRUE(auth().IsSignedIn());
  EXPECT_EQ(listener_->signedIn, 1);
  EXPECT_FALSE(h_.log().Contains(engine::LogLevel::Error, ""));

  // The same wait on a live component goes on.
  h_->CreateObject("Other")->AddComponent<Waiter>()->Begin();
  h_.Advance(0.2);
  EXPECT_EQ(Waiter::resumes, 1);
}

TEST_P(CloudContract, ACachedTokenTheServiceDoesNotKnowIsDroppedOnce) {
  Initialize();
  SignInAnonymously();
  const std::string player = auth().PlayerId();
  // The service forgets the session behind the device's back.
  Services::Get().backend().EndSession(*Services::Get().tokenCache().Read());
  // Signs out on the device only, so the cached token is still there to be sent although its
  // session has ended.
  auth().SignOut(false);
  ASSERT_TRUE(auth().SessionTokenExists());

  EXPECT_EQ(Await(auth().SignInAnonymouslyAsync()), Outcome::AuthenticationError);
  EXPECT_FALSE(auth().SessionTokenExists());
  EXPECT_FALSE(auth().IsSignedIn());
  // With the rejected token gone, the same call now makes a new player instead of failing again.
  SignInAnonymously();
  EXPECT_NE(auth().PlayerId(), player);

  // A request failure is no verdict on the token: it stays.
  auth().SignOut(false);
  faults().FailNextCall(FailureKind::Request);
  EXPECT_EQ(Await(auth().SignInAnonymouslyAsync()), Outcome::RequestFailed);
  EXPECT_TRUE(auth().SessionTokenExists());
}

// Becomes the suffix of the generated test names, where GoogleTest accepts only letters, digits
// and underscores, so backend names must keep to these.
std::string BackendName(const ::testing::TestParamInfo<BackendUnderTest>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Backends, CloudContract, ::testing::ValuesIn(Backends()), BackendName);

}  // namespace
