// Every slipper thrown wears the skin the inventory has equipped: its picture and its hit
// effect. With no skin equipped the slipper keeps its template's look and still flies.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/body2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/shop/shop_item_so.h"
#include "game/shop/tsinelas_inventory.h"
#include "throw_fixture.h"

namespace {

struct SkinCase {
  const char* label;
  bool equipped;
  bool skinHasEffect;
};

class SkinLaunchTest : public game::testing::ThrowFixture, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(SkinLaunchTest, TheLaunchedSlipperWearsTheEquippedSkin) {
  const SkinCase& c = GetParam();
  LoadThrow();
  engine::World& w = h.world();
  // The template's own hit effect, to tell it from the skin's.
  engine::SceneObject* templateEffect = w.CreateTemplateObject("Template Hit");
  engine::SceneObject* skinEffect = w.CreateTemplateObject("Skin Hit");
  thrower->projectilePrefab->GetComponent<game::TsinelasCollision>()->tsinelasEffect = templateEffect;
  std::shared_ptr<engine::Sprite> templateSprite = thrower->projectilePrefab->GetComponent<engine::SpriteRenderer>()->sprite;

  auto skin = std::make_shared<game::ShopItemSO>();
  skin->id = "fire";
  skin->sprite = std::make_shared<engine::Sprite>();
  if (c.skinHasEffect) skin->hitEffect = skinEffect;
  // An inventory that never starts: only its equipped skin matters here.
  auto* holder = w.CreateObject("Tsinelas Inventory");
  holder->SetActive(false);
  auto* inventory = holder->AddComponent<game::TsinelasInventory>();
  if (c.equipped) inventory->equipedTsinelas = skin;
  thrower->inventory = inventory;

  Throw({0.0f, -0.8f});
  ASSERT_TRUE(StepUntilLaunched(1));
  game::TsinelasCollision& slipper = *Slippers()[0];
  EXPECT_EQ(slipper.GetComponent<engine::SpriteRenderer>()->sprite, c.equipped ? skin->sprite : templateSprite);
  EXPECT_EQ(slipper.tsinelasEffect.Get(), c.equipped && c.skinHasEffect ? skinEffect : templateEffect);
  EXPECT_GT(slipper.GetComponent<engine::Body2D>()->velocity().y, 0.0f) << "the slipper flies whatever it wears";
  EXPECT_EQ(hub->GetTsinelasCount(), 2);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinLaunchTest,
                         ::testing::Values(SkinCase{"WithHitEffect", true, true}, SkinCase{"WithoutHitEffect", true, false},
                                           SkinCase{"NoneEquipped", false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
