// Field items: the effect draw and looks, each effect on walking over, the multiplier, the
// quiet pop of a clearing, slippers popping or only marking items, the court's edge, two
// items meeting, and the bouncer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/random.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/consumables/card_on_hand.h"
#include "game/consumables/vertical_card_selector.h"
#include "game/objects/boundary_item_effect.h"
#include "game/objects/item_effect.h"
#include "game/objects/object_bouncer.h"
#include "game/shop/shop_system.h"
#include "match_fixture.h"

using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using game::CardOnHand;
using game::EffectType;
using game::ItemEffect;
using game::testing::MatchFixture;

namespace {

// Tests call LoadField first, since the template and the movement are null until then. They spawn
// items from the template, move the player or a slipper onto them, and read the outcome from the
// log, the audio starts and the score multiplier. An item may be destroyed while time advances, so
// its object is held in a Ref, which turns false then, instead of through the raw pointer.
class FieldItemTest : public MatchFixture {
 protected:
  engine::Ref<engine::SceneObject> itemTemplate;
  engine::Ref<game::PlayerMovement> movement;
  engine::HeadlessAudioDevice* audio = nullptr;

  void SetUp() override {
    MatchFixture::SetUp();
    audio = &engine::Audio::UseHeadless();
  }
  void TearDown() override {
    // Scripted draws would otherwise still be queued for the next test that asks for a random
    // value.
    engine::Random::ClearScript();
    MatchFixture::TearDown();
  }

  // The match with a court edge round the middle and a player whose movement runs.
  void LoadField(bool playerBody = true) {
    // The flag is captured by value because the builder stays registered with the world after this
    // function has returned.
    h->RegisterScene("Field", [playerBody](engine::World& w) {
      BuildMatch(w, {});
      auto* edge = w.CreateObject("Item Boundary");
      auto* box = edge->AddComponent<engine::BoxCollider2D>();
      // Spots up to 4 units from the centre lie inside this edge, and x = 30, used for items that
      // leave, lies well outside.
      box->size = {12, 20};
      box->isTrigger = true;
      edge->AddComponent<game::BoundaryItemEffect>();
      engine::SceneObject* p = w.FindObject("Player");
      p->AddComponent<engine::SpriteRenderer>();
      p->AddComponent<engine::Animator>();
      auto* arrow = w.CreateObject("Direction Arrow");
      arrow->AddComponent<engine::SpriteRenderer>();
      auto* m = p->GetComponent<game::PlayerMovement>();
      m->directionIndicator = arrow;
      // The movement runs, on a joystick nobody touches.
      engine::SceneObject* canvas = &w.FindFirst<engine::ui::Canvas>()->gameObject();
      m->activeJoystick = w.CreateObject("Move Joystick", canvas, true)->AddComponent<engine::ui::FixedJoystick>();
      m->SetEnabled(true);
      if (!playerBody) engine::Destroy(p->GetComponent<engine::Body2D>());
    });
    ASSERT_TRUE(h.Load("Field"));
    h.Step(2);
    // Tests that loop over cases load the field once per case, so whatever points into the scene
    // is fetched again here after each load.
    Bind();
    movement = player->GetComponent<game::PlayerMovement>();
    std::string error;
    itemTemplate = engine::SceneLoader::LoadTemplate(h.world(), "templates/item.json", error);
    ASSERT_TRUE(itemTemplate) << error;
  }
  // An item lying still at `at` after its start.
  ItemEffect* Spawn(EffectType effect, Vec3 at) {
    // The effect is set before the first step, so the item starts with it. That step may also set
    // the item moving, which is why velocity and position are put back before the second one.
    engine::SceneObject* o = engine::Instantiate(*itemTemplate, at, {0, 0, 0});
    ItemEffect* item = o->GetComponent<ItemEffect>();
    item->effect = effect;
    h.Step(1);
    o->GetComponent<engine::Body2D>()->SetVelocity({0, 0});
    o->transform().SetPosition(at);
    h.Step(1);
    return item;
  }
  float Multiplier() { return game::ScoreSystem::instance->GetScoreMultiplier(); }
  bool NoErrors() { return !h.log().Contains(LogLevel::Error, ""); }
  // Shared by both stun tests, which check the same moments. Without early removal 0.4 s pass in
  // one go. With it the item is destroyed at 0.2 s and another 0.2 s follow. Either way the player
  // is still stopped at about 0.4 s and free at about 0.55 s.
  void Stun(bool removeEarly) {
    LoadField();
    ItemEffect* item = Spawn(EffectType::Stun, {2, 2, 0});
    engine::Ref<engine::SceneObject> itemObject = &item->gameObject();
    // The player arrives with a speed of 3, so the later check for less than 0.5 shows that the
    // hit itself stopped the body.
    player->GetComponent<engine::Body2D>()->SetVelocity({3, 0});
    player->transform().SetPosition({2, 2, 0});
    h.Step(2);
    EXPECT_EQ(audio->Starts("drop bok").size(), 1u);
    EXPECT_FALSE(movement->enabled());
    EXPECT_LT(player->GetComponent<engine::Body2D>()->velocity().Magnitude(), 0.5f);
    if (removeEarly) {
      h.Advance(0.2);
      // The item dies in the middle of the stun, so giving the movement back must not depend on
      // the item being alive.
      engine::Destroy(itemObject.Get());
    }
    h.Advance(removeEarly ? 0.2 : 0.4);
    EXPECT_FALSE(movement->enabled());
    h.Advance(0.15);
    EXPECT_TRUE(movement->enabled());
    EXPECT_FALSE(itemObject);
    EXPECT_TRUE(NoErrors()) << Errors();
  }
  std::string Errors() {
    std::string out;
    for (const auto& e : h.log().Entries())
      if (e.level == LogLevel::Error) out += e.text + "\n";
    return out;
  }
};

TEST_F(FieldItemTest, RandomDrawFollowsTheRunningSums) {
  LoadField();
  ItemEffect& item = *Spawn(EffectType::None, {3, 3, 0});
  struct Case {
    float draw;
    EffectType expected;
  };
  // The draw is compared with running sums whose upper ends are inclusive: up to 0.5 is Push, up
  // to 0.9 is Stun, the rest InvertMove. So 0.5 still gives Push while 0.50001 already gives Stun.
  const Case cases[] = {{0.0f, EffectType::Push},      {0.5f, EffectType::Push},
                        {0.50001f, EffectType::Stun},  {0.9f, EffectType::Stun},
                        {0.90001f, EffectType::InvertMove}, {1.0f, EffectType::InvertMove}};
  for (const Case& c : cases) {
    engine::Random::ScriptUnitValues({c.draw});
    EXPECT_EQ(item.GetRandomEffect(), c.expected) << c.draw;
  }
}

TEST_F(FieldItemTest, LookChoicesWorkBeforeTheItemStarts) {
  LoadField();
  struct Case {
    // A pointer to the member function lets one loop run all three choices.
    EffectType (ItemEffect::*choose)();
    EffectType expected;
    bool animatorOn;
    engine::Color tint;
    bool blackCard;
  };
  const Case cases[] = {
      {&ItemEffect::GetGoodEffect, EffectType::Push, true, {1, 1, 1, 1}, false},
      {&ItemEffect::GetGoldenEffect, EffectType::Golden, true, {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}, false},
      {&ItemEffect::GetPerfectEffect, EffectType::Perfect, false, {0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    // No step runs between creating the item and calling the choice, so the choice must work
    // without anything the item's start would set up.
    engine::SceneObject* o = engine::Instantiate(*itemTemplate, {3, 3, 0}, {0, 0, 0});
    ItemEffect& item = *o->GetComponent<ItemEffect>();
    auto* sprite = o->GetComponent<engine::SpriteRenderer>();
    auto* animator = o->GetComponent<engine::Animator>();
    // Switched off first, so finding it on afterwards proves that the choice did it. The perfect
    // item must leave it off, or the animation could replace the black card.
    animator->SetEnabled(false);
    const engine::Color before = sprite->color;
    EXPECT_EQ((item.*c.choose)(), c.expected);
    EXPECT_EQ(animator->enabled(), c.animatorOn);
    if (c.blackCard) {
      EXPECT_EQ(sprite->sprite, item.blackCard);
      // The perfect item changes the picture and keeps the colour, so the tint in its case is only
      // a filler.
      EXPECT_EQ(sprite->color, before);
    } else {
      EXPECT_EQ(sprite->color, c.tint);
    }
    engine::Destroy(o);
  }
  // The random items' own tint reads apart from the good and the golden ones.
  engine::Color plain = itemTemplate->GetComponent<engine::SpriteRenderer>()->color;
  EXPECT_NE(plain, (engine::Color{1, 1, 1, 1}));
  EXPECT_NE(plain, (engine::Color{1, 235.0f / 255.0f, 4.0f / 255.0f, 1}));
}

TEST_F(FieldItemTest, BadEffectTurnsOnlyInvertedItemsRed) {
  LoadField();
  engine::SceneObject* o = engine::Instantiate(*itemTemplate, {3, 3, 0}, {0, 0, 0});
  ItemEffect& item = *o->GetComponent<ItemEffect>();
  auto* sprite = o->GetComponent<engine::SpriteRenderer>();
  const engine::Color before = sprite->color;
  // The stun draw has to come first: it leaves the colour alone, so `before` still applies,
  // whereas the inverted draw turns the sprite red.
  engine::Random::ScriptUnitValues({0.0f});
  EXPECT_EQ(item.GetBadEffect(), EffectType::Stun);
  EXPECT_EQ(sprite->color, before);
  engine::Random::ScriptUnitValues({0.99f});
  EXPECT_EQ(item.GetBadEffect(), EffectType::InvertMove);
  EXPECT_EQ(sprite->color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(FieldItemTest, StunStopsThePlayerForHalfASecond) { Stun(false); }

TEST_F(FieldItemTest, StunGivesTheMovementBackWhenTheItemWentFirst) { Stun(true); }

TEST_F(FieldItemTest, InvertedItemSwapsTheControlsForThreeSeconds) {
  LoadField();
  Spawn(EffectType::InvertMove, {2, 2, 0});
  MovePlayer({2, 2, 0});
  EXPECT_TRUE(movement->isMovementInverted);
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "ITEM HIT ISactive: "));
  EXPECT_EQ(banner->GetComponentInChildren<engine::ui::Text>(true)->text, "Movement Inverted");
  // Just past the three seconds, so the swap must have ended by itself.
  h.Advance(3.1);
  EXPECT_FALSE(movement->isMovementInverted);
}

TEST_F(FieldItemTest, PushDashesAndEveryConsumedItemLiftsTheMultiplier) {
  LoadField();
  const float start = Multiplier();
  const Vec3 spots[] = {{2, 2, 0}, {-2, 2, 0}, {2, -2, 0}};
  for (const Vec3& at : spots) {
    ItemEffect* item = Spawn(EffectType::Push, at);
    engine::Ref<engine::SceneObject> o = &item->gameObject();
    MovePlayer(at);
    // A pop takes about half a second, so after 0.55 s the item is gone before the next one is
    // spawned.
    h.Advance(0.55);
    EXPECT_FALSE(o);
  }
  // Three consumed items at 0.1 each make 0.3. The tolerance covers float rounding in the sum.
  EXPECT_NEAR(Multiplier(), start + 0.3f, 1e-4f);
  EXPECT_EQ(h.log().Count(LogLevel::Info, "PUSH PLAYER"), 3);
  EXPECT_EQ(h.log().Count(LogLevel::Info, "ITEM HIT DESTROY"), 3);
  EXPECT_GE(audio->Starts("Bubble Splash").size(), 3u);
  EXPECT_TRUE(NoErrors()) << Errors();
}

TEST_F(FieldItemTest, SecondCrossingDoesNothing) {
  LoadField();
  Spawn(EffectType::InvertMove, {2, 2, 0});
  MovePlayer({2, 2, 0});
  // Stepping off and on again makes a second crossing while the item still exists, yet the hit is
  // logged once.
  MovePlayer({0, 0, 0});
  MovePlayer({2, 2, 0});
  EXPECT_EQ(h.log().Count(LogLevel::Info, "ITEM HIT ISactive: "), 1);
}

TEST_F(FieldItemTest, ClearingPopsQuietlyAndRestartsAPop) {
  LoadField();
  const float start = Multiplier();
  ItemEffect* lying = Spawn(EffectType::Stun, {2, 2, 0});
  ItemEffect* popping = Spawn(EffectType::None, {-2, 2, 0});
  engine::Ref<engine::SceneObject> a = &lying->gameObject();
  engine::Ref<engine::SceneObject> b = &popping->gameObject();
  MovePlayer({-2, 2, 0});  // the None item pops: +0.1
  h.Advance(0.3);
  // The None item has been popping for 0.3 s and would be gone at about 0.5 s. The clearing starts
  // its half second anew, so it still exists at 0.7 s and is gone by 0.85 s.
  hub->OnClearFieldInvoke();
  h.Advance(0.4);
  EXPECT_TRUE(b) << "the clearing restarts the pop";
  EXPECT_TRUE(a);
  h.Advance(0.15);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  // Only the walked-over item counts, with its 0.1. The clearing adds nothing for either item, and
  // the pop it interrupted does not reach its destroy message.
  EXPECT_NEAR(Multiplier(), start + 0.1f, 1e-4f);
  EXPECT_EQ(h.log().Count(LogLevel::Info, "ITEM HIT DESTROY"), 0);
  EXPECT_TRUE(NoErrors()) << Errors();
}

// A hand whose slots are named as given, all hidden with no uses.
std::vector<CardOnHand*> AddHand(engine::World& w, const std::vector<std::string>& names) {
  auto* canvas = w.CreateObject("Hand Canvas");
  canvas->AddComponent<engine::ui::Canvas>();
  auto* hand = w.CreateObject("Hand", canvas, true)->AddComponent<game::VerticalCardSelector>();
  std::vector<CardOnHand*> slots;
  for (const std::string& n : names) {
    engine::SceneObject* o = w.CreateObject(n, &hand->gameObject(), true);
    slots.push_back(o->AddComponent<CardOnHand>());
    // The cast is unchecked and relies on the slot having been created as a UI object, which the
    // last argument of CreateObject asks for.
    hand->cards.push_back(static_cast<engine::RectTransform*>(&o->transform()));
    // Hidden only after its component is in place, so a slot seen active later was shown by the
    // item's effect.
    o->SetActive(false);
  }
  return slots;
}

TEST_F(FieldItemTest, GoldenAndPerfectItemsAddUsesToNamedSlots) {
  struct Case {
    EffectType effect;
    std::vector<std::string> names;
    std::vector<int> uses;
  };
  const Case cases[] = {
      {EffectType::Golden, {"Golden", "Aim Line"}, {0, 1}},
      {EffectType::Golden, {"Golden"}, {0}},
      {EffectType::Perfect, {"Golden", "???"}, {0, 1}},
      {EffectType::Perfect, {"Golden", "Aim Line"}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.back());
    LoadField();
    // The hand is added after the load, so it belongs to the scene of this case.
    std::vector<CardOnHand*> slots = AddHand(h.world(), c.names);
    Spawn(c.effect, {2, 2, 0});
    MovePlayer({2, 2, 0});
    for (size_t i = 0; i < slots.size(); ++i) {
      EXPECT_EQ(slots[i]->quantity, c.uses[i]) << c.names[i];
      EXPECT_EQ(slots[i]->gameObject().IsActiveSelf(), c.uses[i] > 0) << c.names[i];
    }
    EXPECT_TRUE(NoErrors()) << Errors();
  }
}

TEST_F(FieldItemTest, GoldenItemPaysCoinsIntoTheWallet) {
  LoadField();
  auto* wallet = h->CreateObject("ShopSystem")->AddComponent<game::ShopSystem>();
  // The shop gets a frame to start before its balance is read. The test compares against that
  // balance, so the coins it starts with do not matter.
  h.Step(1);
  const int before = wallet->GetCoins();
  Spawn(EffectType::Golden, {2, 2, 0});
  MovePlayer({2, 2, 0});
  EXPECT_EQ(wallet->GetCoins(), before + 150);
}

TEST_F(FieldItemTest, PlayerWithoutBodyOnlySwitchesTheColliderOff) {
  LoadField(false);
  const float start = Multiplier();
  ItemEffect* item = Spawn(EffectType::Push, {2, 2, 0});
  engine::Ref<engine::SceneObject> o = &item->gameObject();
  MovePlayer({2, 2, 0});
  // One second is about twice the length of a pop, so an item that still exists was never
  // consumed.
  h.Advance(1.0);
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->GetComponent<engine::CircleCollider2D>()->enabled());
  EXPECT_FALSE(item->isHit);
  EXPECT_EQ(Multiplier(), start);
  EXPECT_FALSE(h.log().Contains(LogLevel::Info, "PUSH PLAYER"));
}

TEST_F(FieldItemTest, SlipperPopsOnlyWhileNoHitIsUnpaid) {
  for (bool unpaid : {false, true}) {
    SCOPED_TRACE(unpaid ? "unpaid hit" : "no hit");
    LoadField();
    // This flag decides the case: with a hit unpaid the slipper marks the item as stepped on but
    // does not pop it.
    can->GetComponent<game::LataScript>()->isDamage = unpaid;
    ItemEffect* item = Spawn(EffectType::Stun, {2, 2, 0});
    engine::Ref<engine::SceneObject> o = &item->gameObject();
    auto* slipper = h->CreateObject("Slipper");
    slipper->SetTag("Tsinelas");
    slipper->transform().SetPosition({2, 2, 0});
    // Without gravity the slipper stays on the item instead of falling off during the steps.
    slipper->AddComponent<engine::Body2D>()->gravityScale = 0;
    slipper->AddComponent<engine::CircleCollider2D>()->radius = 0.25f;
    h.Step(2);
    EXPECT_TRUE(item->isSteppedOn);
    EXPECT_EQ(item->isHit, !unpaid);
    h.Advance(0.6);
    EXPECT_EQ(static_cast<bool>(o), unpaid);
    if (unpaid) {
      // Marked: it survives the edge.
      o->GetComponent<engine::Body2D>()->SetVelocity({0, 0});
      // The same move removes an untouched item, so surviving it shows what the mark does.
      o->transform().SetPosition({30, 0, 0});
      h.Step(2);
      EXPECT_TRUE(o);
    }
    EXPECT_TRUE(NoErrors()) << Errors();
  }
}

TEST_F(FieldItemTest, SlipperOnlyMarksItemsWhileTheGuardCarriesTheCan) {
  LoadField();
  ItemEffect* item = Spawn(EffectType::Push, {2, 2, 0});
  // With the can inactive the item has to fall back to marking, even though no unpaid hit was set.
  can->SetActive(false);
  auto* slipper = h->CreateObject("Slipper");
  slipper->SetTag("Tsinelas");
  slipper->transform().SetPosition({2, 2, 0});
  // The slipper has no body here. The item's own body is enough for the two to be noticed
  // touching.
  slipper->AddComponent<engine::CircleCollider2D>()->radius = 0.25f;
  h.Step(2);
  EXPECT_TRUE(item->isSteppedOn);
  EXPECT_FALSE(item->isHit);
}

TEST_F(FieldItemTest, UntouchedItemLeavingTheCourtGoesAtOnceSilently) {
  LoadField();
  const float start = Multiplier();
  ItemEffect* item = Spawn(EffectType::Push, {2, 2, 0});
  engine::Ref<engine::SceneObject> o = &item->gameObject();
  // Counted before the move, since earlier sounds may already be on record. An equal count
  // afterwards means that the item left without a splash.
  const size_t splashes = audio->Starts("Bubble Splash").size();
  o->transform().SetPosition({30, 0, 0});
  // Two frames are far shorter than a pop, so the item must have been destroyed directly.
  h.Step(2);
  EXPECT_FALSE(o);
  EXPECT_EQ(audio->Starts("Bubble Splash").size(), splashes);
  EXPECT_EQ(Multiplier(), start);
  EXPECT_TRUE(NoErrors()) << Errors();
}

TEST_F(FieldItemTest, HubRemovalInsideTheCourtLogsNoError) {
  LoadField();
  Spawn(EffectType::Push, {2, 2, 0});
  Spawn(EffectType::Stun, {-2, 2, 0});
  // Both items are still inside the boundary when the reset removes them, so their disappearance
  // there must not be logged as an error.
  hub->InvokeGameReset();
  h.Step(3);
  EXPECT_TRUE(h->FindAll<ItemEffect>().empty());
  EXPECT_TRUE(NoErrors()) << Errors();
}

TEST_F(FieldItemTest, TwoItemsMeetingPushEachOtherApart) {
  LoadField();
  engine::SceneObject* a = engine::Instantiate(*itemTemplate, {1, 1, 0}, {0, 0, 0});
  // Created far from the first one, so the two do not meet before their start has run and their
  // velocities have been cleared.
  engine::SceneObject* b = engine::Instantiate(*itemTemplate, {4, 4, 0}, {0, 0, 0});
  h.Step(1);
  auto* ra = a->GetComponent<engine::Body2D>();
  auto* rb = b->GetComponent<engine::Body2D>();
  // Without damping the velocities read after the steps are the full pushes, not values already
  // slowed.
  ra->linearDamping = 0;
  rb->linearDamping = 0;
  ra->SetVelocity({0, 0});
  rb->SetVelocity({0, 0});
  a->transform().SetPosition({1, 1, 0});
  // The items are 0.3 apart along x only, so the push must have no y part.
  b->transform().SetPosition({1.3f, 1, 0});
  h.Step(2);
  // Each is told: 2 from its own handler and 2 from the other's, along the line, mass 1.
  EXPECT_NEAR(ra->velocity().x, -4.0f, 0.05f);
  EXPECT_NEAR(rb->velocity().x, 4.0f, 0.05f);
  EXPECT_NEAR(ra->velocity().y, 0.0f, 0.05f);
}

TEST_F(FieldItemTest, BouncerKnocksListedBodiesAway) {
  struct Case {
    bool trigger;
    bool filter;
    std::string tag;
    bool knocked;
  };
  // With the filter off the tag is ignored and the ball is knocked away. With it on only the
  // listed "Player" tag is. Solid and trigger gates must agree on this.
  const Case cases[] = {{false, false, "Untagged", true}, {false, true, "Untagged", false}, {false, true, "Player", true},
                        {true, false, "Untagged", true},  {true, true, "Untagged", false},  {true, true, "Player", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trigger ? "trigger " : "contact ") + (c.filter ? "filtered " : "") + c.tag);
    ASSERT_TRUE(h.Build([](engine::World&) {}, "Bounce"));
    // Cleared so that a bounce message from the previous case cannot satisfy this one.
    h.log().Clear();
    auto* gate = h->CreateObject("Gate");
    gate->AddComponent<engine::BoxCollider2D>()->isTrigger = c.trigger;
    auto* bouncer = gate->AddComponent<game::ObjectBouncer>();
    bouncer->useTagFilter = c.filter;
    bouncer->targetTags = {"Player"};
    auto* ball = h->CreateObject("Ball");
    ball->SetTag(c.tag);
    ball->transform().SetPosition({1.2f, 0, 0});
    auto* body = ball->AddComponent<engine::Body2D>();
    body->gravityScale = 0;
    ball->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
    h.Step(1);
    body->SetVelocity({-3, 0});
    h.Step(20);
    // The ball comes in at 3 to the left. More than 3 to the right needs an added push, which a
    // plain rebound or a pass through a trigger would not give.
    EXPECT_EQ(body->velocity().x > 3.0f, c.knocked) << body->velocity().x;
    // Only a solid contact writes the bounce message; a trigger gate knocks the ball away without
    // it.
    EXPECT_EQ(h.log().Contains(LogLevel::Info, c.tag + " BOUNCE"), c.knocked && !c.trigger);
  }
}

}  // namespace
