#include "game/objects/value_looper.h"

#include "engine/core/scene_object.h"
#include "engine/data/register.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace game {

void ValueLooper::Start() {
  if (auto* image = GetComponent<engine::ui::Image>()) {
    material = image->materialForRendering();
    // The default material is every plain image's: an image left on it gets a copy of its
    // own rather than making the whole interface shine.
    if (material == engine::Material::Default()) {
      material = engine::Material::InstanceOf(*material);
      image->SetMaterial(material);
    }
    material->SetFloat(effectName, from);
  }
  if (startOnEnable) StartLoop();
}

void ValueLooper::OnEnable() {
  // Before Start has found the material this does nothing; Start begins the loop itself.
  if (startOnEnable) StartLoop();
}

void ValueLooper::OnDisable() { StopLoop(); }

void ValueLooper::StartLoop() {
  if (!material) return;
  StopLoop();
  auto leg = [this](float a, float b) {
    return engine::Tween::FromTo<float>(this, [this](float v) { Write(v); }, a, b, loopDuration);
  };
  loopTween = engine::Tween::Sequence(this)
                  .Append(leg(from, to))
                  .AppendInterval(pauseDuration)
                  .Append(leg(to, from))
                  .AppendInterval(pauseDuration)
                  .SetLoops(-1)
                  .SetUpdate(true);
}

void ValueLooper::StopLoop() {
  if (loopTween.IsActive()) loopTween.Kill();
}

void ValueLooper::Write(float value) {
  currentValue = value;
  material->SetFloat(effectName, value);
  if (OnValueChanged) OnValueChanged(value);
}

ENGINE_REGISTER(ValueLooper) {
  engine::RegisterComponent<ValueLooper>("ValueLooper")
      .Field("from", &ValueLooper::from)
      .Field("to", &ValueLooper::to)
      .Field("loopDuration", &ValueLooper::loopDuration)
      .Field("pauseDuration", &ValueLooper::pauseDuration)
      .Field("startOnEnable", &ValueLooper::startOnEnable)
      .Field("effectName", &ValueLooper::effectName)
      .Field("currentValue", &ValueLooper::currentValue)
      .Method("StartLoop", &ValueLooper::StartLoop)
      .Method("StopLoop", &ValueLooper::StopLoop);
}

}  // namespace game
