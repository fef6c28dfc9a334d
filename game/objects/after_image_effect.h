#pragma once
// The fading trail behind a fast character. While `isActive` and the body really moves, copies
// of the character's current picture are dropped at a steady pace of movement; each fades out
// where it was dropped. The guard's dash and the player's ghost mode switch `isActive`.
//
// Copies come from a pool made when the trail starts and go back to it when faded. They are
// root objects, so they stay where they were dropped instead of following the character. When
// every pooled copy is on screen a new one is made, and it joins the pool for good.

#include <deque>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Body2D;
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class AfterImageEffect : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "AfterImageEffect";
  // Below this speed the character counts as standing: no copies, and no progress toward one.
  static constexpr float kMinimumSpeed = 0.25f;

  engine::Ref<engine::SpriteRenderer> sourceRenderer;
  engine::Ref<engine::SceneObject> afterImagePrefab;  // an object with a sprite
  float spawnInterval = 0.1f;       // seconds of movement between two copies
  float afterImageLifetime = 0.5f;  // seconds for a copy to fade from startAlpha to nothing
  float startAlpha = 0.5f;
  int poolSize = 20;
  bool isActive = false;

  void EnableAfterImage() { isActive = true; }
  void DisableAfterImage() { isActive = false; }

  // What the trail holds now: copies ready for use, and copies on screen, oldest first.
  const std::deque<engine::Ref<engine::SceneObject>>& pooled() const { return pool; }
  const std::vector<engine::Ref<engine::SceneObject>>& visible() const { return activeImages; }

  void Start() override;
  void Update() override;

 private:
  engine::SceneObject* MakeCopy();
  void SpawnAfterImage();
  void FadeAfterImages(float deltaTime);

  float timer = 0.0f;
  engine::Ref<engine::Body2D> rb;
  std::deque<engine::Ref<engine::SceneObject>> pool;
  std::vector<engine::Ref<engine::SceneObject>> activeImages;
};

}  // namespace game
