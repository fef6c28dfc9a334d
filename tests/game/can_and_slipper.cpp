// The can and the thrown slipper: counted hits with their hit-stop, items by accuracy, the
// landing watch, the eviction hit, the contact order, the slipper's flight, selection and
// camera membership, and the pick-up.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/layer_mask.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/body2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/render/camera_target_group.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "game/objects/curve_throw_controller.h"
#include "game/objects/item_effect.h"
#include "game/objects/taya_ai.h"
#include "game/objects/tsinelas_collision.h"
#include "game/objects/tsinelas_hit_effect.h"
#include "match_fixture.h"

using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using game::CurveThrowController;
using game::EffectType;
using game::ItemEffect;
using game::LataScript;
using game::TsinelasCollision;
using game::testing::MatchFixture;

namespace {

// Drives one can and its slippers through whole frames: slippers are cloned from a template, given
// a position and a velocity, and stepped until the can's flags, items, sounds or counts change.
// LoadCan must come first in a CanTest, since the can, its body and the slipper template are unset
// before it. From there a test launches a slipper, waits for isHit, lets the hit-stop pass and,
// where it matters, waits for the can to rest. The derived fixture cuts that path off in the
// hit-stop. The wobble test uses a bare controller and no scene.
class CanTest : public MatchFixture {
 protected:
  engine::Ref<LataScript> lata;
  engine::Ref<engine::Body2D> canBody;
  engine::Ref<engine::SceneObject> slipperTemplate;
  // Borrowed from engine::Audio. It is set before a test loads its scene, so Starts() can be asked
  // about each sound by name afterwards.
  engine::HeadlessAudioDevice* audio = nullptr;

  void SetUp() override {
    MatchFixture::SetUp();
    audio = &engine::Audio::UseHeadless();
  }
  // The script belongs to Random itself and not to a world, so values a test did not use up would
  // otherwise be drawn by the next test.
  void TearDown() override { engine::Random::ClearScript(); }

  // Adds to the plain match what a hit needs: tag, layer, body, collider and sprite on the can,
  // and the template its items are made from. It is static and takes just the world, so the
  // registered scene can run it afresh at each load.
  static void BuildCan(engine::World& w) {
    BuildMatch(w, {});
    engine::SceneObject* c = w.FindObject("Lata");
    c->SetTag("Can");
    c->SetLayer(engine::LayerMask::NameToLayer("LataLayer"));
    auto* body = c->AddComponent<engine::Body2D>();
    // Drag slows a knocked can down to its landing speed, which WaitForRest depends on.
    body->linearDamping = 2.0f;
    c->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
    c->AddComponent<engine::SpriteRenderer>();
    std::string error;
    c->GetComponent<LataScript>()->ItemEffect = engine::SceneLoader::LoadTemplate(w, "templates/item.json", error);
    // The pick-up tests put a slipper right on the player's position, well inside this 0.6 ring.
    // As a trigger the ring notices the slipper without pushing it away.
    auto* pickUp = w.CreateObject("Pick Up", w.FindObject("Player"));
    auto* ring = pickUp->AddComponent<engine::CircleCollider2D>();
    ring->radius = 0.6f;
    ring->isTrigger = true;
  }
  void LoadCan() {
    h->RegisterScene("Can", [](engine::World& w) { BuildCan(w); });
    ASSERT_TRUE(h.Load("Can"));
    h.Step(2);
    // Bind has to run before the two lookups below, because they go through the fixture's `can`.
    Bind();
    lata = can->GetComponent<LataScript>();
    canBody = can->GetComponent<engine::Body2D>();
    std::string error;
    // Loaded after the scene and into its world, so the template lives beside the objects cloned
    // from it. A failed load stops here with the loader's message instead of at the first Launch.
    slipperTemplate = engine::SceneLoader::LoadTemplate(h.world(), "templates/tsinelas.json", error);
    ASSERT_TRUE(slipperTemplate) << error;
  }
  // A slipper as a launch leaves it: at `from`, flying at `velocity`.
  TsinelasCollision* Launch(Vec3 from, Vec2 velocity, float bounceForce = 15.0f) {
    engine::SceneObject* s = engine::Instantiate(*slipperTemplate, from, {0, 0, 0});
    s->GetComponent<TsinelasCollision>()->bounceForce = bounceForce;
    s->GetComponent<engine::Body2D>()->SetVelocity(velocity);
    return s->GetComponent<TsinelasCollision>();
  }
  // Throws one slipper at the standing can from just below it, with the meter at `accuracy`.
  TsinelasCollision* HitTheCan(float accuracy) {
    // The meter is set before the launch so that the value is in place whenever the hit reads it.
    lata->SetAccuracyPercentage(accuracy);
    TsinelasCollision* t = Launch(can->transform().position() - Vec3{0, 1.0f, 0}, {0, 12});
    // At 12 units a second the gap of 1 unit closes in under 0.09 s. Stopping on the frame that
    // sets isHit leaves the caller inside the hit-stop; the cap of 60 frames turns a miss into a
    // failed check instead of an endless loop.
    for (int i = 0; i < 60 && !lata->isHit; ++i) h.Step(1);
    return t;
  }
  std::vector<ItemEffect*> Items() { return h->FindAll<ItemEffect>(); }
  void WaitForRest() {
    // Gives up quietly after 1200 frames, so a caller that depends on the rest checks canPickUp
    // itself.
    for (int i = 0; i < 1200 && !lata->canPickUp; ++i) h.Step(1);
  }
};

TEST_F(CanTest, ItemsFollowTheAccuracyWindows) {
  struct Case {
    float accuracy;
    int perfect;
    EffectType normal;  // a random draw scripted to 0.95 gives InvertMove; the good effect is Push
  };
  // Both windows leave out their ends. Above 45 and below 55 the three normal items are the good
  // effect; above 48 and below 52 a Perfect item joins them. So 48 gives three Push, 48.01 gives
  // three Push and one Perfect, and 52 is back to three Push.
  const Case cases[] = {
      {30.0f, 0, EffectType::InvertMove}, {45.0f, 0, EffectType::InvertMove}, {45.01f, 0, EffectType::Push},
      {48.0f, 0, EffectType::Push},       {48.01f, 1, EffectType::Push},      {50.0f, 1, EffectType::Push},
      {51.99f, 1, EffectType::Push},      {52.0f, 0, EffectType::Push},       {54.99f, 0, EffectType::Push},
      {55.0f, 0, EffectType::InvertMove},
  };
  LoadCan();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accuracy);
    // Forty equal values make the outcome independent of how many draws a hit makes and in which
    // order.
    engine::Random::ScriptUnitValues(std::vector<float>(40, 0.95f));
    HitTheCan(c.accuracy);
    ASSERT_TRUE(lata->isHit);
    std::vector<ItemEffect*> items = Items();
    ASSERT_EQ(items.size(), static_cast<size_t>(3 + c.perfect));
    int perfect = 0;
    for (ItemEffect* i : items) {
      if (i->effect == EffectType::Perfect) {
        ++perfect;
      } else {
        EXPECT_EQ(i->effect, c.normal);
      }
    }
    EXPECT_EQ(perfect, c.perfect);
    if (c.perfect) {
      EXPECT_EQ(items[0]->effect, EffectType::Perfect);  // before the others
      EXPECT_EQ(BannerText(), "Perfect!");
      // The guard's face: an index of 0, 1 or 2, drawn here as 2.
      EXPECT_EQ(h->FindFirst<game::TayaAI>()->emotionSpriteRenderer->sprite->name, "furious");
    }
    EXPECT_TRUE(lata->isDamage);
    EXPECT_TRUE(safeZone->lataIsDamaged);
    engine::Random::ClearScript();
    // HitTheCan stops as soon as isHit is true. A flag still set from this row would end the next
    // row's loop before its slipper arrived, so the can must land and be reset first.
    WaitForRest();
    hub->InvokeGameReset();  // the can back on its spot, slippers and items gone
    banner->SetActive(false);
    h.Step(2);
  }
}

TEST_F(CanTest, AGoldenSlipperAddsAGoldenItemAfterEachNormalOne) {
  LoadCan();
  lata->SetAccuracyPercentage(30.0f);
  TsinelasCollision* t = Launch(can->transform().position() - Vec3{0, 1.0f, 0}, {0, 12});
  // Marked after the launch and before the first frame. HitTheCan cannot be used here because it
  // returns once the hit has already happened.
  t->isGolden = true;
  for (int i = 0; i < 60 && !lata->isHit; ++i) h.Step(1);
  std::vector<ItemEffect*> items = Items();
  ASSERT_EQ(items.size(), 6u);
  // At 30 the hit gives three normal items, each followed by a golden one: places 0, 2 and 4 are
  // normal, 1, 3 and 5 golden.
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->effect == EffectType::Golden, i % 2 == 1) << i;
}

TEST_F(CanTest, ACountedHitFreezesBothPushesFirstAndLandsToRest) {
  LoadCan();
  lata->canPickUp = true;  // at rest from an earlier hit: a new hit takes that away at once
  TsinelasCollision* t = HitTheCan(30.0f);
  ASSERT_TRUE(lata->isHit);
  EXPECT_FALSE(lata->isPlaced);
  EXPECT_FALSE(lata->canPickUp);
  EXPECT_TRUE(t->isRecoverable);
  // This is the hit-stop: both bodies are taken out of the simulation while they keep their
  // velocities.
  EXPECT_FALSE(canBody->simulated);
  EXPECT_FALSE(t->GetComponent<engine::Body2D>()->simulated);
  // The slipper's own step ran first: its hit effect is out and the can holds its push.
  EXPECT_EQ(h->FindAll<game::TsinelasHitEffect>().size(), 1u);
  // A frozen body takes no push, so an upward speed here shows that the slipper pushed the can
  // before the freeze.
  EXPECT_GT(canBody->velocity().y, 1.0f);
  EXPECT_EQ(audio->Starts("lata_hit").size(), 1u);

  // Long enough to outlast the hit-stop and short enough that the can is still flying, hence isHit
  // stays true below.
  h.Advance(0.55);
  EXPECT_TRUE(canBody->simulated);
  EXPECT_TRUE(t->GetComponent<engine::Body2D>()->simulated);
  EXPECT_TRUE(lata->isHit);
  WaitForRest();
  EXPECT_TRUE(lata->canPickUp);
  EXPECT_FALSE(lata->isHit);
  EXPECT_TRUE(lata->isLanded);
  EXPECT_LE(canBody->velocity().Magnitude(), 0.1f);
  EXPECT_EQ(audio->Starts("lata_drop").size(), 1u);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(CanTest, WithALandThresholdOfZeroTheCanLandsOnlyStockStill) {
  LoadCan();
  // With a limit of zero no positive speed counts as landed, so the can has to lose all its speed.
  // That takes longer than usual, hence up to 3000 frames below.
  lata->landThreshold = 0.0f;
  HitTheCan(30.0f);
  h.Advance(0.55);
  bool landedWhileMoving = false;
  for (int i = 0; i < 3000 && !lata->canPickUp; ++i) {
    h.Step(1);
    // Checked on each frame, because once the loop is over the can stands still and its speed no
    // longer tells when isLanded was set.
    if (lata->isLanded && !lata->canPickUp && canBody->velocity().Magnitude() > 0.0f) landedWhileMoving = true;
  }
  EXPECT_TRUE(lata->canPickUp);
  EXPECT_TRUE(lata->isLanded);
  EXPECT_FALSE(landedWhileMoving);
}

TEST_F(CanTest, ASlipperDuringTheKnockPushesButCountsForNothing) {
  LoadCan();
  HitTheCan(50.0f);
  h.Advance(0.55);  // past the hit-stop: the can flies
  ASSERT_TRUE(lata->isHit);
  const size_t items = Items().size();
  const Vec2 before = canBody->velocity();
  // Adding the can's own velocity makes the slipper keep up with it. Seen from the can it comes
  // from 0.8 to the right at 15 units a second, so they meet within about 0.05 s; launched at a
  // plain -15 it could pass behind the flying can.
  TsinelasCollision* second = Launch(can->transform().position() + Vec3{0.8f, 0, 0}, before + Vec2{-15, 0});
  for (int i = 0; i < 20 && canBody->velocity().x > -0.5f; ++i) h.Step(1);
  EXPECT_LT(canBody->velocity().x, -0.5f);  // pushed sideways
  EXPECT_EQ(Items().size(), items);
  EXPECT_FALSE(second->isRecoverable);
  // The one start belongs to the first hit; the second contact added none.
  EXPECT_EQ(audio->Starts("lata_hit").size(), 1u);
}

TEST_F(CanTest, TheEvictionHitHasNoItemsAndEndsPickable) {
  LoadCan();
  // Set before the slipper arrives, as it decides which path the hit takes. A counted hit would
  // leave at least three items and set isRecoverable and isDamage.
  lata->isEvict = true;
  engine::Random::ScriptUnitValues(std::vector<float>(10, 0.5f));
  TsinelasCollision* t = Launch(can->transform().position() - Vec3{0, 1.0f, 0}, {0, 12});
  for (int i = 0; i < 60 && !lata->isHit; ++i) h.Step(1);
  ASSERT_TRUE(lata->isHit);
  EXPECT_TRUE(Items().empty());
  EXPECT_FALSE(t->isRecoverable);  // the eviction path leaves the slipper as it is
  EXPECT_FALSE(lata->isDamage);
  EXPECT_FALSE(banner->IsActiveSelf());
  WaitForRest();
  EXPECT_TRUE(lata->canPickUp);
  EXPECT_FALSE(lata->isHit);
}

// Hits the can with an enlarged slipper (whose landing watch would also hide the can), cuts
// the hit-stop short, and checks that nothing is left frozen or hidden.
class InterruptedHitStopTest : public CanTest {
 protected:
  // `cut` runs while both bodies are frozen, which the two asserts before it make sure of. The can
  // must be usable again straight after `cut` returns, without another frame.
  void Interrupt(const std::function<void()>& cut) {
    LoadCan();
    lata->SetAccuracyPercentage(30.0f);
    TsinelasCollision* t = Launch(can->transform().position() - Vec3{0, 1.0f, 0}, {0, 12});
    t->isEnlarged = true;
    for (int i = 0; i < 60 && !lata->isHit; ++i) h.Step(1);
    // Held as a Ref because a reset removes slippers: once the body is gone the Ref reads as empty
    // and the check on it is skipped.
    engine::Ref<engine::Body2D> slipper = t->GetComponent<engine::Body2D>();
    ASSERT_FALSE(canBody->simulated);
    ASSERT_FALSE(slipper->simulated);
    cut();
    EXPECT_TRUE(canBody->simulated);
    EXPECT_TRUE(can->GetComponent<engine::SpriteRenderer>()->enabled());
    if (slipper) {
      EXPECT_TRUE(slipper->simulated);
    }
    EXPECT_TRUE(lata->isPlaced);
    EXPECT_FALSE(lata->isHit);
    EXPECT_FALSE(lata->canPickUp);
    // Well past the normal end of the hit-stop, so a routine that survived the cut would have
    // shown itself by now.
    h.Advance(1.0);
    EXPECT_TRUE(canBody->simulated);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
  }
};

TEST_F(InterruptedHitStopTest, ByTheGuardCarryingTheCanOff) {
  Interrupt([this] {
    can->SetActive(false);  // its routines stop with it
    h.Step(2);
    can->SetActive(true);
    // Puts the can back as standing, which the isPlaced check after the cut expects; switching it
    // on again is kept as a separate step.
    lata->ResetState();
  });
}

TEST_F(InterruptedHitStopTest, ByAGameReset) {
  Interrupt([this] { hub->InvokeGameReset(); });
}

TEST_F(CanTest, PickingUpTheSelectedSlipperMarksTheThrowRetrieved) {
  LoadCan();
  hub->SetTsinelasCount(1);
  TsinelasCollision* older = Launch({3, 0, 0}, {0, 0});
  h.Step(1);
  hub->SetSelectedTsinelas(Launch({-3, 0, 0}, {0, 0}));  // as a launch does
  h.Step(1);
  // The second of the two in the list, the one launched last and handed to the hub.
  TsinelasCollision* newer = h->FindAll<TsinelasCollision>()[1];
  EXPECT_FALSE(older->isTsinelasSelected);
  EXPECT_TRUE(newer->isTsinelasSelected);
  EXPECT_FLOAT_EQ(older->GetComponent<engine::SpriteRenderer>()->sharedMaterial()->GetFloat("_OutlineAlpha"), 0.0f);
  h.Advance(2.0);  // both recoverable by now
  engine::Ref<TsinelasCollision> olderRef = older;
  older->transform().SetPosition(player->transform().position());
  h.Step(2);
  EXPECT_EQ(olderRef, nullptr);
  EXPECT_EQ(hub->GetTsinelasCount(), 2);
  // The count went from 1 to 2, yet the throw is still open because the slipper picked up was not
  // the selected one.
  EXPECT_FALSE(interaction->isTsinelasRecovered);
  newer->transform().SetPosition(player->transform().position());
  h.Step(2);
  EXPECT_EQ(hub->GetTsinelasCount(), 3);
  EXPECT_TRUE(interaction->isTsinelasRecovered);
  // Two slippers came back, but the sound started once.
  EXPECT_EQ(audio->Starts("recover").size(), 1u);
}

TEST_F(CanTest, AYoungSlipperTouchedIsSwitchedOffForGood) {
  LoadCan();
  hub->SetTsinelasCount(2);
  TsinelasCollision* t = Launch({2, 0, 0}, {0, 0});
  // Two frames old is too young to be recoverable, so the touch below switches the slipper off
  // instead of collecting it.
  h.Step(2);
  t->transform().SetPosition(player->transform().position());
  h.Step(2);
  ASSERT_EQ(h->FindAll<TsinelasCollision>().size(), 1u);
  EXPECT_FALSE(t->isEnabled);
  EXPECT_FALSE(t->GetComponent<engine::CircleCollider2D>()->enabled());
  h.Advance(2.0);  // recoverable now, but it can no longer be picked up
  EXPECT_TRUE(t->isRecoverable);
  // Moving it away and back would make a new contact if its collider were still on. The count
  // staying at 2 shows that age alone does not bring it back.
  t->transform().SetPosition({2, 0, 0});
  h.Step(2);
  t->transform().SetPosition(player->transform().position());
  h.Step(2);
  EXPECT_EQ(h->FindAll<TsinelasCollision>().size(), 1u);
  EXPECT_EQ(hub->GetTsinelasCount(), 2);
}

TEST_F(CanTest, ATriggerSlipperIsPickedUpOnce) {
  LoadCan();
  hub->SetTsinelasCount(1);
  TsinelasCollision* t = Launch({2, 0, 0}, {0, 0});
  h.Advance(2.0);
  t->GetComponent<engine::CircleCollider2D>()->isTrigger = true;  // as the recall card makes it
  t->transform().SetPosition(player->transform().position());
  h.Step(2);
  EXPECT_TRUE(h->FindAll<TsinelasCollision>().empty());
  // From 1 to 2 and not to 3: the touch is counted a single time although both the slipper and the
  // ring are triggers.
  EXPECT_EQ(hub->GetTsinelasCount(), 2);
}

TEST_F(CanTest, SlippersJoinTheCameraWhileThePlayerIsOut) {
  LoadCan();
  TsinelasCollision* t = Launch({2, 0, 0}, {0, 0});
  h.Step(1);
  auto* group = h->FindFirst<engine::CameraTargetGroup>();
  // The slipper was launched while the player was inside, so leaving has to add slippers that
  // already exist.
  LeaveSafeZone();
  ASSERT_EQ(group->members.size(), 1u);
  EXPECT_EQ(group->members[0].object.Get(), &t->gameObject());
  EnterSafeZone();
  EXPECT_TRUE(group->members.empty());
  LeaveSafeZone();
  // Destroying a member while the player is out must take it from the group too, not just the
  // return to the safe zone.
  engine::Destroy(&t->gameObject());
  h.Step(1);
  EXPECT_TRUE(group->members.empty());
}

TEST(CurveThrowControllerTest, WobbleWidensAndQuickensAwayFromFifty) {
  struct Case {
    float accuracy;
    float amplitude;
    float cyclesPerSecond;
  };
  // Each point away from 50 adds 0.5 to the amplitude and 0.3 to the cycles. At accuracy 1 the
  // distance is 49: 32 + 24.5 = 56.5 and 12.5 + 14.7 = 27.2. The last row shows that 150 is held
  // to the values of 100.
  for (const Case& c : {Case{50.0f, 32.0f, 12.5f}, Case{1.0f, 56.5f, 27.2f}, Case{100.0f, 57.0f, 27.5f},
                        Case{150.0f, 57.0f, 27.5f}}) {
    CurveThrowController curve;
    curve.SetCurve(1.0f, c.accuracy);
    EXPECT_NEAR(curve.curveStrength + curve.ExtraStrength(), c.amplitude, 1e-4f) << c.accuracy;
    // sin(elapsed / curveDuration × speed × π): speed / 2 cycles per second of a 1 s curve.
    EXPECT_NEAR(curve.WobbleSpeed() / 2.0f, c.cyclesPerSecond, 1e-4f) << c.accuracy;
  }
}

TEST_F(CanTest, TheDeadStopComesOnceBelowTheThresholdAndDragStays) {
  LoadCan();
  TsinelasCollision* t = Launch({3, 0, 0}, {0.2f, 0});  // exactly at the threshold: drag only
  auto* body = t->GetComponent<engine::Body2D>();
  auto* curve = t->GetComponent<CurveThrowController>();
  curve->curveDuration = 0.0f;  // no wobble
  // Frames of this length let the checks follow one slowing by 0.98 at a time.
  h.SetFrameLength(0.02);
  h.Step(1);  // starts, then its first physics step
  EXPECT_FALSE(curve->HasStopped());
  EXPECT_NEAR(body->velocity().x, 0.2f * 0.98f, 1e-5f);
  // The speed is now 0.2 × 0.98 = 0.196, under the threshold, so this step stops the slipper dead.
  h.Step(1);
  EXPECT_TRUE(curve->HasStopped());
  EXPECT_EQ(body->velocity(), (Vec2{0, 0}));
  body->SetVelocity({0.1f, 0});  // a later nudge is not stopped dead again, only slowed
  h.Step(1);
  // 0.1 is under the threshold as well, but HasStopped is already true, so drag alone applies and
  // leaves 0.098.
  EXPECT_NEAR(body->velocity().x, 0.1f * 0.98f, 1e-5f);
}

}  // namespace
