/*
 * Drives tweens through whole frames and checks their values, callbacks and lifetime. A test makes
 * a Holder or Transform, starts tweens on it and steps the world, mostly with Frames(n), where
 * sixty frames make one second. Whether a tween is made between frames or inside Update matters:
 * the first kind moves on at its first update, the second shows its start value there. Recorded
 * logs the callbacks in order into a vector that must outlive the tween. Handles may still be used
 * after their tween has ended.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "tests/engine/tween_fixture.h"

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::TweenHandle;
using engine::Vec3;
using tween_test::Holder;
using tween_test::TweenTest;

namespace {

// Records every callback of a tween in order.
TweenHandle Recorded(TweenHandle h, std::vector<std::string>& calls) {
  // Setters hand the handle on, so calls can be chained. Setting a callback again later replaces
  // the recorder, so a test that does this has to log the event itself.
  return h.OnStart([&calls] { calls.push_back("start"); })
      .OnUpdate([&calls] { calls.push_back("update"); })
      .OnComplete([&calls] { calls.push_back("complete"); })
      .OnKill([&calls] { calls.push_back("kill"); });
}

int Count(const std::vector<std::string>& calls, const std::string& what) {
  int n = 0;
  for (const auto& c : calls) n += c == what;
  return n;
}

// Starts a tween from inside a component's Update, the way game code does.
struct Starter : engine::Component {
  std::function<void()> onFirstUpdate;
  void Update() override {
    // exchange empties the field before the call, so the function runs in one Update only.
    if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)();
  }
};

}  // namespace

TEST_F(TweenTest, StartValueIsReadAfterTheDelay) {
  engine::Transform& t = MakeTransform();
  int starts = 0;
  Tween::LocalMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
  Frames(10);
  EXPECT_EQ(t.localPosition().x, 0.0f);
  t.SetLocalPosition({4, 2, 0});  // moved during the delay: the tween starts from here
  Frames(19);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(t.localPosition().x, 4.0f);
  Frames(1);  // 0.5 s have passed
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(t.localPosition().x, 4.0f, 1e-4);
  // Half of the one second: 4 + (10 - 4) * 0.5 = 7. Had the start been read when the tween was
  // made, it would be 0 + 10 * 0.5 = 5.
  Frames(30);
  EXPECT_NEAR(t.localPosition().x, 7.0f, 1e-4);
  EXPECT_EQ(t.localPosition().y, 2.0f);  // one axis only
  Frames(30);
  EXPECT_EQ(t.localPosition().x, 10.0f);
  EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsInThatFramesTweenPhase) {
  // A tween made in Update runs on the same clock as a wait started there: its 0.5 s end
  // falls in the frame whose game time is 0.5 s later.
  Holder& h = MakeHolder();
  auto* starter = h.gameObject().AddComponent<Starter>();
  TweenHandle tween;
  double startTime = -1;
  std::vector<float> seen;
  starter->onFirstUpdate = [&] {
    startTime = engine::Time::timeAsDouble();
    tween = engine::Tween::FromTo(&h, [&h](float v) { h.Set(v); }, 5.0f, 6.0f, 0.5f).OnUpdate([&] {
      seen.push_back(h.value);
    });
  };
  Frames(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], 5.0f);  // first update: the start, no time passed
  // The first update passed no time, so 30 updates make 29/60 s and the tween still runs; the next
  // one reaches 0.5 s.
  Frames(29);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_NEAR(engine::Time::timeAsDouble() - startTime, 29.0 / 60.0, 1e-9);
  Frames(1);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(h.value, 6.0f);
}

TEST_F(TweenTest, ZeroDurationCompletesAtItsFirstUpdate) {
  Holder& h = MakeHolder();
  auto* starter = h.gameObject().AddComponent<Starter>();
  TweenHandle made;
  starter->onFirstUpdate = [&] { made = Recorded(ValueTo(h, 3.0f, 0.0f), calls); };
  Frames(1);
  EXPECT_EQ(h.value, 3.0f);
  EXPECT_TRUE(made.IsDone());
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "complete", "kill"}));

  // With a delay it completes at the first update after the delay.
  calls.clear();
  TweenHandle delayed = Recorded(ValueTo(h, 8.0f, 0.0f).SetDelay(0.1f), calls);
  // Made between frames, so the delay of 0.1 s takes 6 frames: five leave the value alone.
  Frames(5);
  EXPECT_EQ(h.value, 3.0f);
  Frames(1);
  EXPECT_EQ(h.value, 8.0f);
  EXPECT_TRUE(delayed.IsDone());
  EXPECT_EQ(Count(calls, "complete"), 1);
}

TEST_F(TweenTest, UnscaledYoyoFasterThanAFrame) {
  // 0.05 s sweeps 0 -> 1 -> 0 ... on real time, while game time stands still.
  auto pingPong = [](double t) {
    // For t = 0.37 there are 7.4 cycles: seven are whole, an odd number, so the sweep runs back
    // and gives 1 - 0.4 = 0.6.
    double cycles = t / 0.05;
    double whole = std::floor(cycles);
    double f = cycles - whole;
    return (static_cast<long>(whole) % 2 == 0) ? f : 1.0 - f;
  };
  struct Case {
    const char* name;
    std::vector<double> frames;
  };
  std::vector<Case> cases = {
      {"1/60 s frames", std::vector<double>(40, 1.0 / 60.0)},
      {"one long frame", {0.37}},
      {"uneven frames", {0.013, 0.2, 0.001, 0.5, 0.07}},
  };
  for (const auto& c : cases) {
    Holder& h = MakeHolder();
    // Starts at -1, so the 0 checked below proves that the game-time tween did write its start
    // value.
    float gameValue = -1.0f;
    Tween::FromTo(&h, [&h](float v) { h.Set(v); }, 0.0f, 1.0f, 0.05f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true);
    Tween::FromTo(&h, [&gameValue](float v) { gameValue = v; }, 0.0f, 1.0f, 0.05f).SetEase(Ease::Linear);
    double t = 0.0;
    for (double dt : c.frames) {
      // The first number is game time and the second real time, so just the tween with
      // SetUpdate(true) moves on.
      world.RunFrame(0.0, dt);
      t += static_cast<float>(dt);
      ASSERT_NEAR(h.value, pingPong(t), 2e-4) << c.name << " at " << t;
    }
    EXPECT_EQ(gameValue, 0.0f) << c.name;  // game time never moved
    // An endless tween has to be killed by hand; the 2 counts both tweens of this target, and
    // neither runs on into the next case.
    EXPECT_EQ(Tween::Kill(&h), 2);
  }
}

// Three loops of 0.1 s fit into the one frame of 5 s, yet OnUpdate runs once and the end is exact.
// Four yoyo cycles end on a backward one, at the 0.1 the holder started with.
TEST_F(TweenTest, OneUpdateCrossingSeveralLoopsEndsExactly) {
  struct Case {
    int loops;
    LoopType type;
    float expectedEnd;
  };
  const Case cases[] = {
      {3, LoopType::Restart, 0.7f},
      {3, LoopType::Yoyo, 0.7f},
      {4, LoopType::Yoyo, 0.1f},  // an even number of yoyo cycles comes back to the start
  };
  for (const auto& c : cases) {
    Holder& h = MakeHolder();
    h.value = 0.1f;
    std::vector<std::string> log;
    Recorded(ValueTo(h, 0.7f, 0.1f).SetLoops(c.loops, c.type).SetEase(Ease::OutElastic), log);
    world.RunFrame(5.0);
    EXPECT_EQ(h.value, c.expectedEnd) << c.loops;
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "complete", "kill"})) << c.loops;
  }
}

// If each cycle read its start again, the second would begin at 4 and stay there; 3.0 at 0.75 s
// shows that it begins at 2 once more.
TEST_F(TweenTest, RestartLoopsReplayFromTheStartValueReadOnce) {
  Holder& h = MakeHolder();
  h.value = 2.0f;
  ValueTo(h, 4.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2);
  Frames(15);
  EXPECT_NEAR(h.value, 3.0f, 1e-4);
  Frames(30);  // 0.75 s: a quarter into the second cycle, from the same start
  EXPECT_NEAR(h.value, 3.0f, 1e-4);
  Frames(15);
  EXPECT_EQ(h.value, 4.0f);
}

// An endless loop has no last cycle, so Complete goes to the end of the one in progress. With
// one-second cycles, 90 frames are 1.5 s, on a yoyo's way back, which ends at 0; 150 frames are
// 2.5 s, and a Restart cycle ends at 1.
TEST_F(TweenTest, CompletingAnEndlessLoopEndsItsCurrentCycle) {
  struct Case {
    LoopType type;
    int frames;
    float expected;
  };
  const Case cases[] = {
      {LoopType::Yoyo, 30, 1.0f},   // in the first (forward) cycle
      {LoopType::Yoyo, 90, 0.0f},   // in the second (backward) cycle
      {LoopType::Restart, 150, 1.0f},
  };
  for (const auto& c : cases) {
    Holder& h = MakeHolder();
    std::vector<std::string> log;
    TweenHandle loop = Recorded(ValueTo(h, 1.0f, 1.0f).SetLoops(-1, c.type), log);
    Frames(c.frames);
    EXPECT_GT(h.value, 0.0f);
    EXPECT_LT(h.value, 1.0f);
    loop.Complete();
    EXPECT_EQ(h.value, c.expected) << c.frames;
    EXPECT_TRUE(loop.IsDone());
    EXPECT_EQ(Count(log, "complete"), 1);
    EXPECT_EQ(Count(log, "kill"), 1);
  }
}

TEST_F(TweenTest, KillAndCompleteWithAndWithoutCallbacks) {
  enum class Op { Kill, KillComplete, Complete, CompleteSilently, KillById, CompleteByIdSilently, KillByTarget };
  struct Case {
    Op op;
    bool reachesEnd;
    // Callbacks expected from the operation itself. A silent completion skips OnKill as well as
    // OnUpdate and OnComplete.
    std::vector<std::string> callbacksAfter;
  };
  const Case cases[] = {
      {Op::Kill, false, {"kill"}},
      {Op::KillComplete, true, {"update", "complete", "kill"}},
      {Op::Complete, true, {"update", "complete", "kill"}},
      {Op::CompleteSilently, true, {}},
      {Op::KillById, false, {"kill"}},
      {Op::CompleteByIdSilently, true, {}},
      {Op::KillByTarget, false, {"kill"}},
  };
  for (const auto& c : cases) {
    Holder& h = MakeHolder();
    std::vector<std::string> log;
    // The id is used again in each case; the counts of 1 below hold because the tween of the case
    // before is dead by then.
    TweenHandle tw = Recorded(ValueTo(h, 10.0f, 1.0f).SetId("meter"), log);
    Frames(30);
    float mid = h.value;
    log.clear();
    switch (c.op) {
      case Op::Kill: tw.Kill(); break;
      case Op::KillComplete: tw.Kill(true); break;
      case Op::Complete: tw.Complete(); break;
      case Op::CompleteSilently: tw.Complete(false); break;
      case Op::KillById: EXPECT_EQ(Tween::Kill("meter"), 1); break;
      case Op::CompleteByIdSilently: EXPECT_EQ(Tween::Complete("meter", false), 1); break;
      case Op::KillByTarget: EXPECT_EQ(Tween::Kill(&h), 1); break;
    }
    EXPECT_EQ(log, c.callbacksAfter) << static_cast<int>(c.op);
    EXPECT_EQ(h.value, c.reachesEnd ? 10.0f : mid) << static_cast<int>(c.op);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_TRUE(tw.IsDone());
    // A dead tween's handle is harmless.
    tw.Kill();
    tw.Complete();
    // Setters on a dead handle still return a handle to chain on, but the callback has no effect;
    // 60 frames would cover the half second that was left.
    tw.SetEase(Ease::InBack).OnComplete([&log] { log.push_back("late"); });
    int writes = h.writes;
    Frames(60);
    EXPECT_EQ(h.writes, writes);
    EXPECT_EQ(log, c.callbacksAfter);
  }
}

// Completing while the delay of 5 s still runs has to read the start value and call OnStart first,
// so the callbacks come in the usual order.
TEST_F(TweenTest, CompletingBeforeTheDelayEndsStartsItFirst) {
  Holder& h = MakeHolder();
  h.value = 1.0f;
  std::vector<std::string> log;
  TweenHandle tw = Recorded(ValueTo(h, 2.0f, 1.0f).SetDelay(5.0f), log);
  Frames(2);
  tw.Complete();
  EXPECT_EQ(h.value, 2.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "complete", "kill"}));
}

TEST_F(TweenTest, KillAndCompleteByIdOrTargetHitOnlyTheirTweens) {
  Holder& a = MakeHolder("a");
  Holder& b = MakeHolder("b");
  TweenHandle byInt = ValueTo(a, 1.0f, 1.0f).SetId(2);
  TweenHandle byOther = ValueTo(a, 1.0f, 1.0f).SetId(3);
  TweenHandle onB = ValueTo(b, 1.0f, 1.0f).SetId(2);
  TweenHandle idIsA = ValueTo(b, 1.0f, 1.0f).SetId(&a);
  Frames(1);
  // Id 2 is on a tween of a and on one of b; no target is given, so both end.
  EXPECT_EQ(Tween::Complete(2), 2);
  EXPECT_TRUE(byInt.IsDone());
  EXPECT_TRUE(onB.IsDone());
  EXPECT_TRUE(byOther.IsActive());
  // An object key matches the target (the owner by default) or the id.
  EXPECT_EQ(Tween::Kill(&a), 2);
  // This one matched by its target a, the next by its id, though it moves b; byInt had ended
  // before and isn't counted.
  EXPECT_TRUE(byOther.IsDone());
  EXPECT_TRUE(idIsA.IsDone());
  EXPECT_EQ(Tween::Kill("nothing"), 0);
  EXPECT_EQ(Tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, ADestroyedOwnerOrTargetKillsTheTweenSilently) {
  for (bool viaTarget : {false, true}) {
    Holder& owner = MakeHolder("owner");
    engine::SceneObject* target = world.CreateObject("target");
    std::vector<std::string> log;
    // Counted in a local, because the owner can't be read once it is destroyed.
    int writes = 0;
    TweenHandle tw =
        Recorded(Tween::FromTo(&owner, [&writes](float) { ++writes; }, 0.0f, 1.0f, 2.0f), log);
    if (viaTarget) tw.SetTarget(target);
    Frames(10);
    ASSERT_TRUE(tw.IsActive());
    engine::Destroy(viaTarget ? static_cast<engine::Object*>(target) : &owner.gameObject());
    Frames(1);  // torn down at the end of this frame
    EXPECT_FALSE(tw.IsActive()) << viaTarget;
    EXPECT_TRUE(tw.IsDone()) << viaTarget;
    log.clear();
    int writesAtDeath = writes;
    tw.Complete();
    tw.Kill();
    // 200 frames are more than the tween's full 2 s, so a tween still running would have written
    // and completed by now.
    Frames(200);
    EXPECT_EQ(writes, writesAtDeath) << viaTarget;
    EXPECT_TRUE(log.empty()) << viaTarget;  // no OnUpdate, OnComplete or OnKill
    EXPECT_EQ(Tweens().ActiveCount(), 0);
  }
}

TEST_F(TweenTest, TweensRunOnSwitchedOffObjects) {
  engine::Transform& t = MakeTransform();
  t.gameObject().SetActive(false);
  Tween::LocalMoveY(t, 3.0f, 0.5f);
  Frames(31);
  EXPECT_EQ(t.localPosition().y, 3.0f);
}

// Both tweens write each frame, and the one made later writes last, so its value is seen. When it
// has ended after 30 frames, the first one's progress shows, since it went on underneath.
TEST_F(TweenTest, TheLaterTweenOfOneValueWins) {
  Holder& h = MakeHolder();
  ValueTo(h, 100.0f, 1.0f);
  TweenHandle later = engine::Tween::FromTo(&h, [&h](float v) { h.Set(v); }, -1.0f, -2.0f, 0.5f).SetEase(Ease::Linear);
  for (int i = 1; i <= 30; ++i) {
    Frames(1);
    EXPECT_NEAR(h.value, -1.0f - i / 30.0f, 1e-4) << i;
  }
  Frames(1);  // the later one is done; the earlier one writes again
  EXPECT_GT(h.value, 50.0f);
}

// Each tween writes one axis and must leave the others as they are at that moment; writing a whole
// stored vector would undo its neighbour's work. MoveX and MoveY aim at the world position,
// although the parent sits at (1, 1, 0).
TEST_F(TweenTest, AxisTweensOfOnePositionRunSideBySide) {
  engine::Transform& t = MakeTransform();
  engine::Transform& child = world.CreateObject("child", &t.gameObject())->transform();
  t.SetLocalPosition({1, 1, 0});
  Tween::MoveX(child, 5.0f, 0.5f);
  Tween::MoveY(child, -5.0f, 0.25f);
  Tween::ScaleX(child, 2.0f, 0.5f);
  Tween::ScaleY(child, 3.0f, 0.4f);
  Frames(31);
  EXPECT_NEAR(child.position().x, 5.0f, 1e-5);
  EXPECT_NEAR(child.position().y, -5.0f, 1e-5);
  EXPECT_EQ(child.localScale(), (Vec3{2, 3, 1}));
}

// With linear ease, half time is half the turn. From 350 to 10 the shorter way is +20, so the
// middle is 360; the full difference is -340, so it is 180. 720 is two whole turns, which Shortest
// reduces to nothing. The angles are compared unwrapped: 360 must not be read back as 0.
TEST_F(TweenTest, RotationsTurnTheShorterWayOrByTheFullDifference) {
  struct Case {
    Vec3 start, end;
    engine::RotateMode mode;
    float midZ, midY;
  };
  const Case cases[] = {
      {{0, 0, 350}, {0, 0, 10}, engine::RotateMode::Shortest, 360.0f, 0.0f},
      {{0, 0, 350}, {0, 0, 10}, engine::RotateMode::Full, 180.0f, 0.0f},
      {{0, -90, 0}, {0, 0, 0}, engine::RotateMode::Full, 0.0f, -45.0f},
      {{0, 0, 0}, {0, 0, 720}, engine::RotateMode::Full, 360.0f, 0.0f},
      {{0, 0, 0}, {0, 0, 720}, engine::RotateMode::Shortest, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    engine::Transform& t = MakeTransform();
    t.SetLocalEulerAngles(c.start);
    Tween::LocalRotate(t, c.end, 1.0f, c.mode).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(t.localEulerAngles().z, c.midZ, 1e-3) << c.end.z;
    EXPECT_NEAR(t.localEulerAngles().y, c.midY, 1e-3) << c.end.z;
  }
}

// Values of several parts move part by part: after half the time g is 0.25 and alpha, going from 1
// to 0, is 0.5.
TEST_F(TweenTest, ValueTypes) {
  Holder& h = MakeHolder();
  int shown = 0;
  engine::Color colour{0, 0, 0, 1};
  engine::Vec2 v2;
  Tween::To(&h, [&shown] { return shown; }, [&shown](int v) { shown = v; }, 1001, 1.0f).SetEase(Ease::Linear);
  Tween::To(&h, [&colour] { return colour; }, [&colour](engine::Color c) { colour = c; },
            engine::Color{1, 0.5f, 0, 0}, 1.0f)
      .SetEase(Ease::Linear);
  Tween::To(&h, [&v2] { return v2; }, [&v2](engine::Vec2 v) { v2 = v; }, engine::Vec2{2, -4}, 1.0f)
      .SetEase(Ease::Linear);
  Frames(30);
  EXPECT_EQ(shown, 500);  // 500.5 rounds to the even neighbour
  EXPECT_NEAR(colour.g, 0.25f, 1e-4);
  EXPECT_NEAR(colour.a, 0.5f, 1e-4);
  EXPECT_NEAR(v2.y, -2.0f, 1e-4);
  Frames(30);
  EXPECT_EQ(shown, 1001);
  EXPECT_EQ(colour, (engine::Color{1, 0.5f, 0, 0}));
}

TEST_F(TweenTest, ElasticEaseWithAmplitudeAndPeriodOvershoots) {
  // The score slider's ease: out-elastic, amplitude 3, period 1, over 0.4 s.
  Holder& h = MakeHolder();
  ValueTo(h, 1.0f, 0.4f).SetEase(Ease::OutElastic, 3.0f, 1.0f);
  // Six frames are 0.1 s, the time given to EaseValue below. The value is then past its end of 1;
  // 18 more frames complete the 0.4 s, and it lands on 1 exactly.
  Frames(6);
  EXPECT_NEAR(h.value, engine::EaseValue(Ease::OutElastic, 0.1f, 0.4f, 3.0f, 1.0f), 1e-4);
  EXPECT_GT(h.value, 1.0f);
  Frames(18);
  EXPECT_EQ(h.value, 1.0f);
}

namespace {
struct FakeMaterial : engine::MaterialPropertyTarget {
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, engine::Vec4, std::less<>> vectors;
  // The property must have been set before, since a missing one has no entry to read; the test
  // fills in each property before its tween starts.
  float GetFloat(std::string_view p) const override { return floats.find(p)->second; }
  void SetFloat(std::string_view p, float v) override { floats[std::string(p)] = v; }
  engine::Vec4 GetVector(std::string_view p) const override { return vectors.find(p)->second; }
  void SetVector(std::string_view p, engine::Vec4 v) override { vectors[std::string(p)] = v; }
};
}  // namespace

TEST_F(TweenTest, MaterialProperties) {
  auto material = std::make_shared<FakeMaterial>();
  material->floats["_FadeAmount"] = 1.0f;
  material->vectors["_Rotation"] = {0, 0, 0, 0};
  // No component is given here, so the tween's life hangs on the material, as the second half
  // checks.
  TweenHandle fade = Tween::MaterialFloat(nullptr, material, "_FadeAmount", 0.0f, 0.5f);
  Tween::MaterialVector(nullptr, material, "_Rotation", {1, 2, 3, 4}, 0.5f).SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(material->floats["_FadeAmount"], 0.25f, 1e-4);  // out-quad at half time
  EXPECT_NEAR(material->vectors["_Rotation"].w, 2.0f, 1e-4);
  Frames(16);
  EXPECT_EQ(material->floats["_FadeAmount"], 0.0f);
  EXPECT_EQ(material->vectors["_Rotation"], (engine::Vec4{1, 2, 3, 4}));

  // A material that goes away ends its tween silently.
  auto other = std::make_shared<FakeMaterial>();
  other->floats["_HsvBright"] = 0.0f;
  bool killed = false;
  TweenHandle gone = Tween::MaterialFloat(nullptr, other, "_HsvBright", 1.0f, 1.0f).OnKill([&] { killed = true; });
  Frames(2);
  // The tween must not keep the material alive: dropping this last shared_ptr ends it at once,
  // with no frame in between.
  other.reset();
  EXPECT_FALSE(gone.IsActive());
  Frames(2);
  EXPECT_FALSE(killed);
}

TEST_F(TweenTest, CallbacksAreGuardedAndAFailingSetterStopsItsTween) {
  engine::Log::Capture capture;
  Holder& h = MakeHolder("Meter");
  // An empty reference; reading through it raises the error that the callbacks below need.
  engine::Ref<Holder> missing;
  int updates = 0;
  TweenHandle noisy = ValueTo(h, 1.0f, 0.1f).OnUpdate([&] {
    ++updates;
    (void)missing->value;
  });
  int setterCalls = 0;
  TweenHandle broken = Tween::To(
      &h, [&h] { return h.value; },
      [&](float) {
        ++setterCalls;
        (void)missing->value;
      },
      5.0f, 1.0f);
  // 0.1 s lasts 6 frames, hence 6 updates and 6 log entries from the first tween.
  Frames(10);
  // The failing OnUpdate is logged each time and the tween goes on to its end.
  EXPECT_EQ(updates, 6);
  EXPECT_EQ(h.value, 1.0f);
  EXPECT_TRUE(noisy.IsDone());
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Meter/Holder.OnUpdate"), 6);
  // The failing setter is logged once and its tween is dropped.
  EXPECT_EQ(setterCalls, 1);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Meter/Holder.tween setter"), 1);
  EXPECT_TRUE(broken.IsDone());
}

TEST_F(TweenTest, CallbacksMayKillOrCompleteTheirOwnTween) {
  Holder& h = MakeHolder();
  std::vector<std::string> log;
  TweenHandle self;
  self = Recorded(ValueTo(h, 1.0f, 1.0f), log).OnComplete([&] {
    log.push_back("complete");
    Tween::Kill(&h);  // it is on its way out already
    self.Complete();
  });
  Frames(61);
  EXPECT_EQ(Count(log, "complete"), 1);
  EXPECT_EQ(Count(log, "kill"), 1);

  log.clear();
  TweenHandle second;
  second = Recorded(ValueTo(h, 3.0f, 1.0f), log).OnUpdate([&] {
    log.push_back("update");
    // Complete writes the end value and calls OnUpdate again from inside OnUpdate. The inner
    // call's Complete finds the tween already completing and does nothing, so update is logged
    // twice, complete and kill once.
    second.Complete();
  });
  Frames(1);
  EXPECT_EQ(h.value, 3.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "complete", "kill"}));
}

TEST_F(TweenTest, AnEmptyHandleIsDone) {
  // A handle that was never given a tween answers like one whose tween has ended, so it can be
  // tested and killed without a null check.
  TweenHandle none;
  EXPECT_TRUE(none.IsDone());
  EXPECT_FALSE(none.IsActive());
  none.Kill();
  none.Complete();
}
