// Trigger and contact notifications: when they come, who hears them, in what order, and what
// happens when colliders go away.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"

using namespace engine;

namespace {

// One frame of this length runs exactly one physics step, which Step checks. The tests rely on it
// when they say at which step a notification comes.
constexpr float kDt = 0.02f;
// Shared by all recorders, so it shows the order of delivery across objects. Tests clear it
// between phases to look at one change at a time.
std::vector<std::string> g_log;

// Writes one line per notification, in the form "receiver enter other". Several may sit on one
// object, told apart by label. The hooks let a test act from inside a notification.
struct Recorder : Component {
  std::string label;
  // Returned as the execution order, which decides who is told first; lower values come earlier.
  int order = 0;
  bool throws = false;
  // Runs after the line has been written and the collision stored, so a hook that destroys objects
  // does not lose the record.
  std::function<void(const Collision2D&)> onCollisionEnter;
  std::function<void(Collider2D&)> onTriggerEnter;
  // Copies, so a test can look at a collision after the step that delivered it.
  std::vector<Collision2D> entered;
  std::vector<Collision2D> exited;

  std::string Label() const { return label.empty() ? name() : label; }
  int ExecutionOrder() const override { return order; }
  void OnTriggerEnter2D(Collider2D& other) override {
    g_log.push_back(Label() + " enter " + other.gameObject().name());
    // The line is logged before the throw, so the list shows that the handler was reached.
    if (throws) throw std::runtime_error("boom");
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerExit2D(Collider2D& other) override { g_log.push_back(Label() + " exit " + other.gameObject().name()); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    g_log.push_back(Label() + " hit " + c.gameObject->name());
    entered.push_back(c);
    if (onCollisionEnter) onCollisionEnter(c);
  }
  void OnCollisionExit2D(const Collision2D& c) override {
    g_log.push_back(Label() + " unhit " + c.gameObject->name());
    exited.push_back(c);
  }
};

using Log_ = std::vector<std::string>;

// Builds zones, balls and walls that each carry a recorder. The order in which a test creates them
// matters, because it settles the order of the expected lines.
class ContactTest : public ::testing::Test {
 protected:
  World world;
  void SetUp() override { g_log.clear(); }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      world.RunFrame(kDt);
      ASSERT_EQ(world.PhysicsStepsLastFrame(), 1);
    }
  }

  // A static trigger square of side 2 at the origin.
  SceneObject* Zone(const char* name = "zone", Vec2 at = {0, 0}) {
    // There is no body on the zone, so it stays put unless its transform is written. It spans -1
    // to 1 around its position.
    SceneObject* o = world.CreateObject(name);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = {2, 2};
    box->isTrigger = true;
    o->AddComponent<Recorder>();
    return o;
  }

  // With a dynamic body and no gravity by default, a ball rests where it is placed until a test
  // moves it.
  SceneObject* Ball(const char* name, Vec2 at, bool trigger = false, float radius = 0.5f) {
    SceneObject* o = world.CreateObject(name);
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<CircleCollider2D>();
    c->radius = radius;
    c->isTrigger = trigger;
    o->AddComponent<Body2D>();
    o->AddComponent<Recorder>();
    return o;
  }

  // Solid and without a body, so a collision with it reports a null body for its side.
  SceneObject* Wall(const char* name, Vec2 at, Vec2 size) {
    SceneObject* o = world.CreateObject(name);
    o->transform().SetPosition(at);
    o->SetTag("Wall");
    o->AddComponent<BoxCollider2D>()->size = size;
    o->AddComponent<Recorder>();
    return o;
  }

  // Used to show that a change reaches bodies that are no longer simulated. Fails after 200 steps,
  // 4 simulated seconds, if the body is still awake.
  void SleepUntilStill(Body2D* body) {
    for (int i = 0; i < 200 && body->IsAwake(); ++i) Step();
    ASSERT_FALSE(body->IsAwake());
  }
};

// The parameter says whether the ball is put to sleep before each move.
class TeleportTest : public ContactTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TeleportTest, IntoAndOutOfATriggerReportsAtTheNextStep) {
  const bool asleep = GetParam();
  Zone();
  SceneObject* ball = Ball("ball", {5, 0});
  Body2D* body = ball->GetComponent<Body2D>();
  Step();
  if (asleep) SleepUntilStill(body);
  ball->transform().SetPosition({0.2f, 0, 0});
  // Writing the transform notifies nobody by itself; the step finds the new overlap. Both sides
  // are then told, the zone first because it was created first.
  EXPECT_TRUE(g_log.empty());
  Step();
  EXPECT_EQ(g_log, (Log_{"zone enter ball", "ball enter zone"}));
  g_log.clear();
  if (asleep) SleepUntilStill(body);
  // Staying inside is not reported again.
  Step(3);
  EXPECT_TRUE(g_log.empty());
  ball->transform().SetPosition({5, 0, 0});
  Step();
  EXPECT_EQ(g_log, (Log_{"zone exit ball", "ball exit zone"}));
}

INSTANTIATE_TEST_SUITE_P(Contacts, TeleportTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sleeping" : "Awake"; });

TEST_F(ContactTest, MovingAStaticTriggerOntoASleepingBodyReportsIt) {
  SceneObject* zone = Zone("zone", {5, 0});
  SceneObject* ball = Ball("ball", {0, 0});
  Step();
  SleepUntilStill(ball->GetComponent<Body2D>());
  // The zone now spans -0.5 to 1.5 and covers the ball's centre. The body did not move, so the
  // static side's move alone has to bring up the overlap.
  zone->transform().SetPosition({0.5f, 0, 0});
  Step();
  EXPECT_EQ(g_log, (Log_{"zone enter ball", "ball enter zone"}));
  g_log.clear();
  SleepUntilStill(ball->GetComponent<Body2D>());
  zone->transform().SetPosition({5, 0, 0});
  Step();
  EXPECT_EQ(g_log, (Log_{"zone exit ball", "ball exit zone"}));
}

TEST_F(ContactTest, AColliderGrowingIntoATriggerReportsIt) {
  Zone();
  // The ball's left edge is at 1.5 and the zone ends at 1, so they are apart. Scaled by 3 the
  // radius is 1.5 and the edge reaches 0.5, well inside.
  SceneObject* ball = Ball("ball", {2.0f, 0}, false, 0.5f);
  Step(2);
  EXPECT_TRUE(g_log.empty());
  SleepUntilStill(ball->GetComponent<Body2D>());
  ball->transform().SetLocalScale({3, 3, 1});
  Step();
  EXPECT_EQ(g_log, (Log_{"zone enter ball", "ball enter zone"}));
}

TEST_F(ContactTest, TriggerMeetingTriggerTellsBothObjects) {
  Ball("a", {0, 0}, true);
  // The centres are 0.8 apart and the radii add up to 1, so the two overlap from the start.
  Ball("b", {0.8f, 0}, true);
  Step();
  EXPECT_EQ(g_log, (Log_{"a enter b", "b enter a"}));
}

TEST_F(ContactTest, NothingTouchesUnlessOneBodyIsDynamic) {
  Zone();
  SceneObject* k = Ball("kinematic", {0, 0});
  // A kinematic body against a static zone makes no contact, although the two overlap fully.
  // Switching the type must bring up that overlap without any movement.
  k->GetComponent<Body2D>()->SetBodyType(BodyType2D::Kinematic);
  Step(2);
  EXPECT_TRUE(g_log.empty());
  k->GetComponent<Body2D>()->SetBodyType(BodyType2D::Dynamic);
  Step();
  EXPECT_EQ(g_log, (Log_{"zone enter kinematic", "kinematic enter zone"}));
}

TEST_F(ContactTest, CollisionCarriesTheOtherSideNormalPointsAndVelocity) {
  SceneObject* ball = Ball("ball", {0, 0});
  ball->SetTag("Ball");
  Body2D* body = ball->GetComponent<Body2D>();
  SceneObject* wall = Wall("wall", {2, 0}, {1, 4});  // face at x = 1.5
  body->SetVelocity({5, 0});
  // The ball has 1.0 to go at 0.1 per step, so the hit comes after about ten steps; the limit ends
  // the loop if there is none.
  for (int i = 0; i < 30 && g_log.empty(); ++i) Step();
  ASSERT_EQ(g_log, (Log_{"ball hit wall", "wall hit ball"}));

  const Collision2D& seenByBall = ball->GetComponent<Recorder>()->entered.at(0);
  // In each copy collider, gameObject, tag and body describe the other side, while otherCollider
  // and otherBody are the receiver's own.
  EXPECT_EQ(seenByBall.collider.Get(), wall->GetComponent<BoxCollider2D>());
  EXPECT_EQ(seenByBall.otherCollider.Get(), ball->GetComponent<CircleCollider2D>());
  EXPECT_EQ(seenByBall.gameObject.Get(), wall);
  EXPECT_EQ(seenByBall.tag(), "Wall");
  EXPECT_EQ(seenByBall.body, nullptr);
  EXPECT_EQ(seenByBall.otherBody.Get(), body);
  // The normal points from the receiver towards the other side, so the wall's copy has the
  // opposite sign.
  EXPECT_NEAR(seenByBall.normal.x, 1.0f, 1e-5f);
  EXPECT_NEAR(seenByBall.normal.y, 0.0f, 1e-5f);
  ASSERT_GE(seenByBall.contactCount(), 1);
  // The tolerance is a little over the 0.1 the ball covers in one step.
  EXPECT_NEAR(seenByBall.GetContact(0).point.x, 1.5f, 0.12f);
  EXPECT_EQ(seenByBall.GetContact(0).normal, seenByBall.normal);
  // Velocity of the other side minus the receiver's, taken from before the hit: 0 - 5 = -5 for the
  // ball and 5 - 0 = 5 for the wall.
  EXPECT_NEAR(seenByBall.relativeVelocity.x, -5.0f, 1e-4f);

  const Collision2D& seenByWall = wall->GetComponent<Recorder>()->entered.at(0);
  EXPECT_EQ(seenByWall.gameObject.Get(), ball);
  EXPECT_EQ(seenByWall.tag(), "Ball");
  EXPECT_EQ(seenByWall.body.Get(), body);
  EXPECT_NEAR(seenByWall.normal.x, -1.0f, 1e-5f);
  EXPECT_NEAR(seenByWall.relativeVelocity.x, 5.0f, 1e-4f);

  g_log.clear();
  Step(3);
  EXPECT_TRUE(g_log.empty());  // resting against the wall is one contact
  // Moving away ends the contact, and both sides are told once.
  body->SetVelocity({-5, 0});
  Step(3);
  EXPECT_EQ(g_log, (Log_{"ball unhit wall", "wall unhit ball"}));
  EXPECT_EQ(ball->GetComponent<Recorder>()->exited.at(0).collider.Get(), wall->GetComponent<BoxCollider2D>());
}

// Recorders of both objects are merged into one list sorted by execution order: -10, -5, -1, then
// the three with 0 in order of creation. The objects therefore take turns instead of being served
// one after the other.
TEST_F(ContactTest, DeliveryFollowsExecutionOrderThenCreationAcrossBothObjects) {
  Log::Capture capture;
  SceneObject* can = Ball("can", {0, 0});
  Recorder* can0 = can->GetComponent<Recorder>();
  can0->label = "can0";
  auto* canEarly = can->AddComponent<Recorder>();
  canEarly->label = "can-5";
  canEarly->order = -5;
  auto* canOff = can->AddComponent<Recorder>();
  canOff->label = "can-off";
  // Disabled, so it must be missing from the expected list.
  canOff->SetEnabled(false);
  auto* canThrows = can->AddComponent<Recorder>();
  canThrows->label = "can-throws";
  canThrows->order = -1;
  // Throws in the middle of the delivery; the recorders after it must still be called, and the
  // error is logged once.
  canThrows->throws = true;

  // The distance of 0.9 is less than the radii together, so the overlap is there at the first
  // step.
  SceneObject* slipper = Ball("slipper", {0.9f, 0}, true);
  Recorder* slip0 = slipper->GetComponent<Recorder>();
  slip0->label = "slip0";
  auto* slipFirst = slipper->AddComponent<Recorder>();
  slipFirst->label = "slip-10";
  slipFirst->order = -10;
  auto* slipLater = slipper->AddComponent<Recorder>();
  slipLater->label = "slip0b";
  Step();
  EXPECT_EQ(g_log, (Log_{"slip-10 enter can", "can-5 enter slipper", "can-throws enter slipper", "can0 enter slipper",
                         "slip0 enter can", "slip0b enter can"}));
  EXPECT_EQ(capture.Count(LogLevel::Error, "can/Recorder.OnTriggerEnter2D"), 1);
}

TEST_F(ContactTest, AChildColliderAlsoTellsItsBodysObject) {
  SceneObject* player = world.CreateObject("player");
  player->AddComponent<Body2D>();
  player->AddComponent<Recorder>();
  // The collider sits on the child and the body on the parent, so both objects count as this side
  // of the pair.
  SceneObject* area = world.CreateObject("area", player);
  auto* c = area->AddComponent<CircleCollider2D>();
  c->isTrigger = true;
  area->AddComponent<Recorder>();
  Wall("wall", {0.5f, 0}, {0.2f, 0.2f});
  Step();
  // The wall is told once and gets the child, the object that holds the collider, not the player.
  EXPECT_EQ(g_log, (Log_{"player enter wall", "area enter wall", "wall enter area"}));
}

TEST_F(ContactTest, ReshapingInsideATriggerReportsNothing) {
  Zone();
  SceneObject* ball = Ball("ball", {0, 0});
  Step();
  g_log.clear();
  // A new scale and offset change the shape while the overlap goes on, so neither an exit nor a
  // second enter may come out of it.
  ball->transform().SetLocalScale({1.5f, 1.5f, 1});
  ball->GetComponent<CircleCollider2D>()->offset = {0.1f, 0};
  Step(2);
  EXPECT_TRUE(g_log.empty());
  // Shows that the new shape did take effect: 2 * 0.5 * 1.5 = 1.5.
  EXPECT_NEAR(ball->GetComponent<CircleCollider2D>()->bounds().size.x, 1.5f, 1e-5f);
}

// How the ball leaves the zone, and whether the ball's own components hear of it.
enum class Leave { DisableCollider, SwitchObjectOff, DestroyCollider, DestroyObject, Freeze };

// Runs the same exit with each way of leaving the zone.
class LeaveTest : public ContactTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeaveTest, TheGoneSideHearsNothing) {
  Zone();
  SceneObject* ball = Ball("ball", {0, 0});
  Step();
  ASSERT_EQ(g_log.size(), 2u);
  g_log.clear();
  // Each case ends the overlap without moving the ball.
  switch (GetParam()) {
    case Leave::DisableCollider: ball->GetComponent<CircleCollider2D>()->SetEnabled(false); break;
    case Leave::SwitchObjectOff: ball->SetActive(false); break;
    case Leave::DestroyCollider: Destroy(ball->GetComponent<CircleCollider2D>()); break;
    case Leave::DestroyObject: Destroy(ball); break;
    case Leave::Freeze: ball->GetComponent<Body2D>()->simulated = false; break;
  }
  Step();
  if (GetParam() == Leave::Freeze)
    EXPECT_EQ(g_log, (Log_{"zone exit ball", "ball exit zone"}));  // a frozen body is still there
  else
    EXPECT_EQ(g_log, (Log_{"zone exit ball"}));
  g_log.clear();
  // The exit must not come a second time in later steps.
  Step(2);
  EXPECT_TRUE(g_log.empty());
  if (GetParam() == Leave::Freeze) {
    // The ball never left the zone, so releasing it counts as entering again.
    ball->GetComponent<Body2D>()->simulated = true;
    Step();
    EXPECT_EQ(g_log, (Log_{"zone enter ball", "ball enter zone"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Contacts, LeaveTest,
                         ::testing::Values(Leave::DisableCollider, Leave::SwitchObjectOff, Leave::DestroyCollider,
                                           Leave::DestroyObject, Leave::Freeze));

TEST_F(ContactTest, ABodyDestroyedInsideAContactHandlerIsSafe) {
  SceneObject* ball = Ball("ball", {0, 0});
  // Its left edge is at 2.3 and the wall ends at 2.5, so this body touches the wall from the first
  // step. That is why its hit comes before the ball's.
  SceneObject* other = Ball("other", {2.8f, 0});
  Wall("wall", {2, 0}, {1, 4});
  Recorder* rec = ball->GetComponent<Recorder>();
  // The handler destroys both itself and another body.
  bool hit = false;
  rec->onCollisionEnter = [&](const Collision2D&) {
    hit = true;
    // Destruction takes effect at the end of the frame, so the rest of the handler may still use
    // both objects.
    Destroy(ball);
    Destroy(other);
    ball->GetComponent<Body2D>()->SetVelocity({0, 0});  // still live until the frame ends
  };
  ball->GetComponent<Body2D>()->SetVelocity({5, 0});
  for (int i = 0; i < 30 && !hit; ++i) Step();
  // The wall heard the hit and, as each body went (in the order they were destroyed), the
  // end of its contact.
  EXPECT_EQ(g_log, (Log_{"other hit wall", "wall hit other", "ball hit wall", "wall hit ball", "wall unhit ball",
                         "wall unhit other"}))
      << ::testing::PrintToString(g_log);
  EXPECT_EQ(world.FindObject("ball"), nullptr);
  g_log.clear();
  // Further steps must not bring late notifications about the destroyed bodies.
  Step(3);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(ContactTest, LayerPairsCanBeIgnoredAtRunTime) {
  SceneObject* zone = Zone();
  zone->SetLayer(4);
  SceneObject* ball = Ball("ball", {0, 0});
  ball->SetLayer(3);
  Step();
  EXPECT_EQ(g_log.size(), 2u);
  g_log.clear();
  // Ignoring a pair ends a contact that already exists, and the order of the two layers does not
  // matter: set as (3, 4), read and undone as (4, 3).
  Physics2D::IgnoreLayerCollision(3, 4);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(4, 3));
  Step();
  EXPECT_EQ(g_log, (Log_{"zone exit ball", "ball exit zone"}));
  g_log.clear();
  Physics2D::IgnoreLayerCollision(4, 3, false);
  Step();
  EXPECT_EQ(g_log, (Log_{"zone enter ball", "ball enter zone"}));
  g_log.clear();

  // A body moving through an ignored layer passes straight on.
  Physics2D::IgnoreLayerCollision(3, 5);
  SceneObject* wall = Wall("wall", {3, 0}, {1, 4});
  wall->SetLayer(5);
  // Takes the ball clear of the zone first, so that the exit falls into the step before the list
  // is cleared.
  ball->transform().SetPosition({1.5f, 5, 0});
  Step();
  g_log.clear();
  ball->transform().SetPosition({1.5f, 0, 0});
  ball->GetComponent<Body2D>()->SetVelocity({5, 0});
  // 30 steps at 0.1 each take the ball from 1.5 to about 4.5. The wall fills 2.5 to 3.5, so
  // passing 4.0 means it went through.
  Step(30);
  EXPECT_GT(ball->transform().position().x, 4.0f);
  // Lines about the zone are allowed, since the ball starts right at its edge; just the wall must
  // not appear.
  for (const auto& line : g_log) EXPECT_EQ(line.find("wall"), std::string::npos) << line;
}

TEST_F(ContactTest, ChangingAnObjectsLayerIsPickedUp) {
  Physics2D::IgnoreLayerCollision(1, 2);
  SceneObject* zone = Zone();
  zone->SetLayer(1);
  SceneObject* ball = Ball("ball", {0, 0});
  ball->SetLayer(2);
  Step(2);
  EXPECT_TRUE(g_log.empty());
  // Layer 0 is not part of the ignored pair, so the overlap that was there all along is reported
  // at the next step.
  ball->SetLayer(0);
  Step();
  EXPECT_EQ(g_log, (Log_{"zone enter ball", "ball enter zone"}));
}

// Sizes, radii and offsets are plain fields that physics compares with what it last built;
// a write to one, with nothing else touched, must still reshape the collider by the next step.
struct ShapeWrite {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // or underscores.
  const char* name;
  // Changes a single field on one of the two objects, enough to make them overlap.
  std::function<void(SceneObject& zone, SceneObject& ball)> write;
};
class ShapeWriteTest : public ContactTest, public ::testing::WithParamInterface<ShapeWrite> {};

TEST_P(ShapeWriteTest, ReachesTheNextStepAndBack) {
  SceneObject* zone = Zone();
  // The ball's left edge is at 2.5 and the zone ends at 1, a gap of 1.5 that each write has to
  // close.
  SceneObject* ball = Ball("ball", {3, 0});
  auto* box = zone->GetComponent<BoxCollider2D>();
  auto* circle = ball->GetComponent<CircleCollider2D>();
  // Kept to restore the shapes later. The four fields are all written back, but just one of them
  // differs.
  const Vec2 size = box->size, offset = box->offset, ballOffset = circle->offset;
  const float radius = circle->radius;
  Step(2);
  // The body sleeps before the write and again before the restore, so a field change has to be
  // noticed without any help from movement.
  SleepUntilStill(ball->GetComponent<Body2D>());
  ASSERT_TRUE(g_log.empty());
  GetParam().write(*zone, *ball);
  Step();
  EXPECT_EQ(g_log, (Log_{"zone enter ball", "ball enter zone"}));
  g_log.clear();
  SleepUntilStill(ball->GetComponent<Body2D>());
  box->size = size;
  box->offset = offset;
  circle->radius = radius;
  circle->offset = ballOffset;
  Step();
  EXPECT_EQ(g_log, (Log_{"zone exit ball", "ball exit zone"}));
}

// How each write closes the gap: the box of width 5.2 reaches 2.6, the box moved by 2 spans 1 to
// 3, and both the radius of 2.5 and the offset of -2 bring the ball's left edge to 0.5.
INSTANTIATE_TEST_SUITE_P(
    Contacts, ShapeWriteTest,
    ::testing::Values(
        ShapeWrite{"BoxSize", [](SceneObject& z, SceneObject&) { z.GetComponent<BoxCollider2D>()->size = {5.2f, 1}; }},
        ShapeWrite{"BoxOffset", [](SceneObject& z, SceneObject&) { z.GetComponent<BoxCollider2D>()->offset = {2, 0}; }},
        ShapeWrite{"CircleRadius", [](SceneObject&, SceneObject& b) { b.GetComponent<CircleCollider2D>()->radius = 2.5f; }},
        ShapeWrite{"CircleOffset",
                   [](SceneObject&, SceneObject& b) { b.GetComponent<CircleCollider2D>()->offset = {-2, 0}; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, NotificationsWaitForStart) {
  Zone();
  SceneObject* ball = Ball("ball", {0, 0});
  // Added inside the step's notifications: not started, so it hears nothing of this step.
  ball->GetComponent<Recorder>()->onTriggerEnter = [&](Collider2D&) {
    // Added while the enter is being delivered, so the new recorder must not be slipped into the
    // current round.
    ball->AddComponent<Recorder>()->label = "late";
  };
  Step();
  EXPECT_EQ(g_log, (Log_{"zone enter ball", "ball enter zone"}));
  g_log.clear();
  ball->transform().SetPosition({5, 0, 0});
  Step();
  // By the second step the late recorder has started and hears the exit, last because it was
  // created last.
  EXPECT_EQ(g_log, (Log_{"zone exit ball", "ball exit zone", "late exit zone"}));
}

}  // namespace
