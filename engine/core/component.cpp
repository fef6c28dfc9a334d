/*
 * Holds the parts of Component that need its object, the world or the type table, and CallGuarded,
 * the wrapper round game callbacks. Creating, freeing or switching a component reports a changed
 * arrangement to SceneObject. The world, name and tag accessors need a component that has joined
 * an object; SetEnabled, IsGoingAway and DebugName also work before that.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/component_types.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

// Made to join an object: however it is put there, the arrangement changes with it.
Component::Component() { SceneObject::NoteArrangementChanged(); }
// A component freed leaves the arrangement of its object (see SceneObject::ArrangementVersion).
Component::~Component() { SceneObject::NoteArrangementChanged(); }

// The mark is kept by concrete type, so one call that lands here speaks for all instances of that
// type.
void Component::Update() { TypeSlots::MarkIdle(TypeSlot(), kUpdatePhase); }
void Component::PhysicsUpdate() { TypeSlots::MarkIdle(TypeSlot(), kPhysicsUpdatePhase); }
void Component::LateUpdate() { TypeSlots::MarkIdle(TypeSlot(), kLateUpdatePhase); }

World& Component::world() const { return object_->world(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  SceneObject::NoteArrangementChanged();
  // Without an object there is no world to tell, and only the flag is kept.
  if (object_) object_->world().OnEnabledChanged(*this);
}

bool Component::IsGoingAway() const {
  if (tornDown_ || destroyRequested_) return true;
  for (const SceneObject* o = object_; o != nullptr; o = o->parent())
    if (o->IsDestroyRequested() || o->IsTornDown()) return true;
  return false;
}

const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }
bool Component::CompareTag(std::string_view t) const { return object_->CompareTag(t); }

std::string Component::TypeName() const {
  // With no table installed, or a type it does not know, the C++ name below is used.
  if (const ComponentTypes* types = ComponentTypes::Installed()) {
    std::string registered = types->NameOf(*this);
    if (!registered.empty()) return registered;
  }
  const char* raw = typeid(*this).name();
  int status = 0;
  // __cxa_demangle returns malloc'd memory, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : raw;
  // Drop namespaces: "game::ScoreSystem" reads as "ScoreSystem".
  auto pos = name.rfind("::");
  return pos == std::string::npos ? name : name.substr(pos + 2);
}

std::string Component::DebugName() const {
  return (object_ ? object_->name() : std::string("?")) + "/" + TypeName();
}

// A null target, such as the owner of a free function in Event, is logged as "?". The target's
// name is read only after fn has thrown, so the target must outlive the call.
void CallGuarded(const Object* target, std::string_view callback, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const MissingReference& e) {
    Log::Error("MissingReference in " + (target ? target->DebugName() : std::string("?")) + "." +
               std::string(callback) + ": " + e.what());
  } catch (const std::exception& e) {
    Log::Error("Exception in " + (target ? target->DebugName() : std::string("?")) + "." + std::string(callback) +
               ": " + e.what());
  }
}

}  // namespace engine
