/*
 * Tests sequences, which place tweens, pauses and callbacks on one timeline and play them as a
 * single tween. The tests build a sequence, step the world and compare positions, values and
 * logged callbacks with times worked out from the step lengths. Several scenarios are run both in
 * small frames and in one long frame, because steps must take effect in order however time is cut
 * up. The rest cover control through the sequence, owners that die, late additions, nesting and
 * yoyo loops.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "tests/engine/tween_fixture.h"

using engine::Ease;
using engine::EaseValue;
using engine::LoopType;
using engine::SequenceHandle;
using engine::Tween;
using engine::TweenHandle;
using engine::Vec3;
using tween_test::Holder;
using tween_test::TweenTest;

namespace {
// As a float this is slightly more than a sixtieth, so 30 frames add up to just over 0.5 s and a
// step due then is reached on frame 30, not 31.
constexpr float kFrameF = 1.0f / 60.0f;
}

TEST_F(TweenTest, BannerSequenceTimelineFrameByFrame) {
  // In from the right, a callback with a separate punch on arrival, a stay, out to the
  // left with a sound as it starts, then off.
  engine::Transform& t = MakeTransform("Banner");
  t.SetLocalPosition({1000, 5, 0});
  // Lives outside the loop because the callbacks capture it by reference to log the frame they ran
  // on.
  int frame = 0;
  std::vector<std::string> events;
  TweenHandle punch;
  Tween::Sequence(&t)
      .Append(Tween::LocalMoveX(t, 0.0f, 0.5f).SetEase(Ease::OutBack))
      .AppendCallback([&] {
        events.push_back(std::to_string(frame) + " whoosh1");
        // Started on its own and not appended, so it runs beside the pause without making the
        // sequence longer.
        punch = Tween::PunchScale(t, {0.2f, 0.2f, 0.2f}, 0.4f, 10, 1.0f);
      })
      .AppendInterval(1.5f)
      .Append(Tween::LocalMoveX(t, -1000.0f, 0.5f).SetEase(Ease::InBack).OnStart([&] {
        events.push_back(std::to_string(frame) + " whoosh2");
      }))
      .OnComplete([&] {
        events.push_back(std::to_string(frame) + " off");
        t.gameObject().SetActive(false);
      });

  // Time played so far, summed like the frames so that the expected curve is sampled at the same
  // moments.
  double p = 0.0;
  bool punchMoved = false;
  for (frame = 1; frame <= 160; ++frame) {
    world.RunFrame(kFrameF);
    if (frame <= 150) p += kFrameF;
    float x = t.localPosition().x;
    // The move in lasts 0.5 s (frames 1 to 30), the pause 1.5 s (to frame 120) and the move out
    // 0.5 s (to frame 150).
    if (frame < 30) {
      ASSERT_NEAR(x, 1000.0f * (1.0f - EaseValue(Ease::OutBack, static_cast<float>(p), 0.5f)), 1e-2) << frame;
    } else if (frame < 120) {
      // Exact, because a finished step must leave its end value itself and not a nearby one.
      ASSERT_EQ(x, 0.0f) << frame;
    } else if (frame < 150) {
      // The move out begins 2 s into the timeline, so its own time is the total less 2.
      ASSERT_NEAR(x, -1000.0f * EaseValue(Ease::InBack, static_cast<float>(p - 2.0), 0.5f), 1e-2) << frame;
    } else {
      ASSERT_EQ(x, -1000.0f) << frame;
    }
    ASSERT_EQ(t.localPosition().y, 5.0f);
    // The punch runs during the stay and ends exactly on the scale it started from.
    if (frame > 30 && frame < 54 && t.localScale() != Vec3::One()) punchMoved = true;
    // The punch starts on frame 30 and lasts 0.4 s, which is 24 frames.
    if (frame >= 54) {
      ASSERT_EQ(t.localScale(), Vec3::One()) << frame;
    }
  }
  // Without this a punch that never ran would pass, since the scale would be one throughout.
  EXPECT_TRUE(punchMoved);
  EXPECT_TRUE(punch.IsDone());
  EXPECT_EQ(events, (std::vector<std::string>{"30 whoosh1", "120 whoosh2", "150 off"}));
  EXPECT_FALSE(t.gameObject().IsActiveSelf());
}

TEST_F(TweenTest, StepsReadTheirStartValuesWhenTheSequenceReachesThem) {
  for (bool oneLongFrame : {false, true}) {
    engine::Transform& t = MakeTransform();
    std::vector<std::string> order;
    Tween::Sequence()
        .Append(Tween::LocalMoveX(t, 10.0f, 0.5f).OnComplete([&] { order.push_back("in"); }))
        .AppendCallback([&] { order.push_back("arrived"); })
        .AppendInterval(0.5f)
        .Append(Tween::LocalMoveX(t, 0.0f, 0.5f).SetEase(Ease::Linear).OnStart([&] {
          order.push_back("out from " + std::to_string(static_cast<int>(t.localPosition().x)));
        }))
        .OnComplete([&] { order.push_back("done"); });
    if (oneLongFrame) {
      // Twice the 1.5 s length, so the whole sequence has to play within a single frame.
      world.RunFrame(3.0);
      // Each step ran in turn: the second started from the first one's end.
      EXPECT_EQ(order, (std::vector<std::string>{"in", "arrived", "out from 10", "done"}));
    } else {
      // 0.75 s, the middle of the pause between 0.5 s and 1 s, when no step is writing the
      // position.
      Frames(45);
      t.SetLocalPosition({7, 0, 0});  // moved during the interval
      Frames(15);                     // the second step starts at 1 s
      EXPECT_EQ(order.back(), "out from 7");
      Frames(15);
      // A quarter second into the half-second step is halfway from 7 to 0. Starting from the first
      // step's end of 10 would give 5.
      EXPECT_NEAR(t.localPosition().x, 3.5f, 1e-3);
      Frames(15);
      EXPECT_EQ(order, (std::vector<std::string>{"in", "arrived", "out from 7", "done"}));
    }
    EXPECT_EQ(t.localPosition().x, 0.0f);
  }
}

TEST_F(TweenTest, LoopingUnscaledSequence) {
  // from -> to, pause, to -> from, pause, forever, on real time.
  auto expected = [](double t) {
    // One cycle is 1 + 0.5 + 1 + 0.5 = 3 s, so the remainder is the place within the cycle.
    double c = std::fmod(t, 3.0);
    if (c < 1.0) return EaseValue(Ease::OutQuad, static_cast<float>(c), 1.0f);
    if (c < 1.5) return 1.0f;
    if (c < 2.5) return 1.0f - EaseValue(Ease::OutQuad, static_cast<float>(c - 1.5), 1.0f);
    return 0.0f;
  };
  for (bool oneLongFrame : {false, true}) {
    Holder& h = MakeHolder();
    int ticks = 0;
    auto set = [&h](float v) { h.Set(v); };
    SequenceHandle loop = Tween::Sequence(&h)
                              .Append(Tween::FromTo(&h, set, 0.0f, 1.0f, 1.0f))
                              .AppendInterval(0.5f)
                              .Append(Tween::FromTo(&h, set, 1.0f, 0.0f, 1.0f))
                              .AppendInterval(0.5f)
                              .InsertCallback(0.1f, [&ticks] { ++ticks; })
                              .SetLoops(-1)
                              .SetUpdate(true);
    // The length is that of one cycle; endless looping does not change it.
    EXPECT_EQ(loop.Length(), 3.0f);
    if (oneLongFrame) {
      // Scaled time stands still while 7.25 s of real time pass. That is two cycles and 1.25 s,
      // inside the first pause, where the value rests at 1. The callback is crossed at 0.1, 3.1
      // and 6.1 s.
      world.RunFrame(0.0, 7.25);
      EXPECT_EQ(h.value, 1.0f);
      EXPECT_EQ(ticks, 3);  // every crossed cycle ran its callback
    } else {
      double t = 0.0;
      for (int i = 0; i < 100; ++i) {
        world.RunFrame(0.0, 0.1);
        t += 0.1f;
        ASSERT_NEAR(h.value, expected(t), 1e-3) << t;
      }
      // A hundred steps reach about 10 s, so the callback is crossed at 0.1, 3.1, 6.1 and 9.1 s.
      EXPECT_EQ(ticks, 4);
    }
    EXPECT_TRUE(loop.IsActive());
    loop.Kill();  // stops where it stands
    float kept = h.value;
    world.RunFrame(0.0, 1.0);
    EXPECT_EQ(h.value, kept);
  }
}

TEST_F(TweenTest, JoinInsertAndCallbackPlaces) {
  engine::Transform& t = MakeTransform();
  // Stays -1 if the callback never runs, which no frame number can match.
  int calledAtFrame = -1;
  int frame = 0;
  SequenceHandle seq = Tween::Sequence()
                           .Append(Tween::LocalMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear))
                           .Join(Tween::LocalMoveY(t, 4.0f, 0.5f).SetEase(Ease::Linear))
                           .Insert(2.0f, Tween::ScaleX(t, 3.0f, 0.5f).SetEase(Ease::Linear))
                           .InsertCallback(0.25f, [&] { calledAtFrame = frame; });
  // The inserted step ends last, at 2 + 0.5 s. The joined one starts together with the move before
  // it and adds nothing.
  EXPECT_EQ(seq.Length(), 2.5f);
  for (frame = 1; frame <= 150; ++frame) {
    world.RunFrame(kFrameF);
    // At 0.25 s x is a quarter of the way to 10, and y, joined at the same start, is halfway to 4.
    if (frame == 15) {
      EXPECT_NEAR(t.localPosition().x, 2.5f, 1e-3);
      EXPECT_NEAR(t.localPosition().y, 2.0f, 1e-3);
    }
    // 1.5 s lies in the gap between the moves and the inserted step: the moves hold their ends and
    // the scale is untouched.
    if (frame == 90) {
      EXPECT_EQ(t.localPosition(), (Vec3{10, 4, 0}));
      EXPECT_EQ(t.localScale().x, 1.0f);
    }
    // At 2.25 s the inserted step is halfway from 1 to 3.
    if (frame == 135) {
      EXPECT_NEAR(t.localScale().x, 2.0f, 1e-3);
    }
  }
  EXPECT_EQ(calledAtFrame, 15);
  EXPECT_EQ(t.localScale().x, 3.0f);
  EXPECT_TRUE(seq.IsDone());
}

TEST_F(TweenTest, ASequenceIsOneTweenToKillOrComplete) {
  enum class Op { Kill, Complete, CompleteSilently, KillByTarget };
  struct Case {
    Op op;
    bool atEnd;
    std::vector<std::string> log;
  };
  // Each operation comes a quarter second in, during the first step. Completing must therefore
  // still start and finish the second one, while killing skips it and leaves the position where it
  // is. The silent form reaches the same end without running any callback, not even the kill one.
  const Case cases[] = {
      {Op::Kill, false, {"seq kill"}},
      {Op::Complete, true, {"b start", "b complete", "seq complete", "seq kill"}},
      {Op::CompleteSilently, true, {}},
      {Op::KillByTarget, false, {"seq kill"}},
  };
  for (const auto& c : cases) {
    Holder& h = MakeHolder();
    engine::Transform& t = h.transform();
    std::vector<std::string> log;
    TweenHandle a = Tween::LocalMoveX(t, 5.0f, 0.5f);
    TweenHandle b = Tween::LocalMoveX(t, 9.0f, 0.5f)
                        .OnStart([&log] { log.push_back("b start"); })
                        .OnComplete([&log] { log.push_back("b complete"); });
    SequenceHandle seq = Tween::Sequence(&h)
                             .Append(a)
                             .Append(b)
                             .OnComplete([&log] { log.push_back("seq complete"); })
                             .OnKill([&log] { log.push_back("seq kill"); });
    Frames(15);
    float mid = t.localPosition().x;
    // A step is controlled through its sequence only.
    a.Kill();
    a.Complete();
    EXPECT_TRUE(a.IsActive());
    switch (c.op) {
      case Op::Kill: seq.Kill(); break;
      case Op::Complete: seq.Complete(); break;
      case Op::CompleteSilently: seq.Complete(false); break;
      // Only the sequence has the holder as its target, and it counts as one tween however many
      // steps it contains.
      case Op::KillByTarget: EXPECT_EQ(Tween::Kill(&h), 1); break;
    }
    EXPECT_EQ(log, c.log) << static_cast<int>(c.op);
    EXPECT_EQ(t.localPosition().x, c.atEnd ? 9.0f : mid) << static_cast<int>(c.op);
    EXPECT_TRUE(seq.IsDone());
    EXPECT_TRUE(a.IsDone());
    EXPECT_TRUE(b.IsDone());
    // One more second, the full length of both steps, shows that nothing goes on writing the
    // position.
    Frames(60);
    EXPECT_EQ(t.localPosition().x, c.atEnd ? 9.0f : mid);
  }
}

TEST_F(TweenTest, ASequenceOutlivesAStepWhoseOwnerDiesButNotItsOwn) {
  engine::Transform& a = MakeTransform("a");
  engine::Transform& b = MakeTransform("b");
  Holder& owner = MakeHolder("owner");
  bool completed = false;
  SequenceHandle seq = Tween::Sequence()
                           .Append(Tween::LocalMoveX(a, 1.0f, 1.0f))
                           .Join(Tween::LocalMoveX(b, 1.0f, 1.0f))
                           .OnComplete([&] { completed = true; });
  // This callback clears the flag, so the flag can only be true at the end if the first sequence
  // completes later than any such call.
  SequenceHandle owned = Tween::Sequence(&owner).Append(Tween::LocalMoveY(b, 1.0f, 1.0f)).OnKill([&] {
    completed = false;
  });
  Frames(10);
  // Only the target of one step goes; the joined step on b must carry on and the sequence must
  // still complete.
  engine::Destroy(&a.gameObject());
  engine::Destroy(&owner.gameObject());
  Frames(60);
  EXPECT_TRUE(completed);
  EXPECT_EQ(b.localPosition().x, 1.0f);
  EXPECT_TRUE(owned.IsDone());
  // Stopped with its owner after about 10 of the 60 frames it needed, so y never gets to 1.
  EXPECT_LT(b.localPosition().y, 1.0f);
}

TEST_F(TweenTest, OnlyFreshTweensJoinASequence) {
  engine::Log::Capture capture;
  Holder& h = MakeHolder();
  TweenHandle running = ValueTo(h, 1.0f, 1.0f);
  // One frame sets the tween going, after which a sequence no longer accepts it.
  Frames(1);
  SequenceHandle seq = Tween::Sequence().Append(running).AppendInterval(0.5f);
  // Only the pause counts; the refused tween adds no time.
  EXPECT_EQ(seq.Length(), 0.5f);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "sequence"), 1);
  EXPECT_TRUE(running.IsActive());  // still runs on its own
  Frames(1);
  seq.Append(ValueTo(h, 2.0f, 1.0f));  // too late: the sequence has started
  EXPECT_EQ(seq.Length(), 0.5f);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "sequence"), 2);
}

TEST_F(TweenTest, NestedSequencesAndYoyoSequences) {
  // An inner sequence inside a looping outer one plays again in every cycle.
  engine::Transform& t = MakeTransform();
  // Two half-second steps make the inner sequence 1 s long. With the step back to 0, an outer
  // cycle is 1.5 s and both loops take 3 s.
  SequenceHandle inner = Tween::Sequence()
                             .Append(Tween::LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear))
                             .Append(Tween::LocalMoveX(t, 2.0f, 0.5f).SetEase(Ease::Linear));
  int cycles = 0;
  Tween::Sequence()
      .AppendCallback([&cycles] { ++cycles; })
      .Append(inner)
      .Append(Tween::LocalMoveX(t, 0.0f, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2);
  Frames(15);
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3);
  // 0.75 s in total, halfway through the inner sequence's second step from 1 to 2.
  Frames(30);
  EXPECT_NEAR(t.localPosition().x, 1.5f, 1e-3);
  Frames(30);  // 1.25 s: the last step, from 2 back to 0
  EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-3);
  Frames(30);  // 1.75 s: the inner sequence again
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3);
  // The callback stands at the start of the cycle, so entering the second one has already run it
  // again.
  EXPECT_EQ(cycles, 2);
  // Brings the total to 185 frames, just past the 180 that the two cycles need.
  Frames(80);
  EXPECT_EQ(t.localPosition().x, 0.0f);

  // A yoyo sequence plays its steps back on the odd cycles.
  Holder& h = MakeHolder();
  Tween::Sequence()
      .Append(Tween::FromTo(&h, [&h](float v) { h.Set(v); }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  // 1.5 s is halfway through the backward cycle, so the value has come down from 1 to 0.5. After
  // 30 more frames it ends exactly at 0, where it began.
  Frames(90);
  EXPECT_NEAR(h.value, 0.5f, 1e-3);
  Frames(30);
  EXPECT_EQ(h.value, 0.0f);
}
