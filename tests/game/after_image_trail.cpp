// The after-image trail: it needs real movement, keeps about five copies on screen at the
// default pace, reuses its pool and grows it only when it must, and every copy fades in place.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/body2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/headless_world.h"
#include "game/objects/after_image_effect.h"

using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using game::AfterImageEffect;

namespace {

class AfterImageTrailTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  engine::Ref<engine::SceneObject> runner;
  engine::Ref<engine::Body2D> body;
  engine::Ref<engine::SpriteRenderer> picture;
  engine::Ref<AfterImageEffect> trail;

  // A runner with the game's own after-image template; `configure` changes the trail's
  // settings before it starts.
  void Build(const std::function<void(AfterImageEffect&)>& configure = {}) {
    ASSERT_TRUE(h.Build([&](engine::World& w) {
      std::string error;
      engine::Ref<engine::SceneObject> prefab = engine::SceneLoader::LoadTemplate(w, "templates/afterimage.json", error);
      ASSERT_TRUE(prefab) << error;
      auto* o = w.CreateObject("Runner");
      o->transform().SetPosition({1, 2, 0});
      auto* b = o->AddComponent<engine::Body2D>();
      b->linearDamping = 0;
      auto* r = o->AddComponent<engine::SpriteRenderer>();
      r->sprite = std::make_shared<engine::Sprite>();
      r->sprite->name = "run_0";
      r->color = {1, 0.5f, 0.25f, 1};
      auto* t = o->AddComponent<AfterImageEffect>();
      t->sourceRenderer = r;
      t->afterImagePrefab = prefab;
      if (configure) configure(*t);
    }));
    runner = h->FindObject("Runner");
    body = runner->GetComponent<engine::Body2D>();
    picture = runner->GetComponent<engine::SpriteRenderer>();
    trail = runner->GetComponent<AfterImageEffect>();
    h.Step(1);
  }
  // Keeps the runner going at `speed` to the right, every frame.
  void Run(float speed) {
    h.OnFrame([this, speed] {
      if (body) body->SetVelocity({speed, 0});
    });
  }
  static float Alpha(const engine::Ref<engine::SceneObject>& copy) {
    return copy->GetComponent<engine::SpriteRenderer>()->color.a;
  }
  bool NoErrors() const { return !h.log().Contains(LogLevel::Error, ""); }
};

TEST_F(AfterImageTrailTest, NoCopiesWhileOffOrTooSlow) {
  struct Case {
    bool active;
    float speed;
  };
  const Case cases[] = {{true, 0.0f}, {true, 0.2f}, {true, 0.25f}, {false, 3.0f}};
  for (const Case& c : cases) {
    Build([&](AfterImageEffect& t) { t.isActive = c.active; });
    Run(c.speed);
    h.Advance(2.0);
    EXPECT_TRUE(trail->visible().empty()) << c.active << " " << c.speed;
    EXPECT_EQ(trail->pooled().size(), 20u);
  }
  EXPECT_TRUE(NoErrors());
}

TEST_F(AfterImageTrailTest, DefaultsKeepAboutFivePooledCopiesOnScreen) {
  Build([](AfterImageEffect& t) { t.isActive = true; });
  ASSERT_EQ(trail->pooled().size(), 20u);
  for (const auto& copy : trail->pooled()) {
    EXPECT_FALSE(copy->IsActiveSelf());
    EXPECT_EQ(copy->transform().parent(), nullptr) << "copies must not follow the runner";
  }
  Run(3.0f);
  h.Advance(0.5);  // the first copies have had a lifetime to build up
  for (int i = 0; i < 6; ++i) {
    h.Advance(0.25);
    const size_t shown = trail->visible().size();
    EXPECT_GE(shown, 4u);
    EXPECT_LE(shown, 6u);
    EXPECT_EQ(shown + trail->pooled().size(), 20u) << "no copy beyond the pool";
  }
  // The newest copy shows the runner as it looked then, at the trail's own alpha.
  picture->sprite = std::make_shared<engine::Sprite>();
  picture->sprite->name = "run_1";
  picture->flipX = true;
  auto newest = [&] { return trail->visible().back()->GetComponent<engine::SpriteRenderer>(); };
  for (int frame = 0; frame < 10 && newest()->sprite != picture->sprite; ++frame) h.Step(1);
  ASSERT_EQ(newest()->sprite, picture->sprite);
  EXPECT_TRUE(newest()->flipX);
  const engine::Color tint = newest()->color;
  EXPECT_FLOAT_EQ(tint.r, 1.0f);
  EXPECT_FLOAT_EQ(tint.g, 0.5f);
  EXPECT_FLOAT_EQ(tint.b, 0.25f);
  EXPECT_NEAR(tint.a, 0.5f - 1.0f / 60, 1e-4f) << "the trail's alpha, faded for the frame that showed it";
  EXPECT_TRUE(NoErrors());
}

TEST_F(AfterImageTrailTest, AShortIntervalGrowsThePoolForGood) {
  Build([](AfterImageEffect& t) {
    t.isActive = true;
    t.spawnInterval = 0.01f;
  });
  Run(3.0f);
  h.Advance(1.0);
  EXPECT_GT(trail->visible().size(), 20u);
  const size_t made = trail->visible().size() + trail->pooled().size();
  trail->isActive = false;
  h.Advance(1.0);
  EXPECT_TRUE(trail->visible().empty());
  EXPECT_EQ(trail->pooled().size(), made) << "the extra copies stay in the pool";
  // A second burst at the same pace reuses them: the pool does not grow again.
  trail->isActive = true;
  h.Advance(1.0);
  EXPECT_EQ(trail->visible().size() + trail->pooled().size(), made);
  EXPECT_TRUE(NoErrors());
}

TEST_F(AfterImageTrailTest, ACopyFadesLinearlyInPlaceEvenAfterTheTrailStops) {
  h.SetFrameLength(1.0 / 64);  // a binary fraction: the fade steps add up exactly
  Build([](AfterImageEffect& t) { t.isActive = true; });
  Run(3.0f);
  while (trail->visible().empty()) h.Step(1);
  engine::Ref<engine::SceneObject> copy = trail->visible().front();
  trail->isActive = false;
  const Vec3 at = copy->transform().position();
  const float first = Alpha(copy);
  EXPECT_FLOAT_EQ(first, 0.5f - 1.0f / 64);
  for (int frame = 1; frame < 31; ++frame) {
    h.Step(1);
    ASSERT_TRUE(copy->IsActiveSelf()) << frame;
    EXPECT_FLOAT_EQ(Alpha(copy), first - frame / 64.0f) << frame;
    EXPECT_EQ(copy->transform().position(), at);
  }
  // 32 frames of 1/64 s after it appeared (the frame that showed it faded it once) it is gone.
  h.Step(1);
  EXPECT_FALSE(copy->IsActiveSelf());
  EXPECT_TRUE(trail->visible().empty());
  EXPECT_EQ(trail->pooled().size(), 20u);
  EXPECT_GT(runner->transform().position().x, at.x + 1.0f);
  EXPECT_TRUE(NoErrors());
}

}  // namespace
