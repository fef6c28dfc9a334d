// The stage pieces as the match scene places them.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/body2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/objects/after_image_effect.h"
#include "tests/game/endless_fixture.h"

using game::AfterImageEffect;
using game::testing::EndlessScene;

namespace {

using EndlessStage = EndlessScene;

TEST_F(EndlessStage, PlayerAndGuardTrailTheirOwnCurrentPicture) {
  for (const char* name : {"Player", "Enemy"}) {
    SCOPED_TRACE(name);
    engine::SceneObject* character = Find(name);
    ASSERT_NE(character, nullptr);
    auto* own = character->GetComponent<engine::SpriteRenderer>();
    auto* trail = character->GetComponent<AfterImageEffect>();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->sourceRenderer.Get(), own);
    EXPECT_FALSE(trail->isActive) << "the dash and the ghost switch it on";
    ASSERT_EQ(trail->pooled().size(), 20u);
    auto* copy = trail->pooled().front()->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sortingLayerName, own->sortingLayerName);
    EXPECT_LT(copy->sortingOrder, own->sortingOrder) << "drawn just under its character";
    EXPECT_NE(copy->sharedMaterial(), engine::Material::Default()) << "tinted by its own material";

    trail->isActive = true;
    auto* body = character->GetComponent<engine::Body2D>();
    for (int i = 0; i < 30 && trail->visible().empty(); ++i) {
      body->SetVelocity({2, 0});
      h.Step(1);
    }
    trail->isActive = false;
    ASSERT_FALSE(trail->visible().empty());
    auto* shown = trail->visible().back()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(shown->sprite);
    EXPECT_EQ(shown->sprite, own->sprite);
    EXPECT_EQ(shown->sprite->name.find("afterimage"), std::string::npos) << shown->sprite->name;
  }
  EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, ""));
}

}  // namespace
