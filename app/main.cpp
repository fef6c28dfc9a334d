// Dravolen: reads the options, sets up the platform and runs the first scene.

#include <cmath>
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

// A white picture drawn in code: a disc (soft-edged) or a rounded box.
std::shared_ptr<engine::Sprite> MakeShape(int w, int h, bool disc) {
  engine::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2.0f - 1.0f;
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f;
      // Boxes keep a clear margin, so an outline has room round them.
      float d = disc ? std::sqrt(u * u + v * v) : std::max(std::fabs(u), std::fabs(v)) / 0.85f;
      float edge = disc ? 2.0f / static_cast<float>(w) : 0.0f;
      float a = d <= 1.0f - edge ? 1.0f : (d >= 1.0f ? 0.0f : (1.0f - d) / edge);
      // A darker rim reads like the art's outlines.
      float shade = d > 0.85f ? 0.35f : 1.0f;
      uint8_t* p = img.Pixel(x, y);
      p[0] = p[1] = p[2] = static_cast<uint8_t>(255.0f * shade);
      p[3] = static_cast<uint8_t>(255.0f * a);
    }
  return engine::Sprite::Create(engine::Texture::FromImage(std::move(img), disc ? "disc" : "box"));
}

engine::SpriteRenderer* AddSprite(engine::World& w, const char* name, std::shared_ptr<engine::Sprite> s,
                                  engine::Vec3 pos, engine::Vec3 scale, engine::Color c, int order) {
  auto* o = w.CreateObject(name);
  o->transform().SetPosition(pos);
  o->transform().SetLocalScale(scale);
  auto* r = o->AddComponent<engine::SpriteRenderer>();
  r->sprite = std::move(s);
  r->color = c;
  r->sortingOrder = order;
  return r;
}

// A small stage that shows the drawing path: sprites with effects, a line, a framed group.
void BuildRenderDemo(engine::World& w) {
  auto disc = MakeShape(128, 128, true);
  auto box = MakeShape(128, 128, false);

  auto* cam = w.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<engine::Camera>()->backgroundColor = {0.98f, 0.88f, 0.66f, 1};

  AddSprite(w, "Ground", box, {0, -2.5f, 0}, {8, 3, 1}, {0.45f, 0.75f, 0.35f, 1}, -10);
  auto* lata = AddSprite(w, "Lata", box, {0, 1.5f, 0}, {0.8f, 1.2f, 1}, {0.9f, 0.2f, 0.2f, 1}, 0);
  lata->material()->SetFloat("_OutlineAlpha", 1.0f);
  auto* player = AddSprite(w, "Player", disc, {-1.5f, -2.0f, 0}, {1, 1, 1}, {0.2f, 0.45f, 0.95f, 1}, 1);
  auto* enemy = AddSprite(w, "Enemy", disc, {1.8f, 0.5f, 0}, {1.2f, 1.2f, 1}, {0.95f, 0.55f, 0.15f, 1}, 1);
  enemy->material()->SetFloat("_NegativeAmount", 1.0f);
  auto* golden = AddSprite(w, "Tsinelas", box, {-0.5f, -0.5f, 0}, {0.5f, 0.25f, 1}, {1, 1, 1, 1}, 2);
  golden->transform().SetLocalEulerAngles({0, 0, 30});
  auto gm = golden->material();
  gm->SetColor("_Color", {1.0f, 0.92156863f, 0.015686275f, 1.0f});
  gm->SetFloat("_HsvSaturation", 1.92f);
  gm->SetFloat("_HsvBright", 1.83f);
  auto* ghost = AddSprite(w, "Ghost", disc, {-2.2f, 1.0f, 0}, {0.8f, 0.8f, 1}, {0.3f, 0.8f, 0.4f, 1}, 1);
  ghost->material()->SetFloat("_GhostBlend", 1.0f);

  auto* aim = w.CreateObject("Aim Line")->AddComponent<engine::LineRenderer>();
  aim->positions = {player->transform().position(), lata->transform().position()};
  aim->width = 0.06f;
  aim->color = {1, 1, 1, 0.9f};
  aim->sortingOrder = 5;

  auto* group = w.CreateObject("Target Group")->AddComponent<engine::CameraTargetGroup>();
  group->AddMember(&lata->gameObject(), 1.0f, 1.0f);
  group->AddMember(&player->gameObject(), 1.0f, 1.0f);
  group->AddMember(&enemy->gameObject(), 1.0f, 1.0f);
  auto* vcamObject = w.CreateObject("Virtual Camera");
  auto* vcam = vcamObject->AddComponent<engine::VirtualCamera>();
  vcam->follow = group;
  vcam->minOrthoSize = 4.0f;
  vcamObject->AddComponent<engine::CameraNoise>();

  w.CreateObject("Global Light")->AddComponent<engine::Light2D>()->intensity = 1.0f;
  w.CreateObject("Post Volume")->AddComponent<engine::PostProcessVolume>()->weight = 0.4f;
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
  setup.firstScene = "RenderDemo";
  setup.prepareWorld = [](engine::World& w) {
    w.RegisterScene("Empty", [](engine::World&) {});
    w.RegisterScene("RenderDemo", BuildRenderDemo);
  };
  return engine::RunApp(parsed.options, setup);
}
