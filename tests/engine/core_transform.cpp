// Transforms: world and local values through parents, the Euler order, zero scales and
// re-parenting.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using engine::Vec3;

// Absolute tolerance, in world units. It leaves room for float rounding at the small coordinates
// used here, all well under 100.
constexpr float kTol = 1e-4f;

// Compares each axis by itself, so a failure shows which one is off. The text in what is added to
// the message, which is how a failing entry of a table of cases is told apart.
void ExpectNear(Vec3 got, Vec3 want, const std::string& what = {}) {
  EXPECT_NEAR(got.x, want.x, kTol) << what;
  EXPECT_NEAR(got.y, want.y, kTol) << what;
  EXPECT_NEAR(got.z, want.z, kTol) << what;
}

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Angles compared on the circle.
void ExpectAngles(Vec3 got, Vec3 want, const std::string& what = {}) {
  // DeltaAngle measures the short way round, so 350 and -10 count as equal. A NaN on either side
  // fails as well, because a comparison with NaN is false.
  auto d = [](float a, float b) { return std::fabs(engine::mathf::DeltaAngle(a, b)); };
  EXPECT_LT(d(got.x, want.x), 1e-3f) << what << " x " << got.x;
  EXPECT_LT(d(got.y, want.y), 1e-3f) << what << " y " << got.y;
  EXPECT_LT(d(got.z, want.z), 1e-3f) << what << " z " << got.z;
}

// The test framework builds a new fixture object for each test, so every test starts with its own
// empty world.
class Transforms : public ::testing::Test {
 protected:
  engine::World world;
};

TEST_F(Transforms, ChildWorldValuesGoThroughParentRotationAndNonUniformScale) {
  auto* parent = world.CreateObject("Parent");
  parent->transform().SetLocalPosition({1, 2, 0});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  parent->transform().SetLocalScale({2, 3, 1});
  auto* child = world.CreateObject("Child", parent);
  child->transform().SetLocalPosition({1, 1, 5});
  child->transform().SetLocalEulerAngles({0, 0, 30});
  child->transform().SetLocalScale({0.5f, 2, 1});

  // Scaled (2, 3, 5), turned a quarter: (-3, 2, 5), moved by the parent.
  ExpectNear(child->transform().position(), {-2, 4, 5});
  // Turns about the same axis add up: 90 from the parent and 30 of its own.
  ExpectAngles(child->transform().eulerAngles(), {0, 0, 120});
  ExpectNear(child->transform().lossyScale(), {1, 6, 1});
  // From the inside out: the child's scale gives (0.5, 0, 0), its 30 degrees (0.433, 0.25, 0), its
  // position (1.433, 1.25, 5). The parent's scale gives (2.866, 3.75, 5), its quarter turn (-3.75,
  // 2.866, 5), its position (-2.75, 4.866, 5).
  ExpectNear(child->transform().TransformPoint({1, 0, 0}), {-2.75f, 4.8660254f, 5});
  ExpectNear(child->transform().InverseTransformPoint(child->transform().TransformPoint({0.25f, -2, 3})),
             {0.25f, -2, 3});

  // Writing world values back gives the same locals.
  child->transform().SetPosition({-2, 4, 5});
  // The way back undoes the parent in reverse order: minus (1, 2, 0) is (-3, 2, 5), turned back is
  // (2, 3, 5), divided by the scale is (1, 1, 5).
  ExpectNear(child->transform().localPosition(), {1, 1, 5});
  child->transform().SetEulerAngles({0, 0, 200});
  ExpectAngles(child->transform().localEulerAngles(), {0, 0, 110});
  ExpectAngles(child->transform().eulerAngles(), {0, 0, 200});
}

TEST_F(Transforms, EulerAnglesApplyZThenXThenY) {
  auto* o = world.CreateObject("O");
  auto& t = o->transform();
  // Each call replaces the object's rotation, so turns do not pile up between calls. The object
  // has no parent, which makes its local rotation its world rotation too.
  auto dir = [&](Vec3 euler, Vec3 v) {
    t.SetLocalEulerAngles(euler);
    return t.TransformDirection(v);
  };
  // A quarter turn about z takes right to up (counter-clockwise on screen).
  ExpectNear(dir({0, 0, 90}, {1, 0, 0}), {0, 1, 0});
  // The combined turn equals the single turns done one after the other: z, x, y.
  const Vec3 e{30, 50, 70};
  // The three axes pin down a rotation completely, and the slanted vector adds a check with all
  // components mixed.
  for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}, Vec3{0.3f, -0.7f, 0.2f}}) {
    Vec3 step = dir({0, 0, e.z}, v);
    step = dir({e.x, 0, 0}, step);
    step = dir({0, e.y, 0}, step);
    ExpectNear(dir(e, v), step);
  }
  // Any other order gives a different result for this turn.
  Vec3 v{1, 0, 0};
  // The innermost call runs first, so this is x, z, y. The x turn leaves (1, 0, 0) alone here,
  // while in the right order it tilts a vector already turned by z. The results end up about 0.49
  // apart, far above the 0.1 asked for.
  Vec3 xFirst = dir({0, e.y, 0}, dir({0, 0, e.z}, dir({e.x, 0, 0}, v)));
  EXPECT_GT(Vec3::Distance(xFirst, dir(e, v)), 0.1f);
}

TEST_F(Transforms, EulerAnglesReadBackThroughARotatedParent) {
  auto* parent = world.CreateObject("Parent");
  parent->transform().SetLocalEulerAngles({10, 20, 30});
  auto* child = world.CreateObject("Child", parent);
  // The x angles stay within 90 degrees of zero (350 is -10), because past that another triple
  // describes the same turn and could be read back instead. 80 comes near the pole at 90, where
  // the y and z turns fall on one axis.
  for (Vec3 e : {Vec3{0, 0, 45}, Vec3{30, 40, 50}, Vec3{350, 10, 270}, Vec3{80, 200, 10}}) {
    child->transform().SetEulerAngles(e);
    ExpectAngles(child->transform().eulerAngles(), e, "world");
    // Checks the orientation itself against a rotation built without any parent. Reading the
    // angles back alone would not notice a setter and getter that are wrong in matching ways.
    ExpectNear(child->transform().up(), engine::Rotation3::FromEuler(e).Apply({0, 1, 0}), "up");
  }
}

TEST_F(Transforms, ZeroScaleIsAllowedAndNothingTurnsNaN) {
  auto* parent = world.CreateObject("Parent");
  parent->transform().SetLocalPosition({3, 4, 0});
  parent->transform().SetLocalScale({0, 1, 1});
  auto* child = world.CreateObject("Child", parent);
  child->transform().SetLocalPosition({5, 2, 0});

  // The x offset of 5 is multiplied by 0 and vanishes, so the child sits at the parent's x of 3,
  // and y is 4 + 2.
  ExpectNear(child->transform().position(), {3, 6, 0});
  // A squashed axis has no inverse, so no particular answer is expected, just one without infinity
  // or NaN.
  EXPECT_TRUE(IsFinite(child->transform().InverseTransformPoint({1, 1, 1})));
  EXPECT_TRUE(IsFinite(parent->transform().InverseTransformPoint({1, 1, 1})));
  // No local x can bring the child to world x 10, since everything under this parent lands on x 3.
  // The setter still has to store something finite.
  child->transform().SetPosition({10, 10, 0});
  EXPECT_TRUE(IsFinite(child->transform().localPosition()));
  child->transform().SetEulerAngles({0, 0, 45});
  EXPECT_TRUE(IsFinite(child->transform().localEulerAngles()));
  ExpectNear(child->transform().lossyScale(), {0, 1, 1});

  // Moving an object under a squashed parent, keeping its world values, stays finite.
  auto* other = world.CreateObject("Other");
  other->transform().SetLocalPosition({7, 8, 0});
  // Keeping the world scale would need a local x scale that gives 1 when multiplied by 0. There is
  // none, so the values may change but must stay finite.
  other->SetParent(parent, true);
  EXPECT_TRUE(IsFinite(other->transform().localPosition()));
  EXPECT_TRUE(IsFinite(other->transform().localScale()));
  EXPECT_TRUE(IsFinite(other->transform().position()));
  other->SetParent(nullptr, true);
  EXPECT_TRUE(IsFinite(other->transform().localScale()));
}

TEST_F(Transforms, ReparentingKeepsWorldValuesOrLocalValuesAsAsked) {
  auto* parent = world.CreateObject("Parent");
  parent->transform().SetLocalPosition({1, 1, 0});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  parent->transform().SetLocalScale({2, 2, 1});

  auto* keepWorld = world.CreateObject("KeepWorld");
  keepWorld->transform().SetLocalPosition({5, 0, 0});
  keepWorld->transform().SetLocalEulerAngles({0, 0, 10});
  keepWorld->SetParent(parent, true);
  EXPECT_EQ(keepWorld->parent(), parent);
  ExpectNear(keepWorld->transform().position(), {5, 0, 0});
  ExpectAngles(keepWorld->transform().eulerAngles(), {0, 0, 10});
  ExpectNear(keepWorld->transform().lossyScale(), {1, 1, 1});
  // Worked back through the parent: (5, 0, 0) minus (1, 1, 0) is (4, -1, 0), turned back a quarter
  // is (-1, -4, 0), halved by the scale is (-0.5, -2, 0).
  ExpectNear(keepWorld->transform().localPosition(), {-0.5f, -2, 0});
  // 10 - 90 is -80, which is 280 on the circle.
  ExpectAngles(keepWorld->transform().localEulerAngles(), {0, 0, 280});
  ExpectNear(keepWorld->transform().localScale(), {0.5f, 0.5f, 1});

  auto* keepLocal = world.CreateObject("KeepLocal");
  keepLocal->transform().SetLocalPosition({5, 0, 0});
  keepLocal->SetParent(parent, false);
  ExpectNear(keepLocal->transform().localPosition(), {5, 0, 0});
  // The untouched local (5, 0, 0) is doubled to (10, 0, 0), turned to (0, 10, 0) and moved by (1,
  // 1, 0).
  ExpectNear(keepLocal->transform().position(), {1, 11, 0});

  // And back to the root, keeping world values.
  keepLocal->SetParent(nullptr, true);
  EXPECT_EQ(keepLocal->parent(), nullptr);
  ExpectNear(keepLocal->transform().localPosition(), {1, 11, 0});
  ExpectAngles(keepLocal->transform().localEulerAngles(), {0, 0, 90});
  ExpectNear(keepLocal->transform().localScale(), {2, 2, 1});
}

TEST_F(Transforms, ParentingUnderOwnChildIsRefused) {
  engine::Log::Capture log;
  auto* a = world.CreateObject("A");
  auto* b = world.CreateObject("B", a);
  // Accepting this would close a loop between the two objects, and a walk up the parents would
  // never reach a root. The call must leave both links as they were and log one error.
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(Transforms, WritesBumpTheVersionSeenFromChildren) {
  auto* parent = world.CreateObject("Parent");
  auto* child = world.CreateObject("Child", parent);
  uint64_t seen = child->transform().WorldVersion();
  parent->transform().SetLocalPosition({1, 0, 0});
  EXPECT_GT(child->transform().WorldVersion(), seen);
  seen = child->transform().WorldVersion();
  // Read after the parent's write, so the rise checked below can only come from the child's own
  // write.
  uint64_t own = child->transform().Version();
  child->transform().SetLocalScale({2, 2, 2});
  EXPECT_GT(child->transform().Version(), own);
  EXPECT_GT(child->transform().WorldVersion(), seen);
}

// World placements are kept between reads: each change below comes after a read and must
// show in the next one, whether it happened to the object or somewhere up its chain.
TEST_F(Transforms, WorldPlacementFollowsEveryChangeAfterItWasRead) {
  struct Case {
    const char* what;
    // A plain function pointer. The lambdas in the table capture nothing, so they convert to it,
    // and a case can touch only the four objects passed in.
    void (*change)(engine::SceneObject& grand, engine::SceneObject& parent, engine::SceneObject& child,
                   engine::SceneObject& other);
    Vec3 want;  // the child's world position afterwards
  };
  // grand at (10,0,0); parent at (1,0,0) under it; child at (0,1,0) under that; other at
  // (0,0,5) at the root, turned 90 degrees.
  const Case cases[] = {
      {"grandparent moved", [](auto& g, auto&, auto&, auto&) { g.transform().SetLocalPosition({20, 0, 0}); }, {21, 1, 0}},
      {"parent turned", [](auto&, auto& p, auto&, auto&) { p.transform().SetLocalEulerAngles({0, 0, 90}); }, {10, 0, 0}},
      {"grandparent scaled", [](auto& g, auto&, auto&, auto&) { g.transform().SetLocalScale({2, 3, 1}); }, {12, 3, 0}},
      {"child moved", [](auto&, auto&, auto& c, auto&) { c.transform().SetLocalPosition({0, 2, 0}); }, {11, 2, 0}},
      {"parent re-parented keeping local values",
       [](auto&, auto& p, auto&, auto& o) { p.SetParent(&o, false); }, {-1, 1, 5}},
      {"child re-parented keeping local values",
       [](auto&, auto&, auto& c, auto& o) { c.SetParent(&o, false); }, {-1, 0, 5}},
      {"parent moved to the root keeping local values",
       [](auto&, auto& p, auto&, auto&) { p.SetParent(nullptr, false); }, {1, 1, 0}},
      {"parent moved by its world position",
       [](auto&, auto& p, auto&, auto&) { p.transform().SetPosition({0, 0, 0}); }, {0, 1, 0}},
      {"grandparent moved twice, only the parent read between",
       [](auto& g, auto& p, auto&, auto&) {
         // The read in between brings the parent up to date but not the child, whose kept
         // placement is then two moves behind. The second move must still reach it: 30 + 1 gives x
         // 31.
         g.transform().SetLocalPosition({20, 0, 0});
         (void)p.transform().LocalToWorld();
         g.transform().SetLocalPosition({30, 0, 0});
       },
       {31, 1, 0}},
      {"grandparent moved, then the child read before its parent was moved",
       [](auto& g, auto& p, auto& c, auto&) {
         // Here the child's read refreshes the chain above it first. The later write to the parent
         // must then make the child stale again: 20 + 2 gives x 22.
         g.transform().SetLocalPosition({20, 0, 0});
         (void)c.transform().LocalToWorld();
         p.transform().SetLocalPosition({2, 0, 0});
       },
       {22, 1, 0}},
  };
  for (const Case& c : cases) {
    // A new world for each case, so that one change does not carry over into the next.
    engine::World w;
    auto* grand = w.CreateObject("Grand");
    grand->transform().SetLocalPosition({10, 0, 0});
    auto* parent = w.CreateObject("Parent", grand);
    parent->transform().SetLocalPosition({1, 0, 0});
    auto* child = w.CreateObject("Child", parent);
    child->transform().SetLocalPosition({0, 1, 0});
    auto* other = w.CreateObject("Other");
    other->transform().SetLocalPosition({0, 0, 5});
    other->transform().SetLocalEulerAngles({0, 0, 90});
    // This read is part of the setup: it makes the child keep a placement that the change then has
    // to outdate. Without it a stale value could not show up.
    ExpectNear(child->transform().position(), {11, 1, 0}, c.what);
    ExpectNear(child->transform().TransformPoint({1, 0, 0}), {12, 1, 0}, c.what);
    c.change(*grand, *parent, *child, *other);
    ExpectNear(child->transform().position(), c.want, c.what);
    // The same place through the matrix: the origin of the child's own space lands on the child's
    // world position.
    ExpectNear(child->transform().LocalToWorld().ApplyPoint({}), c.want, c.what);
  }
}

// A copy made from a template whose placement was read takes the template's values, and
// then its own changes, not what was kept for the template.
TEST_F(Transforms, InstantiatedCopiesHaveTheirOwnPlacement) {
  auto* original = world.CreateObject("Original");
  auto* inner = world.CreateObject("Inner", original);
  inner->transform().SetLocalPosition({1, 0, 0});
  original->transform().SetLocalPosition({3, 0, 0});
  // Reading first makes the inner object keep a world placement, 3 + 1, which the copy must not
  // inherit.
  ExpectNear(inner->transform().position(), {4, 0, 0});
  auto* copy = world.Instantiate(*original, Vec3{0, 5, 0}, Vec3{}, nullptr);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->childCount(), 1);
  // The copy's root was placed at (0, 5, 0) instead of the original's (3, 0, 0), so its child is
  // at (0, 5, 0) + (1, 0, 0). A leftover from the original would show as x 4.
  ExpectNear(copy->GetChild(0)->transform().position(), {1, 5, 0});
  copy->transform().SetLocalScale({2, 2, 2});
  ExpectNear(copy->GetChild(0)->transform().position(), {2, 5, 0});
  ExpectNear(inner->transform().position(), {4, 0, 0});
}

}  // namespace
