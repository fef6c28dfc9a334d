// The real GL device in a hidden window: a few coloured sprites come out where they should.
// Needs a display (Xvfb under scripts/test) or SDL's offscreen driver; skips without either.

#include <gtest/gtest.h>

#include "tests/support/pixels.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <unistd.h>

#include "engine/backend/app_backend.h"
#include "engine/backend/first_frame_recorder.h"
#include "engine/backend/gl_device.h"
#include "engine/backend/gl_window.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

using testpixels::Rgb;
inline Rgb At(const engine::Image& img, int x, int y) { return testpixels::PixelAt(img, x, y); }

class GlSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowOptions wo;
    wo.width = 200;
    wo.height = 300;
    wo.isHidden = true;
    std::string error;
    // With no X display, SDL's offscreen driver still gives a GL context through Mesa.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window = GlWindow::Open(wo, &error);
    if (!window) GTEST_SKIP() << "no display reachable: " << error;
    GlWindow* w = window.get();
    device = GlDevice::Create([w] { return w->DrawableSize(); }, &error);
    ASSERT_NE(device, nullptr) << error;
    size = device->Size();
  }
  void TearDown() override {
    device.reset();
    window.reset();
  }

  std::unique_ptr<GlWindow> window;
  std::unique_ptr<GlDevice> device;
  PixelSize size;
};

std::shared_ptr<Sprite> WhiteSquare() {
  Image img(16, 16);
  std::fill(img.rgba.begin(), img.rgba.end(), uint8_t{255});
  return Sprite::Create(Texture::FromImage(std::move(img)), {0.5f, 0.5f}, 16.0f);  // 1 x 1 unit
}

// A 2 x 2 unit square of `sprite` at `pos`.
SpriteRenderer* AddSquare(World& world, const std::shared_ptr<Sprite>& sprite, const char* name, Vec3 pos, Color c,
                          int order) {
  auto* o = world.CreateObject(name);
  o->transform().SetPosition(pos);
  o->transform().SetLocalScale({2, 2, 1});
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = sprite;
  r->color = c;
  r->sortingOrder = order;
  return r;
}

TEST_F(GlSmoke, DrawsColouredSpritesWithEffectsAndTheScreenLayer) {
  World world;
  RenderSystem::Of(world).SetDevice(device.get());
  auto* camObject = world.CreateObject("cam");
  camObject->transform().SetPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  cam->backgroundColor = Color::Black();
  cam->orthographicSize = 5;  // 10 units over the window's height
  auto square = WhiteSquare();
  auto add = [&](const char* name, Vec3 pos, Color c, int order) { return AddSquare(world, square, name, pos, c, order); };
  add("red", {-2, 2, 0}, {1, 0, 0, 1}, 0);
  add("green", {2, 2, 0}, {0, 1, 0, 1}, 0);
  add("negative", {-2, -2, 0}, {1, 1, 1, 1}, 0)->material()->SetFloat("_NegativeAmount", 1.0f);
  add("blue", {2, -2, 0}, {0, 0, 1, 1}, 0);
  // Half-transparent white over the blue one, drawn later.
  add("veil", {2.5f, -2, 0}, {1, 1, 1, 0.5f}, 1);
  add("hidden", {0, 0, 0}, {1, 1, 0, 1}, 0)->SetEnabled(false);
  RenderSystem::Of(world).AddCanvasDrawer([](RenderDevice& d, PixelSize) {
    SpriteDraw s;
    s.corners[0] = {0, 0};
    s.corners[1] = {20, 0};
    s.corners[2] = {20, 20};
    s.corners[3] = {0, 20};
    s.color = {1, 1, 0, 1};
    d.DrawSprites(std::span<const SpriteDraw>(&s, 1));
  });
  world.RunFrame(1.0 / 60);

  Image shot;
  ASSERT_TRUE(device->ReadPixels(shot));
  ASSERT_EQ(shot.width, size.width);
  float ppu = static_cast<float>(size.height) / 10.0f;  // pixels per world unit
  auto px = [&](float wx, float wy) {
    return At(shot, static_cast<int>(static_cast<float>(size.width) / 2 + wx * ppu),
              static_cast<int>(static_cast<float>(size.height) / 2 + wy * ppu));
  };
  EXPECT_RGB_NEAR(px(-2, 2), 255, 0, 0);
  EXPECT_RGB_NEAR(px(2, 2), 0, 255, 0);
  EXPECT_RGB_NEAR(px(-2, -2), 0, 0, 0);     // white turned negative
  EXPECT_RGB_NEAR(px(1.2f, -2), 0, 0, 255);  // blue, left of the veil
  EXPECT_RGB_NEAR(px(2.5f, -2), 128, 128, 255);
  EXPECT_RGB_NEAR(px(0, 0), 0, 0, 0);       // the disabled one is not drawn
  EXPECT_RGB_NEAR(At(shot, 5, 5), 255, 255, 0);  // the screen layer, from the bottom-left
  EXPECT_GT(device->DrawCallsLastFrame(), 0);

  // A full-weight volume changes the world layer only.
  auto* vol = world.CreateObject("vol")->AddComponent<PostProcessVolume>();
  vol->vignette = 0;
  vol->saturation = 0;
  vol->tint = {0.5f, 0.5f, 0.5f, 1};
  world.RunFrame(1.0 / 60);
  ASSERT_TRUE(device->ReadPixels(shot));
  EXPECT_RGB_NEAR(px(-2, 2), 128, 0, 0);
  EXPECT_RGB_NEAR(At(shot, 5, 5), 255, 255, 0);
}

// The device makes its programs' code ahead while nothing waits for it, and leaves the rest
// to their first use. Cut short anywhere, it must draw exactly what a fully prepared device
// draws: no step leaves state behind that a frame relies on.
TEST_F(GlSmoke, PreparationCutShortAnywhereDrawsTheSame) {
  auto square = WhiteSquare();
  auto drawn = [&](const std::function<void(GlDevice&)>& prepare) {
    device.reset();
    std::string error;
    GlWindow* w = window.get();
    device = GlDevice::Create([w] { return w->DrawableSize(); }, &error);
    EXPECT_NE(device, nullptr) << error;
    if (!device) return Image();
    prepare(*device);
    World world;
    RenderSystem::Of(world).SetDevice(device.get());
    auto* camObject = world.CreateObject("cam");
    camObject->transform().SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
    cam->orthographicSize = 5;
    auto add = [&](Vec3 pos, Color c, int order) { return AddSquare(world, square, "s", pos, c, order); };
    add({-2, 2, 0}, {1, 0, 0, 1}, 0);
    add({-2, -2, 0}, {1, 1, 1, 1}, 0)->material()->SetFloat("_NegativeAmount", 0.5f);
    add({2, -2, 0}, {0, 0, 1, 1}, 0);
    add({2.5f, -2, 0}, {1, 1, 1, 0.5f}, 1);
    auto* vol = world.CreateObject("vol")->AddComponent<PostProcessVolume>();
    vol->vignette = 0.5f;
    vol->saturation = 0;
    vol->tint = {0.8f, 0.9f, 1, 1};
    world.RunFrame(1.0 / 60);
    Image shot;
    EXPECT_TRUE(device->ReadPixels(shot));
    return shot;
  };
  const Image whole = drawn([](GlDevice& d) { d.PrepareAhead([] { return false; }); });
  ASSERT_FALSE(whole.IsEmpty());
  for (int steps : {0, 1, 6, 7, 13, 1000}) {
    SCOPED_TRACE("steps made ahead: " + std::to_string(steps));
    const Image shot = drawn([steps](GlDevice& d) {
      int asked = 0;
      d.PrepareAhead([&] { return asked++ >= steps; });
    });
    ASSERT_EQ(shot.width, whole.width);
    ASSERT_EQ(shot.height, whole.height);
    EXPECT_TRUE(shot.rgba == whole.rgba);
  }
}

}  // namespace

namespace {

// Opaque white in the middle half, clear round it: room for an outline.
std::shared_ptr<Sprite> FramedSquare() {
  Image img(32, 32);
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x) std::fill_n(img.Pixel(x, y), 4, uint8_t{255});
  return Sprite::Create(Texture::FromImage(std::move(img)), {0.5f, 0.5f}, 16.0f);  // 2 x 2 units
}

TEST_F(GlSmoke, FadeOutlineAndInvertedStencil) {
  World world;
  RenderSystem::Of(world).SetDevice(device.get());
  auto* camObject = world.CreateObject("cam");
  auto* cam = camObject->AddComponent<Camera>();
  cam->backgroundColor = Color::Black();
  auto framed = FramedSquare();
  auto add = [&](Vec3 pos, Color c) {
    auto* o = world.CreateObject("s");
    o->transform().SetPosition(pos);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = framed;
    r->color = c;
    return r;
  };
  add({-2, 2, 0}, {0, 0, 1, 1})->material()->SetFloat("_FadeAmount", 1.0f);   // dissolved away
  add({2, 2, 0}, {0, 0, 1, 1})->material()->SetFloat("_OutlineAlpha", 1.0f);  // white rim round blue
  // Screen layer: a mask writes the stencil without colour, then a red quad drawn only where
  // the stencil differs from the mask's value (an inverted mask).
  RenderSystem::Of(world).AddCanvasDrawer([](RenderDevice& d, PixelSize) {
    SpriteDraw mask;
    mask.corners[0] = {0, 0};
    mask.corners[1] = {20, 0};
    mask.corners[2] = {20, 20};
    mask.corners[3] = {0, 20};
    mask.stencilRef = 1;
    mask.stencilWrite = StencilWrite::Replace;
    mask.colorWrite = false;
    SpriteDraw cut;
    cut.corners[0] = {0, 0};
    cut.corners[1] = {40, 0};
    cut.corners[2] = {40, 40};
    cut.corners[3] = {0, 40};
    cut.color = {1, 0, 0, 1};
    cut.stencilRef = 1;
    cut.effects.stencilComp = static_cast<int>(StencilCompare::NotEqual);
    const SpriteDraw both[2] = {mask, cut};
    d.DrawSprites(both);
  });
  world.RunFrame(1.0 / 60);
  Image shot;
  ASSERT_TRUE(device->ReadPixels(shot));
  float ppu = static_cast<float>(size.height) / 10.0f;
  auto px = [&](float wx, float wy) {
    return At(shot, static_cast<int>(static_cast<float>(size.width) / 2 + wx * ppu),
              static_cast<int>(static_cast<float>(size.height) / 2 + wy * ppu));
  };
  EXPECT_RGB_NEAR(px(-2, 2), 0, 0, 0);
  EXPECT_RGB_NEAR(px(2, 2), 0, 0, 255);
  // The opaque square spans ±0.5 units; the rim sits just outside it.
  EXPECT_RGB_NEAR(px(2.56f, 2), 255, 255, 255);
  EXPECT_RGB_NEAR(px(2.9f, 2), 0, 0, 0);
  EXPECT_RGB_NEAR(At(shot, 10, 10), 0, 0, 0);   // inside the mask: cut out
  EXPECT_RGB_NEAR(At(shot, 30, 30), 255, 0, 0);  // outside it: drawn
}

}  // namespace

namespace {

// A sprite with every effect neutral draws with the plain variant; the same sprite with a
// setting that leaves the picture unchanged (a shine band parked off its edge) goes through
// the whole effects shader. Both must come out the same, over a coloured background, with
// tints and partial alpha.
TEST_F(GlSmoke, ThePlainVariantDrawsWhatTheEffectsShaderDraws) {
  World world;
  RenderSystem::Of(world).SetDevice(device.get());
  auto* cam = world.CreateObject("cam")->AddComponent<Camera>();
  cam->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
  Image img(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 8), p[1] = static_cast<uint8_t>(y * 8), p[2] = 90;
      p[3] = static_cast<uint8_t>(std::min(255, 40 + (x + y) * 4));
    }
  auto gradient = Sprite::Create(Texture::FromImage(std::move(img)), {0.5f, 0.5f}, 16.0f);  // 2 x 2 units
  auto add = [&](float x) {
    auto* o = world.CreateObject("s");
    o->transform().SetPosition({x, 0, 0});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = gradient;
    r->color = {1.0f, 0.8f, 0.6f, 0.9f};
    return r;
  };
  add(-1.5f);
  add(1.5f)->material()->SetFloat("_ShineLocation", 0.999f);
  world.RunFrame(1.0 / 60);
  Image shot;
  ASSERT_TRUE(device->ReadPixels(shot));
  float ppu = static_cast<float>(size.height) / 10.0f;
  int worst = 0;
  for (float u = -0.9f; u <= 0.9f; u += 0.05f)
    for (float v = -0.9f; v <= 0.9f; v += 0.05f) {
      auto at = [&](float cx) {
        return At(shot, static_cast<int>(static_cast<float>(size.width) / 2 + (cx + u) * ppu),
                  static_cast<int>(static_cast<float>(size.height) / 2 + v * ppu));
      };
      Rgb a = at(-1.5f), b = at(1.5f);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  EXPECT_LE(worst, 1);
}

}  // namespace

namespace {

SpriteDraw ScreenQuad(float x0, float y0, float x1, float y1, Color c, const Texture* texture = nullptr) {
  SpriteDraw s;
  s.texture = texture;
  s.corners[0] = {x0, y0};
  s.corners[1] = {x1, y0};
  s.corners[2] = {x1, y1};
  s.corners[3] = {x0, y1};
  s.color = c;
  return s;
}

// A frame of quads after a neutral post pass, drawn in `view`; what it shows.
Image ShowScreenQuads(RenderDevice& device, std::vector<SpriteDraw> quads, const ViewRect& view,
                      Color clear = Color::Black()) {
  device.PrepareFrame(PostEffect{});
  device.BeginFrame(clear);
  device.ApplyPostEffect(PostEffect{});
  device.SetView(view);
  device.DrawSprites(quads);
  device.EndFrame();
  Image shot;
  EXPECT_TRUE(device.ReadPixels(shot));
  return shot;
}

// One-texel columns, red and blue by turns.
Image Stripes(int side) {
  Image img(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[0] = x % 2 == 0 ? 255 : 0;
      p[2] = x % 2 == 0 ? 0 : 255;
      p[3] = 255;
    }
  return img;
}

// Whatever an opaque quad filling the window paints over is left out of the frame; nothing
// that still shows may be left out with it: quads drawn after the cover, quads under a
// cover that is see-through anywhere or short of an edge, and a stencil written under the
// cover that a later quad tests.
TEST_F(GlSmoke, QuadsUnderAnOpaqueWindowFillingQuadAreLeftOut) {
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  Image holed(4, 4);
  std::fill(holed.rgba.begin(), holed.rgba.end(), uint8_t{255});
  holed.Pixel(0, 0)[3] = 0;  // one clear texel: not opaque
  auto holedTexture = Texture::FromImage(std::move(holed));
  // The first quad of each case has a picture of its own, so that it is a draw call of its
  // own: the frame takes one call fewer when it is left out.
  Image plain(4, 4);
  std::fill(plain.rgba.begin(), plain.rgba.end(), uint8_t{255});
  auto underTexture = Texture::FromImage(std::move(plain));
  const Texture* under = underTexture.get();

  struct Case {
    const char* name;
    std::vector<SpriteDraw> quads;
    Rgb centre;  // the colour expected at the window's centre
    Rgb corner;  // ... and 5 pixels in from its bottom-left
    bool isFirstLeftOut;
  };
  SpriteDraw mask = ScreenQuad(0, 0, 10, 10, Color::White(), under);
  mask.stencilRef = 1;
  mask.stencilWrite = StencilWrite::Replace;
  mask.colorWrite = false;
  SpriteDraw masked = ScreenQuad(0, 0, 20, 20, {1, 0, 0, 1});
  masked.stencilRef = 1;
  masked.effects.stencilComp = static_cast<int>(StencilCompare::NotEqual);
  const Color blue{0, 0, 1, 1};
  std::vector<Case> cases = {
      {"an opaque cover, then a green quad",
       {ScreenQuad(0, 0, w, h, {1, 0, 0, 1}, under), ScreenQuad(0, 0, w, h, blue),
        ScreenQuad(0, 0, 20, 20, {0, 1, 0, 1})},
       {0, 0, 255}, {0, 255, 0}, true},
      {"a cover a little see-through",
       {ScreenQuad(0, 0, w, h, {1, 0, 0, 1}, under), ScreenQuad(0, 0, w, h, {0, 0, 1, 0.5f})},
       {128, 0, 128}, {128, 0, 128}, false},
      {"a cover with a clear texel",
       {ScreenQuad(0, 0, w, h, {1, 0, 0, 1}, under), ScreenQuad(0, 0, w, h, blue, holedTexture.get())},
       {0, 0, 255}, {0, 0, 255}, false},
      {"a cover short of the edge",
       {ScreenQuad(0, 0, w, h, {1, 0, 0, 1}, under), ScreenQuad(2, 0, w, h, blue)},
       {0, 0, 255}, {0, 0, 255}, false},
      {"a stencil written under the cover",
       {mask, ScreenQuad(0, 0, w, h, blue), masked},
       {0, 0, 255}, {0, 0, 255}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto frame = [&](std::span<const SpriteDraw> quads) {
      device->PrepareFrame(PostEffect{});  // no post pass, so only quads make draw calls
      device->BeginFrame(Color::Black());
      device->ApplyPostEffect(PostEffect{});
      device->SetView({0, 0, w, h});
      device->DrawSprites(quads);
      device->EndFrame();
      return device->DrawCallsLastFrame();
    };
    int calls = frame(c.quads);
    Image shot;
    ASSERT_TRUE(device->ReadPixels(shot));
    EXPECT_RGB_NEAR(At(shot, size.width / 2, size.height / 2), c.centre.r, c.centre.g, c.centre.b);
    EXPECT_RGB_NEAR(At(shot, 5, 5), c.corner.r, c.corner.g, c.corner.b);
    // The same frame without its first quad.
    std::vector<SpriteDraw> rest(c.quads.begin() + 1, c.quads.end());
    int without = frame(rest);
    EXPECT_EQ(calls, c.isFirstLeftOut ? without : without + 1);
  }
}

// A picture drawn at a third of its size shows the mean of its texels, not whichever
// column the sample lands on: its mipmaps are made when it is first drawn that small, also
// on a later frame than its upload, when the device has let the file's pixels go and they
// are read again.
TEST_F(GlSmoke, PicturesDrawnMuchSmallerShowTheirMeanColour) {
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  // One-texel columns: red, blue, red, blue...
  const Image stripes = Stripes(64);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("dravolen-gl-stripes-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(WritePng(file, stripes));
  auto fromMemory = Texture::FromImage(stripes);
  auto fromFile = Texture::FromFile(stripes, file, false);
  auto frame = [&](std::vector<SpriteDraw> quads) { return ShowScreenQuads(*device, std::move(quads), {0, 0, w, h}); };
  // First at its own size: the columns show one by one.
  Image big = frame({ScreenQuad(0, 0, 64, 64, Color::White(), fromFile.get())});
  Rgb a = At(big, 10, 10), b = At(big, 11, 10);
  EXPECT_NE(a.r, b.r) << "the columns show at full size";
  // Then both at less than a third of their size, side by side, where a sample of the
  // picture itself would fall mostly on one column.
  Image small = frame({ScreenQuad(0, 0, 20, 20, Color::White(), fromMemory.get()),
                       ScreenQuad(30, 0, 50, 20, Color::White(), fromFile.get())});
  EXPECT_RGB_NEAR(At(small, 5, 8), 128, 0, 128);
  EXPECT_RGB_NEAR(At(small, 35, 8), 128, 0, 128);
  std::filesystem::remove(file);
}

// A see-through picture is premultiplied once, whether it is uploaded or later halved for
// its mipmaps: half-opaque red over black shows half red at either size.
TEST_F(GlSmoke, SeeThroughPicturesArePremultipliedOnceAtEverySize) {
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  Image red(64, 64);
  for (size_t i = 0; i < red.rgba.size(); i += 4) {
    red.rgba[i] = 255;
    red.rgba[i + 3] = 128;
  }
  auto texture = Texture::FromImage(std::move(red));
  for (float side : {64.0f, 20.0f}) {
    SCOPED_TRACE(side);
    device->PrepareFrame(PostEffect{});
    device->BeginFrame(Color::Black());
    device->ApplyPostEffect(PostEffect{});
    device->SetView({0, 0, w, h});
    const SpriteDraw quad = ScreenQuad(0, 0, side, side, Color::White(), texture.get());
    device->DrawSprites({&quad, 1});
    device->EndFrame();
    Image shot;
    ASSERT_TRUE(device->ReadPixels(shot));
    EXPECT_RGB_NEAR(At(shot, 5, 5), 128, 0, 0);
  }
  EXPECT_TRUE(texture->isPremultiplied()) << "the pixels kept say what they hold";
  EXPECT_EQ(texture->image().rgba[0], 128);
}

// A small hidden window, opening on another thread as the app opens its own.
WindowOptions SmallHiddenWindow() {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions wo;
  wo.width = 64;
  wo.height = 64;
  wo.isHidden = true;
  return wo;
}

// That window, taken here.
std::unique_ptr<AppBackend> HiddenWindowOpenedElsewhere(std::string* error) {
  PendingWindowBackend pending(SmallHiddenWindow());
  return pending.Take(error);
}

// Runs a check of a window opened on another thread. In the sanitized build the leak
// checker's scan at exit reads the thread-local blocks that the GL driver, loaded on that
// other thread, leaves on this one, and now and then crashes there after every check has
// passed. So there the check runs in a child process that ends without that scan; its
// failures are printed, and fail the test, as usual.
template <typename Check>
void CheckInOwnProcess(Check check) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        check();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
#else
  check();
#endif
}

// The app opens its window on another thread while it builds the first scene; the context
// must then draw, and be read back, on the thread that takes the window.
void DrawOnTheTakingThread() {
  std::string error;
  std::unique_ptr<AppBackend> backend = HiddenWindowOpenedElsewhere(&error);
  if (!backend) GTEST_SKIP() << "no display reachable: " << error;
  RenderDevice& device = backend->device();
  const PixelSize s = device.Size();
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  device.PrepareFrame(PostEffect{});
  device.BeginFrame({0, 1, 0, 1});
  device.ApplyPostEffect(PostEffect{});
  device.SetView({0, 0, w, h});
  const SpriteDraw left = ScreenQuad(0, 0, w / 2, h, {1, 0, 0, 1});
  device.DrawSprites({&left, 1});
  device.EndFrame();
  Image shot;
  ASSERT_TRUE(device.ReadPixels(shot));
  EXPECT_RGB_NEAR(At(shot, 2, 2), 255, 0, 0);
  EXPECT_RGB_NEAR(At(shot, s.width - 3, 2), 0, 255, 0);
}
TEST(GlPendingWindow, AWindowOpenedOnAnotherThreadDrawsOnThisOne) { CheckInOwnProcess(DrawOnTheTakingThread); }

// The window thread also draws once with every program before the window is handed over,
// so that the first frame does not make their code. That first frame must come out as if
// nothing had been drawn before it: no stray pixels, and each program (textured, solid,
// effects, blended or not) still painting what it paints when made on this thread.
void DrawTheFirstFrameAfterTheHandOver() {
  std::string error;
  std::unique_ptr<AppBackend> backend = HiddenWindowOpenedElsewhere(&error);
  if (!backend) GTEST_SKIP() << "no display reachable: " << error;
  RenderDevice& device = backend->device();
  const PixelSize s = device.Size();
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  Image blue(3, 3);
  for (size_t i = 0; i < blue.rgba.size(); i += 4) {
    blue.rgba[i + 2] = 255;
    blue.rgba[i + 3] = 255;
  }
  auto opaque = Texture::FromImage(std::move(blue));
  SpriteDraw picture = ScreenQuad(w / 2, 0, w, h / 2, Color::White(), opaque.get());
  SpriteDraw halfRed = ScreenQuad(w / 2, h / 2, w, h, {1, 0, 0, 0.5f});
  SpriteDraw grey = ScreenQuad(w / 4, h / 2, w / 2, h, Color::White(), opaque.get());
  grey.effects.hsvSaturation = 0.0f;  // the effects program: blue made grey
  device.PrepareFrame(PostEffect{});
  device.BeginFrame({0, 1, 0, 1});
  device.ApplyPostEffect(PostEffect{});
  device.SetView({0, 0, w, h});
  const SpriteDraw quads[] = {picture, halfRed, grey};
  device.DrawSprites(quads);
  device.EndFrame();
  Image shot;
  ASSERT_TRUE(device.ReadPixels(shot));
  EXPECT_RGB_NEAR(At(shot, 0, 0), 0, 255, 0);  // where the hidden pixels were drawn
  EXPECT_RGB_NEAR(At(shot, 1, 1), 0, 255, 0);
  EXPECT_RGB_NEAR(At(shot, s.width - 3, 2), 0, 0, 255);
  EXPECT_RGB_NEAR(At(shot, s.width - 3, s.height - 3), 128, 128, 0);
  EXPECT_RGB_NEAR(At(shot, s.width / 4 + 2, s.height - 3), 29, 29, 29);
}
TEST(GlPendingWindow, TheFirstFrameAfterTheHandOverShowsOnlyItself) { CheckInOwnProcess(DrawTheFirstFrameAfterTheHandOver); }

}  // namespace

namespace {

// A 2 x 1 picture: its left texel opaque white, its right one clear.
std::shared_ptr<Texture> HalfClear() {
  Image img(2, 1);
  std::fill(img.rgba.begin(), img.rgba.end(), uint8_t{255});
  img.Pixel(1, 0)[3] = 0;
  img.Pixel(1, 0)[0] = img.Pixel(1, 0)[1] = img.Pixel(1, 0)[2] = 0;
  return Texture::FromImage(std::move(img));
}

// Each quad draws with the lightest program and blending that give its picture: opaque
// pictures without blending, plain ones with their colour premultiplied, masks through a
// target with a stencil. Whatever each chose, the frame must come out as blended drawing
// of every quad would paint it, on the window or behind the post pass.
TEST_F(GlSmoke, LighterProgramsPaintWhatBlendedDrawingPaints) {
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  Image white(4, 4);
  std::fill(white.rgba.begin(), white.rgba.end(), uint8_t{255});
  auto opaqueTexture = Texture::FromImage(std::move(white));
  const Texture* opaque = opaqueTexture.get();
  auto halfClearTexture = HalfClear();
  const Texture* halfClear = halfClearTexture.get();
  // Writes the stencil where its picture shows: the window's left half.
  SpriteDraw mask = ScreenQuad(0, 0, w, h, Color::White(), halfClear);
  mask.uvLowerLeft = {0, 1};
  mask.uvUpperRight = {1, 0};
  mask.stencilRef = 1;
  mask.stencilWrite = StencilWrite::Replace;
  mask.colorWrite = false;
  SpriteDraw masked = ScreenQuad(0, 0, w, h, {1, 0, 0, 1}, opaque);
  masked.stencilRef = 1;
  masked.effects.stencilComp = static_cast<int>(StencilCompare::Equal);
  PostEffect halfTint;
  halfTint.tint = {0.5f, 0.5f, 0.5f, 1};

  struct Probe {
    int x, y;
    Rgb expected;
  };
  struct Case {
    const char* name;
    PostEffect post;
    std::vector<SpriteDraw> world, screen;
    std::vector<Probe> probes;  // 5 in from the left or right edge, at mid height
  };
  const int left = 5, right = size.width - 6, mid = size.height / 2;
  std::vector<Case> cases = {
      {"an opaque picture over a translucent one",
       {},
       {ScreenQuad(0, 0, w, h, {1, 0, 0, 0.5f}), ScreenQuad(w / 2, 0, w, h, {0, 1, 0, 1}, opaque)},
       {},
       {{left, mid, {128, 0, 0}}, {right, mid, {0, 255, 0}}}},
      {"a translucent picture over an opaque one",
       {},
       {ScreenQuad(0, 0, w, h, {0, 0, 1, 1}, opaque), ScreenQuad(w / 2, 0, w, h, {1, 1, 1, 0.5f}, opaque)},
       {},
       {{left, mid, {0, 0, 255}}, {right, mid, {128, 128, 255}}}},
      {"a tinted translucent quad with no picture",
       {},
       {ScreenQuad(0, 0, w, h, {1, 0.5f, 0, 0.5f})},
       {},
       {{left, mid, {128, 64, 0}}}},
      {"a picture with a clear part over an opaque one",
       {},
       {ScreenQuad(0, 0, w, h, {0, 0, 1, 1}, opaque), ScreenQuad(0, 0, w, h, {0, 1, 0, 1}, halfClear)},
       {},
       {{left, mid, {0, 255, 0}}, {right, mid, {0, 0, 255}}}},
      {"a mask and a quad it clips",
       {},
       {},
       {mask, masked},
       {{left, mid, {255, 0, 0}}, {right, mid, {0, 0, 0}}}},
      {"the post pass under a masked screen layer",
       halfTint,
       {ScreenQuad(0, 0, w, h, {1, 1, 1, 1}, opaque)},
       {mask, masked},
       {{left, mid, {255, 0, 0}}, {right, mid, {128, 128, 128}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->PrepareFrame(c.post);
    device->BeginFrame(Color::Black());
    device->SetView({0, 0, w, h});
    device->DrawSprites(c.world);
    device->ApplyPostEffect(c.post);
    device->SetView({0, 0, w, h});
    device->ClearStencil();
    device->DrawSprites(c.screen);
    device->EndFrame();
    Image shot;
    ASSERT_TRUE(device->ReadPixels(shot));
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(p.x);
      EXPECT_RGB_NEAR(At(shot, p.x, p.y), p.expected.r, p.expected.g, p.expected.b);
    }
  }
}

}  // namespace

namespace {

// A window smaller than the screen the pictures are made for has them uploaded at the
// level it shows; a picture then shown larger (drawn bigger, or the window grown) must show
// its full detail on that very frame, also when its pixels must come from the file again.
TEST_F(GlSmoke, PicturesShownLargerShowTheirFullDetailAtOnce) {
  PixelSize drawable = size;  // what the device is told the window's size is
  device.reset();
  std::string error;
  device = GlDevice::Create([&] { return drawable; }, &error);
  ASSERT_NE(device, nullptr) << error;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("dravolen-gl-detail-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(WritePng(file, Stripes(128)));
  auto frame = [&](std::vector<SpriteDraw> quads, ViewRect view) {
    return ShowScreenQuads(*device, std::move(quads), view);
  };
  auto expectColumns = [&](const Image& shot, int x, int y) {
    EXPECT_RGB_NEAR(At(shot, x, y), 255, 0, 0);
    EXPECT_RGB_NEAR(At(shot, x + 1, y), 0, 0, 255);
  };
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  const ViewRect pixels{0, 0, w, h};
  {
    SCOPED_TRACE("drawn larger on a later frame");
    auto t = Texture::FromFile(Stripes(128), file, false);
    Image small = frame({ScreenQuad(0, 0, 32, 32, Color::White(), t.get())}, pixels);
    EXPECT_RGB_NEAR(At(small, 10, 10), 128, 0, 128);  // a quarter of the size: the mean
    Image big = frame({ScreenQuad(0, 0, 128, 128, Color::White(), t.get())}, pixels);
    expectColumns(big, 10, 10);
    expectColumns(big, 100, 60);
  }
  {
    SCOPED_TRACE("drawn small, then larger in the same frame");
    auto t = Texture::FromFile(Stripes(128), file, false);
    Image both = frame({ScreenQuad(0, 0, 32, 32, Color::White(), t.get()),
                        ScreenQuad(40, 0, 168, 128, Color::White(), t.get())},
                       pixels);
    EXPECT_RGB_NEAR(At(both, 10, 10), 128, 0, 128);
    expectColumns(both, 50, 10);
  }
  {
    SCOPED_TRACE("the window grown");
    auto t = Texture::FromFile(Stripes(128), file, false);
    // The picture fills the window, which is first a quarter of its size.
    const ViewRect unit{0, 0, 1, 1};
    drawable = {32, 32};
    Image small = frame({ScreenQuad(0, 0, 1, 1, Color::White(), t.get())}, unit);
    ASSERT_EQ(small.width, 32);
    EXPECT_RGB_NEAR(At(small, 10, 10), 128, 0, 128);
    drawable = {128, 128};
    Image grown = frame({ScreenQuad(0, 0, 1, 1, Color::White(), t.get())}, unit);
    ASSERT_EQ(grown.width, 128);
    expectColumns(grown, 10, 10);
    expectColumns(grown, 120, 100);
  }
  std::filesystem::remove(file);
}

// Glyph pages are coverage, one channel: drawn with a tint over a coloured background they
// must paint what the same page in RGBA (premultiplied white) paints, at its own size and
// shrunk far enough for mipmaps.
TEST_F(GlSmoke, CoveragePaintsWhatItsRgbaFormPaints) {
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  Image coverage(64, 64, 1), rgba(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t a = static_cast<uint8_t>((x * 9 + y * 5) % 256);
      *coverage.Pixel(x, y) = a;
      std::fill_n(rgba.Pixel(x, y), 4, a);
    }
  auto one = Texture::FromPremultiplied(std::move(coverage));
  auto four = Texture::FromPremultiplied(std::move(rgba));
  for (float side : {64.0f, 19.0f}) {
    SCOPED_TRACE(side);
    device->PrepareFrame(PostEffect{});
    device->BeginFrame({0.2f, 0.4f, 0.6f, 1});
    device->ApplyPostEffect(PostEffect{});
    device->SetView({0, 0, w, h});
    const Color tint{1.0f, 0.5f, 0.25f, 0.9f};
    const SpriteDraw quads[2] = {ScreenQuad(0, 0, side, side, tint, one.get()),
                                 ScreenQuad(100, 0, 100 + side, side, tint, four.get())};
    device->DrawSprites(quads);
    device->EndFrame();
    Image shot;
    ASSERT_TRUE(device->ReadPixels(shot));
    int worst = 0, lit = 0;
    for (int y = 0; y < static_cast<int>(side); ++y)
      for (int x = 0; x < static_cast<int>(side); ++x) {
        Rgb a = At(shot, x, y), b = At(shot, 100 + x, y);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        if (a.r > 120) ++lit;
      }
    EXPECT_LE(worst, 1);
    EXPECT_GT(lit, 0) << "the coverage shows";
  }
}

}  // namespace

namespace {

// However small a level a picture is uploaded at, each quad must paint what the full
// picture paints: at exactly half its size on the pixel grid, half a pixel off it (where a
// level would blur it), shrunk enough for mipmaps, and as a cut-out starting at an odd texel.
TEST_F(GlSmoke, PicturesAtASmallerLevelPaintWhatTheFullPicturePaints) {
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = img.Pixel(x, y);
      const unsigned v = static_cast<unsigned>(x * 73 + y * 151 + x * y * 7);
      p[0] = static_cast<uint8_t>(v % 256), p[1] = static_cast<uint8_t>(v * 3 % 256), p[2] = static_cast<uint8_t>(v * 5 % 256);
      p[3] = static_cast<uint8_t>(x < 8 ? 128 : 255);
    }
  struct Case {
    const char* name;
    float x, y, side;
    Vec2 uvLowerLeft, uvUpperRight;
  } cases[] = {
      {"half its size on the pixel grid", 10, 10, 32, {0, 1}, {1, 0}},
      {"half its size half a pixel off", 10.5f, 10.5f, 32, {0, 1}, {1, 0}},
      {"a fifth of its size", 10.3f, 10, 12.8f, {0, 1}, {1, 0}},
      {"a cut-out from an odd texel", 10, 10, 16, {17.0f / 64, 49.0f / 64}, {49.0f / 64, 17.0f / 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same pixels: one texture shown at full size first (so it holds the full picture),
    // one first shown in the case.
    auto full = Texture::FromImage(img), fresh = Texture::FromImage(img);
    auto frame = [&](std::vector<SpriteDraw> quads) {
      return ShowScreenQuads(*device, std::move(quads), {0, 0, w, h}, {0.1f, 0.2f, 0.3f, 1});
    };
    frame({ScreenQuad(0, 0, 64, 64, Color::White(), full.get())});
    auto quad = [&](float x, const Texture* t) {
      SpriteDraw q = ScreenQuad(x, c.y, x + c.side, c.y + c.side, Color::White(), t);
      q.uvLowerLeft = c.uvLowerLeft;
      q.uvUpperRight = c.uvUpperRight;
      return q;
    };
    Image shot = frame({quad(c.x, full.get()), quad(c.x + 100, fresh.get())});
    int worst = 0;
    for (int y = 0; y < static_cast<int>(c.side) + 2; ++y)
      for (int x = 0; x < static_cast<int>(c.side) + 2; ++x) {
        Rgb a = At(shot, static_cast<int>(c.x) + x, static_cast<int>(c.y) + y);
        Rgb b = At(shot, static_cast<int>(c.x) + 100 + x, static_cast<int>(c.y) + y);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      }
    EXPECT_LE(worst, 2);
  }
}

}  // namespace

namespace {

// One frame as the app draws it: a world layer (a picture, a tinted quad, a line) behind a
// post effect that is not neutral, then the screen layer with an effects quad.
void DrawSampleFrame(RenderDevice& device, const Texture* picture) {
  const PixelSize s = device.Size();
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  PostEffect post;
  post.tint = {1.0f, 0.8f, 0.6f, 1.0f};
  device.PrepareFrame(post);
  device.BeginFrame({0.1f, 0.2f, 0.3f, 1});
  device.SetView({-2, -2, 2, 2});
  const SpriteDraw world[] = {ScreenQuad(-2, -2, 0, 0, Color::White(), picture),
                              ScreenQuad(-1, -1, 1, 1, {0, 1, 0, 0.5f})};
  device.DrawSprites(world);
  LineDraw line;
  line.points = {{-2, 1.5f}, {2, 1.5f}};
  line.width = 0.2f;
  line.color = {1, 1, 0, 1};
  device.DrawLine(line);
  device.ApplyPostEffect(post);
  device.SetView({0, 0, w, h});
  device.ClearStencil();
  SpriteDraw grey = ScreenQuad(w / 2, 0, w, h / 4, Color::White(), picture);
  grey.effects.hsvSaturation = 0.0f;
  device.DrawSprites({&grey, 1});
  device.EndFrame();
}

// The app's first frame runs while its window is still opening on another thread; the
// frame's drawing is kept and drawn on the window once it is taken. It must come out as the
// same frame drawn on the window directly.
TEST(GlFirstFrame, AFrameKeptWhileTheWindowOpensDrawsAsIfDrawnOnIt) {
  PendingWindowBackend pending(SmallHiddenWindow());
  std::unique_ptr<AppBackend> backend;
  std::string error;
  FirstFrameRecorder recorder({64, 64}, [&]() -> RenderDevice* {
    backend = pending.Take(&error);
    return backend ? &backend->device() : nullptr;
  });
  auto picture = Texture::FromImage(Stripes(8));
  DrawSampleFrame(recorder, picture.get());
  if (!backend) GTEST_SKIP() << "no display reachable: " << error;
  ASSERT_TRUE(recorder.isTaken());
  Image kept;
  ASSERT_TRUE(recorder.ReadPixels(kept));
  DrawSampleFrame(backend->device(), picture.get());
  Image direct;
  ASSERT_TRUE(backend->device().ReadPixels(direct));
  ASSERT_EQ(kept.width, direct.width);
  ASSERT_EQ(kept.height, direct.height);
  EXPECT_EQ(kept.rgba, direct.rgba);
  // Not two empty frames alike: the clear colour, the picture, the quads and the line show.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < kept.rgba.size(); i += 4)
    colours.insert(kept.rgba[i] | kept.rgba[i + 1] << 8 | kept.rgba[i + 2] << 16);
  EXPECT_GE(colours.size(), 5u);
  // Once taken, frames go straight to the window.
  DrawSampleFrame(recorder, picture.get());
  Image after;
  ASSERT_TRUE(recorder.ReadPixels(after));
  EXPECT_EQ(after.rgba, direct.rgba);
}

// A window that could not be opened: the kept frame is dropped, nothing is drawn or read,
// and the recorder says so, for the app to end the run with its message.
TEST(GlFirstFrame, AWindowThatFailsLeavesNothingToDrawOn) {
  int takes = 0;
  FirstFrameRecorder recorder({64, 64}, [&]() -> RenderDevice* {
    ++takes;
    return nullptr;
  });
  EXPECT_EQ(recorder.Size(), (PixelSize{64, 64}));
  DrawSampleFrame(recorder, nullptr);
  EXPECT_TRUE(recorder.isTaken());
  EXPECT_EQ(recorder.target(), nullptr);
  Image shot;
  EXPECT_FALSE(recorder.ReadPixels(shot));
  DrawSampleFrame(recorder, nullptr);
  recorder.Take();
  EXPECT_EQ(takes, 1);
}

}  // namespace
