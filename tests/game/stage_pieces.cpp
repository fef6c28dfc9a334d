// The stage pieces in small worlds: the lookout's camera zone, the sliding gate, the layer
// setting, the shine loop and the slingshot.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/layer_mask.h"
#include "engine/input/input.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/camera_target_group.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/objects/camera_look_at_bg.h"
#include "game/objects/ignore_collission.h"
#include "game/objects/moving_gate_scrip.h"
#include "game/objects/throw_controller.h"
#include "game/objects/value_looper.h"
#include "match_fixture.h"

using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using game::testing::MatchFixture;

namespace {

bool NoErrors(const engine::testing::HeadlessWorld& h) { return !h.log().Contains(LogLevel::Error, ""); }

// ---- The lookout ----

class CameraZoneTest : public MatchFixture {
 protected:
  engine::Ref<engine::SceneObject> joystick;
  engine::Ref<engine::SceneObject> backdrop;
  // Null when the scene was built without a group. Members() then returns an empty list, and
  // Walk() counts no group changes.
  engine::Ref<engine::CameraTargetGroup> group;

  // The match with a lookout inside the safe-zone ring, left of its centre, and a player who
  // carries a pick-up area besides its body's collider.
  void LoadZone(bool withGroup) {
    // A fatal assertion in a helper leaves only the helper, so after a failed build the calling
    // test still runs on.
    ASSERT_TRUE(h.Build(
        [withGroup](engine::World& w) {
          BuildMatch(w, {});
          engine::SceneObject* p = w.FindObject("Player");
          auto* pickUp = w.CreateObject("Pick Up", p);
          // This second collider makes the player enter and leave the zone twice on each pass,
          // which is what the "one reaction" check relies on.
          auto* area = pickUp->AddComponent<engine::CircleCollider2D>();
          area->radius = 0.6f;
          area->isTrigger = true;
          engine::SceneObject* canvas = w.FindObject("Canvas");
          w.FindFirst<game::GameStateManager>()->ThrowJoytsick = w.CreateObject("Throw Joystick", canvas, true);
          auto* bg = w.CreateObject("Backdrop");
          bg->transform().SetPosition({0, 14, 0});
          engine::SceneObject* groupObject = w.FindObject("Camera Group");
          if (withGroup) {
            auto* g = groupObject->GetComponent<engine::CameraTargetGroup>();
            // The can and the guard get weights and radii that are not both 1, so the test can
            // tell a restored entry from one that was never removed.
            g->AddMember(w.FindObject("Lata"), 1, 2);
            g->AddMember(p, 1, 2);
            g->AddMember(w.FindObject("Enemy"), 0.5f, 3);
          } else {
            engine::Destroy(groupObject);
          }
          auto* zone = w.CreateObject("Lookout");
          // The distances are tight. With the pick-up area centred on the player, contact begins
          // at 0.4 + 0.6 = 1.0 from the zone's centre, and a player at x = 0 is 1.05 away. A
          // larger radius or a nearer zone would make the walk start inside.
          zone->transform().SetPosition({-1.05f, -6, 0});
          auto* trigger = zone->AddComponent<engine::CircleCollider2D>();
          trigger->radius = 0.4f;
          trigger->isTrigger = true;
          zone->AddComponent<game::CameraLookAtBg>()->targetBg = bg;
        },
        "Lookout"));
    // The lookups below come after these frames, so a group object destroyed during the build is
    // already gone and leaves `group` null.
    h.Step(2);
    Bind();
    joystick = h->FindObject("Canvas")->FindChild("Throw Joystick");
    backdrop = h->FindObject("Backdrop");
    auto* groupObject = h->FindObject("Camera Group");
    group = groupObject ? groupObject->GetComponent<engine::CameraTargetGroup>() : nullptr;
  }
  std::vector<engine::CameraGroupMember> Members() const {
    // Returns a copy, so a snapshot taken earlier stays unchanged while the group's own list is
    // edited.
    return group ? group->members : std::vector<engine::CameraGroupMember>{};
  }
  // Walks the player from x0 to x1 along the ring's middle line in small steps, noting every
  // change of the joystick and of the group.
  void Walk(float x0, float x1, std::vector<bool>& joystickStates, int& groupChanges) {
    std::vector<engine::CameraGroupMember> last = Members();
    bool shown = joystick->IsActiveSelf();
    const int steps = 30;
    // Both ends are included, which makes 31 positions. From 0 to -1.05 the player moves 0.035 at
    // a time.
    for (int i = 0; i <= steps; ++i) {
      MovePlayer({x0 + (x1 - x0) * static_cast<float>(i) / steps, -6, 0});
      // Only changes are noted, and they are appended to the caller's list. A walk in followed by
      // a walk out with the same list therefore gives {false, true}.
      if (joystick->IsActiveSelf() != shown) {
        shown = joystick->IsActiveSelf();
        joystickStates.push_back(shown);
      }
      // The whole list is compared once per position, so several additions and removals made
      // between two positions count as one change.
      if (Members() != last) {
        last = Members();
        ++groupChanges;
      }
    }
  }
  // The result points into the vector passed in, so the caller must keep that vector alive and
  // unmodified while using it. `count` receives the number of matching entries, which exposes
  // duplicates that the first match would hide.
  static const engine::CameraGroupMember* MemberFor(const std::vector<engine::CameraGroupMember>& members,
                                                    const engine::Ref<engine::SceneObject>& o, int* count = nullptr) {
    const engine::CameraGroupMember* found = nullptr;
    int n = 0;
    for (const auto& m : members)
      if (m.object == o) {
        if (!found) found = &m;
        ++n;
      }
    if (count) *count = n;
    return found;
  }
};

TEST_F(CameraZoneTest, EnteringFramesTheBackdropAndLeavingGivesGuardAndCanBack) {
  LoadZone(true);
  ASSERT_TRUE(joystick->IsActiveSelf());
  engine::Ref<engine::SceneObject> enemy = h->FindObject("Enemy");

  std::vector<bool> joystickStates;
  int groupChanges = 0;
  Walk(0, -1.05f, joystickStates, groupChanges);
  EXPECT_EQ(joystickStates, std::vector<bool>{false});
  EXPECT_EQ(groupChanges, 1) << "two colliders came in, one reaction";
  auto inside = Members();
  EXPECT_EQ(MemberFor(inside, can), nullptr);
  EXPECT_EQ(MemberFor(inside, enemy), nullptr);
  ASSERT_NE(MemberFor(inside, player), nullptr);
  int backdrops = 0;
  const engine::CameraGroupMember* bg = MemberFor(inside, backdrop, &backdrops);
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(backdrops, 1);
  EXPECT_FLOAT_EQ(bg->weight, 1.5f);
  EXPECT_FLOAT_EQ(bg->radius, 5.0f);

  Walk(-1.05f, 0, joystickStates, groupChanges);
  EXPECT_EQ(joystickStates, (std::vector<bool>{false, true}));
  EXPECT_EQ(groupChanges, 2);
  auto after = Members();
  EXPECT_EQ(MemberFor(after, backdrop), nullptr);
  // The count is checked as well as the entry, because adding the can or the guard back twice
  // would still produce a valid first match.
  for (const auto* o : {&can, &enemy}) {
    int n = 0;
    const engine::CameraGroupMember* m = MemberFor(after, *o, &n);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(n, 1);
    // Whatever the scene gave them, they come back plain.
    EXPECT_FLOAT_EQ(m->weight, 1.0f);
    EXPECT_FLOAT_EQ(m->radius, 1.0f);
  }
  EXPECT_FLOAT_EQ(MemberFor(after, player)->radius, 2.0f) << "the player's own entry is left alone";
  EXPECT_EQ(hub->state, game::GameStateEnum::Throwing) << "the lookout lies inside the safe zone";
  EXPECT_TRUE(NoErrors(h));
}

TEST_F(CameraZoneTest, WithoutAGroupOnlyTheJoystickChanges) {
  LoadZone(false);
  ASSERT_FALSE(group);
  std::vector<bool> joystickStates;
  int groupChanges = 0;
  // With no group every snapshot is empty, so the counter is passed only because Walk() requires
  // it.
  Walk(0, -1.05f, joystickStates, groupChanges);
  Walk(-1.05f, 0, joystickStates, groupChanges);
  EXPECT_EQ(joystickStates, (std::vector<bool>{false, true}));
  EXPECT_TRUE(NoErrors(h));
}

TEST_F(CameraZoneTest, OtherBodiesAreIgnored) {
  LoadZone(true);
  const auto before = Members();
  // The can gets a body and a collider and is placed at the zone's centre, so the contact is real
  // and only the visitor's identity can explain the missing reaction.
  can->AddComponent<engine::Body2D>();
  can->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
  can->transform().SetPosition({-1.05f, -6, 0});
  h.Step(3);
  EXPECT_EQ(Members(), before);
  EXPECT_TRUE(joystick->IsActiveSelf());
}

// ---- The gate and the layer setting ----

TEST(MovingGate, SlidesThereAndBackForeverInGameTime) {
  engine::testing::HeadlessWorld h;
  // 1/64 is exact in binary, so adding up frames brings no rounding drift into the times compared
  // below.
  h.SetFrameLength(1.0 / 64);
  ASSERT_TRUE(h.Build([](engine::World& w) {
    auto* gate = w.CreateObject("Gate");
    gate->transform().SetPosition({-3.5f, 1, 0});
    auto* slide = gate->AddComponent<game::MovingGateScrip>();
    slide->endX = 3.5f;
  }));
  engine::SceneObject* gate = h->FindObject("Gate");
  h.Step(1);
  // Taken after the first frame, once the slide has begun, so the expected curve is measured from
  // the same moment.
  const double start = h.time();
  // The closed form of the motion: a cycle of 4 seconds, 2 out and 2 back. At t = 1, u is 0.5 and
  // x is 0. At t = 2.5 the gate is on its way back, u is 0.75 and x is about 2.47.
  auto expected = [](double t) {
    const double leg = std::fmod(t, 4.0);
    const double u = leg <= 2.0 ? leg / 2.0 : (4.0 - leg) / 2.0;
    return -3.5 + 7.0 * 0.5 * (1.0 - std::cos(M_PI * u));  // in-out sine
  };
  for (double at : {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 8.0, 10.0}) {
    // Advances to an absolute mark and not by a fixed amount, so an overshoot at one mark is not
    // carried on to the next.
    h.Advance(start + at - h.time());
    // Halfway along a leg the gate covers about 5.5 units a second, or 0.086 a frame. A tolerance
    // of 0.03 therefore catches a slide that is a single frame early or late.
    EXPECT_NEAR(gate->transform().position().x, expected(h.time() - start), 0.03) << at;
    EXPECT_FLOAT_EQ(gate->transform().position().y, 1.0f);
  }
  // Game time standing still holds the gate.
  const float x = gate->transform().position().x;
  // The first argument is the game-time step and the second the real-time step, so ten frames run
  // here while the game clock stands still.
  for (int i = 0; i < 10; ++i) h->RunFrame(0.0, 1.0 / 64);
  EXPECT_FLOAT_EQ(gate->transform().position().x, x);
  EXPECT_TRUE(NoErrors(h));
}

TEST(LayerSetting, CanAndCharactersPassThroughEachOtherAfterTheComponentIsGone) {
  engine::testing::HeadlessWorld h;
  const int lataLayer = engine::LayerMask::NameToLayer("LataLayer");
  const int entity = engine::LayerMask::NameToLayer("Entity");
  ASSERT_TRUE(h.Build([&](engine::World& w) {
    w.CreateObject("Field")->AddComponent<game::IgnoreCollission>();
    auto ball = [&](const char* name, int layer, float x, float vx) {
      auto* o = w.CreateObject(name);
      o->SetLayer(layer);
      o->transform().SetPosition({x, 0, 0});
      o->AddComponent<engine::Body2D>()->SetVelocity({vx, 0});
      o->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
    };
    ball("Can", lataLayer, -2, 3);
    ball("Player", entity, 2, -3);
  }));
  // Read before the first frame: the pair must still collide here, or the check after the step
  // would prove nothing about the component.
  EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(lataLayer, entity));
  h.Step(1);
  EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(lataLayer, entity));
  engine::Destroy(h->FindObject("Field"));
  // At a speed of 3 the can goes from -2 to about 4 and the player from 2 to about -4. If they
  // collided they would meet after about half a second, when the gap of 3 between their edges has
  // closed at 6 a second, and neither would reach the far side.
  h.Advance(2.0);
  // Asked with the layers swapped, since the setting belongs to the pair and not to an order.
  EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(entity, lataLayer));
  EXPECT_GT(h->FindObject("Can")->transform().position().x, 2.0f) << "passed through";
  EXPECT_LT(h->FindObject("Player")->transform().position().x, -2.0f);
  // Other pairs are untouched.
  EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(lataLayer, engine::LayerMask::NameToLayer("Walls")));
}

// ---- The shine ----

class ShineLoopTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  std::shared_ptr<engine::Material> shine = std::make_shared<engine::Material>();
  engine::Ref<game::ValueLooper> looper;
  std::vector<float> heard;

  void SetUp() override { h.SetFrameLength(1.0 / 64); }
  // Two images sharing one material; the first carries the loop.
  void Build(const std::function<void(game::ValueLooper&)>& configure = {}, bool withImage = true) {
    ASSERT_TRUE(h.Build([&](engine::World& w) {
      auto* canvas = w.CreateObject("Canvas", nullptr, true);
      canvas->AddComponent<engine::ui::Canvas>();
      auto* logo = w.CreateObject("Logo", canvas, true);
      // Without this image the loop has no material of its own to drive, while "Play Game" still
      // shows the shared one.
      if (withImage) logo->AddComponent<engine::ui::Image>()->SetMaterial(shine);
      w.CreateObject("Play Game", canvas, true)->AddComponent<engine::ui::Image>()->SetMaterial(shine);
      auto* l = logo->AddComponent<game::ValueLooper>();
      l->OnValueChanged = [this](float v) { heard.push_back(v); };
      if (configure) configure(*l);
    }));
    looper = h->FindObject("Canvas")->FindChild("Logo")->GetComponent<game::ValueLooper>();
  }
  float Shown() const { return shine->GetFloat("_ShineLocation"); }
  // Frames in which only real time passes, as if the game's clock were stopped.
  void RealTime(double seconds) {
    // Rounds to whole frames, 64 to the second, so 0.25 s is 16 frames. Plain truncation would
    // lose a frame whenever the product fell just below a whole number.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 64)); ++i) h->RunFrame(0.0, 1.0 / 64);
  }
  // The expected easing, fast at first and slow at the end: 0.25 gives 0.4375, 0.5 gives 0.75 and
  // 1 gives 1.
  static float OutQuad(float u) { return 1.0f - (1.0f - u) * (1.0f - u); }
};

TEST_F(ShineLoopTest, GoesThereAndBackOnRealTimeWithoutEnd) {
  Build();
  h.Step(1);  // starts: the loop's clock begins at its first update, in this frame
  RealTime(0.0);
  struct Case {
    double at;  // seconds of real time since the start
    float value;
  };
  // One cycle is two seconds. The way back eases from its own start, so at 1.5 the value is 1 -
  // 0.75 = 0.25. At 6.5, three full cycles have passed and the value is again that of 0.5.
  const Case cases[] = {{0.25, OutQuad(0.25f)}, {0.5, OutQuad(0.5f)}, {1.0, 1.0f},
                        {1.5, 1.0f - OutQuad(0.5f)}, {2.0, 0.0f}, {2.5, OutQuad(0.5f)},
                        {3.0, 1.0f}, {6.5, OutQuad(0.5f)}};
  double elapsed = 1.0 / 64;  // the starting frame's own update
  for (const Case& c : cases) {
    RealTime(c.at - elapsed);
    elapsed = c.at;
    EXPECT_NEAR(Shown(), c.value, 0.04f) << c.at;
    // The material, the public field and the last value sent to the callback must agree at each
    // mark.
    EXPECT_FLOAT_EQ(looper->currentValue, Shown());
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard.back(), Shown());
  }
  // The second image draws with the very same material.
  auto* other = h->FindObject("Canvas")->FindChild("Play Game")->GetComponent<engine::ui::Image>();
  EXPECT_EQ(other->materialForRendering(), shine);
  EXPECT_TRUE(NoErrors(h));
}

TEST_F(ShineLoopTest, PausesHoldEachEnd) {
  Build([](game::ValueLooper& l) { l.pauseDuration = 1.0f; });
  h.Step(1);
  const double start = 1.0 / 64;
  struct Case {
    double at;
    float value;
  };
  // With a pause of one second the cycle takes four: up until 1, held until 2, down until 3, held
  // until 4. So 2.5 is halfway down at 0.25, and 4.5 is halfway up again at 0.75.
  const Case cases[] = {{1.0, 1.0f}, {1.5, 1.0f}, {2.0, 1.0f}, {2.5, 1.0f - OutQuad(0.5f)},
                        {3.5, 0.0f}, {4.5, OutQuad(0.5f)}};
  double elapsed = start;
  for (const Case& c : cases) {
    h.Advance(c.at - elapsed);
    elapsed = c.at;
    EXPECT_NEAR(Shown(), c.value, 0.04f) << c.at;
  }
}

TEST_F(ShineLoopTest, SwitchedOffItHoldsAndSwitchedOnItStartsOver) {
  Build([](game::ValueLooper& l) {
    l.from = 0.2f;
    l.to = 0.8f;
  });
  // Zero and not 0.2: the build alone writes nothing to the material, because the loop has not had
  // a frame yet.
  EXPECT_FLOAT_EQ(Shown(), 0.0f);
  h.Step(1);
  h.Advance(0.5);
  const float held = Shown();
  // About half a second in, the value is near 0.2 + 0.6 * 0.75 = 0.65. That is far enough from 0.2
  // to tell holding and resuming apart from starting over.
  EXPECT_GT(held, 0.5f);
  looper->gameObject().SetActive(false);
  h.Advance(1.0);
  EXPECT_FLOAT_EQ(Shown(), held);
  EXPECT_FLOAT_EQ(looper->currentValue, held);
  looper->gameObject().SetActive(true);
  h.Step(1);
  EXPECT_NEAR(Shown(), 0.2f, 0.05f) << "from the start again";
  // One frame of the new run has passed and 62 more make 63 of its 64. This stops just short of
  // the turn, where the easing is already within 0.001 of 0.8.
  h.Advance(1.0 - 2.0 / 64);
  EXPECT_NEAR(Shown(), 0.8f, 0.01f);
  // Stopping by hand holds the value too; starting by hand starts over.
  looper->StopLoop();
  const float stopped = Shown();
  h.Advance(0.3);
  EXPECT_FLOAT_EQ(Shown(), stopped);
  looper->StartLoop();
  h.Step(1);
  EXPECT_NEAR(Shown(), 0.2f, 0.05f);
  EXPECT_TRUE(NoErrors(h));
}

TEST_F(ShineLoopTest, WithoutAnImageNothingLoops) {
  // A start value of 0.3 makes the check stricter: `currentValue` staying at 0 shows that not even
  // the first value was written.
  Build([](game::ValueLooper& l) { l.from = 0.3f; }, false);
  h.Advance(1.5);
  EXPECT_FLOAT_EQ(looper->currentValue, 0.0f);
  EXPECT_TRUE(heard.empty());
  EXPECT_FLOAT_EQ(Shown(), 0.0f) << "the other image's material is not this loop's";
  EXPECT_TRUE(NoErrors(h));
}

TEST_F(ShineLoopTest, AnImageOnTheDefaultMaterialShinesAlone) {
  ASSERT_TRUE(h.Build([](engine::World& w) {
    auto* canvas = w.CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<engine::ui::Canvas>();
    auto* logo = w.CreateObject("Logo", canvas, true);
    logo->AddComponent<engine::ui::Image>();
    logo->AddComponent<game::ValueLooper>();
    w.CreateObject("Plain", canvas, true)->AddComponent<engine::ui::Image>();
  }));
  h.Advance(0.5);
  auto* logo = h->FindObject("Canvas")->FindChild("Logo")->GetComponent<engine::ui::Image>();
  auto* plain = h->FindObject("Canvas")->FindChild("Plain")->GetComponent<engine::ui::Image>();
  // These three readings belong together. The loop must write to a material of the logo's own,
  // since writing to the shared default would make "Plain" shine too.
  EXPECT_GT(logo->materialForRendering()->GetFloat("_ShineLocation"), 0.5f);
  EXPECT_FLOAT_EQ(plain->materialForRendering()->GetFloat("_ShineLocation"), 0.0f);
  EXPECT_FLOAT_EQ(engine::Material::Default()->GetFloat("_ShineLocation"), 0.0f);
}

// ---- The slingshot ----

class SlingshotTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  engine::Ref<engine::Body2D> body;
  engine::Ref<engine::LineRenderer> line;
  engine::Ref<game::ThrowController> sling;

  // Input state is static, so it is reset on both sides; a button left down by one test would
  // otherwise start a drag in the next.
  void SetUp() override { engine::Input::Reset(); }
  void TearDown() override { engine::Input::Reset(); }

  void Build(bool withLine = true) {
    ASSERT_TRUE(h.Build([withLine](engine::World& w) {
      auto* camera = w.CreateObject("Main Camera");
      camera->transform().SetPosition({0, 0, -10});
      camera->AddComponent<engine::Camera>();
      auto* o = w.CreateObject("Slipper");
      auto* b = o->AddComponent<engine::Body2D>();
      o->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
      auto* s = o->AddComponent<game::ThrowController>();
      s->rb = b;
      if (withLine) s->aimLine = w.CreateObject("Aim")->AddComponent<engine::LineRenderer>();
    }));
    // Rebound on each call, so a test may build several worlds in turn. `line` stays null when no
    // aim object was made.
    body = h->FindObject("Slipper")->GetComponent<engine::Body2D>();
    sling = h->FindObject("Slipper")->GetComponent<game::ThrowController>();
    if (auto* aim = h->FindObject("Aim")) line = aim->GetComponent<engine::LineRenderer>();
    h.Step(1);
  }
  // Lets the tests give pointer positions in world units. It needs the main camera, so Build()
  // must have run first.
  static void PointAt(Vec2 world) {
    const Vec3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
    engine::Input::FeedMouseMove({s.x, s.y});
  }
  void Press(Vec2 at) {
    PointAt(at);
    // Position and button are both fed before the step, so a single frame sees the press at its
    // proper place.
    engine::Input::FeedMouseButton(0, true);
    h.Step(1);
  }
  void Drag(Vec2 to) {
    PointAt(to);
    h.Step(1);
  }
  void Release(Vec2 at) {
    PointAt(at);
    engine::Input::FeedMouseButton(0, false);
    h.Step(1);
  }
  // What a spin impulse gives this body, measured on a twin.
  float SpinFrom(float impulse) {
    auto* twin = h->CreateObject("Twin");
    twin->transform().SetPosition({50, 50, 0});
    auto* b = twin->AddComponent<engine::Body2D>();
    twin->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
    h.Step(1);
    b->AddAngularImpulse(impulse);
    return b->angularVelocity();
  }
};

TEST_F(SlingshotTest, PullingBackThrowsTheOtherWayWithSpin) {
  Build();
  // Each component is about 1.414, which makes the diagonal pulls exactly 2 long, the same as the
  // vertical one.
  const float r = 2.0f / std::sqrt(2.0f);
  struct Case {
    Vec2 release;  // from the press point
    Vec2 impulse;
    float spin;  // sign of the spin impulse
  };
  // The impulse is -5 times the pull, so a pull of length 2 gives 10 the opposite way. The spin
  // follows the sign of the horizontal part: a pull to the right turns the body counter-clockwise,
  // while one to the left or with no horizontal part turns it clockwise.
  const Case cases[] = {
      {{-r, -r}, {5 * r, 5 * r}, -1},    // down-left: up-right, turning clockwise
      {{r, -r}, {-5 * r, 5 * r}, 1},     // down-right: up-left, counter-clockwise
      {{0, 2}, {0, -10}, -1},            // straight up: straight down
  };
  // Measured once before the cases, because the measurement itself steps the world. The value is
  // negative, so `-spin` below is the size and `c.spin` supplies the direction.
  const float spin = SpinFrom(-10.0f);
  ASSERT_LT(spin, 0.0f);
  for (const Case& c : cases) {
    // The body is still flying from the previous case. Damping goes back to 0 as well, so the
    // check for 2 proves that this release set it.
    body->transform().SetPosition({0, 0, 0});
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
    body->linearDamping = 0;
    // The press is away from the body at the origin, so the results show that the pull is measured
    // from the press point and not from the body.
    const Vec2 start{1, 1};
    Press(start);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_NEAR(line->GetPosition(0).x, 1.0f, 1e-3f);
    EXPECT_NEAR(line->GetPosition(0).y, 1.0f, 1e-3f);
    // Stops halfway first, to check that the line's end follows the pointer. The throw must then
    // depend on where the button is released, not on this point.
    Drag(start + c.release * 0.5f);
    EXPECT_NEAR(line->GetPosition(1).x, start.x + c.release.x * 0.5f, 1e-3f);
    EXPECT_NEAR(line->GetPosition(1).y, start.y + c.release.y * 0.5f, 1e-3f);
    Release(start + c.release);
    // The release frame's own update applied it: nothing has stepped since.
    EXPECT_NEAR(body->velocity().x, c.impulse.x, 1e-3f) << c.release.x << "," << c.release.y;
    EXPECT_NEAR(body->velocity().y, c.impulse.y, 1e-3f);
    EXPECT_NEAR(body->angularVelocity(), c.spin * -spin, std::abs(spin) * 1e-3f);
    EXPECT_FLOAT_EQ(body->linearDamping, 2.0f);
    EXPECT_EQ(line->positionCount(), 0);
  }
  EXPECT_TRUE(NoErrors(h));
}

TEST_F(SlingshotTest, ASlowBodyStopsDeadOnlyWhenNoDragIsOn) {
  Build(false);
  // Free and slow: stopped, spin and all.
  body->SetVelocity({0.05f, 0});
  body->SetAngularVelocity(90);
  h.Step(1);
  // Compared with exactly zero, because the body must be stopped outright and not merely slowed.
  EXPECT_EQ(body->velocity().Magnitude(), 0.0f);
  EXPECT_EQ(body->angularVelocity(), 0.0f);
  // Free and fast enough: left alone.
  body->SetVelocity({0.5f, 0});
  h.Step(1);
  EXPECT_NEAR(body->velocity().x, 0.5f, 1e-4f);
  // Slow while a drag is on: left alone, also without an aim line to draw.
  Press({0, 0});
  body->SetVelocity({0.05f, 0});
  Drag({-1, 0});
  EXPECT_NEAR(body->velocity().x, 0.05f, 1e-4f);
  Release({-1, 0});
  // The impulse adds to the speed the body already had: a pull of 1 gives 5, on top of 0.05.
  EXPECT_NEAR(body->velocity().x, 0.05f + 5.0f, 1e-3f);
  EXPECT_TRUE(NoErrors(h));
}

// Notes the body's spin when a contact begins, after every earlier component has handled it.
class SpinAtContact : public engine::Component {
 public:
  std::vector<float> spins;
  // Records during the contact callback, since the spin could change again by the end of the
  // frame.
  void OnCollisionEnter2D(const engine::Collision2D&) override {
    spins.push_back(GetComponent<engine::Body2D>()->angularVelocity());
  }
};

TEST_F(SlingshotTest, TouchingTheCanStopsTheSpin) {
  struct Case {
    const char* tag;
    bool stops;
  };
  for (const Case& c : {Case{"Can", true}, Case{"Untagged", false}}) {
    Build(false);
    // Added after Build(), which puts it behind the slingshot component on the same object, so it
    // reads the spin once that component has reacted.
    auto* spy = body->gameObject().AddComponent<SpinAtContact>();
    auto* wall = h->CreateObject("Wall");
    wall->SetTag(c.tag);
    wall->transform().SetPosition({2, 0, 0});
    wall->AddComponent<engine::BoxCollider2D>()->size = {0.5f, 4};
    h.Step(1);
    body->SetVelocity({4, 0});
    body->SetAngularVelocity(360);
    // The wall's near face is at 1.75, so a slipper of radius 0.3 touches it at 1.45, after about
    // 0.36 s at speed 4. The limit of 120 frames only ends a run in which no contact ever comes.
    for (int i = 0; i < 120 && spy->spins.empty(); ++i) h.Step(1);
    ASSERT_EQ(spy->spins.size(), 1u) << c.tag;
    // The untagged case asks only for a spin other than zero, not for 360, because the contact
    // itself may alter it.
    EXPECT_EQ(spy->spins[0] == 0.0f, c.stops) << c.tag << " " << spy->spins[0];
  }
}

}  // namespace
