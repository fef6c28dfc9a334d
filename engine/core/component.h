#pragma once
// A Component is behaviour attached to a SceneObject. The engine calls its lifecycle
// methods in a fixed order (see World): Wake once when its object first becomes active,
// OnEnable/OnDisable whenever its effective state really changes, Start once before its
// first Update/PhysicsUpdate/notification, then Update, PhysicsUpdate and LateUpdate, and
// OnDestroy when it is torn down.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_slot.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider2D;
struct Collision2D;
class Routine;
class RoutineHandle;

class Component : public Object {
 public:
  static constexpr std::string_view kTypeName = "Component";
  ~Component() override;

  SceneObject& gameObject() const { return *object_; }
  // Inline, defined in scene_object.h (which every caller of it includes): renderers,
  // physics and the frame loop ask it of every component they visit, every frame.
  inline Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, on an object that is effectively on, and not yet torn down. Inline like
  // transform(), and defined beside it.
  inline bool IsActiveAndEnabled() const;

  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  // The registered type name (scene files use it), or the C++ name for unregistered types.
  std::string TypeName() const;
  std::string DebugName() const override;

  // Order among the components of one object when a physics notification is delivered:
  // lower first, then creation order.
  virtual int ExecutionOrder() const { return 0; }

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;

  // Routines hosted on this component (implemented by the routine module). A routine
  // stops when its host object is switched off or destroyed, not when only the
  // component is disabled.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();
  // Calls `fn` after `delay` seconds of game time, hosted like a routine.
  void Invoke(float delay, std::function<void()> fn);

  // Lifecycle. The engine calls these; game code overrides the ones it needs. The frame's
  // own three (Update, PhysicsUpdate, LateUpdate) note, when they run as written here, that
  // the type has nothing to do in that phase, and the world stops calling them for it; so an
  // override never calls these base versions.
  static constexpr uint8_t kUpdatePhase = 1, kPhysicsUpdatePhase = 2, kLateUpdatePhase = 4;
  virtual void Wake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void PhysicsUpdate();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics notifications (delivered after each physics step).
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

  // Lifecycle bookkeeping, read by the engine.
  bool IsWoken() const { return woken_; }
  bool IsStarted() const { return started_; }
  bool IsDestroyRequested() const { return destroyRequested_; }
  bool IsTornDown() const { return tornDown_; }
  // Going away at the end of this frame, or gone: torn down, or a destroy of it, its object
  // or one of its parents is due.
  bool IsGoingAway() const;
  uint64_t CreationIndex() const { return creationIndex_; }
  // The concrete type's slot (see type_slot.h).
  uint32_t TypeSlot() const {
    if (typeSlot_ == 0) typeSlot_ = TypeSlots::Of(typeid(*this));
    return typeSlot_;
  }

 protected:
  Component();

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  uint64_t creationIndex_ = 0;
  bool enabled_ = true;
  bool woken_ = false;
  bool enableNotified_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyRequested_ = false;
  bool tornDown_ = false;
  bool indexed_ = false;        // in the world's lists by type
  uint8_t runningLists_ = 0;    // bit per frame phase list it is in (see World)
  mutable uint32_t typeSlot_ = 0;
};

// The component as a T, or null when it is not one; see type_slot.h for the cost.
template <typename T>
T* ComponentAs(Component* c) {
  if (c == nullptr || !SlotIsA<T>(c->TypeSlot(), c)) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);  // an interface: the cast itself succeeds and is cheap
}
template <typename T>
const T* ComponentAs(const Component* c) {
  return ComponentAs<T>(const_cast<Component*>(c));
}

// Calls game code from the engine: a MissingReference (or any other exception) is logged
// once, naming the object, component and callback, and the caller goes on.
void CallGuarded(const Object* target, std::string_view callback, const std::function<void()>& fn);

}  // namespace engine
