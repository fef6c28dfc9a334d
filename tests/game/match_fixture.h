#pragma once
// A small match scene built in code: the hub with its labels, banner, "Game Over" and result
// panels and the camera noise, the safe zone, the
// field boundary, the can on its spot, the score keeper with its labels and bar, the sound
// player, the guard with its post and circle, and a player with a body and a throw.

#include <gtest/gtest.h>

#include <string>

#include "engine/cloud/services.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/prefs/prefs.h"
#include "engine/anim/animator.h"
#include "engine/render/camera_noise.h"
#include "engine/render/camera_target_group.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/objects/boundary_script.h"
#include "game/objects/flip_throw.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/lata_script.h"
#include "game/objects/player_health.h"
#include "game/objects/player_interaction.h"
#include "game/objects/player_movement.h"
#include "game/objects/safe_bounds_script.h"
#include "game/objects/score_system.h"
#include "game/objects/state_component_animation.h"
#include "game/objects/taya_ai.h"
#include "sound_player.h"

namespace game::testing {

struct MatchOptions {
  bool withPlayerHealth = true;
  bool withDebugLabel = true;
  int maxTsinelasCount = 3;
  bool healthBeforeHub = false;  // the lives label starts before the hub
  bool secondHub = false;
  bool withCameraNoise = true;
  bool withGuard = false;
};

class MatchFixture : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  engine::Ref<GameStateManager> hub;
  engine::Ref<engine::ui::Text> debugLabel;
  engine::Ref<engine::ui::Text> livesLabel;
  engine::Ref<engine::SceneObject> banner;
  engine::Ref<engine::SceneObject> player;
  engine::Ref<engine::SceneObject> can;
  engine::Ref<SafeBoundsScript> safeZone;
  engine::Ref<PlayerInteraction> interaction;

  void SetUp() override {
    engine::Prefs::Close();
    // No cloud call of an earlier test may answer into this one.
    engine::cloud::Services::Configure({});
  }
  // The match's sign-in is answered a frame after its start and heard a frame later; a
  // world torn down in between would report the dropped answer as unobserved.
  void TearDown() override { h.Step(2); }

  static void BuildMatch(engine::World& w, const MatchOptions& o) {
    auto* canvas = w.CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<engine::ui::Canvas>();
    auto* debug = w.CreateObject("Debug", canvas, true);
    debug->AddComponent<engine::ui::Text>();
    auto* bannerObject = w.CreateObject("Banner", canvas, true);
    bannerObject->AddComponent<engine::ui::Image>();
    w.CreateObject("Text", bannerObject, true)->AddComponent<engine::ui::Text>();
    bannerObject->AddComponent<StateComponentAnimation>();
    bannerObject->SetActive(false);
    auto* gameOver = w.CreateObject("Game Over", canvas, true);
    gameOver->rectTransform()->SetAnchoredPosition({1300, 300});  // off screen to the right
    w.CreateObject("Text", gameOver, true)->AddComponent<engine::ui::Text>();
    auto* result = w.CreateObject("Result", canvas, true);
    w.CreateObject("Text", result, true)->AddComponent<engine::ui::Text>();
    result->SetActive(false);
    auto* camera = w.CreateObject("Main Camera");
    if (o.withCameraNoise) camera->AddComponent<engine::CameraNoise>();

    auto* spot = w.CreateObject("Lata Spot");
    spot->transform().SetPosition({0, 6, 0});
    auto* canObject = w.CreateObject("Lata");
    canObject->transform().SetPosition({0, 6, 0});
    canObject->AddComponent<LataScript>();

    auto addHealth = [&] {
      auto* lives = w.CreateObject("Lives", canvas, true);
      auto* label = lives->AddComponent<engine::ui::Text>();
      lives->AddComponent<PlayerHealth>()->healthUIText = label;
    };
    if (o.withPlayerHealth && o.healthBeforeHub) addHealth();
    auto addHub = [&](const char* name) {
      auto* hubObject = w.CreateObject(name);
      auto* m = hubObject->AddComponent<GameStateManager>();
      if (o.withDebugLabel) m->CurrentState = debug->GetComponent<engine::ui::Text>();
      m->StateAnnouncer = bannerObject;
      m->canObject = canObject;
      m->canPosition = &spot->transform();
      m->maxTsinelasCount = o.maxTsinelasCount;
      m->GameOverObject = &gameOver->transform();
      m->GameResult = result;
    };
    addHub("GameStateManager");
    if (o.secondHub) addHub("Second Hub");
    if (o.withPlayerHealth && !o.healthBeforeHub) addHealth();
    AddSoundPlayer(w, w.CreateObject("SFX Switch", canvas, true)->AddComponent<engine::ui::Image>(),
                   w.CreateObject("Music Switch", canvas, true)->AddComponent<engine::ui::Image>(),
                   {nullptr, nullptr, nullptr, nullptr});

    // The group that frames thrown slippers while the player is out.
    w.CreateObject("Camera Group")->AddComponent<engine::CameraTargetGroup>();

    // The guard stands beside the can's spot; its circle is 2 around the spot.
    auto* guard = w.CreateObject("Enemy");
    guard->transform().SetPosition({0, 4.5f, 0});
    guard->AddComponent<engine::Body2D>();
    guard->AddComponent<engine::SpriteRenderer>();
    guard->AddComponent<engine::Animator>();
    auto* taya = guard->AddComponent<TayaAI>();
    auto* post = w.CreateObject("Guard Position");
    post->transform().SetPosition({0, 4.5f, 0});
    auto* circleObject = w.CreateObject("Guard Circle");
    circleObject->transform().SetPosition({0, 6, 0});
    auto* circle = circleObject->AddComponent<engine::CircleCollider2D>();
    circle->radius = 2.0f;
    circle->isTrigger = true;
    auto* face = w.CreateObject("Face", canvas, true)->AddComponent<engine::ui::Image>();
    face->gameObject().SetActive(false);
    taya->canObject = canObject;
    taya->guardPosition = &post->transform();
    taya->proximityCircle = circle;
    taya->emotionSpriteRenderer = face;
    for (const char* name : {"neutral", "angry", "furious", "surprised"}) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = name;
      taya->emotions.push_back(sprite);
    }
    // Only the guard's own tests let it act; elsewhere it stays out of the way.
    if (!o.withGuard) taya->SetEnabled(false);

    auto* score = w.CreateObject("ScoreSystem")->AddComponent<ScoreSystem>();
    auto label = [&](const char* name) { return w.CreateObject(name, canvas, true)->AddComponent<engine::ui::Text>(); };
    score->scoreUIText = label("Score");
    score->highScoreUIText = label("High Score");
    score->multiplierUIText = label("Multiplier");
    score->plusBaseMultiplierUIText = label("Multiplier Bonus");
    score->scoreTargetSlider = w.CreateObject("Score Bar", canvas, true)->AddComponent<engine::ui::Slider>();
    score->_tayaAI = taya;

    auto* safe = w.CreateObject("Safe Zone");
    safe->transform().SetPosition({0, -6, 0});
    auto* ring = safe->AddComponent<engine::CircleCollider2D>();
    ring->radius = 1.5f;
    ring->isTrigger = true;
    safe->AddComponent<SafeBoundsScript>();

    auto* edge = w.CreateObject("Boundary Top");
    edge->transform().SetPosition({0, 9.75f, 0});
    auto* strip = edge->AddComponent<engine::BoxCollider2D>();
    strip->size = {12, 0.5f};
    strip->isTrigger = true;
    edge->AddComponent<BoundaryScript>();

    auto* p = w.CreateObject("Player");
    p->SetTag("Player");
    p->transform().SetPosition({0, -6, 0});
    p->AddComponent<engine::Body2D>();
    p->AddComponent<engine::CircleCollider2D>()->radius = 0.4f;
    p->AddComponent<PlayerInteraction>();
    // Off: its input is not wired here; the score keeper only reads and writes its swingSpeed.
    // ThrowFixture wires it and switches it on.
    auto* thrower = p->AddComponent<FlipThrow>();
    thrower->SetEnabled(false);
    score->_flipThrow = thrower;
    taya->playerPosition = &p->transform();
    auto* movement = p->AddComponent<PlayerMovement>();
    if (o.withGuard) {
      // The guard puts the player back and reads whether they can be tagged: the movement
      // runs, on a joystick nobody touches.
      p->AddComponent<engine::SpriteRenderer>();
      p->AddComponent<engine::Animator>();
      movement->activeJoystick = w.CreateObject("Move Joystick", canvas, true)->AddComponent<engine::ui::FixedJoystick>();
    } else {
      // Switched off so it asks for no joystick; still the player's movement that is found.
      movement->SetEnabled(false);
    }
  }

  void Load(MatchOptions o = {}) {
    ASSERT_TRUE(h.Build([o](engine::World& w) { BuildMatch(w, o); }, "Match"));
    h.Step(2);  // starts, and the player's first contact with the safe zone
    Bind();
  }

  void Bind() {
    engine::World& w = h.world();
    hub = GameStateManager::instance;
    debugLabel = w.FindObject("Debug")->GetComponent<engine::ui::Text>();
    auto* lives = w.FindObject("Lives");
    livesLabel = lives ? lives->GetComponent<engine::ui::Text>() : nullptr;
    banner = w.FindObject("Canvas")->FindChild("Banner");
    player = w.FindObject("Player");
    can = w.FindObject("Lata");
    safeZone = w.FindFirst<SafeBoundsScript>();
    interaction = w.FindFirst<PlayerInteraction>();
  }

  // Moves the player and lets a physics step report what it entered and left.
  void MovePlayer(engine::Vec3 to) {
    player->transform().SetPosition(to);
    h.Step(2);
  }
  void LeaveSafeZone() { MovePlayer({0, 0, 0}); }
  void EnterSafeZone() { MovePlayer({0, -6, 0}); }

  std::string BannerText() const { return banner->GetComponentInChildren<engine::ui::Text>(true)->text; }
  engine::Color BannerColor() const { return banner->GetComponent<engine::ui::Image>()->color; }
};

}  // namespace game::testing
