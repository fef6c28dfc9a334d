/*
 * Pins down how an event keeps and calls its handlers: call order, equality when unsubscribing,
 * changes made during a raise, owners that are destroyed or inactive, and handlers that throw. The
 * handlers append a line to a shared list, and the tests compare that list with the expected
 * sequence. The fixture supplies two listening components in a fresh headless world. The last two
 * tests use static events, which outlive a world and so need their own setup or cleanup.
 */
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/testing/headless_world.h"

using engine::Event;
using engine::testing::HeadlessWorld;

namespace {

// Filled by the handlers in call order. It is global, so the fixture clears it before each test,
// and a test with several raises clears it in between to see one raise alone.
std::vector<std::string> g_calls;

struct Listener : engine::Component {
  std::string label;
  Event<>* other = nullptr;  // for handlers that change the event while it is raised

  void Ping() { g_calls.push_back(label + ":Ping"); }
  void Pong() { g_calls.push_back(label + ":Pong"); }
  void Filter(float from, float to, float seconds) {
    g_calls.push_back(label + ":Filter " + std::to_string(int(from)) + "->" + std::to_string(int(to)) + " in " +
                      std::to_string(int(seconds)));
  }
  void Scored(int points) { g_calls.push_back(label + ":Scored " + std::to_string(points)); }
  void Tagged(const char* tag, int points) {
    g_calls.push_back(label + ":" + tag + " " + std::to_string(points));
  }
  // This and AddPing use other without a check, so it must be set before an event holding them is
  // raised.
  void RemovePong() { other->Unsubscribe(this, &Listener::Pong); }
  void AddPing() { other->Subscribe(this, &Listener::Ping); }
  void Throw() { throw std::runtime_error("handler failed"); }
  void Report() const { g_calls.push_back(label + ":Report"); }
};

void FreeHandler() { g_calls.push_back("free"); }
void OtherFreeHandler() { g_calls.push_back("other free"); }

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    // The components are created in the build callback; a and b are null until it has run, so the
    // labels are set afterwards.
    ASSERT_TRUE(h.Build([this](engine::World& w) {
      a = w.CreateObject("A")->AddComponent<Listener>();
      b = w.CreateObject("B")->AddComponent<Listener>();
    }));
    a->label = "a";
    b->label = "b";
  }
  HeadlessWorld h;
  Listener* a = nullptr;
  Listener* b = nullptr;
};

TEST_F(EventTest, HandlersRunInSubscriptionOrder) {
  Event<> e;
  e.Subscribe(b, &Listener::Ping);
  e.Subscribe(&FreeHandler);
  e.Subscribe(a, &Listener::Ping);
  e.Subscribe(a, &Listener::Report);  // const methods too
  e.Subscribe(b, &Listener::Pong);
  e.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b:Ping", "free", "a:Ping", "a:Report", "b:Pong"}));
}

TEST_F(EventTest, RaisingWithNoHandlerDoesNothing) {
  Event<int> e;
  e.Invoke(3);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(e.SubscriberCount(), 0);
}

TEST_F(EventTest, ChangesDuringARaiseTakeEffectFromTheNextOne) {
  Event<> e;
  a->other = &e;
  // The raise starts with RemovePong, AddPing, b's Pong, a's Pong, and it walks exactly that list
  // whatever the first two handlers do to the event.
  e.Subscribe(a, &Listener::RemovePong);
  e.Subscribe(a, &Listener::AddPing);
  e.Subscribe(b, &Listener::Pong);
  e.Subscribe(a, &Listener::Pong);
  e.Invoke();
  // a's Pong was removed by the first handler, yet this raise still calls it; a's Ping was
  // added by the second and waits for the next raise.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b:Pong", "a:Pong"}));
  g_calls.clear();
  a->other = nullptr;
  // These two have to go before the next raise, since they would use the null pointer. What
  // remains is b's Pong followed by the newly added Ping of a.
  e.Unsubscribe(a, &Listener::RemovePong);
  e.Unsubscribe(a, &Listener::AddPing);
  e.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b:Pong", "a:Ping"}));
}

TEST_F(EventTest, HandlersWithBoundValuesAreEqualOnlyWithTheSameValues) {
  Event<> e;
  e.Subscribe(a, &Listener::Filter, 400.f, 12000.f, 1.f);
  e.Subscribe(a, &Listener::Filter, 12000.f, 400.f, 1.f);
  e.Subscribe(b, &Listener::Filter, 400.f, 12000.f, 1.f);
  // Same method and values on another owner, other values on the same owner: not equal.
  e.Unsubscribe(a, &Listener::Filter, 400.f, 12000.f, 2.f);
  // Ping was not subscribed here, so this changes nothing either.
  e.Unsubscribe(a, &Listener::Ping);
  e.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Filter 400->12000 in 1", "a:Filter 12000->400 in 1",
                                               "b:Filter 400->12000 in 1"}));
  g_calls.clear();
  // Owner, method and all three values match the first entry, so that one goes; a's reversed sweep
  // and b's entry stay.
  e.Unsubscribe(a, &Listener::Filter, 400.f, 12000.f, 1.f);
  e.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Filter 12000->400 in 1", "b:Filter 400->12000 in 1"}));
}

TEST_F(EventTest, BoundValuesComeBeforeTheEventsArguments) {
  Event<int> scored;
  scored.Subscribe(a, &Listener::Scored);
  // Tagged takes (tag, points): the bound "bonus" fills the first parameter and the raised 250 the
  // second.
  scored.Subscribe(b, &Listener::Tagged, "bonus");
  scored.Invoke(250);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Scored 250", "b:bonus 250"}));
}

TEST_F(EventTest, UnsubscribingRemovesOneEqualHandlerAndIgnoresAbsentOnes) {
  Event<> e;
  e.Subscribe(a, &Listener::Ping);
  e.Subscribe(b, &Listener::Ping);
  e.Subscribe(a, &Listener::Ping);
  e.Subscribe(&FreeHandler);
  e.Unsubscribe(a, &Listener::Pong);
  e.Unsubscribe(&OtherFreeHandler);
  // From a, b, a, free this leaves a, b, free; dropping the earlier entry would have given b, a,
  // free.
  e.Unsubscribe(a, &Listener::Ping);  // one of the two goes: the later one
  e.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Ping", "b:Ping", "free"}));
  g_calls.clear();
  e.Unsubscribe(&FreeHandler);
  // The second call finds no equal handler left and is ignored.
  e.Unsubscribe(&FreeHandler);
  e.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Ping", "b:Ping"}));
}

TEST_F(EventTest, HandlersOfDestroyedOwnersAreSkipped) {
  Event<> e;
  e.Subscribe(a, &Listener::Ping);
  e.Subscribe(b, &Listener::Ping);
  engine::Destroy(&a->gameObject());
  e.Invoke();  // a is still live until the frame ends
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Ping", "b:Ping"}));
  // Finishing the frame carries out the destruction, so the test must not use a from here on.
  h.Step();
  g_calls.clear();
  e.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b:Ping"}));
  // The dead owner's entry is no longer counted, and skipping it is not reported as an error.
  EXPECT_EQ(e.SubscriberCount(), 1);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(EventTest, ASwitchedOffOwnerStillHearsTheEvent) {
  Event<> e;
  e.Subscribe(a, &Listener::Ping);
  // Inactive is not destroyed: the handler is still called.
  a->gameObject().SetActive(false);
  e.Invoke();
  EXPECT_EQ(g_calls, std::vector<std::string>{"a:Ping"});
}

TEST_F(EventTest, AFailingHandlerIsLoggedOnceAndTheOthersStillRun) {
  Event<> e;
  e.Subscribe(a, &Listener::Throw);
  e.Subscribe(b, &Listener::Ping);
  e.Invoke();
  EXPECT_EQ(g_calls, std::vector<std::string>{"b:Ping"});
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 1);
  // The message names the object, the component and the exception text. With the total of 1 above,
  // it is the sole error.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "A/Listener.event handler: handler failed"), 1);
}

// The event is static, so it is shared by the worlds that come and go during the test below.
struct Hub {
  static inline Event<> OnGameOver;
};

TEST(StaticEvent, OutlivesWorldsAndSkipsTheOldWorldsHandlers) {
  // There is no fixture here, so the shared list is cleared by hand.
  g_calls.clear();
  {
    HeadlessWorld first;
    auto* l = first->CreateObject("First")->AddComponent<Listener>();
    l->label = "first";
    Hub::OnGameOver.Subscribe(l, &Listener::Ping);
    Hub::OnGameOver.Invoke();
  }
  // The first world and its component are gone by now while the event still exists, so the second
  // raise adds just one line.
  HeadlessWorld second;
  auto* l = second->CreateObject("Second")->AddComponent<Listener>();
  l->label = "second";
  Hub::OnGameOver.Subscribe(l, &Listener::Ping);
  Hub::OnGameOver.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first:Ping", "second:Ping"}));
  EXPECT_EQ(Hub::OnGameOver.SubscriberCount(), 1);
}

struct SceneWatcher : engine::Component {
  std::vector<std::string> loads;
  void OnSceneLoaded(const engine::SceneInfo& info, engine::LoadSceneMode) { loads.push_back(info.name); }
};

TEST(SceneLoadedEvent, IsRaisedAfterEveryLoadOfEveryWorld) {
  HeadlessWorld h;
  h->RegisterScene("Title", [](engine::World& w) { w.CreateObject("Logo"); });
  h->RegisterScene("Endless", [](engine::World& w) { w.CreateObject("Field"); });
  auto* keeper = h->CreateObject("Keeper");
  // The watcher has to outlive both loads to record them, so its object is kept when the scene
  // changes.
  h->KeepAcrossLoads(*keeper);
  auto* watcher = keeper->AddComponent<SceneWatcher>();
  engine::SceneManager::sceneLoaded.Subscribe(watcher, &SceneWatcher::OnSceneLoaded);
  ASSERT_TRUE(h.Load("Title"));
  engine::SceneManager::LoadScene("Endless");
  h.Step();
  EXPECT_EQ(watcher->loads, (std::vector<std::string>{"Title", "Endless"}));
  // The event is static and would otherwise carry this entry past the end of the test.
  engine::SceneManager::sceneLoaded.Unsubscribe(watcher, &SceneWatcher::OnSceneLoaded);
}

}  // namespace
