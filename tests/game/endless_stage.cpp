// The stage pieces as the match scene places them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/layer_mask.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera_target_group.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/objects/after_image_effect.h"
#include "game/objects/camera_look_at_bg.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/moving_gate_scrip.h"
#include "game/objects/object_bouncer.h"
#include "game/objects/value_looper.h"
#include "tests/game/endless_fixture.h"

using game::AfterImageEffect;
using game::testing::EndlessScene;

namespace {

using EndlessStage = EndlessScene;

// Checks the trail at rest first (its pool, its sorting, its material) and then switches it on by
// hand, to see that a copy shows the picture its character wears at that moment.
TEST_F(EndlessStage, PlayerAndGuardTrailTheirOwnCurrentPicture) {
  for (const char* name : {"Player", "Enemy"}) {
    // Adds the character's name to a failure, as both run through the same checks.
    SCOPED_TRACE(name);
    engine::SceneObject* character = Find(name);
    ASSERT_NE(character, nullptr);
    auto* own = character->GetComponent<engine::SpriteRenderer>();
    auto* trail = character->GetComponent<AfterImageEffect>();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->sourceRenderer.Get(), own);
    EXPECT_FALSE(trail->isActive) << "the dash and the ghost switch it on";
    ASSERT_EQ(trail->pooled().size(), 20u);
    auto* copy = trail->pooled().front()->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sortingLayerName, own->sortingLayerName);
    EXPECT_LT(copy->sortingOrder, own->sortingOrder) << "drawn just under its character";
    EXPECT_NE(copy->sharedMaterial(), engine::Material::Default()) << "tinted by its own material";

    trail->isActive = true;
    auto* body = character->GetComponent<engine::Body2D>();
    // Stops at the first visible copy, or after half a second. The velocity is given again before
    // each step, so that the character keeps moving whatever its own scripts do to its speed.
    for (int i = 0; i < 30 && trail->visible().empty(); ++i) {
      body->SetVelocity({2, 0});
      h.Step(1);
    }
    trail->isActive = false;
    ASSERT_FALSE(trail->visible().empty());
    auto* shown = trail->visible().back()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(shown->sprite);
    EXPECT_EQ(shown->sprite, own->sprite);
    // The copy must carry the character's live sprite and not a fixed picture made for trails.
    EXPECT_EQ(shown->sprite->name.find("afterimage"), std::string::npos) << shown->sprite->name;
  }
  // Every message contains the empty string, so this asks that no error at all was logged.
  EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, ""));
}

// The same scene with the match already started, for the pieces that act only once Play Game has
// been pressed.
class EndlessStagePlay : public EndlessScene {
 protected:
  void SetUp() override {
    EndlessScene::SetUp();
    Find("Canvas/Safe Area/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
    h.Step(2);
  }
  engine::CameraTargetGroup& Group() { return *h->FindFirst<engine::CameraTargetGroup>(); }
  // FindMember gives the member's index, and a negative number when the object is not in the
  // group.
  bool InGroup(const char* name) { return Group().FindMember(Find(name)) >= 0; }
  // Sets the position directly and then runs three steps, so that the zones notice who entered or
  // left and their scripts can react.
  void PutPlayer(engine::Vec3 at) {
    Find("Player")->transform().SetPosition(at);
    h.Step(3);
  }
};

TEST_F(EndlessStagePlay, TheLookoutInTheSafeZoneTurnsTheCameraToTheBackdropAndBack) {
  engine::SceneObject* lookout = Find("Lookout");
  engine::SceneObject* ring = Find("Safe Zone");
  ASSERT_NE(lookout, nullptr);
  auto* zone = lookout->GetComponent<engine::CircleCollider2D>();
  const engine::Vec3 at = lookout->transform().position();
  const engine::Vec3 centre = ring->transform().position();
  const float offCentre = (at - centre).Magnitude();
  // One circle lies wholly inside another when the distance between the centres plus the inner
  // radius is no more than the outer radius.
  EXPECT_LE(offCentre + zone->radius, ring->GetComponent<engine::CircleCollider2D>()->radius)
      << "wholly inside the ring, so the joystick agrees with the match state";
  // The extra 0.6 leaves room for the player's own body, so that standing at the centre doesn't
  // touch the lookout; otherwise the last part of this test could not turn the camera back.
  EXPECT_GT(offCentre, zone->radius + 0.6f) << "clear of the player standing at the centre";
  EXPECT_GT(lookout->GetComponent<game::CameraLookAtBg>()->targetBg->transform().position().y, 11.0f)
      << "the backdrop lies beyond the top wall";

  engine::SceneObject* joystick = Find("Canvas/Safe Area/HUD/Throw Joystick");
  // The starting state is asserted first; without it, the checks after the move could pass on a
  // group that never held these members.
  ASSERT_TRUE(InGroup("Lata"));
  ASSERT_TRUE(InGroup("Enemy"));
  ASSERT_TRUE(joystick->IsActiveSelf());

  PutPlayer(at);
  EXPECT_FALSE(joystick->IsActiveSelf());
  EXPECT_FALSE(InGroup("Lata"));
  EXPECT_FALSE(InGroup("Enemy"));
  EXPECT_TRUE(InGroup("Backdrop"));
  EXPECT_TRUE(InGroup("Player"));
  // The camera drifts up toward the houses.
  const float cameraBefore = Find("Main Camera")->transform().position().y;
  h.Advance(2.0);
  EXPECT_GT(Find("Main Camera")->transform().position().y, cameraBefore + 1.0f);

  // The centre is outside the lookout but still in the safe zone, so everything the lookout
  // changed must be undone while the match stays in Throwing.
  PutPlayer(centre);
  EXPECT_TRUE(joystick->IsActiveSelf());
  EXPECT_TRUE(InGroup("Lata"));
  EXPECT_TRUE(InGroup("Enemy"));
  EXPECT_FALSE(InGroup("Backdrop"));
  EXPECT_EQ(game::GameStateManager::instance->state, game::GameStateEnum::Throwing);
  EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, ""));
}

TEST_F(EndlessStagePlay, TheGateSlidesAcrossTheMiddleAndShovesThePlayerAside) {
  engine::SceneObject* gate = Find("Moving Gate");
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->layer(), engine::LayerMask::NameToLayer("Walls"));
  // A kinematic body is moved by its script and not by forces, so the player it runs into can't
  // push it back.
  EXPECT_EQ(gate->GetComponent<engine::Body2D>()->bodyType, engine::BodyType2D::Kinematic);
  ASSERT_NE(gate->GetComponent<engine::BoxCollider2D>(), nullptr);
  // Starting values far outside the field, so the first sample replaces both.
  float lowest = 100, highest = -100;
  // Five seconds of steps, long enough for the gate to reach both ends of its run, 3.5 to either
  // side of the middle.
  for (int i = 0; i < 5 * 60; ++i) {
    h.Step(1);
    lowest = std::min(lowest, gate->transform().position().x);
    highest = std::max(highest, gate->transform().position().x);
  }
  EXPECT_NEAR(lowest, -3.5f, 0.05f);
  EXPECT_NEAR(highest, 3.5f, 0.05f);

  // The player stands in the gate's way, just above its line.
  while (gate->transform().position().x > -2.0f) h.Step(1);
  engine::SceneObject* player = Find("Player");
  auto* body = player->GetComponent<engine::Body2D>();
  const engine::Vec3 stand{0.5f, 0.5f, 0};
  player->transform().SetPosition(stand);
  // Any speed left over is cleared, so the distance checked below comes from the gate's shove and
  // not from the player's own drift.
  body->SetVelocity({0, 0});
  h.Advance(1.5);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, "Player BOUNCE"));
  EXPECT_GT((player->transform().position() - stand).Magnitude(), 0.5f) << "shoved aside";
  EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, ""));
}

TEST_F(EndlessStage, TheLogoAndPlayGameShineTogether) {
  auto* logo = Find("Canvas/Safe Area/Title/Logo")->GetComponent<engine::ui::Image>();
  auto* play = Find("Canvas/Safe Area/Title/Play Game")->GetComponent<engine::ui::Image>();
  ASSERT_NE(logo->material, nullptr);
  // Both images hold the very same material object, so a single animated value moves the shine on
  // both and they can't drift apart. It must not be the default material, or every image drawn
  // with that one would shine as well.
  EXPECT_EQ(logo->material, play->material);
  EXPECT_NE(logo->material, engine::Material::Default());
  std::vector<float> seen;
  // Twelve samples a quarter of a second apart cover three seconds. The shine has to be seen both
  // above 0.9 and below 0.1, so it really sweeps from one end to the other.
  for (int i = 0; i < 12; ++i) {
    h.Advance(0.25);
    seen.push_back(logo->material->GetFloat("_ShineLocation"));
  }
  EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0.9f);
  EXPECT_LT(*std::min_element(seen.begin(), seen.end()), 0.1f);
  // The scene also sets up which layers pass through each other; here objects on these two must
  // not collide.
  EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(engine::LayerMask::NameToLayer("LataLayer"),
                                                         engine::LayerMask::NameToLayer("Entity")));
}

}  // namespace
