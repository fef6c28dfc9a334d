#include "engine/tween/tween_manager.h"

#include <functional>

#include <algorithm>

#include "engine/core/at_startup.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

TweenManager* TweenManager::Current() {
  World* w = World::Current();
  return w ? w->GetExtension<TweenManager>() : nullptr;
}

TweenManager* TweenManager::Of(const World& world) { return world.GetExtension<TweenManager>(); }

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
  tween->createdFrame = Time::frameCount();
  tweens_.push_back(std::move(tween));
}

void TweenManager::Update(float dt, float unscaledDt) {
  const int64_t frame = Time::frameCount();
  // Tweens made by callbacks during the pass join it at the end. The list only grows
  // while the pass runs, and entries are only dropped after it, so a raw pointer to the
  // tween being updated stays good.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    TweenCore* t = tweens_[i].get();
    if (t->state() != TweenCore::State::Alive || t->parent() != nullptr) continue;
    if (!t->TargetsAlive()) {
      t->KillSilently();
      continue;
    }
    double step = t->createdFrame == frame ? 0.0 : static_cast<double>(t->isUnscaled ? unscaledDt : dt);
    t->Advance(step);
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const std::shared_ptr<TweenCore>& t) {
                                 return t->IsDead() || t->parent() != nullptr;
                               }),
                tweens_.end());
}

int TweenManager::ForEachTopLevel(const TweenKey& key, const std::function<void(TweenCore&)>& act) {
  if (key.IsNone()) return 0;
  int hit = 0;
  // Only tweens that exist now: ones made by the callbacks this runs are left alone.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<TweenCore> t = tweens_[i];
    if (t->state() != TweenCore::State::Alive || t->parent() != nullptr) continue;
    if (!(t->target == key) && !(t->id == key)) continue;
    ++hit;
    act(*t);
  }
  return hit;
}

int TweenManager::Kill(const TweenKey& key, bool complete) {
  return ForEachTopLevel(key, [complete](TweenCore& t) { t.Kill(complete); });
}

int TweenManager::Complete(const TweenKey& key, bool withCallbacks) {
  return ForEachTopLevel(key, [withCallbacks](TweenCore& t) { t.Complete(withCallbacks); });
}

int TweenManager::ActiveCount() const {
  int n = 0;
  for (const auto& t : tweens_)
    if (t->state() == TweenCore::State::Alive && t->parent() == nullptr && t->TargetsAlive()) ++n;
  return n;
}

}  // namespace engine

// Every World gets its tween list, updated in the frame's tween phase.
ENGINE_REGISTER(TweenManager) {
  engine::World::AddInstaller([](engine::World& w) {
    engine::TweenManager* m = &w.SetExtension(std::make_shared<engine::TweenManager>());
    w.AddPhaseHook(engine::FramePhase::Tweens,
                   [m] { m->Update(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); });
  });
}
