// Instantiate: the copy's fields, its references (inside the copied tree they point at the
// copy, outside they stay), and its placement.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/core_probe.h"

namespace {

using coretest::AddProbe;
using coretest::Probe;
using coretest::TakeJournal;
using engine::Vec3;

// Each axis is compared with an absolute tolerance of 1e-4, because the positions come out of
// float rotations and scales and may miss the exact value by rounding.
void ExpectNear(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class Instantiate : public ::testing::Test {
 protected:
  // The journal is one static list shared by every test in the process, so entries left by an
  // earlier test must be dropped before this one reads it.
  void SetUp() override { TakeJournal(); }
  void TearDown() override { TakeJournal(); }
  engine::World world;
};

TEST_F(Instantiate, ReferencesInsideTheCopiedTreePointAtTheCopyAndOutsideOnesStay) {
  auto* outside = world.CreateObject("Outside");
  Probe* outsideProbe = AddProbe(outside, "outside");

  auto* tmpl = world.CreateTemplateObject("Slipper");
  tmpl->SetTag("Tsinelas");
  tmpl->SetLayer(3);
  Probe* root = AddProbe(tmpl, "root");
  auto* trail = world.CreateTemplateObject("Trail", tmpl);
  Probe* trailProbe = AddProbe(trail, "trail");
  trailProbe->SetEnabled(false);
  root->value = 7;
  root->other = trailProbe;
  root->target = trail;
  root->targetTransform = &trail->transform();
  // Four cases in one list: a probe in the copied tree, one outside it, the probe that holds the
  // list, and null. The copy must keep the size and order, with only the first and third changed
  // to point into the copy.
  root->others = {trailProbe, outsideProbe, root, nullptr};
  trailProbe->other = outsideProbe;
  trailProbe->target = tmpl;

  auto* copy = world.Instantiate(*tmpl);
  ASSERT_NE(copy, tmpl);
  auto* copyTrail = copy->FindChild("Trail");
  ASSERT_NE(copyTrail, nullptr);
  Probe* c = copy->GetComponent<Probe>();
  Probe* ct = copyTrail->GetComponent<Probe>();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(ct, nullptr);

  EXPECT_EQ(copy->name(), "Slipper");
  EXPECT_EQ(copy->tag(), "Tsinelas");
  EXPECT_EQ(copy->layer(), 3);
  EXPECT_FALSE(copy->IsTemplate());
  EXPECT_EQ(c->value, 7);
  EXPECT_EQ(c->label, "root");
  EXPECT_FALSE(ct->enabled());
  EXPECT_EQ(c->other.Get(), ct);
  EXPECT_EQ(c->target.Get(), copyTrail);
  EXPECT_EQ(c->targetTransform.Get(), &copyTrail->transform());
  // An ASSERT, because the lines below index up to 3 and must not run on a shorter list.
  ASSERT_EQ(c->others.size(), 4u);
  EXPECT_EQ(c->others[0].Get(), ct);
  EXPECT_EQ(c->others[1].Get(), outsideProbe);
  EXPECT_EQ(c->others[2].Get(), c);
  EXPECT_EQ(c->others[3], nullptr);
  EXPECT_EQ(ct->other.Get(), outsideProbe);
  EXPECT_EQ(ct->target.Get(), copy);

  // The template is left as it was.
  EXPECT_EQ(root->other.Get(), trailProbe);
  EXPECT_EQ(trailProbe->target.Get(), tmpl);
  // Copying wakes the copy, never the template it was made from.
  EXPECT_FALSE(root->IsWoken());
}

TEST_F(Instantiate, ReferencesIntoTheRestOfATemplateStayOnTheTemplate) {
  auto* tmpl = world.CreateTemplateObject("Board");
  Probe* board = AddProbe(tmpl, "board");
  auto* tile = world.CreateTemplateObject("Tile", tmpl);
  Probe* tileProbe = AddProbe(tile, "tile");
  tileProbe->other = board;  // above the copied branch
  // Only the Tile branch is copied. Board has no counterpart in the copy, so the reference to its
  // probe counts as an outside one and stays as it was.
  auto* copy = world.Instantiate(*tile);
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->GetComponent<Probe>()->other.Get(), board);
}

TEST_F(Instantiate, CopyOfALiveObjectPointsAtItselfNotAtTheOriginal) {
  auto* live = world.CreateObject("Live");
  Probe* p = AddProbe(live, "live");
  p->other = p;
  p->target = live;
  live->transform().SetLocalPosition({2, 3, 0});
  auto* copy = world.Instantiate(*live);
  Probe* cp = copy->GetComponent<Probe>();
  EXPECT_EQ(cp->other.Get(), cp);
  EXPECT_EQ(cp->target.Get(), copy);
  ExpectNear(copy->transform().position(), {2, 3, 0});
  // One probe on the original and one on the copy, so the copy is live and found like any other
  // object.
  EXPECT_EQ(world.FindAll<Probe>().size(), 2u);
}

TEST_F(Instantiate, AtPositionAndRotationUnderAParentThoseAreWorldValues) {
  auto* parent = world.CreateObject("Field");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  parent->transform().SetLocalScale({2, 2, 1});
  auto* tmpl = world.CreateTemplateObject("Item");
  tmpl->transform().SetLocalScale({3, 3, 1});
  tmpl->transform().SetLocalPosition({100, 100, 0});  // replaced by the given position
  auto* tchild = world.CreateTemplateObject("Glow", tmpl);
  tchild->transform().SetLocalPosition({1, 0, 0});

  // The parent sits at (10, 0), turned 90 degrees and scaled by 2, so world (1, 2) is not the
  // local position. Relative to the parent it is (-9, 2), which turned back by 90 and halved gives
  // local (1, 4.5), and the local angle is 45 - 90 = -45.
  auto* copy = world.Instantiate(*tmpl, Vec3{1, 2, 0}, Vec3{0, 0, 45}, parent);
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(parent->children().back(), copy);
  ExpectNear(copy->transform().position(), {1, 2, 0});
  EXPECT_NEAR(copy->transform().eulerAngles().z, 45.0f, 1e-3f);
  // Scale is not given in the call, so the template's local scale is kept and the parent's
  // multiplies it: 2 * 3 = 6 in world terms.
  ExpectNear(copy->transform().localScale(), {3, 3, 1});
  // The child keeps its place relative to the copy: 1 along the copy's turned, scaled x.
  float r = 6.0f * std::sqrt(0.5f);
  // The child's local x of 1 becomes 1 * 3 * 2 = 6 in the world. At 45 degrees that is 6 *
  // sqrt(0.5), about 4.243 on each axis, so Glow lands near (5.243, 6.243, 0).
  ExpectNear(copy->FindChild("Glow")->transform().position(), {1 + r, 2 + r, 0});
  // The template's own placement is untouched.
  ExpectNear(tmpl->transform().position(), {100, 100, 0});
}

TEST_F(Instantiate, AnUnregisteredComponentIsReportedAndLeftOut) {
  // Local to this test and never passed to RegisterComponent, which is what makes the copy skip it
  // while the registered probe beside it still comes across.
  struct Unlisted : engine::Component {};
  engine::Log::Capture log;
  auto* tmpl = world.CreateTemplateObject("T");
  tmpl->AddComponent<Unlisted>();
  AddProbe(tmpl, "kept");
  auto* copy = world.Instantiate(*tmpl);
  EXPECT_EQ(copy->GetComponent<Unlisted>(), nullptr);
  EXPECT_NE(copy->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not registered"), 1);
}

TEST_F(Instantiate, ASwitchedOffTemplateChildStaysOffInTheCopy) {
  auto* tmpl = world.CreateTemplateObject("Panel");
  AddProbe(tmpl);
  auto* hidden = world.CreateTemplateObject("Hidden", tmpl);
  hidden->SetActive(false);
  AddProbe(hidden);
  auto* copy = world.Instantiate(*tmpl);
  EXPECT_FALSE(copy->FindChild("Hidden")->IsActiveSelf());
  // Hidden is missing from the list because its off switch was copied too, which holds back its
  // Wake until the switch-on below.
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"Panel:Wake", "Panel:OnEnable"}));
  copy->FindChild("Hidden")->SetActive(true);
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"Hidden:Wake", "Hidden:OnEnable"}));
}

}  // namespace
