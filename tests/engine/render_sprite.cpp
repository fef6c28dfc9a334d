// Sprites from PNG files: size, pivot, side file, cache, and what a bad file says.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/data/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/render/image.h"
#include "engine/render/image_prefetch.h"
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

namespace {

// Pixels a device has its own copy of can go, and come back from the file when asked.
TEST_F(SpriteFiles, PixelsGivenUpAreReadAgainFromTheFile) {
  WritePicture("sprites/lata.png", 40, 20);
  auto s = LoadSprite("sprites/lata.png");
  ASSERT_NE(s, nullptr);
  s->texture()->ReleasePixels();
  EXPECT_EQ(s->texture()->width(), 40);
  EXPECT_EQ(s->texture()->height(), 20);
  const Image& again = s->texture()->image();
  ASSERT_EQ(again.width, 40);
  EXPECT_EQ(again.Pixel(0, 0)[0], 255);
  EXPECT_EQ(again.Pixel(1, 0)[3], 128);
  EXPECT_FALSE(s->texture()->isPremultiplied());

  // A picture made in code has nowhere to come back from: it keeps its pixels.
  auto made = Texture::FromImage(Image(2, 2));
  made->ReleasePixels();
  EXPECT_EQ(made->image().width, 2);

  // A file that changed size since it was loaded gives a blank picture of the known size
  // and says so, instead of handing out pixels that do not fit the sprite.
  s->texture()->ReleasePixels();
  WritePicture("sprites/lata.png", 8, 8);
  Log::Capture log;
  EXPECT_EQ(s->texture()->image().width, 40);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be read again"));
}

TEST_F(SpriteFiles, PixelsOnDemandKeepTheSizeOnly) {
  WritePicture("sprites/lata.png", 40, 20);
  Texture::SetPixelsOnDemand(true);
  auto s = LoadSprite("sprites/lata.png");
  Texture::SetPixelsOnDemand(false);
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->size().x, 0.4f);
  EXPECT_EQ(s->texture()->image().Pixel(0, 0)[0], 255);
}

// Decoding ahead finds the scene's pictures (through its templates too), hands them to the
// sprite loader premultiplied, and leaves a bad file failing its load as before.
TEST_F(SpriteFiles, DecodedAheadPicturesLoadPremultiplied) {
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "templates");
  WritePicture("sprites/lata.png", 40, 20);
  WritePicture("sprites/dust.png", 4, 4);
  WriteText("sprites/broken.png", "not a picture");
  WriteText("scenes/Match.json",
            R"({"objects": [{"template": "templates/puff.json"}, {"sprite": "asset:sprites/lata.png"},
                {"sprite": "asset:sprites/broken.png"}, {"clip": "asset:audio/x.wav"}, {"s": "asset:../x.png"}]})");
  WriteText("templates/puff.json", R"({"sprite": "asset:sprites/dust.png", "again": "asset:sprites/lata.png"})");

  std::vector<fs::path> files = ImagePrefetch::SceneImages(root, "Match");
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.lexically_relative(root).string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"sprites/broken.png", "sprites/dust.png", "sprites/lata.png"}));

  ImagePrefetch::Start(files);
  auto s = LoadSprite("sprites/lata.png");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->texture()->isPremultiplied());
  const Image& img = s->texture()->image();
  EXPECT_EQ(img.Pixel(0, 0)[0], 255);  // opaque: unchanged
  EXPECT_EQ(img.Pixel(1, 0)[2], 128);  // blue at half alpha, premultiplied
  EXPECT_EQ(img.Pixel(1, 0)[3], 128);
  std::string error;
  EXPECT_EQ(SpriteLoader::Load("sprites/broken.png", &error), nullptr);
  EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
  ImagePrefetch::Clear();
  EXPECT_FALSE(ImagePrefetch::Take(root / "sprites/dust.png").has_value()) << "cleared, not kept";
}

TEST(PremultiplyAlpha, RoundsToTheNearestValue) {
  struct Case {
    uint8_t r, a, want;
  } cases[] = {{255, 255, 255}, {255, 128, 128}, {200, 0, 0}, {1, 127, 0}, {3, 128, 2}, {100, 51, 20}};
  for (const Case& c : cases) {
    Image img(1, 1);
    img.rgba = {c.r, c.r, c.r, c.a};
    PremultiplyAlpha(img);
    EXPECT_EQ(img.rgba[0], c.want) << int(c.r) << " at alpha " << int(c.a);
    EXPECT_EQ(img.rgba[3], c.a);
  }
}

// Each level of a mipmap chain: every pixel the rounded mean of the 2 x 2 it covers, an odd
// edge averaged with itself, never smaller than one pixel.
TEST(HalfSize, AveragesEachTwoByTwoAndKeepsOddEdges) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<uint8_t> red;  // red channel of the source, rows from the top
    int wantWidth, wantHeight;
    std::vector<uint8_t> wantRed;
  } cases[] = {
      {"even", 4, 2, {0, 255, 10, 20, 255, 0, 30, 41}, 2, 1, {128, 25}},
      {"odd width", 3, 2, {0, 100, 200, 0, 100, 200}, 1, 1, {50}},
      {"one column", 1, 4, {0, 100, 200, 255}, 1, 2, {50, 228}},
      {"one pixel", 1, 1, {77}, 1, 1, {77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image img(c.width, c.height);
    for (size_t i = 0; i < c.red.size(); ++i) {
      img.rgba[i * 4] = c.red[i];
      img.rgba[i * 4 + 3] = 255;
    }
    Image half = HalfSize(img);
    ASSERT_EQ(half.width, c.wantWidth);
    ASSERT_EQ(half.height, c.wantHeight);
    ASSERT_EQ(half.rgba.size(), c.wantRed.size() * 4);
    for (size_t i = 0; i < c.wantRed.size(); ++i) {
      EXPECT_EQ(half.rgba[i * 4], c.wantRed[i]) << "pixel " << i;
      EXPECT_EQ(half.rgba[i * 4 + 3], 255) << "pixel " << i;
    }
  }
}

}  // namespace

namespace {

// A window smaller than the screen the pictures are made for has them decoded ahead at the
// level it draws them: the sprite keeps the picture's full size (its size in the world
// depends on it), holds only that level, and gives the full pixels when asked, from the file.
TEST_F(SpriteFiles, PicturesDecodedAheadAtALevelKeepTheirFullSize) {
  WritePicture("sprites/lata.png", 40, 20);
  ImagePrefetch::Start({root / "sprites/lata.png"}, 1);
  auto s = LoadSprite("sprites/lata.png");
  ImagePrefetch::Clear();
  ASSERT_NE(s, nullptr);
  const Texture& t = *s->texture();
  EXPECT_EQ(t.width(), 40);
  EXPECT_EQ(t.height(), 20);
  EXPECT_FLOAT_EQ(s->size().x, 0.4f);
  EXPECT_EQ(t.keptLevel(), 1);
  // The kept level is the premultiplied picture halved: the top-left 2 x 2 is one red texel
  // and three of blue at half alpha (premultiplied to 128).
  const Image& half = t.PremultipliedLevel(1);
  ASSERT_EQ(half.width, 20);
  ASSERT_EQ(half.height, 10);
  EXPECT_EQ(half.Pixel(0, 0)[0], (255 + 2) / 4);
  EXPECT_EQ(half.Pixel(0, 0)[2], (3 * 128 + 2) / 4);
  EXPECT_EQ(half.Pixel(0, 0)[3], (255 + 3 * 128 + 2) / 4);
  EXPECT_EQ(half.Pixel(1, 0)[2], 128);
  // A coarser level is halved from the kept one; the full pixels come from the file.
  EXPECT_EQ(t.PremultipliedLevel(2).width, 10);
  const Image& full = t.image();
  ASSERT_EQ(full.width, 40);
  EXPECT_EQ(full.Pixel(0, 0)[0], 255);
  EXPECT_EQ(full.Pixel(1, 0)[3], 128);
  // Once a device has its copy, nothing of it is held.
  t.ReleasePixels();
  EXPECT_EQ(t.keptLevel(), -1);
}

// Any level, however it is reached (from the full pixels, from a finer kept level, after
// the pixels were let go), is the full picture halved that many times.
TEST(TextureLevels, EveryWayToALevelGivesTheSamePixels) {
  Image img(13, 6);
  for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(i * 37 % 251);
  Image premultiplied = img;
  PremultiplyAlpha(premultiplied);
  Image want = HalfSize(HalfSize(premultiplied));
  auto direct = Texture::FromImage(img);
  auto viaKept = Texture::FromImage(img);
  viaKept->PremultipliedLevel(1);
  auto released = Texture::FromImage(img);
  released->PremultipliedLevel(3);
  released->ReleasePixels();  // a picture made in code keeps its pixels, only the level goes
  for (auto* t : {direct.get(), viaKept.get(), released.get()}) {
    const Image& got = t->PremultipliedLevel(2);
    EXPECT_EQ(got.width, 3);
    EXPECT_EQ(got.height, 1);
    EXPECT_EQ(got.rgba, want.rgba);
  }
  EXPECT_EQ(direct->levelCount(), 4);  // 13, 6, 3, 1 across
  EXPECT_EQ(direct->PremultipliedLevel(9).width, 1) << "never past 1 x 1";
}

TEST(TextureLevels, TheScreenLevelIsTheCoarsestThatStillFillsTheScreen) {
  struct Case {
    int width, height, level;
  } cases[] = {{1080, 1920, 0}, {2160, 3840, 0}, {540, 960, 1}, {600, 960, 0}, {270, 480, 2},
               {200, 300, 2},   {1920, 1080, 0}, {539, 959, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Texture::ScreenLevel(c.width, c.height), c.level) << c.width << " x " << c.height;
}

TEST(HalfSize, CoverageHalvesItsOneChannel) {
  Image img(2, 2, 1);
  img.rgba = {0, 255, 100, 41};
  Image half = HalfSize(img);
  EXPECT_EQ(half.channels, 1);
  ASSERT_EQ(half.rgba.size(), 1u);
  EXPECT_EQ(half.rgba[0], 99);
}

// Coverage is white at its alpha, whatever reads it back.
TEST_F(SpriteFiles, CoverageIsWrittenAsWhiteAtItsAlpha) {
  Image img(2, 1, 1);
  img.rgba = {0, 200};
  ASSERT_TRUE(WritePng(root / "sprites/cover.png", img));
  std::optional<Image> back = LoadImageFile(root / "sprites/cover.png");
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->channels, 4);
  EXPECT_EQ(back->Pixel(1, 0)[0], 255);
  EXPECT_EQ(back->Pixel(1, 0)[3], 200);
  EXPECT_EQ(back->Pixel(0, 0)[3], 0);
}

// Whether a worker decodes a picture or the loader takes it before any worker reached it
// (and decodes it itself), the sprite gets the same premultiplied pixels at the same level.
TEST_F(SpriteFiles, PicturesTakenBeforeAWorkerReachesThemDecodeTheSame) {
  std::vector<fs::path> files;
  for (int i = 0; i < 24; ++i) {
    const std::string rel = "sprites/p" + std::to_string(i) + ".png";
    WritePicture(rel, 300, 240);
    files.push_back(root / rel);
  }
  Image full = LoadImageFile(files[0]).value();
  PremultiplyAlpha(full);
  const Image want = HalfSize(full);
  ImagePrefetch::Start(files, 1);
  // Last first: those are the likeliest to be still waiting in the queue.
  for (int i = 23; i >= 0; --i) {
    SCOPED_TRACE(i);
    auto s = LoadSprite("sprites/p" + std::to_string(i) + ".png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture()->width(), 300);
    ASSERT_EQ(s->texture()->keptLevel(), 1);
    EXPECT_EQ(s->texture()->PremultipliedLevel(1).rgba, want.rgba);
  }
  ImagePrefetch::Clear();
}

}  // namespace
