/*
 * Exercises the sound player and the controller of the music filter in small scenes, against a
 * headless audio device that records what would have been played. The fixture registers two
 * scenes: one with the play button and the filter controller, one with neither. Tests load a
 * scene, act through the handler, the button or the game-over event, advance time and then read
 * the device, the preferences or the filter's cutoff. The controller outlives scene loads while
 * the sound handler is replaced, so several tests load a second scene to compare the two.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/audio/audio_low_pass_filter.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/audio/lowpass_value_changer.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/game_state_manager.h"
#include "sound_player.h"

using engine::LogLevel;
using game::LowpassValueChanger;
using game::SFXHandler;

namespace {

std::shared_ptr<engine::Sprite> Icon(const char* name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = name;
  return s;
}

// A scene with a sound player, its two switches and, optionally, a "Play Game" button and the
// music filter controller.
void BuildSoundScene(engine::World& w, bool withPlayButton, bool withFilter) {
  auto* canvas = w.CreateObject("Canvas", nullptr, true);
  canvas->AddComponent<engine::ui::Canvas>();
  auto* sfxSwitch = w.CreateObject("SFX Switch", canvas, true)->AddComponent<engine::ui::Image>();
  auto* bgmSwitch = w.CreateObject("Music Switch", canvas, true)->AddComponent<engine::ui::Image>();
  if (withPlayButton) {
    auto* play = w.CreateObject("Play Game", canvas, true);
    play->AddComponent<engine::ui::Image>();
    play->AddComponent<engine::ui::Button>();
  }
  // The icons are ordered by state first and by switch second: both "on" pictures, then both "off"
  // ones. The off picture of switch 0 is therefore at index 2 and that of switch 1 at index 3.
  game::testing::AddSoundPlayer(w, sfxSwitch, bgmSwitch,
                                {Icon("sfx on"), Icon("music on"), Icon("sfx off"), Icon("music off")});
  if (withFilter) {
    auto* f = w.CreateObject("Music Filter");
    // The filter and its controller must share one object, because Cutoff() looks for the filter
    // on the controller's own object.
    f->AddComponent<engine::AudioLowPassFilter>();
    f->AddComponent<LowpassValueChanger>();
  }
}

struct SoundTest : ::testing::Test {
  engine::testing::HeadlessWorld h;
  engine::HeadlessAudioDevice* device = nullptr;
  void SetUp() override {
    // Closed before and after each test, so no open preference store is carried from one test to
    // another.
    engine::Prefs::Close();
    device = &engine::Audio::UseHeadless();
    h->RegisterScene("Title", [](engine::World& w) { BuildSoundScene(w, true, true); });
    h->RegisterScene("Plain", [](engine::World& w) { BuildSoundScene(w, false, false); });
  }
  void TearDown() override { engine::Prefs::Close(); }
  // Goes through the static instance, so after a reload it reads the controller that survived. A
  // scene with a controller must have been loaded first.
  float Cutoff() { return LowpassValueChanger::Instance()->GetComponent<engine::AudioLowPassFilter>()->cutoffFrequency; }
  void ClickPlay() { h->FindObject("Play Game")->GetComponent<engine::ui::Button>()->Press(); }
};

}  // namespace

TEST_F(SoundTest, PlaysClipsByNameWithFixedOrRandomPitch) {
  ASSERT_TRUE(h.Load("Plain"));
  h.Step(1);
  device->ClearRequests();
  SFXHandler::Instance->PlaySFX("drop bok", false);
  // Scripts the two random draws. The draw of 0 gives the first whistle a pitch of 0.75, and the
  // draw of 1 leaves the source at 1.0.
  engine::Random::ScriptUnitValues({0.0f, 1.0f});
  SFXHandler::Instance->PlaySFX("whistle", true);
  SFXHandler::Instance->PlaySFX("whistle", true);
  h.Step(1);
  auto drop = device->Starts("drop bok");
  ASSERT_EQ(drop.size(), 1u);
  EXPECT_TRUE(drop[0].isOneShot);
  EXPECT_EQ(drop[0].bus, "SFX");
  auto whistles = device->Starts("whistle");
  ASSERT_EQ(whistles.size(), 2u);
  // The pitch belongs to the source: the last draw applies to what still sounds.
  EXPECT_FLOAT_EQ(h->FindObject("Audio")->GetComponent<engine::AudioSource>()->pitch, 1.0f);
  EXPECT_FLOAT_EQ(whistles[0].params.pitch, 0.75f);
}

TEST_F(SoundTest, AMissingClipIsAWarningAndNothingPlays) {
  ASSERT_TRUE(h.Load("Plain"));
  // Cleared after the load, so the empty list below speaks only of the missing clip.
  device->ClearRequests();
  SFXHandler::Instance->PlaySFX("no such clip", false);
  h.Step(1);
  EXPECT_TRUE(device->Starts().empty());
  EXPECT_EQ(h.log().Count(LogLevel::Warning, "SFXHandler: "), 1);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "no such clip"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "Audio/SFX/"));
}

TEST_F(SoundTest, MuteSwitchesShowTheirIconsAndAreReadBackInTheNextScene) {
  ASSERT_TRUE(h.Load("Plain"));
  SFXHandler& s = *SFXHandler::Instance;
  s.ToggleSFX();
  EXPECT_TRUE(s.sfxSource->mute);
  EXPECT_EQ(s.audioButtons[0]->sprite->name, "sfx off");
  EXPECT_EQ(engine::Prefs::GetInt("SFXMuted"), 1);
  device->ClearRequests();
  // A muted source still starts its clip; the start is recorded with the mute flag set instead of
  // being skipped.
  s.PlaySFX("step", false);
  h.Step(1);
  ASSERT_EQ(device->Starts("step").size(), 1u);
  EXPECT_TRUE(device->Starts("step")[0].params.isMuted);

  s.ToggleBGM();
  EXPECT_EQ(s.audioButtons[1]->sprite->name, "music off");
  EXPECT_EQ(engine::Prefs::GetInt("BGMMuted"), 1);

  h->RequestLoadScene("Plain");
  h.Step(2);
  SFXHandler& next = *SFXHandler::Instance;
  // The old handler belonged to the replaced scene, so `s` serves only for its address from here
  // on.
  EXPECT_NE(&next, &s);
  EXPECT_TRUE(next.sfxSource->mute);
  EXPECT_TRUE(next.bgm->mute);
  EXPECT_EQ(next.audioButtons[0]->sprite->name, "sfx off");
  next.ToggleSFX();
  EXPECT_EQ(next.audioButtons[0]->sprite->name, "sfx on");
  EXPECT_EQ(engine::Prefs::GetInt("SFXMuted"), 0);
}

TEST_F(SoundTest, TheFilterOverARun) {
  ASSERT_TRUE(h.Load("Title"));
  h.Step(2);
  EXPECT_FLOAT_EQ(Cutoff(), 401.0f);  // the first title screen
  ClickPlay();
  // The opening sweep lasts one second, so 1.1 seconds is enough to reach its end.
  h.Advance(1.1);
  EXPECT_FLOAT_EQ(Cutoff(), 12000.0f);
  game::GameStateManager::OnGameOver.Invoke();
  h.Advance(0.3);
  EXPECT_FLOAT_EQ(Cutoff(), 400.0f);
  // The reload brings the title back with the filter still closed.
  h->RequestLoadScene("Title");
  h.Step(3);
  EXPECT_FLOAT_EQ(Cutoff(), 400.0f);
  EXPECT_EQ(h->FindAll<LowpassValueChanger>().size(), 1u);
  ClickPlay();
  h.Step(1);
  // One frame after the press the cutoff must lie strictly between the ends, which shows a gradual
  // sweep and not a jump.
  EXPECT_GT(Cutoff(), 400.0f);
  EXPECT_LT(Cutoff(), 12000.0f);
  h.Advance(1.1);
  EXPECT_FLOAT_EQ(Cutoff(), 12000.0f);
  // The music bus got the cutoff.
  ASSERT_TRUE(device->BusCutoff("Music").has_value());
  EXPECT_FLOAT_EQ(*device->BusCutoff("Music"), 12000.0f);
}

TEST_F(SoundTest, ASecondControllerDestroysItselfAndTheFirstKeepsOneSubscription) {
  ASSERT_TRUE(h.Load("Title"));
  h.Step(2);
  LowpassValueChanger* first = LowpassValueChanger::Instance().Get();
  ClickPlay();
  h.Advance(1.1);
  h->RequestLoadScene("Title");
  h.Step(3);
  EXPECT_EQ(LowpassValueChanger::Instance().Get(), first);
  EXPECT_EQ(h->FindAll<LowpassValueChanger>().size(), 1u);
  EXPECT_FLOAT_EQ(Cutoff(), 12000.0f);
  EXPECT_EQ(game::GameStateManager::OnGameOver.SubscriberCount(), 1u);
  // The button of the new scene got the listener exactly once.
  ClickPlay();
  h.Step(1);
  // One frame of 1/60 s into a one-second ease-out: 1 - (59/60)^2 is about 0.033, giving roughly
  // 783. The cutoff stood at 12000 before the press, so this also shows that a press restarts the
  // sweep from 400.
  EXPECT_FLOAT_EQ(Cutoff(), 400.0f + (12000.0f - 400.0f) * (1.0f - (1.0f - 1.0f / 60) * (1.0f - 1.0f / 60)));
}

TEST_F(SoundTest, ASceneWithoutPlayGameWarnsAfterEachLoad) {
  h->RegisterScene("Catalogue", [](engine::World& w) {
    auto* f = w.CreateObject("Music Filter");
    f->AddComponent<engine::AudioLowPassFilter>();
    f->AddComponent<LowpassValueChanger>();
  });
  ASSERT_TRUE(h.Load("Catalogue"));
  h.Step(2);
  EXPECT_EQ(h.log().Count(LogLevel::Warning, "[LowpassValueChanger]"), 1);
  // "Plain" has no controller of its own, so the second warning can only come from the one that
  // survived the load.
  h->RequestLoadScene("Plain");
  h.Step(3);
  EXPECT_EQ(h.log().Count(LogLevel::Warning, "[LowpassValueChanger]"), 2);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "'Play Game'"));
  // With no button to press, the cutoff stays at its opening value through both loads.
  EXPECT_FLOAT_EQ(Cutoff(), 401.0f);
  // A "Play Game" object without a button is its own warning.
  h->RegisterScene("NoButton", [](engine::World& w) { w.CreateObject("Play Game"); });
  h->RequestLoadScene("NoButton");
  h.Step(3);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "without a Button"));
}
