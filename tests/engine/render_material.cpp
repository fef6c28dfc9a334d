// Shared and own materials, and the sprite-effects properties by name.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/data/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

// Fixture with a world, one camera and a recording device, so a test can set up renderers, run a
// frame and read back the effect values each sprite was drawn with. Writes to a material show up
// in Drawn only after the next RunFrame, because Drawn reads the last recorded frame.
class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderSystem::Of(world).SetDevice(&device);
    world.CreateObject("cam")->AddComponent<Camera>();
    Image img(4, 4);
    sprite = Sprite::Create(Texture::FromImage(std::move(img)));
  }
  // A null m is allowed and leaves the renderer on Material::Default(). Tests that need several
  // users of one material pass the same pointer to each call.
  SpriteRenderer* Add(const char* name, std::shared_ptr<Material> m) {
    auto* r = world.CreateObject(name)->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->SetSharedMaterial(std::move(m));
    return r;
  }
  // Finds the sprite by its source renderer. If there is none, ADD_FAILURE marks the test failed
  // but lets it run on, and the neutral values returned may cause further mismatches. An ASSERT
  // macro would not compile here, as it needs a void function.
  SpriteEffectProperties Drawn(const SpriteRenderer* r) const {
    for (const auto& s : device.LastFrame().Sprites())
      if (s.source == r) return s.effects;
    ADD_FAILURE() << "not drawn";
    return {};
  }

  World world;
  RecordingDevice device;
  std::shared_ptr<Sprite> sprite;
};

TEST_F(MaterialTest, OwnCopyOnFirstAccessSharedWritesReachEveryUser) {
  auto shared = std::make_shared<Material>();
  shared->name = "Outline";
  auto* a = Add("a", shared);
  auto* b = Add("b", shared);
  auto* c = Add("c", shared);

  // A write to the shared material reaches all three.
  shared->SetFloat("_FadeAmount", 0.25f);
  world.RunFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(Drawn(a).fadeAmount, 0.25f);
  EXPECT_FLOAT_EQ(Drawn(c).fadeAmount, 0.25f);

  // a's own copy starts from the shared values and takes writes alone.
  const std::shared_ptr<Material>& own = a->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->material(), own);  // made once
  // Once the own copy exists, sharedMaterial() returns it too, so the renderer can no longer be
  // asked for the original. The test goes back to it through its own pointer.
  EXPECT_EQ(a->sharedMaterial(), own);
  EXPECT_TRUE(a->HasOwnMaterial());
  EXPECT_EQ(own->name, "Outline (Instance)");
  own->SetFloat("_OutlineAlpha", 1.0f);
  shared->SetFloat("_FadeAmount", 0.75f);
  world.RunFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(Drawn(a).outlineAlpha, 1.0f);
  EXPECT_FLOAT_EQ(Drawn(a).fadeAmount, 0.25f);  // the copy no longer follows the shared one
  EXPECT_FLOAT_EQ(Drawn(b).outlineAlpha, 0.0f);
  EXPECT_FLOAT_EQ(Drawn(b).fadeAmount, 0.75f);
  // The write to a's copy must not flow back into the material that b and c still use.
  EXPECT_FLOAT_EQ(shared->GetFloat("_OutlineAlpha"), 0.0f);

  // Setting a shared material again drops the own copy.
  a->SetSharedMaterial(shared);
  EXPECT_FALSE(a->HasOwnMaterial());
  world.RunFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(Drawn(a).outlineAlpha, 0.0f);
}

// Every renderer given a null material uses the same default object, so a write that reached it
// would change all of them at once.
TEST_F(MaterialTest, DefaultMaterialIsNeutralAndNeverWrittenThroughOwnCopies) {
  auto* r = Add("r", nullptr);
  auto* other = Add("other", nullptr);
  EXPECT_EQ(r->sharedMaterial(), Material::Default());
  r->material()->SetFloat("_GhostBlend", 1.0f);
  world.RunFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(Drawn(r).ghostBlend, 1.0f);
  // Comparing the whole struct catches a leak into any property, not just the ghost blend written
  // above.
  EXPECT_EQ(Drawn(other), SpriteEffectProperties{});
  EXPECT_FLOAT_EQ(Material::Default()->GetFloat("_GhostBlend"), 0.0f);
  // The neutral values that draw the plain sprite.
  const SpriteEffectProperties n;
  EXPECT_EQ(n.color, Color::White());
  EXPECT_EQ(n.hsvSaturation, 1.0f);
  EXPECT_EQ(n.hsvBright, 1.0f);
  EXPECT_EQ(n.outlineAlpha + n.fadeAmount + n.ghostBlend + n.negativeAmount + n.shineLocation, 0.0f);
  EXPECT_EQ(n.rotation, Vec4{});
  EXPECT_EQ(n.stencilComp, 8);
}

TEST_F(MaterialTest, CopiesOfATemplateShareUntilOneTakesItsOwn) {
  auto shared = std::make_shared<Material>();
  auto* t = world.CreateTemplateObject("slipper");
  auto* tr = t->AddComponent<SpriteRenderer>();
  tr->sprite = sprite;
  tr->SetSharedMaterial(shared);
  auto* one = world.Instantiate(*t)->GetComponent<SpriteRenderer>();
  auto* two = world.Instantiate(*t)->GetComponent<SpriteRenderer>();
  EXPECT_EQ(one->sharedMaterial(), shared);
  one->material()->SetFloat("_HsvBright", 1.83f);
  world.RunFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(Drawn(one).hsvBright, 1.83f);
  EXPECT_FLOAT_EQ(Drawn(two).hsvBright, 1.0f);
  // A copy of a renderer that already had its own material shares that one until it asks.
  auto* three = world.Instantiate(one->gameObject())->GetComponent<SpriteRenderer>();
  // The new renderer holds one's own material as its shared one, but the state of owning it is not
  // copied. If it were, the write of 0.5 below would land in one's material and replace 1.83.
  EXPECT_FALSE(three->HasOwnMaterial());
  three->material()->SetFloat("_HsvBright", 0.5f);
  EXPECT_FLOAT_EQ(one->material()->GetFloat("_HsvBright"), 1.83f);
}

TEST_F(MaterialTest, TweensDriveTheDrawnValueOfAnOwnMaterial) {
  auto* arrow = Add("arrow", nullptr);
  auto m = arrow->material();
  m->SetFloat("_FadeAmount", 1.0f);
  // Runs from the current value 1 down to 0 over 0.5 seconds, writing to the renderer's own copy
  // so the default material stays untouched.
  TweenHandle t = Tween::MaterialFloat(arrow, m, "_FadeAmount", 0.0f, 0.5f);
  // 15 frames of 1/60 s make 0.25 s, half the duration. The checks ask only for a value strictly
  // between the ends, so they do not depend on the easing curve.
  for (int i = 0; i < 15; ++i) world.RunFrame(1.0 / 60);
  float mid = Drawn(arrow).fadeAmount;
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 1.0f);
  // 45 frames in total make 0.75 s, well past the 0.5 s end, so rounding in the frame times cannot
  // leave the tween unfinished.
  for (int i = 0; i < 30; ++i) world.RunFrame(1.0 / 60);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FLOAT_EQ(Drawn(arrow).fadeAmount, 0.0f);
}

TEST(MaterialProperties, EveryPropertyByName) {
  Material m;
  // The float properties all get different values, so a name mapped to the wrong field fails the
  // checks below.
  m.SetFloat("_HsvSaturation", 1.92f);
  m.SetFloat("_HsvBright", 1.83f);
  m.SetFloat("_OutlineAlpha", 0.5f);
  m.SetFloat("_FadeAmount", 0.1f);
  m.SetFloat("_GhostBlend", 0.2f);
  m.SetFloat("_NegativeAmount", 0.3f);
  m.SetFloat("_ShineLocation", 0.4f);
  m.SetVector("_Rotation", {0.5f, -2.25f, 0, 0});
  m.SetInt("_StencilComp", 6);
  m.SetColor("_Color", {1.0f, 0.92156863f, 0.015686275f, 1.0f});
  // The reference stays live: the last check in this test sees a later write through p without
  // calling properties() again.
  const SpriteEffectProperties& p = m.properties();
  EXPECT_FLOAT_EQ(p.hsvSaturation, 1.92f);
  EXPECT_FLOAT_EQ(p.hsvBright, 1.83f);
  EXPECT_FLOAT_EQ(p.outlineAlpha, 0.5f);
  EXPECT_FLOAT_EQ(p.fadeAmount, 0.1f);
  EXPECT_FLOAT_EQ(p.ghostBlend, 0.2f);
  EXPECT_FLOAT_EQ(p.negativeAmount, 0.3f);
  EXPECT_FLOAT_EQ(p.shineLocation, 0.4f);
  EXPECT_EQ(p.rotation, (Vec4{0.5f, -2.25f, 0, 0}));
  EXPECT_EQ(p.stencilComp, 6);
  EXPECT_EQ(m.GetInt("_StencilComp"), 6);
  EXPECT_FLOAT_EQ(m.GetColor("_Color").g, 0.92156863f);
  EXPECT_FLOAT_EQ(m.GetFloat("_OutlineAlpha"), 0.5f);
  // A float written to the integer property is taken as the integer it stands for.
  m.SetFloat("_StencilComp", 3.0f);
  EXPECT_EQ(p.stencilComp, 3);
}

TEST(MaterialProperties, UnknownOrMisusedNamesAreLoggedOnceAndChangeNothing) {
  Log::Capture cap;
  Material m;
  m.name = "Probe";
  m.SetFloat("_NoSuchThing", 2.0f);
  m.SetFloat("_NoSuchThing", 3.0f);
  Material other;
  other.SetFloat("_NoSuchThing", 4.0f);
  // Three writes on two materials give one warning, so the limit goes by property name, not by
  // material or call. The text names Probe, the material that wrote first.
  EXPECT_EQ(cap.Count(LogLevel::Warning, "_NoSuchThing"), 1);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "Probe"));
  EXPECT_FLOAT_EQ(m.GetFloat("_NoSuchThing"), 3.0f);  // reads back what was written
  // The unknown value can be read back by name, yet it never reaches the properties used for
  // drawing.
  EXPECT_EQ(m.properties(), SpriteEffectProperties{});
  EXPECT_FALSE(Material::HasProperty("_NoSuchThing"));
  EXPECT_TRUE(Material::HasProperty("_OutlineAlpha"));

  m.SetFloat("_Rotation", 1.0f);  // a vector property written as a float
  // A different name gets its own warning, even after the one for the unknown property.
  EXPECT_EQ(cap.Count(LogLevel::Warning, "_Rotation"), 1);
  EXPECT_EQ(m.properties().rotation, Vec4{});
}

TEST(MaterialProperties, RegisteredForSceneData) {
  const TypeInfo* t = TypeRegistry::Get().Find("Material");
  // ASSERT ends the test here on null, before t is dereferenced.
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, TypeKind::Asset);
  // Scene data uses the same underscored names as the setters. Streaming f into the check tells
  // which field is missing when one fails.
  for (const char* f : {"_Color", "_HsvSaturation", "_HsvBright", "_OutlineAlpha", "_FadeAmount", "_GhostBlend",
                        "_NegativeAmount", "_ShineLocation", "_Rotation", "_StencilComp"})
    EXPECT_NE(t->FindField(f), nullptr) << f;
  const TypeInfo* sr = TypeRegistry::Get().Find("SpriteRenderer");
  ASSERT_NE(sr, nullptr);
  for (const char* f : {"sprite", "color", "flipX", "flipY", "sortingLayerName", "sortingOrder", "material"})
    EXPECT_NE(sr->FindField(f), nullptr) << f;
}

}  // namespace
