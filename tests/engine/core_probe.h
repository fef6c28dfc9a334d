#pragma once
// A component that writes every lifecycle call into one journal, so a test can read the
// order of calls across objects as a single list. Hooks let a test act from inside a
// callback (destroy in Wake, instantiate in Update, ...).

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace coretest {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> calls;
  return calls;
}

// The journal so far, emptied.
inline std::vector<std::string> TakeJournal() {
  std::vector<std::string> out;
  out.swap(Journal());
  return out;
}

// Only the entries that name `callback` ("Start", "Update", ...).
inline std::vector<std::string> Only(const std::vector<std::string>& calls, std::string_view callback) {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.size() > callback.size() && c.compare(c.size() - callback.size(), callback.size(), callback) == 0 &&
        c[c.size() - callback.size() - 1] == ':')
      out.push_back(c);
  return out;
}

struct Probe : engine::Component {
  static constexpr std::string_view kTypeName = "Probe";

  // Names the probe in the journal; the object's name when empty.
  std::string label;
  int value = 0;
  engine::Ref<Probe> other;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<engine::Transform> targetTransform;
  std::vector<engine::Ref<Probe>> others;
  bool notesUpdates = true;

  std::function<void(Probe&)> onWake, onEnable, onStart, onUpdate, onDisable, onDestroy;

  std::string Label() const { return label.empty() ? name() : label; }
  void Note(std::string_view what) const { Journal().push_back(Label() + ":" + std::string(what)); }

  void Wake() override {
    Note("Wake");
    if (onWake) onWake(*this);
  }
  void OnEnable() override {
    Note("OnEnable");
    if (onEnable) onEnable(*this);
  }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (notesUpdates) Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void PhysicsUpdate() override {
    if (notesUpdates) Note("PhysicsUpdate");
  }
  void LateUpdate() override {
    if (notesUpdates) Note("LateUpdate");
  }
  void OnDisable() override {
    Note("OnDisable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    Note("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
};

// A derived type: finds for Probe see it too.
struct LoudProbe : Probe {
  static constexpr std::string_view kTypeName = "LoudProbe";
};

// Adds a probe with a label.
inline Probe* AddProbe(engine::SceneObject* o, std::string label = {}) {
  Probe* p = o->AddComponent<Probe>();
  p->label = std::move(label);
  return p;
}

}  // namespace coretest

ENGINE_REGISTER(CoreTestProbe) {
  engine::RegisterComponent<coretest::Probe>("Probe")
      .Field("label", &coretest::Probe::label)
      .Field("value", &coretest::Probe::value)
      .Field("other", &coretest::Probe::other)
      .Field("target", &coretest::Probe::target)
      .Field("targetTransform", &coretest::Probe::targetTransform)
      .Field("others", &coretest::Probe::others)
      .Field("notesUpdates", &coretest::Probe::notesUpdates);
  engine::RegisterComponent<coretest::LoudProbe>("LoudProbe").Base<coretest::Probe>();
}
