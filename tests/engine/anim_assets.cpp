// The game's animation controllers as data: each one names the parameters, states,
// transitions and events the game's code and scenes rely on, and plays as the game expects.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/headless_world.h"

using namespace engine;

namespace {

// Stand-ins for the game's receivers of animation events.
struct DustSpawner : Component {
  int dustCount = 0;
  void TrailDust() { ++dustCount; }
};
struct DustPuff : Component {
  // Destroys the whole object, not just this component.
  void DestroSelf() { Destroy(&gameObject()); }
};
// Like a stun item: the event switches the animator off and shows a picture of its own.
struct ItemPicture : Component {
  std::shared_ptr<Sprite> picture;
  int calls = 0;
  void ApplyEffectOnAnimate() {
    ++calls;
    // The animator goes off along with the picture change, or its next frame would write its own
    // sprite over the picture. Both lookups are used unchecked, so the object must carry an
    // Animator and a SpriteRenderer, as Animated gives it.
    GetComponent<Animator>()->SetEnabled(false);
    GetComponent<SpriteRenderer>()->sprite = picture;
  }
};
// Events find their receiver by these method names, so the strings must match the controller files
// letter for letter, "DestroSelf" included.
ENGINE_REGISTER(AnimAssetsReceivers) {
  RegisterComponent<DustSpawner>("AnimAssetsDustSpawner").Method("TrailDust", &DustSpawner::TrailDust);
  RegisterComponent<DustPuff>("AnimAssetsDustPuff").Method("DestroSelf", &DustPuff::DestroSelf);
  RegisterComponent<ItemPicture>("AnimAssetsItemPicture")
      .Method("ApplyEffectOnAnimate", &ItemPicture::ApplyEffectOnAnimate);
}

using Kind = AnimatorParameterKind;
using Mode = ConditionMode;

// The order of the frames counts, since the test compares them path by path.
struct StateSpec {
  std::string name;
  std::vector<std::string> frames;  // sprite paths
  bool loop;
};
struct ConditionSpec {
  std::string parameter;
  Mode mode;
  // Stays 0 for triggers and bools, but Matches compares it all the same, so the file must hold 0
  // there too.
  float threshold = 0.0f;
};
// A transition on one condition, or (no parameter) at the end of its state.
struct TransitionSpec {
  std::string from, to;
  ConditionSpec condition;
  bool atEnd = false;
};
// Frames count from zero: in a state of four frames, 3 is the last one.
struct EventSpec {
  std::string state;
  int frame;
  std::string method;
};
// All that one file must contain. The test also compares the number of entries, so a parameter,
// state, transition or event added to the data has to be added here as well.
struct ControllerSpec {
  std::string file;
  std::vector<std::pair<std::string, Kind>> parameters;
  std::string defaultState;
  std::vector<StateSpec> states;
  std::vector<TransitionSpec> transitions;
  std::vector<EventSpec> events;
};

// Frames("dust", 4) gives sprites/dust_0.png to sprites/dust_3.png.
std::vector<std::string> Frames(const std::string& stem, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back("sprites/" + stem + "_" + std::to_string(i) + ".png");
  return out;
}
// A state of a single picture, whose file name has no number.
std::vector<std::string> One(const std::string& stem) { return {"sprites/" + stem + ".png"}; }

// Builds a transition with exactly one condition that does not wait for its state to end.
TransitionSpec On(std::string from, std::string to, std::string parameter, Mode mode, float threshold = 0) {
  return {std::move(from), std::move(to), {std::move(parameter), mode, threshold}, false};
}
// Builds the other kind: no condition, taken when the state has played through.
TransitionSpec AtEnd(std::string from, std::string to) { return {std::move(from), std::move(to), {}, true}; }

// A controller with one state that plays once and leads nowhere. The events default to none, as
// for the plain hit, while the skins pass one that removes the object.
ControllerSpec HitSpec(const std::string& file, const std::string& stem, std::vector<EventSpec> events = {}) {
  return {file, {}, "Hit", {{"Hit", Frames(stem, 4), false}}, {}, std::move(events)};
}

// The single table behind both the per-file test and the check of the hit lengths, so a new
// controller entered here gets the first, and the second too if its default state is "Hit".
std::vector<ControllerSpec> Specs() {
  std::vector<ControllerSpec> specs = {
      {"data/animators/player.json",
       {{"speed", Kind::Float}, {"trip", Kind::Trigger}, {"charge", Kind::Bool}, {"throw", Kind::Trigger}},
       "Idle",
       {{"Idle", One("player_idle"), true},
        {"Run", Frames("player_run", 4), true},
        {"Trip", One("player_trip"), false},
        {"Charge", One("player_charge"), true},
        {"Throw", One("player_throw"), false}},
       {On("Idle", "Run", "speed", Mode::Greater, 0.1f), On("Run", "Idle", "speed", Mode::Less, 0.1f),
        On("Any", "Trip", "trip", Mode::If), On("Idle", "Charge", "charge", Mode::If),
        On("Run", "Charge", "charge", Mode::If), On("Charge", "Idle", "charge", Mode::IfNot),
        On("Any", "Throw", "throw", Mode::If), AtEnd("Trip", "Idle"), AtEnd("Throw", "Idle")},
       {{"Run", 1, "TrailDust"}}},
      {"data/animators/taya.json",
       {{"speed", Kind::Float}, {"charge", Kind::Bool}, {"throw", Kind::Trigger}},
       "Idle",
       {{"Idle", One("taya_idle"), true},
        {"Walk", Frames("taya_walk", 4), true},
        {"Charge", One("taya_charge"), true},
        {"Throw", One("taya_throw"), false}},
       {On("Idle", "Walk", "speed", Mode::Greater, 0.1f), On("Walk", "Idle", "speed", Mode::Less, 0.1f),
        On("Idle", "Charge", "charge", Mode::If), On("Walk", "Charge", "charge", Mode::If),
        On("Charge", "Idle", "charge", Mode::IfNot), On("Any", "Throw", "throw", Mode::If), AtEnd("Throw", "Idle")},
       {{"Walk", 1, "TrailDust"}}},
      {"data/animators/lata.json",
       {{"hit", Kind::Trigger}, {"land", Kind::Trigger}, {"bounce", Kind::Trigger}},
       "Standing",
       {{"Standing", One("lata_standing"), true},
        {"Rolling", Frames("lata_roll", 4), true},
        {"Knocked", One("lata_knocked"), true},
        {"Bounce", {"sprites/lata_roll_1.png", "sprites/lata_roll_0.png", "sprites/lata_knocked.png"}, false}},
       {On("Any", "Rolling", "hit", Mode::If), On("Rolling", "Knocked", "land", Mode::If),
        On("Knocked", "Bounce", "bounce", Mode::If), AtEnd("Bounce", "Knocked")},
       {}},
      {"data/animators/dust.json", {}, "Puff", {{"Puff", Frames("dust", 4), false}}, {}, {{"Puff", 3, "DestroSelf"}}},
      {"data/animators/item.json",
       {{"Pop", Kind::Trigger}, {"Hit", Kind::Trigger}},
       "Bubble",
       {{"Bubble", Frames("item_bubble", 4), true},
        {"Pop", Frames("item_pop", 4), false},
        {"Hit", Frames("item_pop", 4), false}},
       {On("Any", "Pop", "Pop", Mode::If), On("Any", "Hit", "Hit", Mode::If)},
       {{"Bubble", 3, "ApplyEffectOnAnimate"}}},
      HitSpec("data/animators/hit.json", "hit"),
  };
  // For "fire" this adds data/animators/hit_fire.json with the sprites hit_fire_0 to hit_fire_3
  // and the event on the last of them.
  for (const char* skin : {"default", "fire", "jungle", "candy", "galaxy", "tiger", "ocean"})
    // A skin's hit effect is spawned on its own and removes itself when it has played.
    specs.push_back(HitSpec(std::string("data/animators/hit_") + skin + ".json", std::string("hit_") + skin,
                            {{"Hit", 3, "DestroSelf"}}));
  return specs;
}

// The two kinds exclude each other: an end transition must have no conditions, and a conditional
// one must have exactly one and no exit time. The threshold is compared exactly, so the file's
// number has to read as the same float as the one in the table, such as 0.1f.
bool Matches(const AnimatorTransition& t, const TransitionSpec& spec) {
  if (t.from != spec.from || t.to != spec.to) return false;
  if (spec.atEnd) return t.hasExitTime && t.conditions.empty();
  if (t.hasExitTime || t.conditions.size() != 1) return false;
  const AnimatorCondition& c = t.conditions[0];
  return c.parameter == spec.condition.parameter && c.mode == spec.condition.mode &&
         c.threshold == spec.condition.threshold;
}

class ControllerFiles : public ::testing::TestWithParam<ControllerSpec> {};

TEST_P(ControllerFiles, NameWhatTheGameUses) {
  const ControllerSpec& spec = GetParam();
  World world;
  std::string error;
  auto c = Assets::Load<AnimatorController>(spec.file, &error);
  ASSERT_TRUE(c) << error;

  // Equal counts, together with every expected name being found, leave no room for an extra
  // parameter.
  ASSERT_EQ(c->parameters.size(), spec.parameters.size());
  for (const auto& [name, kind] : spec.parameters) {
    const AnimatorParameter* p = c->FindParameter(name);
    ASSERT_TRUE(p) << "parameter " << name;
    EXPECT_EQ(p->kind, kind) << "parameter " << name;
  }

  EXPECT_EQ(c->defaultState, spec.defaultState);
  ASSERT_EQ(c->states.size(), spec.states.size());
  for (const StateSpec& want : spec.states) {
    SCOPED_TRACE("state " + want.name);
    const AnimatorState* s = c->FindState(want.name);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->loop, want.loop);
    // Stops here on a different count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(s->frames.size(), want.frames.size());
    for (size_t i = 0; i < want.frames.size(); ++i) {
      // A picture that did not load is null, so it is checked before its path is read.
      ASSERT_TRUE(s->frames[i]) << "frame " << i;
      EXPECT_EQ(s->frames[i]->assetPath(), want.frames[i]);
    }
    EXPECT_GT(s->Length(), 0.0f);
  }

  // Every transition the game needs is there, and nothing else: a stray one would take the
  // animation somewhere the game does not expect.
  EXPECT_EQ(c->transitions.size(), spec.transitions.size());
  for (const TransitionSpec& want : spec.transitions) {
    bool found = std::any_of(c->transitions.begin(), c->transitions.end(),
                             [&](const AnimatorTransition& t) { return Matches(t, want); });
    EXPECT_TRUE(found) << "transition " << want.from << " -> " << want.to;
  }
  for (const AnimatorTransition& t : c->transitions) {
    // "Any" is a source that matches whatever state is playing and has no entry among the states,
    // so it is exempt from the lookup. A target must be a real state.
    EXPECT_TRUE(t.from == "Any" || c->FindState(t.from)) << t.from;
    EXPECT_TRUE(c->FindState(t.to)) << t.to;
  }

  // Events are kept inside their states, so they are summed over the whole controller before the
  // count is compared.
  size_t events = 0;
  for (const AnimatorState& s : c->states) events += s.events.size();
  EXPECT_EQ(events, spec.events.size());
  for (const EventSpec& want : spec.events) {
    const AnimatorState* s = c->FindState(want.state);
    ASSERT_TRUE(s);
    bool found = std::any_of(s->events.begin(), s->events.end(), [&](const AnimationEventSpec& e) {
      return e.frame == want.frame && e.method == want.method;
    });
    EXPECT_TRUE(found) << want.method << " at frame " << want.frame << " of " << want.state;
    // An event past the last frame would never be reached: with four frames, 3 is the highest that
    // passes.
    EXPECT_LT(want.frame, static_cast<int>(s->frames.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Animators, ControllerFiles, ::testing::ValuesIn(Specs()),
                         [](const ::testing::TestParamInfo<ControllerSpec>& info) {
                           // Names the test after the file: "data/animators/hit_fire.json" becomes
                           // "hit_fire". GoogleTest needs these names to be unique and free of
                           // slashes and dots.
                           std::string n = info.param.file.substr(info.param.file.rfind('/') + 1);
                           return n.substr(0, n.find('.'));
                         });

TEST(HitControllers, PlayOnceInAboutAThirdOfASecond) {
  World world;
  for (const ControllerSpec& spec : Specs()) {
    // Picks the plain hit and the skins' hits by their default state. For four frames the limits
    // below mean a rate between about 11.4 and 16 frames a second.
    if (spec.defaultState != "Hit") continue;
    SCOPED_TRACE(spec.file);
    auto c = Assets::Load<AnimatorController>(spec.file);
    ASSERT_TRUE(c);
    float length = c->FindState("Hit")->Length();
    EXPECT_GE(length, 0.25f);
    EXPECT_LE(length, 0.35f);
  }
}

// One animated object in a headless world: a sprite renderer, an animator and `Receiver`.
template <typename Receiver>
struct Animated {
  engine::testing::HeadlessWorld h;
  // These pointers are filled while the world is built and point into it. They do not notice when
  // the object is destroyed, so a test that expects that needs a Ref.
  SceneObject* object = nullptr;
  Animator* anim = nullptr;
  Receiver* receiver = nullptr;

  explicit Animated(const std::string& file) {
    std::string error;
    auto controller = Assets::Load<AnimatorController>(file, &error);
    // A constructor cannot use ASSERT, which returns from its function, so failures here are only
    // recorded and the test goes on.
    EXPECT_TRUE(controller) << error;
    EXPECT_TRUE(h.Build([&](World& w) {
      object = w.CreateObject("Animated");
      object->AddComponent<SpriteRenderer>();
      receiver = object->AddComponent<Receiver>();
      anim = object->AddComponent<Animator>();
      anim->controller = controller;
    }));
  }
  std::string state() const { return anim->currentStateName(); }
  // Gives an empty string when there is no renderer or no picture, so that a comparison fails
  // instead of crashing.
  std::string sprite() const {
    auto* r = object->GetComponent<SpriteRenderer>();
    return r && r->sprite ? r->sprite->assetPath() : "";
  }
};

TEST(PlayerAnimator, RunFiresTrailDustAndTripGoesBackToIdle) {
  Animated<DustSpawner> p("data/animators/player.json");
  p.h.Step();
  EXPECT_EQ(p.state(), "Idle");
  EXPECT_EQ(p.sprite(), "sprites/player_idle.png");

  p.anim->SetFloat("speed", 2.5f);
  p.h.Step();
  ASSERT_EQ(p.state(), "Run");
  // Two passes of the 0.4 s cycle: the dust comes once a pass, on the same frame.
  p.h.Advance(0.75);
  // At 0.1 s a frame, frame 1 comes at about 0.1 and 0.5 s, and a third time only at 0.9 s, so
  // 0.75 s lies between the second and the third.
  EXPECT_EQ(p.receiver->dustCount, 2);
  EXPECT_EQ(p.state(), "Run");
  EXPECT_EQ(p.sprite().rfind("sprites/player_run_", 0), 0u) << p.sprite();

  // A stun: the body stops and the trip plays through, then the player stands again.
  p.anim->SetFloat("speed", 0.0f);
  // With the speed at 0 as well, both the way from Run to Idle and the one from any state to Trip
  // are open in the next step. The trip has to win.
  p.anim->SetTrigger("trip");
  p.h.Step();
  ASSERT_EQ(p.state(), "Trip");
  EXPECT_EQ(p.sprite(), "sprites/player_trip.png");
  p.h.Advance(0.4);
  EXPECT_EQ(p.state(), "Trip");
  p.h.Advance(0.2);
  EXPECT_EQ(p.state(), "Idle");
  EXPECT_EQ(p.sprite(), "sprites/player_idle.png");
  // Still two: neither the trip nor the idle state raises dust.
  EXPECT_EQ(p.receiver->dustCount, 2);
}

TEST(PlayerAnimator, ChargeHoldsUntilTheThrow) {
  Animated<DustSpawner> p("data/animators/player.json");
  p.anim->SetFloat("speed", 2.0f);
  p.h.Step(2);
  ASSERT_EQ(p.state(), "Run");
  // The drag starts: movement stops and the arm draws back for as long as it lasts.
  p.anim->SetBool("charge", true);
  // Run could now leave for Idle or for Charge, and after a single step the state must be Charge.
  p.anim->SetFloat("speed", 0.0f);
  p.h.Step();
  EXPECT_EQ(p.state(), "Charge");
  p.h.Advance(1.0);
  EXPECT_EQ(p.state(), "Charge");
  EXPECT_EQ(p.sprite(), "sprites/player_charge.png");
  // The release sets the throw before the drag's end clears the charge: the throw wins.
  p.anim->SetTrigger("throw");
  p.h.Step();
  ASSERT_EQ(p.state(), "Throw");
  // Cleared while the throw still plays. If it stayed set, Idle would go on to Charge as soon as
  // the throw ended.
  p.anim->SetBool("charge", false);
  p.h.Advance(0.4);
  EXPECT_EQ(p.state(), "Throw");
  EXPECT_EQ(p.sprite(), "sprites/player_throw.png");
  p.h.Advance(0.2);
  EXPECT_EQ(p.state(), "Idle");
  EXPECT_FALSE(p.anim->GetBool("throw"));
}

TEST(TayaAnimator, WalkFiresTrailDust) {
  Animated<DustSpawner> t("data/animators/taya.json");
  t.anim->SetFloat("speed", 3.0f);
  t.h.Step();
  ASSERT_EQ(t.state(), "Walk");
  t.h.Advance(1.0);  // two passes of 0.5 s
  // Frame 1 of a 0.5 s pass comes at about 0.125 and 0.625 s; the next would be at 1.125 s.
  EXPECT_EQ(t.receiver->dustCount, 2);
  t.anim->SetFloat("speed", 0.0f);
  t.h.Step();
  EXPECT_EQ(t.state(), "Idle");
}

TEST(LataAnimator, LandAndBounceInOneFrameBothPlay) {
  // This controller has no events; the receiver is there only because the template wants one.
  Animated<DustSpawner> l("data/animators/lata.json");
  l.h.Step();
  EXPECT_EQ(l.sprite(), "sprites/lata_standing.png");
  l.anim->SetTrigger("hit");
  l.h.Step();
  ASSERT_EQ(l.state(), "Rolling");
  l.h.Advance(0.5);
  EXPECT_EQ(l.state(), "Rolling");
  // With equal thresholds the landing watch sets both triggers in the same frame.
  l.anim->SetTrigger("land");
  l.anim->SetTrigger("bounce");
  // One step takes one transition. Rolling uses up "land", while "bounce" fits no way out of
  // Rolling and stays set until Knocked takes it in the next step.
  l.h.Step();
  EXPECT_EQ(l.state(), "Knocked");
  l.h.Step();
  EXPECT_EQ(l.state(), "Bounce");
  l.h.Advance(0.3);
  // The bounce does not loop, so its end leads back to Knocked without another trigger.
  EXPECT_EQ(l.state(), "Knocked");
  EXPECT_EQ(l.sprite(), "sprites/lata_knocked.png");
}

TEST(DustAnimator, PuffDestroysItselfAtItsLastFrame) {
  Animated<DustPuff> d("data/animators/dust.json");
  // Turns null when the object is destroyed, where the plain pointer in d would dangle.
  Ref<SceneObject> puff(d.object);
  d.h.Advance(0.2);
  ASSERT_NE(puff, nullptr);
  // Frame 2 still shows at 0.2 s; frame 3, which carries the event, is reached by 0.3 s.
  EXPECT_EQ(d.sprite(), "sprites/dust_2.png");
  d.h.Advance(0.1);
  EXPECT_EQ(puff, nullptr);
}

TEST(ItemAnimator, PictureShownByTheEventStaysAndHitPopsIt) {
  Animated<ItemPicture> item("data/animators/item.json");
  // Set before the first frame, because the event copies whatever picture the receiver holds at
  // that moment.
  item.receiver->picture = LoadSprite("sprites/item_stun_banana.png");
  ASSERT_TRUE(item.receiver->picture);
  item.h.Advance(0.6);  // one pass of the bubble reaches the event's frame
  EXPECT_EQ(item.receiver->calls, 1);
  EXPECT_FALSE(item.anim->enabled());
  EXPECT_EQ(item.sprite(), "sprites/item_stun_banana.png");
  item.h.Advance(0.5);
  // With the animator off, another half second of frames leaves the picture alone.
  EXPECT_EQ(item.sprite(), "sprites/item_stun_banana.png");

  // The quiet pop of a shown picture: the animator is switched on with the trigger "Hit".
  item.anim->SetEnabled(true);
  item.anim->SetTrigger("Hit");
  item.h.Step();
  EXPECT_EQ(item.state(), "Hit");
  // The "Hit" state plays the same pictures as "Pop", so only the state's name tells them apart.
  EXPECT_EQ(item.sprite(), "sprites/item_pop_0.png");
}

TEST(ItemAnimator, PopTriggerPlaysThePopFromTheBubble) {
  Animated<DustSpawner> item("data/animators/item.json");
  item.h.Advance(0.2);
  EXPECT_EQ(item.sprite().rfind("sprites/item_bubble_", 0), 0u) << item.sprite();
  item.anim->SetTrigger("Pop");
  item.h.Advance(0.6);
  // No transition leads out of Pop and it does not loop, so it stays on its last picture.
  EXPECT_EQ(item.state(), "Pop");
  EXPECT_EQ(item.sprite(), "sprites/item_pop_3.png");
}

}  // namespace
