// What the world's drawing hands the device, read back from the recording device.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/project.h"
#include "engine/render/camera.h"
#include "engine/render/light_2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

// Runs a small world against a device that records its draw calls instead of painting them, then
// compares the recorded commands with expected names, corners, colours and views. The fixture sets
// the sorting layers, points the world's render system at the device and makes a camera; a test
// adds renderers, runs a frame and reads the last recorded frame. Each world sprite's draw carries
// a pointer back to its renderer, which is how draws are matched to names and components. The
// current project is shared by the whole process, so the fixture saves it and puts it back.
// Results must be read after RunFrame, and fetched again after the next one.
std::shared_ptr<Sprite> BoxSprite(int w = 100, int h = 50) {
  Image img(w, h);
  std::fill(img.rgba.begin(), img.rgba.end(), uint8_t{255});
  return Sprite::Create(Texture::FromImage(std::move(img), "box"));
}

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before UseSortingLayers, which replaces the current project; TearDown hands this
    // copy back so that later tests find the project as it was.
    saved = Project::Current();
    // Back to front: a layer's place in this list is its rank, so "Background" is drawn first and
    // "Foreground" last.
    UseSortingLayers(R"("Background", "Default", "Foreground")");
    RenderSystem::Of(world).SetDevice(&device);
    auto* cam = world.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
  }
  void TearDown() override { Project::SetCurrent(saved); }
  // A failed parse leaves the current project unchanged. The ASSERT returns from this helper and
  // not from its caller: when called in SetUp, gtest then skips the test body, but a test that
  // calls it directly carries on.
  static void UseSortingLayers(const std::string& names) {
    Project p;
    std::string error;
    // The names are spliced in as raw JSON, so the caller supplies the quotes and commas but not
    // the brackets.
    ASSERT_TRUE(Project::Parse(R"({"tags": ["Untagged"], "layers": ["Default"], "firstScene": "Test", "sortingLayers": [)" +
                                   names + "]}",
                               "test", p, error))
        << error;
    Project::SetCurrent(p);
  }

  // The renderers share the fixture's one sprite, and so one texture, unless a test replaces it.
  // Call order matters, since creation order settles ties between equal layer and order.
  SpriteRenderer* Add(const std::string& name, const std::string& layer, int order, Vec3 pos = {}) {
    auto* o = world.CreateObject(name);
    o->transform().SetPosition(pos);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    return r;
  }
  // Names are read through the recorded pointers at the time of the call, so the components drawn
  // in the last frame must still exist. After a Destroy, run one more frame before calling this.
  std::vector<std::string> DrawnNames() const {
    std::vector<std::string> out;
    for (const auto& s : device.LastFrame().WorldSprites())
      out.push_back(static_cast<const Component*>(s.source)->name());
    return out;
  }
  // Finds a draw by the renderer's address and returns null when it was not drawn. The result
  // points into the recorded frame, so copy it to keep it past the next RunFrame.
  const SpriteDraw* DrawOf(const SpriteRenderer* r) const {
    for (const auto& c : device.LastFrame().commands)
      if (c.kind == RecordedCommand::Kind::Sprite && c.sprite.source == r) return &c.sprite;
    return nullptr;
  }

  Project saved;
  World world;
  // The size gives an aspect of 540 / 960 = 0.5625, which the expected camera view relies on.
  RecordingDevice device{{540, 960}};
  Camera* camera = nullptr;
  std::shared_ptr<Sprite> sprite = BoxSprite();
};

// Creation order differs from draw order on purpose. "fore" has the lowest order, -50, yet comes
// last, and "back" has the highest, 10, yet comes first, because the layer outranks the order.
TEST_F(DrawingTest, OrderIsLayerThenOrderThenCreation) {
  Add("fore", "Foreground", -50);
  Add("b5", "Default", 5);
  Add("cMinus", "Default", -1);
  Add("back", "Background", 10);
  Add("e5", "Default", 5);  // same layer and order as b5, made later: drawn after it
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"back", "cMinus", "b5", "e5", "fore"}));
  // The five draws use the same texture and an untouched material, so they go out together.
  EXPECT_EQ(device.LastFrame().spriteBatches, 1);
}

TEST_F(DrawingTest, UnknownSortingLayerDrawsOnDefaultAndIsReportedOnce) {
  // Has to be in place before the frames run, or the warning would be missed.
  Log::Capture cap;
  Add("fore", "Foreground", 0);
  Add("lost", "NoSuchLayer", 0);
  Add("lost2", "NoSuchLayer", 1);
  Add("back", "Background", 0);
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"back", "lost", "lost2", "fore"}));
  // Two renderers over two frames give four chances to warn; a count of one means the report is
  // made once per layer name, not per renderer or per frame.
  EXPECT_EQ(cap.Count(LogLevel::Warning, "NoSuchLayer"), 1);
}

TEST_F(DrawingTest, SkipsWhatIsNotLiveEnabledOrHasNoSprite) {
  Add("shown", "Default", 0);
  Add("disabled", "Default", 0)->SetEnabled(false);
  Add("noSprite", "Default", 0)->sprite = nullptr;
  auto* parent = world.CreateObject("off");
  Add("child", "Default", 0)->gameObject().SetParent(parent);
  // The child's own switch stays on; it must vanish because its parent is off.
  parent->SetActive(false);
  Add("destroyed", "Default", 0);
  Destroy(world.FindObject("destroyed"));
  world.RunFrame(1.0 / 60);  // the destroy happens at the end of this frame, after drawing
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"shown"}));
}

// The draw order is kept from frame to frame; every kind of change must show in the next
// frame, whatever was drawn before it.
TEST_F(DrawingTest, KeptDrawOrderFollowsEveryChangeByTheNextFrame) {
  SpriteRenderer* a = Add("a", "Default", 1);
  SpriteRenderer* b = Add("b", "Default", 2);
  SpriteRenderer* c = Add("c", "Default", 3);
  auto* holder = world.CreateObject("holder");
  SpriteRenderer* d = Add("d", "Default", 4);
  d->gameObject().SetParent(holder);
  // Steps build on each other: each change applies to the state the earlier ones left, so
  // inserting or reordering steps alters the expected lists after it.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> drawn;
  };
  // Orders start as a 1, b 2, c 3, d 4. Raising a to 10 puts it last, and c then leaves "Default"
  // for the back layer. Replacing the first four letters of "Background" gives "Foreground",
  // written in place with the length unchanged, so a check of the name's address or length would
  // not notice it. Later e, with order 3, lands between b (2) and d (4), until d drops to -1 and
  // leads.
  const std::vector<Step> steps = {
      {"as made", [] {}, {"a", "b", "c", "d"}},
      {"order raised", [&] { a->sortingOrder = 10; }, {"b", "c", "d", "a"}},
      {"layer moved back", [&] { c->sortingLayerName = "Background"; }, {"c", "b", "d", "a"}},
      {"layer moved by writing into the name", [&] { c->sortingLayerName.replace(0, 4, "Fore"); },
       {"b", "d", "a", "c"}},
      {"component disabled", [&] { b->SetEnabled(false); }, {"d", "a", "c"}},
      {"parent switched off", [&] { holder->SetActive(false); }, {"a", "c"}},
      {"parent switched on, component enabled", [&] {
         holder->SetActive(true);
         b->SetEnabled(true);
       }, {"b", "d", "a", "c"}},
      {"one added", [&] { Add("e", "Default", 3); }, {"b", "e", "d", "a", "c"}},
      {"one destroyed", [&] { Destroy(&a->gameObject()); }, {"b", "e", "d", "c"}},
      {"order lowered", [&] { d->sortingOrder = -1; }, {"d", "b", "e", "c"}},
  };
  for (const Step& step : steps) {
    step.change();
    world.RunFrame(1.0 / 60);  // a destroy is carried out at the end of it
    // The first frame still draws an object destroyed in this step; the second replaces that
    // record before the names are read through its pointers.
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(DrawnNames(), step.drawn) << step.what;
  }
}

TEST_F(DrawingTest, KeptDrawOrderFollowsTheProjectsLayers) {
  Add("back", "Background", 0);
  Add("fore", "Foreground", 0);
  world.RunFrame(1.0 / 60);
  ASSERT_EQ(DrawnNames(), (std::vector<std::string>{"back", "fore"}));
  // No renderer is touched here, so the kept order has to notice that the project's layer list
  // itself changed.
  UseSortingLayers(R"("Foreground", "Default", "Background")");
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"fore", "back"}));
}

TEST_F(DrawingTest, QuadFollowsTransformPivotAndFlip) {
  // 100 x 50 pixels at 100 per unit: 1 x 0.5 units round the centre pivot.
  auto* plain = Add("plain", "Default", 0, {2, 1, 0});
  // Corners run from the picture's lower left to lower right, upper right and upper left. A flip
  // moves the corners and leaves the texture coordinates alone.
  auto* flipped = Add("flipped", "Default", 0, {2, 1, 0});
  flipped->flipX = true;
  auto* both = Add("both", "Default", 0, {0, 0, 0});
  both->flipX = both->flipY = true;
  // Scale 2 makes the quad 2 x 1 units, reaching 1 and 0.5 from the centre; with both flips the
  // picture's lower-left corner lands at (1, 0.5).
  both->transform().SetLocalScale({2, 2, 1});
  auto* offPivot = Add("offPivot", "Default", 0);
  // With the pivot at the picture's lower left, the quad extends from the object's position to (1,
  // 0.5) instead of lying round it.
  offPivot->sprite = Sprite::Create(sprite->texture(), Vec2{0.0f, 0.0f});
  world.RunFrame(1.0 / 60);

  const SpriteDraw* p = DrawOf(plain);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->corners[0].x, 1.5f);
  EXPECT_FLOAT_EQ(p->corners[0].y, 0.75f);
  EXPECT_FLOAT_EQ(p->corners[2].x, 2.5f);
  EXPECT_FLOAT_EQ(p->corners[2].y, 1.25f);
  EXPECT_FALSE(p->flipX);

  const SpriteDraw* f = DrawOf(flipped);
  EXPECT_TRUE(f->flipX);
  EXPECT_FLOAT_EQ(f->corners[0].x, 2.5f);  // the picture's left edge is drawn on the right
  EXPECT_FLOAT_EQ(f->corners[1].x, 1.5f);
  EXPECT_FLOAT_EQ(f->corners[0].y, 0.75f);
  EXPECT_EQ(f->uvLowerLeft, p->uvLowerLeft);

  const SpriteDraw* b = DrawOf(both);
  EXPECT_FLOAT_EQ(b->corners[0].x, 1.0f);
  EXPECT_FLOAT_EQ(b->corners[0].y, 0.5f);
  EXPECT_FLOAT_EQ(b->corners[2].x, -1.0f);
  EXPECT_FLOAT_EQ(b->corners[2].y, -0.5f);

  const SpriteDraw* o = DrawOf(offPivot);
  EXPECT_FLOAT_EQ(o->corners[0].x, 0.0f);
  EXPECT_FLOAT_EQ(o->corners[2].x, 1.0f);
  EXPECT_FLOAT_EQ(o->corners[2].y, 0.5f);
}

TEST_F(DrawingTest, ColourIsRendererTimesMaterialTimesLightAndCarriesMaterialValues) {
  auto* r = Add("tinted", "Default", 0);
  r->color = {0.5f, 1.0f, 0.8f, 0.25f};
  auto m = r->material();
  m->SetColor("_Color", {1.0f, 0.5f, 0.5f, 0.5f});
  m->SetFloat("_NegativeAmount", 1.0f);
  m->SetFloat("_HsvSaturation", 1.92f);
  // No light exists yet, so light leaves the colour alone: red 0.5 x 1, green 1 x 0.5, blue 0.8 x
  // 0.5 = 0.4, alpha 0.25 x 0.5 = 0.125.
  world.RunFrame(1.0 / 60);
  const SpriteDraw* d = DrawOf(r);
  EXPECT_FLOAT_EQ(d->color.r, 0.5f);
  EXPECT_FLOAT_EQ(d->color.g, 0.5f);
  EXPECT_FLOAT_EQ(d->color.b, 0.4f);
  EXPECT_FLOAT_EQ(d->color.a, 0.125f);
  EXPECT_FLOAT_EQ(d->effects.negativeAmount, 1.0f);
  EXPECT_FLOAT_EQ(d->effects.hsvSaturation, 1.92f);
  EXPECT_EQ(d->texture, sprite->texture().get());

  // Global lights add up and multiply colour, not alpha; a switched-off one counts for nothing.
  auto* l1 = world.CreateObject("light1")->AddComponent<Light2D>();
  l1->intensity = 0.5f;
  auto* l2 = world.CreateObject("light2")->AddComponent<Light2D>();
  l2->color = {1.0f, 0.0f, 0.0f, 1.0f};
  l2->intensity = 0.25f;
  auto* off = world.CreateObject("light3")->AddComponent<Light2D>();
  off->SetEnabled(false);
  world.RunFrame(1.0 / 60);
  // Fetched again because the new frame replaced the record the old pointer led into.
  d = DrawOf(r);
  // Red light sums to 0.5 + 0.25 = 0.75. The second light has no green, so green gets 0.5 from the
  // first alone.
  EXPECT_FLOAT_EQ(d->color.r, 0.5f * 0.75f);
  EXPECT_FLOAT_EQ(d->color.g, 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(d->color.a, 0.125f);
}

// A renderer keeps its quad between frames; whatever goes into it, written through a plain
// field or anywhere up the transform chain, shows in the next frame's quad.
struct QuadInput {
  // Becomes part of the gtest name, so it must be unique in the list and made of letters and
  // digits.
  const char* name;
  std::function<void(SpriteRenderer& r, SceneObject& parent)> write;
};
class KeptQuadTest : public DrawingTest, public ::testing::WithParamInterface<QuadInput> {};

TEST_P(KeptQuadTest, ChangesShowInTheNextFrame) {
  SceneObject* parent = world.CreateObject("parent");
  SpriteRenderer* r = Add("r", "Default", 0, {1, 1, 0});
  r->gameObject().SetParent(parent);
  r->material();  // its own copy, written by some cases
  world.RunFrame(1.0 / 60);
  // The second frame changes nothing, so the renderer has a kept quad to reuse before the write.
  world.RunFrame(1.0 / 60);
  ASSERT_NE(DrawOf(r), nullptr);
  // A copy, because the next frame replaces the record.
  const SpriteDraw before = *DrawOf(r);
  GetParam().write(*r, *parent);
  world.RunFrame(1.0 / 60);
  const SpriteDraw* after = DrawOf(r);
  ASSERT_NE(after, nullptr);
  SpriteDraw fresh;
  // The reference is asked of the renderer directly, with the light as it is after the write.
  ASSERT_TRUE(r->BuildDraw(fresh, Light2D::SceneLight()));
  // Compares what decides the picture: corners, texture, coordinates, colour, effects and flips. A
  // new input that ends up in another field of the draw must be added here too.
  auto same = [](const SpriteDraw& a, const SpriteDraw& b) {
    for (int i = 0; i < 4; ++i)
      if (!(a.corners[i] == b.corners[i])) return false;
    return a.texture == b.texture && a.uvLowerLeft == b.uvLowerLeft && a.uvUpperRight == b.uvUpperRight &&
           a.color == b.color && a.effects == b.effects && a.flipX == b.flipX && a.flipY == b.flipY;
  };
  // The two checks need each other: the first catches a stale quad, the second catches a write
  // that altered nothing and would pass the first without testing anything.
  EXPECT_TRUE(same(*after, fresh));
  EXPECT_FALSE(same(*after, before));
}

// Each entry changes one input to the quad; a new input needs an entry here. They cover plain
// fields, the material, the transform chain and the scene's light.
INSTANTIATE_TEST_SUITE_P(
    Drawing, KeptQuadTest,
    ::testing::Values(
        QuadInput{"Sprite",
                  [](SpriteRenderer& r, SceneObject&) { r.sprite = Sprite::Create(r.sprite->texture(), Vec2{0, 0}); }},
        QuadInput{"OtherTexture", [](SpriteRenderer& r, SceneObject&) { r.sprite = BoxSprite(40, 40); }},
        QuadInput{"Colour", [](SpriteRenderer& r, SceneObject&) { r.color = {1, 0.5f, 1, 1}; }},
        QuadInput{"Alpha", [](SpriteRenderer& r, SceneObject&) { r.color.a = 0.5f; }},
        QuadInput{"FlipX", [](SpriteRenderer& r, SceneObject&) { r.flipX = true; }},
        QuadInput{"FlipY", [](SpriteRenderer& r, SceneObject&) { r.flipY = true; }},
        QuadInput{"MaterialValue", [](SpriteRenderer& r, SceneObject&) { r.material()->SetFloat("_FadeAmount", 0.5f); }},
        QuadInput{"MaterialColour", [](SpriteRenderer& r, SceneObject&) { r.material()->color = {0, 1, 0, 1}; }},
        QuadInput{"SharedMaterial",
                  [](SpriteRenderer& r, SceneObject&) {
                    // The value goes into an instance made from the default material, not into the
                    // default itself.
                    auto m = Material::InstanceOf(*Material::Default());
                    m->hsvBright = 2.0f;
                    r.SetSharedMaterial(m);
                  }},
        QuadInput{"OwnPosition", [](SpriteRenderer& r, SceneObject&) { r.transform().SetPosition({2, 1, 0}); }},
        QuadInput{"ParentScale", [](SpriteRenderer&, SceneObject& p) { p.transform().SetLocalScale({2, 1, 1}); }},
        QuadInput{"Light",
                  [](SpriteRenderer& r, SceneObject&) {
                    // The light lies outside the renderer and its parents; it takes the scene's
                    // light from full to 0.5.
                    r.world().CreateObject("light")->AddComponent<Light2D>()->intensity = 0.5f;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, LinesDrawInSortOrderBetweenSprites) {
  Add("under", "Default", 0);
  auto* line = world.CreateObject("aim")->AddComponent<LineRenderer>();
  line->sortingOrder = 1;
  // The count comes first, since a point can be set only below it.
  line->SetPositionCount(2);
  line->SetPosition(0, {0, 0, 0});
  line->SetPosition(1, {1, 2, 0});
  line->width = 0.2f;
  Add("over", "Default", 2);
  auto* empty = world.CreateObject("empty")->AddComponent<LineRenderer>();
  empty->SetPositionCount(1);  // one point draws nothing
  world.RunFrame(1.0 / 60);

  // Views and other commands are recorded as well, so they are filtered out before the order is
  // compared.
  std::vector<RecordedCommand::Kind> kinds;
  for (const auto& c : device.LastFrame().commands)
    if (c.kind == RecordedCommand::Kind::Sprite || c.kind == RecordedCommand::Kind::Line) kinds.push_back(c.kind);
  EXPECT_EQ(kinds, (std::vector<RecordedCommand::Kind>{RecordedCommand::Kind::Sprite, RecordedCommand::Kind::Line,
                                                       RecordedCommand::Kind::Sprite}));
  auto lines = device.LastFrame().Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points, (std::vector<Vec2>{{0, 0}, {1, 2}}));
  EXPECT_FLOAT_EQ(lines[0].width, 0.2f);

  // Clearing to no points stops the drawing; a point past the end is refused with an error.
  Log::Capture cap;
  line->SetPositionCount(0);
  // With the count at 0, index 1 is past the end; the call must not grow the line, and the error
  // names the object.
  line->SetPosition(1, {5, 5, 0});
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_EQ(cap.Count(LogLevel::Error, "aim"), 1);
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(device.LastFrame().Lines().empty());
}

TEST_F(DrawingTest, FrameOrderWorldThenPostThenCanvasesThenGui) {
  camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
  camera->transform().SetPosition({1, 2, -10});
  // This is half the view's height. The view spans y from 2 - 4 = -2 to 6, and x from 1 - 2.25 =
  // -1.25 to 3.25, as 4 x 0.5625 = 2.25.
  camera->orthographicSize = 4;
  Add("world", "Default", 0);
  std::vector<std::string> calls;
  auto& rs = RenderSystem::Of(world);
  // Registered first yet expected last: the GUI comes after the canvases whatever the order of
  // registration.
  rs.AddGuiDrawer([&](RenderDevice&, PixelSize) { calls.push_back("gui"); });
  rs.AddCanvasDrawer([&](RenderDevice&, PixelSize) { calls.push_back("canvas-late"); }, 10);
  // Registered after "canvas-late" but called before it, because its default order is below 10.
  // The returned id is what removes it later.
  int early = rs.AddCanvasDrawer([&](RenderDevice& d, PixelSize size) {
    calls.push_back("canvas");
    EXPECT_EQ(size, (PixelSize{540, 960}));
    SpriteDraw s;
    s.corners[0] = {0, 0};
    d.DrawSprites(std::span<const SpriteDraw>(&s, 1));
  });
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"canvas", "canvas-late", "gui"}));

  const RecordedFrame& f = device.LastFrame();
  EXPECT_EQ(f.clear, (Color{0.1f, 0.2f, 0.3f, 1}));
  ASSERT_GE(f.commands.size(), 4u);
  EXPECT_EQ(f.commands[0].kind, RecordedCommand::Kind::View);
  ViewRect world_view{1 - 4 * 0.5625f, -2, 1 + 4 * 0.5625f, 6};
  EXPECT_EQ(f.commands[0].view, world_view);
  EXPECT_EQ(f.WorldSprites().size(), 1u);
  EXPECT_EQ(f.ScreenSprites().size(), 1u);
  ASSERT_NE(f.Post(), nullptr);
  bool sawScreenView = false;
  for (const auto& c : f.commands)
    if (c.kind == RecordedCommand::Kind::View && c.view == ViewRect{0, 0, 540, 960}) sawScreenView = true;
  EXPECT_TRUE(sawScreenView);

  rs.RemoveCanvasDrawer(early);
  // The list grows across frames, so it is emptied before the second one.
  calls.clear();
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"canvas-late", "gui"}));
}

TEST_F(DrawingTest, NoCameraDrawsNoWorldButStillTheScreen) {
  Add("world", "Default", 0);
  Destroy(&camera->gameObject());
  // The destroy takes effect at the end of this frame, which still has its camera. The drawer is
  // added afterwards, so it counts just the frame without one: one call, against two finished
  // frames.
  world.RunFrame(1.0 / 60);
  int screen = 0;
  RenderSystem::Of(world).AddCanvasDrawer([&](RenderDevice&, PixelSize) { ++screen; });
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(device.LastFrame().WorldSprites().empty());
  EXPECT_EQ(screen, 1);
  EXPECT_EQ(device.FramesFinished(), 2);
}

TEST_F(DrawingTest, PostEffectIsScaledByVolumeWeight) {
  auto* v = world.CreateObject("volume")->AddComponent<PostProcessVolume>();
  v->vignette = 0.6f;
  v->saturation = -0.4f;
  v->tint = {1.0f, 0.5f, 0.5f, 1.0f};
  struct Case {
    float weight;
    float vignette, saturation, tintG;
  };
  // Vignette and saturation scale from zero, while the tint blends from white: at weight 0.5 green
  // is 1 + (0.5 - 1) x 0.5 = 0.75. Weight 3 gives the same as 1, so weights are clamped from
  // above.
  for (const Case& c : {Case{0.0f, 0.0f, 0.0f, 1.0f}, Case{0.5f, 0.3f, -0.2f, 0.75f}, Case{1.0f, 0.6f, -0.4f, 0.5f},
                        Case{3.0f, 0.6f, -0.4f, 0.5f}}) {
    v->weight = c.weight;
    world.RunFrame(1.0 / 60);
    const PostEffect* e = device.LastFrame().Post();
    // An effect is recorded even at weight 0, where its values are neutral.
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->vignette, c.vignette) << "weight " << c.weight;
    EXPECT_FLOAT_EQ(e->saturation, c.saturation) << "weight " << c.weight;
    EXPECT_FLOAT_EQ(e->tint.g, c.tintG) << "weight " << c.weight;
  }
  // Full weight again, so that a neutral result can come only from the volume being disabled.
  v->weight = 1.0f;
  v->SetEnabled(false);
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(device.LastFrame().Post()->IsNeutral());
}

}  // namespace
