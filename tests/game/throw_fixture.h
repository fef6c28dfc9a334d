#pragma once
// The small match scene of MatchFixture with the throw on its player: a scripted throw
// joystick and its press notifier, the swing panel with its needle and label, the aim arrow,
// the throw point, the real slipper template, a camera target group and a movement component.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/data/assets.h"
#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/render/camera_target_group.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/joystick.h"
#include "game/objects/flip_throw.h"
#include "game/objects/joystick_release_listeners.h"
#include "game/objects/player_movement.h"
#include "game/objects/swing_bar.h"
#include "game/objects/tsinelas_collision.h"
#include "match_fixture.h"

namespace game::testing {

// A joystick whose outputs the test sets directly.
struct ThrowStick : engine::ui::Joystick {
  void Set(engine::Vec2 v) { input_ = v; }
};

class ThrowFixture : public MatchFixture {
 protected:
  engine::Ref<FlipThrow> thrower;
  engine::Ref<ThrowStick> stick;
  engine::Ref<JoystickReleaseListeners> release;
  engine::Ref<engine::SceneObject> arrow;
  engine::Ref<engine::RectTransform> panel;
  engine::Ref<engine::ui::Text> percentage;
  engine::Ref<PlayerMovement> movement;
  engine::HeadlessAudioDevice* audio = nullptr;

  void SetUp() override {
    MatchFixture::SetUp();
    engine::Input::Reset();
    audio = &engine::Audio::UseHeadless();
  }
  void TearDown() override { engine::Input::Reset(); }

  static void BuildThrow(engine::World& w, const MatchOptions& o) {
    BuildMatch(w, o);
    engine::SceneObject* canvas = w.FindObject("Canvas");

    auto* stickObject = w.CreateObject("Throw Joystick", canvas, true);
    auto* s = stickObject->AddComponent<ThrowStick>();
    auto* r = stickObject->AddComponent<JoystickReleaseListeners>();
    auto* moveStick = w.CreateObject("Move Joystick", canvas, true)->AddComponent<ThrowStick>();

    auto* panelObject = w.CreateObject("Swing Bar", canvas, true);
    auto* needle = w.CreateObject("Needle", panelObject, true);
    auto* bar = panelObject->AddComponent<SwingBar>();
    bar->button = static_cast<engine::RectTransform*>(&needle->transform());
    auto* label = w.CreateObject("Percentage", panelObject, true)->AddComponent<engine::ui::Text>();
    panelObject->transform().SetLocalPosition({-850, 0, 0});

    engine::SceneObject* p = w.FindObject("Player");
    p->AddComponent<engine::SpriteRenderer>();
    p->AddComponent<engine::Animator>()->controller =
        engine::Assets::Load<engine::AnimatorController>("data/animators/player.json");
    auto* m = p->GetComponent<PlayerMovement>();
    m->activeJoystick = moveStick;
    m->isEnabled = true;
    m->SetEnabled(true);
    auto* aim = w.CreateObject("Aim Arrow", p);
    aim->transform().SetLocalScale({1, 1, 0});
    aim->SetActive(false);
    auto* point = w.CreateObject("Throw Point", p);
    point->transform().SetLocalPosition({0, 1.1f, 0});

    std::string error;
    engine::SceneObject* slipper = engine::SceneLoader::LoadTemplate(w, "templates/tsinelas.json", error);
    EXPECT_NE(slipper, nullptr) << error;

    auto* t = p->GetComponent<FlipThrow>();
    t->SetEnabled(true);
    t->projectilePrefab = slipper;
    t->throwPoint = &point->transform();
    t->aimLine2 = &aim->transform();
    t->joystick = s;
    t->joystickRelease = r;
    t->swingAccuracyUI = label;
    t->swingBar = bar;
    t->swingbarTransform = &panelObject->transform();
    t->swingSpeed = 1.0f;  // one sweep a second
  }

  void LoadThrow(MatchOptions o = {}) {
    ASSERT_TRUE(h.Build([o](engine::World& w) { BuildThrow(w, o); }, "Match"));
    h.Step(2);
    Bind();
    engine::World& w = h.world();
    thrower = w.FindFirst<FlipThrow>();
    stick = w.FindObject("Canvas")->FindChild("Throw Joystick")->GetComponent<ThrowStick>();
    release = w.FindFirst<JoystickReleaseListeners>();
    arrow = player->FindChild("Aim Arrow");
    engine::SceneObject* panelObject = w.FindObject("Canvas")->FindChild("Swing Bar");
    panel = static_cast<engine::RectTransform*>(&panelObject->transform());
    percentage = panelObject->FindChild("Percentage")->GetComponent<engine::ui::Text>();
    movement = player->GetComponent<PlayerMovement>();
  }

  // A whole throw: the finger goes down, the stick is held at `stickValue` for a few frames,
  // and the finger comes up.
  void Throw(engine::Vec2 stickValue) {
    release->onPointerDown.Invoke();
    stick->Set(stickValue);
    h.Step(3);
    stick->Set({0, 0});
    release->onPointerUp.Invoke();
  }
  // Past the wind-up (0.5 s) and the input lock (1.5 s plus the 0.2 s slide-out).
  void WaitOutTheLock() { h.Advance(2.0); }

  // Frame by frame until `count` slippers are out; their launch velocity is then untouched by
  // any physics step.
  bool StepUntilLaunched(size_t count) {
    for (int i = 0; i < 120 && Slippers().size() < count; ++i) h.Step(1);
    return Slippers().size() == count;
  }
  std::vector<TsinelasCollision*> Slippers() { return h->FindAll<TsinelasCollision>(); }
};

}  // namespace game::testing
