// Sprites from PNG files: size, pivot, side file, cache, and what a bad file says.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/data/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SpriteFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("dravolen_sprites_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "sprites");
    saved = Assets::Root();
    Assets::SetRoot(root.string());
    SpriteLoader::ClearCache();
  }
  void TearDown() override {
    Assets::SetRoot(saved.string());
    SpriteLoader::ClearCache();
    fs::remove_all(root);
  }
  // A w x h picture, red at the top-left pixel, the rest half-transparent blue.
  void WritePicture(const std::string& rel, int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = img.Pixel(x, y);
        p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 128;
      }
    uint8_t* tl = img.Pixel(0, 0);
    tl[0] = 255, tl[2] = 0, tl[3] = 255;
    std::string error;
    ASSERT_TRUE(WritePng(root / rel, img, &error)) << error;
  }
  void WriteText(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

  fs::path root, saved;
};

TEST_F(SpriteFiles, LoadsSizeAndPixelsAtOneHundredPixelsPerUnit) {
  WritePicture("sprites/lata.png", 40, 20);
  auto s = LoadSprite("sprites/lata.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, "lata");
  EXPECT_EQ(s->assetPath(), "sprites/lata.png");
  EXPECT_FLOAT_EQ(s->size().x, 0.4f);
  EXPECT_FLOAT_EQ(s->size().y, 0.2f);
  EXPECT_EQ(s->bounds().center, Vec3{});
  EXPECT_FLOAT_EQ(s->bounds().extents.x, 0.2f);
  const Image& img = s->texture()->image();
  ASSERT_EQ(img.width, 40);
  EXPECT_EQ(img.Pixel(0, 0)[0], 255);  // rows from the top, straight alpha kept
  EXPECT_EQ(img.Pixel(1, 0)[2], 255);
  EXPECT_EQ(img.Pixel(1, 0)[3], 128);
  EXPECT_EQ(LoadSprite("sprites/lata.png"), s);  // cached by path
}

TEST_F(SpriteFiles, SideFileSetsPivotAndScale) {
  WritePicture("sprites/taya.png", 40, 20);
  WriteText("sprites/taya.sprite.json", R"({"pivot": [0.5, 0], "pixelsPerUnit": 10})");
  auto s = LoadSprite("sprites/taya.png");
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->size().x, 4.0f);
  EXPECT_FLOAT_EQ(s->bounds().center.y, 1.0f);  // standing on its pivot
  EXPECT_FLOAT_EQ(s->bounds().min().y, 0.0f);

  // Bounds of the renderer follow the transform.
  World world;
  auto* o = world.CreateObject("o");
  o->transform().SetPosition({1, 1, 0});
  o->transform().SetLocalScale({2, 3, 1});
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = s;
  Bounds b = r->bounds();
  EXPECT_FLOAT_EQ(b.min().x, -3.0f);
  EXPECT_FLOAT_EQ(b.max().x, 5.0f);
  EXPECT_FLOAT_EQ(b.min().y, 1.0f);
  EXPECT_FLOAT_EQ(b.max().y, 7.0f);
}

TEST_F(SpriteFiles, BadFilesFailWithAMessageNamingThem) {
  WritePicture("sprites/ok.png", 4, 4);
  WriteText("sprites/broken.png", "not a picture");
  WritePicture("sprites/badside.png", 4, 4);
  WriteText("sprites/badside.sprite.json", R"({"pivot": [0.5]})");
  WritePicture("sprites/extra.png", 4, 4);
  WriteText("sprites/extra.sprite.json", R"({"pivit": [0.5, 0.5]})");
  struct Case {
    const char* path;
    const char* says;
  };
  for (const Case& c : {Case{"sprites/missing.png", "missing.png"}, Case{"sprites/broken.png", "broken.png"},
                        Case{"sprites/badside.png", "pivot"}, Case{"sprites/extra.png", "pivit"}}) {
    Log::Capture cap;
    EXPECT_EQ(LoadSprite(c.path), nullptr) << c.path;
    EXPECT_TRUE(cap.Contains(LogLevel::Error, c.path)) << c.path;
    EXPECT_TRUE(cap.Contains(LogLevel::Error, c.says)) << c.path;
  }
  // A failure is not remembered: once the file is fixed it loads.
  WritePicture("sprites/missing.png", 2, 2);
  EXPECT_NE(LoadSprite("sprites/missing.png"), nullptr);
  EXPECT_NE(TypeRegistry::Get().Find("Sprite"), nullptr);
}

TEST_F(SpriteFiles, SceneDataLoadsSpritesThroughTheSameCache) {
  WritePicture("sprites/lata.png", 40, 20);
  World world;
  std::string error;
  auto s = Assets::Load<Sprite>("sprites/lata.png", &error);
  ASSERT_NE(s, nullptr) << error;
  EXPECT_EQ(s, LoadSprite("sprites/lata.png"));
  EXPECT_EQ(Assets::Load<Sprite>("sprites/none.png", &error), nullptr);
  EXPECT_NE(error.find("sprites/none.png"), std::string::npos) << error;
  Log::Capture cap;
  EXPECT_EQ(LoadSprite("../outside.png"), nullptr);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "inside the assets folder"));
}

TEST_F(SpriteFiles, AnimatorShowsItsFramesOnTheSpriteRenderer) {
  WritePicture("sprites/run_0.png", 8, 8);
  WritePicture("sprites/run_1.png", 8, 8);
  auto controller = std::make_shared<AnimatorController>();
  AnimatorState run;
  run.name = "Run";
  run.frames = {LoadSprite("sprites/run_0.png"), LoadSprite("sprites/run_1.png")};
  run.frameRate = 10.0f;
  controller->states = {run};
  controller->defaultState = "Run";
  World world;
  auto* o = world.CreateObject("runner");
  auto* r = o->AddComponent<SpriteRenderer>();
  auto* a = o->AddComponent<Animator>();
  a->controller = controller;
  world.RunFrame(0.01);
  EXPECT_EQ(r->sprite, run.frames[0]);
  world.RunFrame(0.1);
  EXPECT_EQ(r->sprite, run.frames[1]);
}

TEST(SpriteRects, UvCornersOfARectangleOfATexture) {
  auto tex = Texture::FromImage(Image(200, 100));
  auto s = Sprite::Create(tex, PixelRect{50, 20, 100, 40}, {0.5f, 0.5f}, 100.0f);
  Vec2 ll, ur;
  s->UvCorners(ll, ur);
  EXPECT_FLOAT_EQ(ll.x, 0.25f);
  EXPECT_FLOAT_EQ(ll.y, 0.6f);  // the bottom of the rectangle, 60 rows down
  EXPECT_FLOAT_EQ(ur.x, 0.75f);
  EXPECT_FLOAT_EQ(ur.y, 0.2f);
  EXPECT_FLOAT_EQ(s->size().y, 0.4f);
}

}  // namespace
