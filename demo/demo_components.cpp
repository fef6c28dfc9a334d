/*
 * Runs the demo scene's components and registers their fields and methods by name for scene data.
 * The timer's listeners and the counter's Add are the points where data can join them, and Add in
 * turn speeds up a spinner.
 */
#include "demo/demo_components.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/register.h"

namespace demo {

using engine::Log;
using engine::RegisterComponent;
using engine::Time;
using engine::Vec3;

void DemoSpinner::Update() {
  Vec3 e = transform().localEulerAngles();
  e.z += degreesPerSecond * Time::deltaTime();
  transform().SetLocalEulerAngles(e);
}

void DemoTimer::Update() {
  if (isElapsed_) return;
  waited_ += Time::deltaTime();
  if (waited_ < delay) return;
  // Set before the listeners run, so IsElapsed() is already true inside them and a later Update
  // cannot tell them again.
  isElapsed_ = true;
  onElapsed.Invoke();
}

void DemoCounter::Add(int amount) {
  count += amount;
  // The spinner is optional. With one at 90 degrees per second, Add(5) makes it 95.
  if (DemoSpinner* s = spinner.Get()) s->degreesPerSecond += static_cast<float>(amount);
  Log::Info("Demo counter: " + std::to_string(count));
}

ENGINE_REGISTER(DemoComponents) {
  RegisterComponent<DemoSpinner>("DemoSpinner").Field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
  RegisterComponent<DemoTimer>("DemoTimer").Field("delay", &DemoTimer::delay).Field("onElapsed", &DemoTimer::onElapsed);
  RegisterComponent<DemoCounter>("DemoCounter")
      .Field("count", &DemoCounter::count)
      .Field("spinner", &DemoCounter::spinner)
      .Method("Add", &DemoCounter::Add);
}

}  // namespace demo
