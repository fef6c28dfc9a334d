// The main camera's conversions, the target group, the framing virtual camera and the shake.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/display/display.h"
#include "engine/render/camera.h"
#include "engine/render/camera_noise.h"
#include "engine/render/camera_target_group.h"
#include "engine/render/render_system.h"
#include "engine/render/virtual_camera.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Display::SetScreenSize(540, 960);
    auto* o = world.CreateObject("Main Camera");
    o->transform().SetPosition({0, 0, -10});
    camera = o->AddComponent<Camera>();
  }
  void TearDown() override { Display::Reset(); }
  SceneObject* At(const char* name, Vec3 p) {
    auto* o = world.CreateObject(name);
    o->transform().SetPosition(p);
    return o;
  }

  World world;
  Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenAndWorldConvertBothWays) {
  camera->transform().SetPosition({3, -2, -10});
  camera->orthographicSize = 4;
  EXPECT_EQ(Camera::main(), camera);
  // Bottom-left pixel corner, centre, top-right corner.
  Vec3 bl = camera->ScreenToWorldPoint({0, 0, 10});
  EXPECT_FLOAT_EQ(bl.x, 3 - 4 * 0.5625f);
  EXPECT_FLOAT_EQ(bl.y, -6);
  EXPECT_FLOAT_EQ(bl.z, 0);
  Vec3 c = camera->ScreenToWorldPoint({270, 480, 0});
  EXPECT_FLOAT_EQ(c.x, 3);
  EXPECT_FLOAT_EQ(c.y, -2);
  Vec3 tr = camera->ScreenToWorldPoint({540, 960, 0});
  EXPECT_FLOAT_EQ(tr.y, 2);
  for (Vec3 s : {Vec3{0, 0, 10}, Vec3{12.5f, 900, 10}, Vec3{539, 1, 3}, Vec3{-40, 1200, 10}}) {
    Vec3 back = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(s));
    EXPECT_NEAR(back.x, s.x, 1e-3f);
    EXPECT_NEAR(back.y, s.y, 1e-3f);
    EXPECT_NEAR(back.z, s.z, 1e-5f);
  }
  // A resized screen changes the aspect, and the width shown with it.
  Display::SetScreenSize(1000, 500);
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
  EXPECT_FLOAT_EQ(camera->ScreenToWorldPoint({1000, 500, 0}).x, 3 + 8);
}

TEST_F(CameraTest, MainCameraIsTheFirstLiveEnabledOne) {
  auto* second = world.CreateObject("Second")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // Switched back on in the other order, the first made is still the main one.
  second->gameObject().SetActive(true);
  camera->SetEnabled(true);
  EXPECT_EQ(Camera::main(), camera);
  Destroy(&camera->gameObject());
  EXPECT_EQ(Camera::main(), camera);  // live until the end of the frame
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Camera::main(), second);
}

TEST_F(CameraTest, GroupCentreAndBoundsFromWeightsRadiiAndDuplicates) {
  auto* group = world.CreateObject("group")->AddComponent<CameraTargetGroup>();
  auto* a = At("a", {0, 0, 0});
  auto* b = At("b", {4, 0, 0});
  auto* off = At("off", {100, 100, 0});
  off->SetActive(false);
  auto* light = At("light", {-50, 0, 0});
  EXPECT_FALSE(group->WeightedCenter());
  group->AddMember(a, 1.0f, 1.0f);
  group->AddMember(b, 3.0f, 2.0f);
  group->AddMember(off, 5.0f, 1.0f);    // switched off: left out
  group->AddMember(light, 0.0f, 9.0f);  // no weight: left out
  EXPECT_FLOAT_EQ(group->WeightedCenter()->x, 3.0f);
  Bounds box = *group->BoundingBox();
  EXPECT_FLOAT_EQ(box.min().x, -1.0f);
  EXPECT_FLOAT_EQ(box.max().x, 6.0f);
  EXPECT_FLOAT_EQ(box.max().y, 2.0f);

  group->AddMember(a, 1.0f, 1.0f);  // a twice: it pulls twice as hard
  EXPECT_FLOAT_EQ(group->WeightedCenter()->x, 12.0f / 5.0f);
  EXPECT_EQ(group->members.size(), 5u);

  // Removing removes the first match only.
  EXPECT_TRUE(group->RemoveMember(a));
  EXPECT_EQ(group->members.size(), 4u);
  EXPECT_EQ(group->FindMember(a), 3);
  EXPECT_FLOAT_EQ(group->WeightedCenter()->x, 3.0f);
  EXPECT_FALSE(group->RemoveMember(At("stranger", {})));
  EXPECT_EQ(group->members.size(), 4u);
  // By value: object, weight and radius must all match.
  EXPECT_FALSE(group->RemoveMember(CameraGroupMember{Ref<SceneObject>(b), 3.0f, 1.0f}));
  EXPECT_TRUE(group->RemoveMember(CameraGroupMember{Ref<SceneObject>(b), 3.0f, 2.0f}));

  // A destroyed member is skipped but keeps its place in the list.
  group->AddMember(b, 1.0f, 1.0f);
  Destroy(b);
  world.RunFrame(kFrame);
  EXPECT_EQ(group->members.size(), 4u);
  EXPECT_FLOAT_EQ(group->WeightedCenter()->x, 0.0f);
  EXPECT_EQ(group->CountedMembers().size(), 1u);
}

class FramingTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    group = world.CreateObject("group")->AddComponent<CameraTargetGroup>();
    auto* v = world.CreateObject("vcam");
    v->transform().SetPosition({0, 0, -10});
    vcam = v->AddComponent<VirtualCamera>();
    vcam->follow = group;
    noise = v->AddComponent<CameraNoise>();
  }
  Vec3 CameraPos() const { return camera->transform().position(); }

  CameraTargetGroup* group = nullptr;
  VirtualCamera* vcam = nullptr;
  CameraNoise* noise = nullptr;
};

TEST_F(FramingTest, FirstFrameSnapsToTheWeightedCentreAndFitsTheBounds) {
  group->AddMember(At("l", {-3, 1, 0}), 1.0f, 1.0f);
  group->AddMember(At("r", {3, 1, 0}), 1.0f, 1.0f);
  world.RunFrame(kFrame);
  EXPECT_FLOAT_EQ(CameraPos().x, 0.0f);
  EXPECT_FLOAT_EQ(CameraPos().y, 1.0f);
  EXPECT_FLOAT_EQ(CameraPos().z, -10.0f);  // the camera keeps its own depth
  // Half-width 4 on a 540 x 960 screen needs 4 / 0.5625 of height, at 80% of the screen.
  EXPECT_NEAR(camera->orthographicSize, 4.0f / 0.5625f / 0.8f, 1e-4f);

  // Limits hold the size.
  vcam->maxOrthoSize = 6.0f;
  for (int i = 0; i < 3; ++i) world.RunFrame(1.0);  // long frames settle the damping
  EXPECT_NEAR(camera->orthographicSize, 6.0f, 1e-3f);
  group->members.resize(1);
  vcam->minOrthoSize = 3.0f;
  for (int i = 0; i < 5; ++i) world.RunFrame(1.0);
  EXPECT_NEAR(camera->orthographicSize, 3.0f, 1e-3f);
}

TEST_F(FramingTest, FollowingIsDampedAndHoldsWhenNothingCounts) {
  auto* t = At("t", {0, 0, 0});
  group->AddMember(t, 1.0f, 0.5f);
  world.RunFrame(kFrame);
  t->transform().SetPosition({10, 0, 0});
  world.RunFrame(kFrame);
  float expected = 10.0f * VirtualCamera::DampFactor(1.0f, static_cast<float>(kFrame));
  EXPECT_NEAR(CameraPos().x, expected, 1e-4f);
  EXPECT_GT(CameraPos().x, 0.5f);
  EXPECT_LT(CameraPos().x, 1.0f);
  for (int i = 1; i < 60; ++i) world.RunFrame(kFrame);
  EXPECT_NEAR(CameraPos().x, 9.9f, 0.02f);  // after the damping time, 99% of the way

  vcam->damping = 0.0f;  // no damping: straight there
  world.RunFrame(kFrame);
  EXPECT_FLOAT_EQ(CameraPos().x, 10.0f);

  Destroy(t);
  world.RunFrame(kFrame);
  float size = camera->orthographicSize;
  for (int i = 0; i < 10; ++i) world.RunFrame(kFrame);
  EXPECT_FLOAT_EQ(CameraPos().x, 10.0f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, size);
}

TEST_F(FramingTest, NoiseAtGainZeroIsStillAndShakesOtherwise) {
  group->AddMember(At("t", {2, 3, 0}), 1.0f, 1.0f);
  noise->amplitudeGain = 0.0f;
  noise->frequencyGain = 5.0f;
  for (int i = 0; i < 30; ++i) {
    world.RunFrame(kFrame);
    ASSERT_EQ(CameraPos(), (Vec3{2, 3, -10})) << "frame " << i;
  }
  noise->amplitudeGain = 3.0f;
  noise->frequencyGain = 1.0f;
  float biggest = 0.0f;
  Vec3 prev = CameraPos();
  float largestStep = 0.0f;
  for (int i = 0; i < 120; ++i) {
    world.RunFrame(kFrame);
    Vec3 p = CameraPos();
    float dx = std::fabs(p.x - 2.0f), dy = std::fabs(p.y - 3.0f);
    biggest = std::max({biggest, dx, dy});
    EXPECT_LE(dx, noise->amplitude * 3.0f + 1e-5f);
    EXPECT_LE(dy, noise->amplitude * 3.0f + 1e-5f);
    largestStep = std::max(largestStep, Vec3::Distance(p, prev));
    prev = p;
  }
  EXPECT_GT(biggest, noise->amplitude * 0.5f);
  // Smooth: no frame jumps across the whole range.
  EXPECT_LT(largestStep, noise->amplitude * 3.0f);
  // The vcam itself never carries the shake: back to gain 0, the camera is exactly on it.
  noise->amplitudeGain = 0.0f;
  world.RunFrame(kFrame);
  EXPECT_EQ(CameraPos(), (Vec3{2, 3, -10}));
}

TEST_F(FramingTest, WithoutAVirtualCameraTheCameraKeepsItsTransform) {
  group->AddMember(At("t", {5, 5, 0}), 1.0f, 1.0f);
  vcam->SetEnabled(false);
  camera->transform().SetPosition({1, 1, -10});
  camera->orthographicSize = 2.5f;
  world.RunFrame(kFrame);
  EXPECT_EQ(CameraPos(), (Vec3{1, 1, -10}));
  EXPECT_FLOAT_EQ(camera->orthographicSize, 2.5f);
  // Switched on again, it snaps rather than drifting in from where it stopped.
  vcam->SetEnabled(true);
  world.RunFrame(kFrame);
  EXPECT_EQ(CameraPos(), (Vec3{5, 5, -10}));
}

TEST(CameraNoiseSequence, RepeatsForTheSameTimeAndStaysInRange) {
  for (float t = -5.0f; t < 5.0f; t += 0.173f) {
    float n = CameraNoise::Noise1D(t, 0);
    EXPECT_EQ(n, CameraNoise::Noise1D(t, 0));
    EXPECT_GE(n, -1.0f);
    EXPECT_LE(n, 1.0f);
  }
  EXPECT_NE(CameraNoise::Noise1D(0.4f, 0), CameraNoise::Noise1D(0.4f, 1));
}

}  // namespace
