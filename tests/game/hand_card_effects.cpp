// The hand-card effects in the real match scene, each run by its index as the hand runs it:
// ghost mode, the aim line, the enlarged and golden slippers, the slow swing, the recall, the reward
// selection, the clearing of the field, indices without an effect and the match reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "endless_fixture.h"
#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/world.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/ui/button.h"
#include "game/objects/flip_throw.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/item_effect.h"
#include "game/objects/item_effects_manager.h"
#include "game/objects/lata_script.h"
#include "game/objects/player_movement.h"
#include "game/objects/score_system.h"
#include "game/objects/tsinelas_collision.h"
#include "game/taya_ability/ghost_ability.h"

using engine::LogLevel;
using engine::Vec3;
using game::GameStateEnum;
using game::GameStateManager;
using game::TsinelasCollision;

namespace {

// Fixture that runs the cards against a started match. SetUp loads the endless scene, swaps in a
// headless audio device that keeps a list of sound starts, presses Play Game and then looks up the
// objects the cards act on. A test plays effects by index through Play, moves the world clock with
// h.Step or h.Advance, and reads the result from the scene's own components, so delays and flights
// run on simulated time.
class HandCardEffectsTest : public game::testing::EndlessScene {
 protected:
  engine::Ref<game::ItemEffectsManager> effects;
  engine::Ref<game::FlipThrow> flip;
  engine::Ref<engine::Transform> aim;
  engine::HeadlessAudioDevice* audio = nullptr;

  void SetUp() override {
    EndlessScene::SetUp();
    audio = &engine::Audio::UseHeadless();
    Find("Canvas/Safe Area/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
    h.Step(2);
    effects = h->FindFirst<game::ItemEffectsManager>();
    flip = h->FindFirst<game::FlipThrow>();
    aim = &Find("Player/Aim Arrow")->transform();
  }
  // Repeated uses run back to back with no frame between them, so a test with times above 1 sees
  // how uses combine before the world updates.
  void Play(int index, int times = 1) {
    for (int i = 0; i < times; ++i) effects->ExecuteEffectOnIndex(index);
  }
  std::string BannerText() { return Find("Canvas/Safe Area/Banner/Text")->GetComponent<engine::ui::Text>()->text; }
  Vec3 PlayerAt() { return Find("Player")->transform().position(); }
  std::vector<TsinelasCollision*> Slippers() { return h->FindAll<TsinelasCollision>(); }
  // A thrown slipper left lying at `at`, as the hand sees one after a throw.
  TsinelasCollision* LyingSlipper(Vec3 at) {
    // Built straight from the prefab the throw uses, without going through ThrowProjectile, so
    // pending enlarge or golden marks play no part.
    engine::SceneObject* s = engine::Instantiate(*flip->projectilePrefab, at, {0, 0, 0});
    return s->GetComponent<TsinelasCollision>();
  }
  // Returns the last slipper FindAll lists, taken as the one just thrown. No frame runs in
  // between, so its marks are read as the throw left them.
  TsinelasCollision* Throw() {
    flip->ThrowProjectile({0, 1}, 0, 0);
    return h->FindAll<TsinelasCollision>().back();
  }
};

TEST_F(HandCardEffectsTest, TheGhostCardMakesThePlayerAGhostForItsSpan) {
  game::GhostAbility* ghost = Find("Player")->GetComponent<game::GhostAbility>();
  ASSERT_NE(ghost, nullptr);
  EXPECT_FALSE(ghost->GetIsGhost());
  Play(0);
  EXPECT_TRUE(ghost->GetIsGhost());
  // The span is read from the ability itself, with half a second of margin, so the test holds for
  // whatever duration the scene sets.
  h.Advance(ghost->cooldownTime + 0.5);
  EXPECT_FALSE(ghost->GetIsGhost());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(HandCardEffectsTest, WithoutTheGhostAbilityTheGhostCardDoesNothing) {
  // The frame after Destroy lets the removal take effect before the card is played. The later null
  // check also shows that the card does not add the ability back.
  engine::Destroy(Find("Player")->GetComponent<game::GhostAbility>());
  h.Step(1);
  Play(0);
  h.Step(1);
  EXPECT_EQ(Find("Player")->GetComponent<game::GhostAbility>(), nullptr);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(HandCardEffectsTest, TheAimLineGrowsToItsLimitWithItsWidthFollowingTheLength) {
  ASSERT_EQ(effects->_aimLine, aim.Get());
  ASSERT_EQ(aim->localScale(), (Vec3{1, 1, 0}));
  // Each use adds 0.2 to the length, capped at 3.5, and the width is length / 3.5 * 2.3. Twelve
  // uses give 1 + 12 * 0.2 = 3.4; the thirteenth would give 3.6 and stops at 3.5, where the width
  // is 2.3.
  struct Case {
    int uses;
    Vec3 scale;
  };
  int used = 0;
  for (Case c : {Case{1, {1.2f / 3.5f * 2.3f, 1.2f, 0}}, Case{12, {3.4f / 3.5f * 2.3f, 3.4f, 0}},
                 Case{13, {2.3f, 3.5f, 0}}, Case{20, {2.3f, 3.5f, 0}}}) {
    // Uses accumulate across the cases, so only the difference is played: 1, then 11, 1 and 7.
    Play(1, c.uses - used);
    used = c.uses;
    EXPECT_NEAR(aim->localScale().x, c.scale.x, 1e-4f) << c.uses;
    EXPECT_NEAR(aim->localScale().y, c.scale.y, 1e-4f) << c.uses;
    EXPECT_EQ(aim->localScale().z, 0.0f) << c.uses;
  }
  GameStateManager::instance->InvokeGameReset();
  EXPECT_EQ(aim->localScale(), (Vec3{1, 1, 0}));
}

TEST_F(HandCardEffectsTest, TheWidthComesFromTheLengthAloneWhateverItWasBefore) {
  // Odd width and depth values show that neither is scaled from what was there: the length goes
  // from 1 to 1.2, the width becomes about 0.79 and the depth 0.
  aim->SetLocalScale({5, 1, 7});
  Play(1);
  EXPECT_NEAR(aim->localScale().x, 1.2f / 3.5f * 2.3f, 1e-4f);
  EXPECT_EQ(aim->localScale().z, 0.0f);
}

TEST_F(HandCardEffectsTest, TwoEnlargeOrGoldenUsesBeforeAThrowChangeOnlyThatOneSlipper) {
  game::ScoreSystem& score = *game::ScoreSystem::instance;
  struct Case {
    int index;
    float baseRise;
    // A pointer to member lets the same loop body check either flag on a thrown slipper.
    bool TsinelasCollision::*mark;
  };
  for (Case c : {Case{3, 0.0f, &TsinelasCollision::isEnlarged}, Case{5, 1.0f, &TsinelasCollision::isGolden}}) {
    const float base = score.GetBaseScoreMultiplier();
    Play(c.index, 2);
    // Golden raises the base multiplier by 1 as soon as it is played, and two uses still give +1
    // rather than +2. Enlarge leaves it alone.
    EXPECT_NEAR(score.GetBaseScoreMultiplier(), base + c.baseRise, 1e-5f) << c.index;
    TsinelasCollision* first = Throw();
    EXPECT_TRUE(first->*c.mark) << c.index;
    TsinelasCollision* second = Throw();
    EXPECT_FALSE(second->*c.mark) << c.index;
    // Clears both thrown slippers and sets the count back up before the next case makes its own
    // two throws; the frames let the removal finish.
    GameStateManager::instance->RemoveAllTsinelasThrown();
    GameStateManager::instance->SetTsinelasCount(3);
    h.Step(2);
  }
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(HandCardEffectsTest, TheSlowSwingGivesBackTheSpeedItFoundEvenAfterADifficultyStep) {
  const float normal = flip->swingSpeed;
  // If the scene's speed were already 0.5, neither the slowing nor the return could be seen.
  ASSERT_NE(normal, 0.5f);
  Play(2);
  EXPECT_EQ(flip->swingSpeed, 0.5f);
  h.Advance(5.0);
  flip->swingSpeed = 0.8f;  // as a difficulty step raises it during the slow
  // This is 9.9 s into a ten-second window. The speed set from outside still stands, so the effect
  // does not rewrite 0.5 on each frame.
  h.Advance(4.9);
  EXPECT_EQ(flip->swingSpeed, 0.8f);
  // At 10.1 s the window has ended and the speed saved when the card was played returns, replacing
  // the 0.8 set meanwhile.
  h.Advance(0.2);
  EXPECT_EQ(flip->swingSpeed, normal);
}

TEST_F(HandCardEffectsTest, ARepeatedSlowSwingRestartsTheWindowAndStillEndsAtTheFormerSpeed) {
  const float normal = flip->swingSpeed;
  Play(2);
  h.Advance(6.0);
  Play(2);
  EXPECT_EQ(flip->swingSpeed, 0.5f);
  h.Advance(4.5);  // past the first use's ten seconds
  EXPECT_EQ(flip->swingSpeed, 0.5f);
  // The repeat at 6 s moves the end to 16 s. The check before this was at 10.5 s and this one is
  // at 16.2 s.
  h.Advance(5.7);
  EXPECT_EQ(flip->swingSpeed, normal) << "not the slowed speed the repeat found";
  h.Advance(11.0);
  EXPECT_EQ(flip->swingSpeed, normal);
}

TEST_F(HandCardEffectsTest, RecallFliesEverySlipperHomeOneAfterAnotherAndEachIsPickedUp) {
  GameStateManager& hub = *GameStateManager::instance;
  // Starting from zero makes the final count of 3 come from the pick-ups alone.
  hub.SetTsinelasCount(0);
  const Vec3 home = PlayerAt();
  // Refs rather than raw pointers, because slippers are destroyed as they are picked up while the
  // loop below still looks at them.
  std::vector<engine::Ref<TsinelasCollision>> out;
  for (Vec3 offset : {Vec3{3, 2, 0}, Vec3{-3, 2.5f, 0}, Vec3{0, 4, 0}}) out.emplace_back(LyingSlipper(home + offset));
  h.Advance(2.0);  // old enough to be picked up
  for (auto& s : out) ASSERT_TRUE(s->isRecoverable);

  std::vector<Vec3> start;
  for (auto& s : out) start.push_back(s->transform().position());
  const double playedAt = h.time();
  Play(4);
  // Each slipper's first step is taken as its flight begins, as a trigger that pushes nothing
  // on its way; the starts are 0.1 s apart.
  std::vector<double> began(out.size(), -1.0);
  // Records the first time each slipper is seen away from its start; -1 means it has not moved
  // yet. That first move must be one frame at 10 units a second, for example 0.2 units for a frame
  // of 0.02 s.
  auto note = [&] {
    for (size_t i = 0; i < out.size(); ++i) {
      if (began[i] >= 0.0 || !out[i]) continue;
      const float moved = Vec3::Distance(out[i]->transform().position(), start[i]);
      if (moved > 0.0f) {
        began[i] = h.time();
        EXPECT_TRUE(out[i]->GetComponent<engine::CircleCollider2D>()->isTrigger) << i;
        EXPECT_NEAR(moved, 10.0f * static_cast<float>(h.frameLength()), 1e-3f) << i;
      }
    }
  };
  // Checked before any frame is stepped: the first slipper already moves within Play itself, while
  // the second is still solid and waiting.
  note();
  EXPECT_EQ(began[0], h.time());
  EXPECT_LT(began[1], 0.0);
  EXPECT_FALSE(out[1]->GetComponent<engine::CircleCollider2D>()->isTrigger);
  for (int frame = 0; frame < 40; ++frame) {
    h.Step(1);
    note();
  }
  EXPECT_NEAR(began[0], playedAt, 1e-9);
  // Starts are only seen at frame boundaries, so each gap may be off by up to one frame.
  EXPECT_NEAR(began[1] - began[0], 0.1, h.frameLength() + 1e-6);
  EXPECT_NEAR(began[2] - began[1], 0.1, h.frameLength() + 1e-6);
  // The farthest slipper lies 4 units away, a flight of about 0.4 s, so a further second covers
  // the last one too.
  h.Advance(1.0);
  EXPECT_TRUE(Slippers().empty());
  EXPECT_EQ(hub.GetTsinelasCount(), 3);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(HandCardEffectsTest, ASlipperNotYetRecoverableFliesHomeAndStaysSwitchedOffBesideThePlayer) {
  TsinelasCollision* young = LyingSlipper(PlayerAt() + Vec3{2, 1, 0});
  engine::Ref<TsinelasCollision> ref = young;
  Play(4);
  // The slipper is about 2.24 units away, so the flight takes under a quarter of a second. It
  // arrives while still too young to be picked up, and therefore stays in the scene.
  h.Advance(0.5);
  ASSERT_TRUE(ref);
  EXPECT_FALSE(ref->isEnabled);
  EXPECT_LT(Vec3::Distance(ref->transform().position(), PlayerAt()), 0.2f + 1e-4f);
}

TEST_F(HandCardEffectsTest, NoRecallDuringAnEvictionOrWithNothingOnTheField) {
  Play(4);
  EXPECT_EQ(BannerText(), "Teks Wasted!");
  // Emptied so that the second check cannot pass on the message left by the first recall.
  Find("Canvas/Safe Area/Banner/Text")->GetComponent<engine::ui::Text>()->SetText("");

  const Vec3 at = PlayerAt() + Vec3{3, 3, 0};
  engine::Ref<TsinelasCollision> lying = LyingSlipper(at);
  h.Step(2);
  // A slipper now lies on the field, so only the eviction state can be what stops the recall.
  GameStateManager::instance->state = GameStateEnum::Eviction;
  Play(4);
  EXPECT_EQ(BannerText(), "Teks Wasted!");
  h.Advance(0.5);
  ASSERT_TRUE(lying);
  EXPECT_LT(Vec3::Distance(lying->transform().position(), at), 1e-3f);
  EXPECT_FALSE(lying->GetComponent<engine::CircleCollider2D>()->isTrigger);
}

TEST_F(HandCardEffectsTest, TheRewardCardOpensASelectionAndLeavesMovementOn) {
  game::PlayerMovement& movement = *h->FindFirst<game::PlayerMovement>();
  // Switched on first, so the check after the card shows that opening the selection did not turn
  // movement off.
  movement.isEnabled = true;
  engine::SceneObject* reward = Find("Canvas/Safe Area/Reward");
  ASSERT_FALSE(reward->IsActiveSelf());
  Play(6);
  EXPECT_TRUE(reward->IsActiveSelf());
  EXPECT_TRUE(movement.isEnabled);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(HandCardEffectsTest, ClearingTheFieldPopsEveryItemWithBothSounds) {
  // The items are copies of the template the can itself holds, so they carry the scene's real
  // set-up.
  engine::SceneObject& itemTemplate = *Find("Lata")->GetComponent<game::LataScript>()->ItemEffect;
  const Vec3 home = PlayerAt();
  for (float x : {-2.0f, 2.0f}) engine::Instantiate(itemTemplate, home + Vec3{x, 4, 0}, {0, 0, 0});
  h.Step(2);
  ASSERT_EQ(h->FindAll<game::ItemEffect>().size(), 2u);
  Play(7);
  for (const char* clip : {"mystery_1", "Bubble Splash"}) {
    const auto starts = audio->Starts(clip);
    // Has to be an ASSERT, since calling back() on an empty list below would be undefined.
    ASSERT_FALSE(starts.empty()) << clip;
    EXPECT_EQ(starts.back().params.pitch, 1.0f) << clip;
  }
  // The items are checked a second later, leaving time for the pop to finish and remove them.
  h.Advance(1.0);
  EXPECT_TRUE(h->FindAll<game::ItemEffect>().empty());
}

TEST_F(HandCardEffectsTest, IndicesWithoutAnEffectChangeNothing) {
  game::ScoreSystem& score = *game::ScoreSystem::instance;
  const float base = score.GetBaseScoreMultiplier();
  const float speed = flip->swingSpeed;
  // One past the last effect, one below the first and one far outside. The checks below cover the
  // state that the aim, swing, enlarge, golden and reward cards would change.
  for (int index : {8, -1, 100}) Play(index);
  h.Step(2);
  EXPECT_EQ(aim->localScale(), (Vec3{1, 1, 0}));
  EXPECT_FALSE(flip->isEnlargeTsinelas);
  EXPECT_FALSE(flip->isGoldenTsinelas);
  EXPECT_EQ(flip->swingSpeed, speed);
  EXPECT_EQ(score.GetBaseScoreMultiplier(), base);
  EXPECT_FALSE(Find("Canvas/Safe Area/Reward")->IsActiveSelf());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace
