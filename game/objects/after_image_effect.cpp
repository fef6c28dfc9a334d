/*
 * Drops fading copies of a moving character's sprite and reuses them. Each frame Update first
 * advances the drop timer, then fades what is on screen. A copy leaves `pool` for `activeImages`
 * when dropped and returns once its alpha runs out; both lists hold references that may have gone
 * empty, so each is checked on use.
 */
#include "game/objects/after_image_effect.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/physics/body2d.h"
#include "engine/render/sprite_renderer.h"

namespace game {

void AfterImageEffect::Start() {
  rb = GetComponent<engine::Body2D>();
  // With a pool size of 0 or less nothing is made here, and SpawnAfterImage makes copies as it
  // needs them.
  for (int i = 0; i < poolSize; ++i) pool.emplace_back(MakeCopy());
}

// The new copy is switched off and in neither list; the caller places it.
engine::SceneObject* AfterImageEffect::MakeCopy() {
  // No parent: a copy must not ride along with the character.
  engine::SceneObject* copy = engine::Instantiate(*afterImagePrefab, nullptr);
  copy->SetActive(false);
  return copy;
}

void AfterImageEffect::Update() {
  const float dt = engine::Time::deltaTime();
  // Standing still or switching the trail off pauses the timer without clearing it: 0.06 s
  // gathered before a stop still count afterwards.
  if (isActive && rb->velocity().Magnitude() > kMinimumSpeed) {
    timer += dt;
    if (timer >= spawnInterval) {
      SpawnAfterImage();
      // The overshoot is dropped, not carried over: with 0.04 s frames and a 0.1 s interval, a
      // copy appears every third frame, 0.12 s apart.
      timer = 0.0f;
    }
  }
  // Copies already shown fade out whether or not the trail is still on.
  FadeAfterImages(dt);
}

void AfterImageEffect::SpawnAfterImage() {
  engine::SceneObject* copy = nullptr;
  if (!pool.empty()) {
    copy = pool.front().Get();
    pool.pop_front();
  }
  // A copy someone else destroyed is replaced rather than reused.
  if (copy == nullptr) copy = MakeCopy();

  engine::Transform& own = transform();
  engine::Transform& at = copy->transform();
  at.SetPosition(own.position());
  at.SetEulerAngles(own.eulerAngles());
  // The copy has no parent, so its local scale has to carry the character's whole world scale.
  at.SetLocalScale(own.lossyScale());

  engine::Ref<engine::SpriteRenderer> picture = copy->GetComponent<engine::SpriteRenderer>();
  picture->sprite = sourceRenderer->sprite;
  picture->flipX = sourceRenderer->flipX;
  engine::Color tint = sourceRenderer->color;
  tint.a = startAlpha;
  picture->color = tint;

  copy->SetActive(true);
  activeImages.emplace_back(copy);
}

void AfterImageEffect::FadeAfterImages(float deltaTime) {
  // Walked from the back, so erasing an entry shifts only those already handled.
  for (size_t i = activeImages.size(); i-- > 0;) {
    engine::SceneObject* copy = activeImages[i].Get();
    if (copy == nullptr) {
      activeImages.erase(activeImages.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    engine::Ref<engine::SpriteRenderer> picture = copy->GetComponent<engine::SpriteRenderer>();
    // The step is scaled by startAlpha so that the fade lasts afterImageLifetime from any start:
    // with 0.5 and 0.5 s, a 0.1 s frame takes off 0.1, about five frames in all.
    const float alpha = picture->color.a - deltaTime / afterImageLifetime * startAlpha;
    if (alpha <= 0.0f) {
      copy->SetActive(false);
      pool.emplace_back(copy);
      activeImages.erase(activeImages.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      picture->color.a = alpha;
    }
  }
}

ENGINE_REGISTER(AfterImageEffect) {
  engine::RegisterComponent<AfterImageEffect>("AfterImageEffect")
      .Field("sourceRenderer", &AfterImageEffect::sourceRenderer)
      .Field("afterImagePrefab", &AfterImageEffect::afterImagePrefab)
      .Field("spawnInterval", &AfterImageEffect::spawnInterval)
      .Field("afterImageLifetime", &AfterImageEffect::afterImageLifetime)
      .Field("startAlpha", &AfterImageEffect::startAlpha)
      .Field("poolSize", &AfterImageEffect::poolSize)
      .Field("isActive", &AfterImageEffect::isActive)
      .Method("EnableAfterImage", &AfterImageEffect::EnableAfterImage)
      .Method("DisableAfterImage", &AfterImageEffect::DisableAfterImage);
}

}  // namespace game
