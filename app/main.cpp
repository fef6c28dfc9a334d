// Dravolen: reads the options, sets up the platform and runs the first scene.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app_runner.h"
#include "engine/app/options.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/camera_noise.h"
#include "engine/render/camera_target_group.h"
#include "engine/render/light_2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/virtual_camera.h"

namespace {

engine::SpriteRenderer* AddSprite(engine::World& w, const char* name, const char* sprite, engine::Vec3 pos,
                                  const char* layer = "Default", int order = 0) {
  auto* o = w.CreateObject(name);
  o->transform().SetPosition(pos);
  auto* r = o->AddComponent<engine::SpriteRenderer>();
  r->sprite = engine::LoadSprite(sprite);
  r->sortingLayerName = layer;
  r->sortingOrder = order;
  return r;
}

// A stage built in code that shows the drawing path with the game's art: sprites with
// material effects, flips and tints, an aim line, and a camera framing a target group.
void BuildRenderDemo(engine::World& w) {
  auto* cam = w.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<engine::Camera>()->backgroundColor = {0.36f, 0.62f, 0.28f, 1};

  AddSprite(w, "Field", "sprites/field_ground.png", {0, 0, 0}, "Background");
  AddSprite(w, "Safe Zone", "sprites/safe_zone.png", {0, -3.2f, 0}, "Background", 1);
  AddSprite(w, "Lata Spot", "sprites/lata_spot.png", {0, 2.5f, 0}, "Background", 2);
  auto* lata = AddSprite(w, "Lata", "sprites/lata_standing.png", {0, 2.5f, 0});
  auto* taya = AddSprite(w, "Enemy", "sprites/taya_idle.png", {1.6f, 1.4f, 0});
  taya->flipX = true;
  auto* player = AddSprite(w, "Player", "sprites/player_idle.png", {-0.8f, -3.0f, 0});
  // The last slipper thrown wears the outline; a golden one is tinted and brightened.
  auto* selected = AddSprite(w, "Tsinelas", "sprites/tsinelas_default.png", {-1.2f, 0.6f, 0}, "Default", 2);
  selected->material()->SetFloat("_OutlineAlpha", 1.0f);
  selected->transform().SetLocalEulerAngles({0, 0, -35});
  auto* golden = AddSprite(w, "Golden Tsinelas", "sprites/tsinelas_fire.png", {1.4f, -0.8f, 0}, "Default", 2);
  auto gm = golden->material();
  gm->SetColor("_Color", {1.0f, 0.92156863f, 0.015686275f, 1.0f});
  gm->SetFloat("_HsvSaturation", 1.92f);
  gm->SetFloat("_HsvBright", 1.83f);
  auto* ghost = AddSprite(w, "Ghost", "sprites/player_idle.png", {-2.2f, -1.6f, 0});
  ghost->material()->SetFloat("_GhostBlend", 1.0f);
  auto* arrow = AddSprite(w, "Direction Arrow", "sprites/direction_arrow.png", {-0.8f, -2.3f, 0}, "Default", 1);
  arrow->color = {1, 1, 1, 0.8f};

  auto* aim = w.CreateObject("Aim Line")->AddComponent<engine::LineRenderer>();
  aim->positions = {player->transform().position(), lata->transform().position()};
  aim->width = 0.05f;
  aim->color = {1, 1, 1, 0.85f};
  aim->sortingOrder = 5;

  auto* group = w.CreateObject("Target Group")->AddComponent<engine::CameraTargetGroup>();
  group->AddMember(&lata->gameObject(), 1.0f, 1.0f);
  group->AddMember(&taya->gameObject(), 1.0f, 1.0f);
  group->AddMember(&player->gameObject(), 1.0f, 1.0f);
  auto* vcamObject = w.CreateObject("Virtual Camera");
  auto* vcam = vcamObject->AddComponent<engine::VirtualCamera>();
  vcam->follow = group;
  vcam->minOrthoSize = 4.5f;
  vcamObject->AddComponent<engine::CameraNoise>();

  w.CreateObject("Global Light")->AddComponent<engine::Light2D>();
  w.CreateObject("Post Volume")->AddComponent<engine::PostProcessVolume>()->weight = 0.3f;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  engine::ParseResult parsed = engine::ParseAppOptions(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "dravolen: %s\n%s", parsed.error.c_str(), engine::AppUsage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(engine::AppUsage().c_str(), stdout);
    return 0;
  }
  engine::AppSetup setup;
  setup.prepareWorld = [](engine::World& w) { w.RegisterScene("RenderDemo", BuildRenderDemo); };
  return engine::RunApp(parsed.options, setup);
}
