/*
 * Runs the animator's state machine on a small controller built in code. Each test starts in Idle,
 * sets parameters, lets frames of 0.05 s pass and checks the name of the state. The object also
 * carries a component whose OnStep the animation events call by name; it counts in a global that
 * SetUp clears.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/data/register.h"
#include "engine/core/world.h"

using namespace engine;

namespace {
int g_steps = 0;
struct StepCounter : Component {
  void OnStep() { ++g_steps; }
};
ENGINE_REGISTER(StepCounter) { RegisterComponent<StepCounter>("AnimTestStepCounter").Method("OnStep", &StepCounter::OnStep); }

std::shared_ptr<AnimatorController> MakeController() {
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"speed", AnimatorParameterKind::Float},
                   {"trip", AnimatorParameterKind::Trigger},
                   {"charge", AnimatorParameterKind::Bool}};
  // The frames are null sprites, as only their number matters here: 2, 4 and 3 frames at 10 fps
  // last 0.2, 0.4 and 0.3 s.
  AnimatorState idle{"Idle", std::vector<std::shared_ptr<Sprite>>(2), 10.0f, true, {}};
  AnimatorState run{"Run", std::vector<std::shared_ptr<Sprite>>(4), 10.0f, true, {{1, "OnStep"}, {3, "OnStep"}}};
  AnimatorState trip{"Trip", std::vector<std::shared_ptr<Sprite>>(3), 10.0f, false, {}};
  c->states = {idle, run, trip};
  c->defaultState = "Idle";
  c->transitions = {
      {"Idle", "Run", {{"speed", ConditionMode::Greater, 0.1f}}, false},
      {"Run", "Idle", {{"speed", ConditionMode::Less, 0.1f}}, false},
      {"Any", "Trip", {{"trip", ConditionMode::If, 0}}, false},
      {"Trip", "Idle", {}, true},
  };
  return c;
}

struct AnimTest : ::testing::Test {
  World world;
  Animator* anim = nullptr;
  void SetUp() override {
    g_steps = 0;
    auto* o = world.CreateObject("player");
    o->AddComponent<StepCounter>();
    anim = o->AddComponent<Animator>();
    anim->controller = MakeController();
    anim->Play("Idle");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(0.05);  // half a sprite frame at 10 fps
  }
};
}  // namespace

TEST_F(AnimTest, TransitionsOnFloatConditions) {
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->SetFloat("speed", 3.0f);
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Run");
  anim->SetFloat("speed", 0.0f);
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimTest, TriggerIsUsedUpByTheTransitionThatTakesIt) {
  anim->SetTrigger("trip");
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Trip");
  EXPECT_FALSE(anim->GetBool("trip"));
  // The trip plays to its end (3 frames at 10 fps) before going back.
  Frames(5);
  // Five frames are 0.25 s, short of the trip's 0.3 s; the sixth reaches the end and takes the
  // exit.
  EXPECT_EQ(anim->currentStateName(), "Trip");
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimTest, EventsFireOncePerPassAtTheirFrames) {
  // Without this speed the transition from Run back to Idle would fire on the first frame.
  anim->SetFloat("speed", 3.0f);
  anim->Play("Run");
  // 0.8 s at 10 fps = 8 frames = two passes through 4 frames: frames 1 and 3 twice.
  Frames(16);
  EXPECT_EQ(g_steps, 4);
}

TEST_F(AnimTest, DisabledAnimatorKeepsTriggerUntilEnabled) {
  anim->SetEnabled(false);
  // The trigger is stored although no frame looks at it until the animator is enabled again.
  anim->SetTrigger("trip");
  Frames(3);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Trip");
}
