// Bodies: integration against hand-computed values, freezing, sleeping, kinematic moves,
// transform writes and type switches.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collider2d.h"

using namespace engine;

namespace {

// Frame time that yields exactly one physics step per frame. Step asserts this, so expected values
// can be worked out by counting steps.
constexpr float kDt = 0.02f;

class BodyTest : public ::testing::Test {
 protected:
  World world;

  // One frame of exactly one physics step.
  void Step(int n = 1) {
    // A failed assertion returns from this helper, not from the calling test.
    for (int i = 0; i < n; ++i) {
      world.RunFrame(kDt);
      ASSERT_EQ(world.PhysicsStepsLastFrame(), 1);
    }
  }

  // Gives a circle collider and a body on one object. Gravity scale is 0 and mass 1 unless a test
  // changes them, so a ball left alone stays where it is.
  Body2D* Ball(const char* name, Vec2 at, float radius = 0.5f) {
    SceneObject* o = world.CreateObject(name);
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<CircleCollider2D>();
    c->radius = radius;
    return o->AddComponent<Body2D>();
  }
};

// Box2D's integrator for a lone body: v += dt*F/m; v *= 1/(1 + dt*damping); p += dt*v.
struct Integration {
  // Applied anew before each step.
  float force;
  // Applied once before the first step. With mass 1 it equals the starting velocity.
  float impulse;
  float damping;
  int steps;
};

class IntegrationTest : public BodyTest, public ::testing::WithParamInterface<Integration> {};

// Replays the integrator in plain floats beside the real body. For force 10, no damping and one
// step, v = 0.02 * 10 = 0.2 and p = 0.02 * 0.2 = 0.004.
TEST_P(IntegrationTest, MatchesHandComputedValues) {
  const Integration c = GetParam();
  Body2D* body = Ball("b", {0, 0});
  body->linearDamping = c.damping;
  if (c.impulse != 0) body->AddImpulse({c.impulse, 0});
  float v = c.impulse;  // mass 1
  float p = 0;
  for (int i = 0; i < c.steps; ++i) {
    // A force acts for one step and is then gone, so a steady push has to be added again each
    // time.
    if (c.force != 0) body->AddForce({c.force, 0});
    Step();
    // Velocity is updated and damped before the position uses it. Moving the position update first
    // would leave p one step behind.
    v = v + (kDt * 1.0f) * c.force;
    v = v * (1.0f / (1.0f + kDt * c.damping));
    p = p + kDt * v;
  }
  EXPECT_FLOAT_EQ(body->velocity().x, v);
  EXPECT_FLOAT_EQ(body->position().x, p);
  EXPECT_FLOAT_EQ(body->transform().position().x, p);
  EXPECT_EQ(body->velocity().y, 0.0f);
}

// Covers force alone, impulse alone, each with damping, and last a force that works against the
// starting impulse.
INSTANTIATE_TEST_SUITE_P(Body, IntegrationTest,
                         ::testing::Values(Integration{10, 0, 0, 1}, Integration{10, 0, 0, 25},
                                           Integration{10, 0, 2, 25}, Integration{0, 3, 0, 10},
                                           Integration{0, 3, 4, 10}, Integration{-5, 2, 1, 40}));

TEST_F(BodyTest, MassIsOneWhateverTheColliderSize) {
  Body2D* small = Ball("small", {0, 0}, 0.1f);
  Body2D* big = Ball("big", {0, 10}, 3.0f);
  // An impulse changes the velocity at once by impulse / mass, so no step is needed before reading
  // it: 2 / 1 = 2 for both sizes, and 2 / 4 = 0.5 for the heavy one.
  small->AddImpulse({2, 0});
  big->AddImpulse({2, 0});
  EXPECT_FLOAT_EQ(small->velocity().x, 2.0f);
  EXPECT_FLOAT_EQ(big->velocity().x, 2.0f);

  Body2D* heavy = Ball("heavy", {0, 20});
  heavy->mass = 4;
  heavy->AddImpulse({2, 0});
  EXPECT_FLOAT_EQ(heavy->velocity().x, 0.5f);
}

TEST_F(BodyTest, TorqueTurnsByTheDiscInertiaOfTheGivenMass) {
  Body2D* body = Ball("b", {0, 0}, 0.5f);
  // Damping would take a part of the spin in the step and spoil the hand-computed value.
  body->angularDamping = 0;
  body->AddTorque(1.0f);
  Step();
  // A disc of mass 1 and radius 0.5: I = 0.125, so w = dt*T/I = 0.16 rad/s.
  EXPECT_NEAR(body->angularVelocity(), 0.16f * kRad2Deg, 1e-3f);
  // The impulse acts at once: 0.125 / 0.125 = 1 rad/s on top of the 0.16 already there.
  body->AddAngularImpulse(0.125f);  // +1 rad/s
  EXPECT_NEAR(body->angularVelocity(), 1.16f * kRad2Deg, 1e-3f);
}

TEST_F(BodyTest, AngularVelocityIsInDegreesPerSecond) {
  Body2D* body = Ball("b", {0, 0});
  body->angularDamping = 0;
  body->SetAngularVelocity(90);
  EXPECT_NEAR(body->angularVelocity(), 90.0f, 1e-4f);
  // Ten steps of 0.02 s at 90 degrees per second give 18 degrees.
  Step(10);
  EXPECT_NEAR(body->rotation(), 18.0f, 1e-3f);
  EXPECT_NEAR(body->transform().rotationZ(), 18.0f, 1e-3f);
}

TEST_F(BodyTest, GravityScaleIsZeroByDefault) {
  Body2D* still = Ball("still", {0, 0});
  Body2D* falling = Ball("falling", {5, 0});
  falling->gravityScale = 1;
  Step();
  EXPECT_EQ(still->velocity(), (Vec2{0, 0}));
  // One step of gravity: -9.81 * 0.02 = -0.1962.
  EXPECT_NEAR(falling->velocity().y, -9.81f * kDt, 1e-6f);
}

TEST_F(BodyTest, FrozenBodyKeepsAndAcceptsVelocityAndResumesWithIt) {
  Body2D* body = Ball("b", {0, 0});
  body->SetVelocity({1, 0});
  Step();
  float x = body->position().x;
  // Frozen through the plain field here and released through the setter below; both ways must
  // work.
  body->simulated = false;
  Step(5);
  EXPECT_EQ(body->velocity(), (Vec2{1, 0}));
  EXPECT_FLOAT_EQ(body->position().x, x);
  // A velocity set while frozen replaces the old one but moves nothing until the body is released.
  body->SetVelocity({0, 2});
  EXPECT_EQ(body->velocity(), (Vec2{0, 2}));
  Step(5);
  EXPECT_FLOAT_EQ(body->position().x, x);
  EXPECT_FLOAT_EQ(body->position().y, 0.0f);
  body->SetSimulated(true);
  Step();
  EXPECT_EQ(body->velocity(), (Vec2{0, 2}));
  // One step at the new velocity: 2 * 0.02 = 0.04. The five frozen steps must not be caught up.
  EXPECT_FLOAT_EQ(body->position().y, 2 * kDt);
}

TEST_F(BodyTest, ABodyAtRestReadsExactlyZero) {
  Body2D* body = Ball("b", {0, 0});
  body->linearDamping = 3;
  body->angularDamping = 3;
  body->SetVelocity({1.5f, -0.5f});
  body->SetAngularVelocity(40);
  int steps = 0;
  // Damping slows the body until it falls asleep. The limit of 500 steps, 10 simulated seconds,
  // turns a body that stays awake into a failure instead of an endless loop.
  while (body->IsAwake() && steps < 500) {
    Step();
    ++steps;
  }
  ASSERT_FALSE(body->IsAwake());
  // Exact comparison on purpose: a sleeping body must not report a tiny leftover velocity.
  EXPECT_EQ(body->velocity().x, 0.0f);
  EXPECT_EQ(body->velocity().y, 0.0f);
  EXPECT_EQ(body->angularVelocity(), 0.0f);
  body->WakeUp();
  EXPECT_TRUE(body->IsAwake());
}

TEST_F(BodyTest, KinematicMovePositionReachesTheTargetAtTheNextStep) {
  Body2D* body = Ball("k", {0, 0});
  body->SetBodyType(BodyType2D::Kinematic);
  body->MovePosition({0.3f, -0.1f});
  body->MoveRotation(30);
  // The move is only a request so far; the position changes during the step.
  EXPECT_EQ(body->position(), (Vec2{0, 0}));
  Step();
  EXPECT_EQ(body->position(), (Vec2{0.3f, -0.1f}));
  EXPECT_NEAR(body->rotation(), 30.0f, 1e-4f);
  EXPECT_EQ(body->transform().position(), (Vec3{0.3f, -0.1f, 0}));
  EXPECT_EQ(body->velocity(), (Vec2{0, 0}));  // the move leaves no velocity behind
  // The target is used up by the first step, so a second one must not carry the body further.
  Step();
  EXPECT_EQ(body->position(), (Vec2{0.3f, -0.1f}));
}

TEST_F(BodyTest, KinematicMovePushesADynamicBodyOnItsWay) {
  Body2D* pusher = Ball("pusher", {0, 0});
  pusher->SetBodyType(BodyType2D::Kinematic);
  // The radii add up to 1, so the gap is 0.2 and the pusher makes contact after about four moves
  // of 0.05.
  Body2D* ball = Ball("ball", {1.2f, 0});
  for (int i = 0; i < 20; ++i) {
    pusher->MovePosition(pusher->position() + Vec2{0.05f, 0});
    Step();
  }
  EXPECT_FLOAT_EQ(pusher->position().x, 1.0f);
  // With the pusher at 1.0 a touching ball would sit near 2.0; the bound leaves room for a slight
  // overlap.
  EXPECT_GT(ball->position().x, 1.9f);
}

TEST_F(BodyTest, TransformWritesMoveTheBodyAndAreKeptWhileOffOrFrozen) {
  Body2D* body = Ball("b", {0, 0});
  body->transform().SetPosition({2, 3, 0});
  body->transform().SetEulerAngles({0, 0, 45});
  // A transform write shows in the body at once, before any step has run.
  EXPECT_EQ(body->position(), (Vec2{2, 3}));
  EXPECT_NEAR(body->rotation(), 45.0f, 1e-4f);

  body->simulated = false;
  body->transform().SetPosition({4, 0, 0});
  Step();
  EXPECT_EQ(body->position(), (Vec2{4, 0}));

  body->simulated = true;
  body->gameObject().SetActive(false);
  // The body is off, so the position has to be picked up from the transform when the object is
  // switched on again.
  body->transform().SetPosition({6, 1, 7});
  Step();
  body->gameObject().SetActive(true);
  EXPECT_EQ(body->position(), (Vec2{6, 1}));
  Step();
  EXPECT_EQ(body->transform().position(), (Vec3{6, 1, 7}));  // z survives the write-back
}

TEST_F(BodyTest, BodyTypeSwitchesAtRunTime) {
  Body2D* body = Ball("b", {0, 0});
  body->SetBodyType(BodyType2D::Kinematic);
  body->AddForce({100, 0});
  Step();
  EXPECT_EQ(body->velocity(), (Vec2{0, 0}));  // forces do not move a kinematic body
  // Unlike a force, a velocity does move a kinematic body: 1 * 0.02 = 0.02 in one step.
  body->SetVelocity({1, 0});
  Step();
  EXPECT_FLOAT_EQ(body->position().x, kDt);

  body->bodyType = BodyType2D::Dynamic;  // a plain field write is picked up too
  // Clears the velocity of 1 from the kinematic phase, so that the reading below comes from the
  // impulse alone.
  body->SetVelocity({0, 0});
  body->AddImpulse({3, 0});
  EXPECT_FLOAT_EQ(body->velocity().x, 3.0f);  // still mass 1

  body->SetBodyType(BodyType2D::Static);
  // Turning static drops the velocity, and the position stays where the kinematic step left it.
  EXPECT_EQ(body->velocity(), (Vec2{0, 0}));
  Step();
  EXPECT_FLOAT_EQ(body->position().x, kDt);
}

TEST_F(BodyTest, FreezeRotationKeepsTheAngle) {
  Body2D* body = Ball("b", {0, 0});
  body->freezeRotation = true;
  body->AddTorque(50);
  // Pushes off centre, which would turn a free body; here just the linear part may take effect.
  body->AddForceAtPosition({0, 10}, {0.5f, 0});
  Step(5);
  EXPECT_EQ(body->rotation(), 0.0f);
  EXPECT_GT(body->velocity().y, 0.0f);
}

TEST_F(BodyTest, UnusableInputIsReportedAndIgnored) {
  Log::Capture capture;
  Body2D* body = Ball("b", {0, 0});
  body->linearDamping = -2;
  body->SetVelocity({1, 0});
  body->SetVelocity({std::nanf(""), 0});
  body->AddForce({INFINITY, 0});
  Step();
  EXPECT_EQ(body->velocity(), (Vec2{1, 0}));  // damping taken as 0, NaN refused
  EXPECT_FLOAT_EQ(body->position().x, kDt);
  EXPECT_EQ(capture.Count(LogLevel::Error, "linearDamping"), 1);
  // The NaN velocity and the infinite force produce a single such line between them.
  EXPECT_EQ(capture.Count(LogLevel::Error, "not a finite number"), 1);  // reported once
}

TEST_F(BodyTest, ColliderOnAChildMovesWithTheParentBody) {
  SceneObject* parent = world.CreateObject("parent");
  Body2D* body = parent->AddComponent<Body2D>();
  SceneObject* child = world.CreateObject("child", parent);
  child->transform().SetLocalPosition({1, 0, 0});
  child->transform().SetLocalScale({2, 2, 1});
  auto* circle = child->AddComponent<CircleCollider2D>();
  circle->radius = 0.25f;
  // The child has no body of its own, so its collider belongs to the body on the parent.
  EXPECT_EQ(circle->attachedBody(), body);
  body->SetVelocity({1, 0});
  Step(10);
  Bounds2D b = circle->bounds();
  // The child starts at x = 1 and rides along for 10 * 0.02 * 1 = 0.2. Its diameter is 2 * 0.25
  // times the scale of 2, which is 1.
  EXPECT_NEAR(b.center.x, 1.2f, 1e-5f);
  EXPECT_NEAR(b.size.x, 1.0f, 1e-5f);
  // The offset collider moves the centre of mass: a push at the parent's origin turns it.
  body->angularDamping = 0;
  body->AddForceAtPosition({0, 1}, body->position(), ForceMode2D::Impulse);
  Step();
  // The push acts 1 unit left of the centre of mass and points up, which turns the body clockwise,
  // hence the negative sign.
  EXPECT_LT(body->angularVelocity(), 0.0f);
}

TEST_F(BodyTest, ColliderFollowsTheScale) {
  SceneObject* o = world.CreateObject("o");
  auto* box = o->AddComponent<BoxCollider2D>();
  box->size = {1, 2};
  o->transform().SetLocalScale({3, 0.5f, 0});  // a zero z scale is fine
  Step();
  Bounds2D b = box->bounds();
  EXPECT_NEAR(b.size.x, 3.0f, 1e-5f);
  EXPECT_NEAR(b.size.y, 1.0f, 1e-5f);
  // The scaled half sizes are 1.5 and 0.5, so x = 1.4 lies inside and y = 0.6 outside.
  EXPECT_TRUE(box->OverlapPoint({1.4f, 0}));
  EXPECT_FALSE(box->OverlapPoint({0, 0.6f}));
  o->transform().SetLocalScale({0, 1, 1});  // flat: no area, no shape, no crash
  Step();
  EXPECT_FALSE(box->OverlapPoint({0, 0}));
}

}  // namespace
