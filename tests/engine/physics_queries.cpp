// Ray casts, overlap queries, collider shapes and the project's layer settings.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/data/project.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/edge_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/polygon_pieces.h"

using namespace engine;

namespace {

// Checks what ray casts, overlap queries and collider shapes answer, mostly without running a
// step, so a query must pick up changes to transforms, sizes and enabled state by itself. The
// fixture holds a world and Place fills it with one collider per object. The tests then ask either
// the static Physics2D calls, which search the world, or one collider directly. ConvexPieces is
// tested without a world. The layer tests make a project current before building worlds, and the
// edge side tests run frames to see which side of a chain stops a body.
class QueryTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so colliders made in one test are gone before the
  // next one queries.
  World world;

  // The defaults give a solid collider on layer 0. Its size is left as the component made it, and
  // the numbers below rely on that: a box is 1 wide and a circle has radius 0.5.
  template <typename C>
  C* Place(const char* name, Vec2 at, int layer = 0, bool trigger = false) {
    SceneObject* o = world.CreateObject(name);
    o->transform().SetPosition(at);
    o->SetLayer(layer);
    C* c = o->AddComponent<C>();
    c->isTrigger = trigger;
    return c;
  }
};

TEST_F(QueryTest, RaycastFindsTheClosestSolidColliderInTheMask) {
  Place<BoxCollider2D>("trigger", {2, 0}, 0, true);
  Place<BoxCollider2D>("near", {4, 0}, 1);
  Place<BoxCollider2D>("far", {8, 0}, 2);
  // No step has run: queries see colliders made this frame.
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {3, 0});
  // The trigger at x = 2 is nearer but is passed over. The direction {3, 0} is not of unit length,
  // yet the distance is still in world units: the box at 4 has its face at 4 - 0.5 = 3.5.
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject().name(), "near");
  EXPECT_NEAR(hit.point.x, 3.5f, 1e-5f);
  EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
  // The box has no Body2D on its object, so the hit carries a collider but no body.
  EXPECT_EQ(hit.body, nullptr);

  // The mask is a bit per layer, so 1 << 2 admits only "far". Its face is at 7.5, and the fraction
  // is measured against the ray's length: 7.5 / 100 = 0.075.
  hit = Physics2D::Raycast({0, 0}, {1, 0}, 100, 1 << 2);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject().name(), "far");
  EXPECT_NEAR(hit.fraction, 0.075f, 1e-5f);

  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3.4f));      // too short
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 100, 1 << 0));  // only the trigger's layer
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 0));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 100));
  EXPECT_FALSE(Physics2D::Raycast({3.6f, 0}, {0, 0}, 100));  // zero direction, even inside a collider
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
}

TEST_F(QueryTest, RaycastSeesBodiesWhereTheirTransformsNowAre) {
  SceneObject* o = world.CreateObject("ball");
  o->AddComponent<CircleCollider2D>()->radius = 0.5f;
  Body2D* body = o->AddComponent<Body2D>();
  // Moved after the collider and body exist and with no step run, so the ray has to use the new
  // place: 5 - 0.5 = 4.5.
  o->transform().SetPosition({0, 5, 0});
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  EXPECT_EQ(hit.body.Get(), body);
}

TEST_F(QueryTest, OverlapQueriesIncludeTriggersAndFollowTheMask) {
  auto* a = Place<CircleCollider2D>("a", {0, 0}, 0, true);
  auto* b = Place<BoxCollider2D>("b", {0.5f, 0}, 3);
  Place<CircleCollider2D>("c", {5, 0}, 0);
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), a);  // the first made of the two
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}, 1 << 3), b);
  EXPECT_EQ(Physics2D::OverlapPoint({2.5f, 0}), nullptr);
  // The order of the result matters here: a was made before b, and the comparison is element by
  // element.
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 0.1f), (std::vector<Collider2D*>{a, b}));
  // A box is exactly its size: the circle at 1.5 reaches x = 1.0 but not past it.
  EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 0}, 0.49f, 1 << 3), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 0}, 0.51f, 1 << 3), b);
  // The circle at 5 has radius 0.5 and its centre is 0.8 away. 0.31 + 0.5 = 0.81 reaches it, while
  // 0.29 + 0.5 = 0.79 does not.
  EXPECT_EQ(Physics2D::OverlapCircleAll({4.2f, 0}, 0.31f).size(), 1u);
  EXPECT_TRUE(Physics2D::OverlapCircleAll({4.2f, 0}, 0.29f).empty());
  a->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), b);
  EXPECT_FALSE(a->OverlapPoint({0, 0}));
}

TEST_F(QueryTest, ColliderBoundsAndPointTests) {
  auto* box = Place<BoxCollider2D>("box", {1, 1});
  box->size = {2, 1};
  box->offset = {0.5f, 0};
  box->transform().SetEulerAngles({0, 0, 90});
  // The quarter turn also turns the offset, from (0.5, 0) to (0, 0.5), which puts the centre at
  // (1, 1.5). Width and height swap, so the box covers y from 0.5 to 2.5.
  Bounds2D b = box->bounds();
  EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.center.y, 1.5f, 1e-5f);
  EXPECT_NEAR(b.size.x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.size.y, 2.0f, 1e-5f);
  EXPECT_TRUE(box->OverlapPoint({1, 2.4f}));
  EXPECT_FALSE(box->OverlapPoint({1, 0.4f}));
}

// A point test or a box of one collider brings only that collider up to date; each change
// must show in the very next question, with no step in between.
TEST_F(QueryTest, OneCollidersQuestionsSeeEveryChangeAtOnce) {
  auto* box = Place<BoxCollider2D>("box", {0, 0});
  SceneObject* mover = world.CreateObject("mover");
  Body2D* body = mover->AddComponent<Body2D>();
  body->bodyType = BodyType2D::Kinematic;
  mover->transform().SetPosition({10, 0, 0});
  struct Step {
    const char* what;
    std::function<void()> change;
    Vec2 inside, outside;  // a point that must be in the collider now, and one that must not
    float width;           // of its box
  };
  // The steps build on each other, so their order cannot change. After "scaled" the box is 3 * 2 =
  // 6 wide around x = 3. Parenting with false keeps the local position, giving 10 + 3 = 13, then
  // 23 once the body moves. Unparenting with true keeps the world position, so it stays at 23 and
  // covers 20 to 26.
  const std::vector<Step> steps = {
      {"as made", [] {}, {0.4f, 0}, {0.6f, 0}, 1.0f},
      {"moved", [&] { box->transform().SetPosition({3, 0, 0}); }, {3.4f, 0}, {0.4f, 0}, 1.0f},
      {"resized", [&] { box->size = {3, 1}; }, {4.4f, 0}, {4.6f, 0}, 3.0f},
      {"scaled", [&] { box->transform().SetLocalScale({2, 1, 1}); }, {5.9f, 0}, {6.1f, 0}, 6.0f},
      {"moved under a body", [&] { box->gameObject().SetParent(mover, false); }, {12.9f, 0}, {3.4f, 0}, 6.0f},
      {"its body moved", [&] { mover->transform().SetPosition({20, 0, 0}); }, {22.9f, 0}, {12.9f, 0}, 6.0f},
      {"back out from under it", [&] { box->gameObject().SetParent(nullptr, true); }, {22.9f, 0}, {26.5f, 0}, 6.0f},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_TRUE(box->OverlapPoint(step.inside)) << step.what;
    EXPECT_FALSE(box->OverlapPoint(step.outside)) << step.what;
    EXPECT_NEAR(box->bounds().size.x, step.width, 1e-4f) << step.what;
  }
  box->SetEnabled(false);
  EXPECT_FALSE(box->OverlapPoint({22.9f, 0}));
  // Enabled again first, so that the next answer can only come from the inactive object.
  box->SetEnabled(true);
  box->gameObject().SetActive(false);
  EXPECT_FALSE(box->OverlapPoint({22.9f, 0}));
  box->gameObject().SetActive(true);
  EXPECT_TRUE(box->OverlapPoint({22.9f, 0}));
}

TEST_F(QueryTest, ConcavePolygonKeepsItsNotch) {
  auto* poly = Place<PolygonCollider2D>("u", {0, 0});
  // A U shape opening upwards, clockwise: the notch between x = -0.5 and 0.5 above y = 0.
  poly->points = {{-1.5f, 2}, {-0.5f, 2}, {-0.5f, 0}, {0.5f, 0}, {0.5f, 2}, {1.5f, 2}, {1.5f, -1}, {-1.5f, -1}};
  EXPECT_TRUE(poly->OverlapPoint({-1, 1.5f}));
  EXPECT_TRUE(poly->OverlapPoint({1, 1.5f}));
  EXPECT_TRUE(poly->OverlapPoint({0, -0.5f}));
  // This point lies inside the convex hull of the outline, so it is the one that fails if the
  // notch gets filled in.
  EXPECT_FALSE(poly->OverlapPoint({0, 1}));
  EXPECT_NEAR(poly->bounds().size.y, 3.0f, 1e-5f);
}

TEST(PolygonPieces, DegenerateOutlinesGiveNothing) {
  // Points closer together than this count as one, which is why the speck with sides of 0.001
  // leaves no area.
  const float weld = 0.005f;
  EXPECT_TRUE(ConvexPieces({{0, 0}, {1, 0}, {2, 0}}, weld, 8).empty());                // a line
  EXPECT_TRUE(ConvexPieces({{0, 0}, {0.001f, 0}, {0, 0.001f}}, weld, 8).empty());       // a speck
  EXPECT_TRUE(ConvexPieces({{0, 0}, {1, 0}}, weld, 8).empty());
  auto square = ConvexPieces({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5f, 0}}, weld, 8);  // clockwise, a point mid-edge
  ASSERT_EQ(square.size(), 1u);
  // The point at (0.5, 0) lies on a straight edge and adds no corner, so five points come back as
  // four.
  EXPECT_EQ(square[0].size(), 4u);
  std::vector<Vec2> circle;
  // Twelve corners, 30 degrees apart, exceed the limit of 8. Cutting a polygon of n corners into
  // triangles gives n - 2 of them, here 10.
  for (int i = 0; i < 12; ++i) circle.push_back({std::cos(i * kPi / 6), std::sin(i * kPi / 6)});
  auto pieces = ConvexPieces(circle, weld, 8);
  EXPECT_EQ(pieces.size(), 10u);  // too many points for one piece: triangles
}

TEST_F(QueryTest, EdgeChainAnswersRaysAndNeverOverlapsPoints) {
  auto* edge = Place<EdgeCollider2D>("floor", {0, -1});
  edge->points = {{-5, 0}, {5, 0}, {5, 0.001f}};  // the last point is too close and is dropped
  // The ray comes from above, the left-hand side of this chain. Bodies pass through from that
  // side, but a ray still hits.
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.y, -1.0f, 1e-5f);
  // The point is exactly on the line, but a chain encloses no area.
  EXPECT_FALSE(edge->OverlapPoint({0, -1}));
  EXPECT_NEAR(edge->bounds().size.x, 10.0f, 1e-5f);
}

TEST(LayerSettings, AWorldStartsWithTheProjectsIgnoredPairs) {
  Project project;
  std::string error;
  ASSERT_TRUE(Project::Parse(R"({"tags": ["Untagged"], "layers": ["Default", "", "LataLayer", "Entity", "Enemy", "Walls"],
                                 "ignoredLayerPairs": [["LataLayer", "Entity"], ["Enemy", "Entity"]],
                                 "sortingLayers": ["Default"], "firstScene": "Demo"})",
                             "project.json", project, error))
      << error;
  // Must come before the worlds below, since a world takes its ignored pairs when it is made.
  Project::SetCurrent(project);
  {
    World world;
    // Layer numbers are positions in the list, and the empty name still takes number 1, so
    // LataLayer is 2, Entity 3 and Enemy 4. The second pair is written as Enemy, Entity and asked
    // for the other way round: order does not matter.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(2, 3));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(3, 4));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(2, 4));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(5, 5));
    Physics2D::IgnoreLayerCollision(2, 3, false);  // a run-time change stays in this world
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(2, 3));
  }
  {
    World next;
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(2, 3));
  }
  std::string ignored;
  Project::Load(&ignored);  // back to the real settings
}

}  // namespace

namespace {

// A chain collides on the right-hand side walking from its first point to its last.
class EdgeSideTest : public QueryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EdgeSideTest, OnlyTheRightHandSideStopsABody) {
  const bool facingUp = GetParam();
  auto* edge = Place<EdgeCollider2D>("floor", {0, 0});
  // Walking from x = 5 to x = -5 puts the right-hand side upwards, towards the ball. The reverse
  // order turns it down.
  edge->points = facingUp ? std::vector<Vec2>{{5, 0}, {-5, 0}} : std::vector<Vec2>{{-5, 0}, {5, 0}};
  SceneObject* ball = world.CreateObject("ball");
  ball->transform().SetPosition({0, 1});
  ball->AddComponent<CircleCollider2D>()->radius = 0.25f;
  ball->AddComponent<Body2D>()->SetVelocity({0, -3});
  // 50 frames of 0.02 make one second. The starting speed alone would take the ball from 1 to -2,
  // well past the -1 checked below, while a stopped ball rests one radius above the floor.
  for (int i = 0; i < 50; ++i) world.RunFrame(0.02f);
  if (facingUp)
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
  else
    EXPECT_LT(ball->transform().position().y, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Queries, EdgeSideTest, ::testing::Values(true, false));

}  // namespace
