#pragma once
// Delivering a pointer notification to scene objects. Each kind is a tag naming its
// handler interface, e.g. ExecuteEvents::Execute<PointerDownEvent>(object, data).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/event_handlers.h"

namespace engine::ui {

#define ENGINE_POINTER_EVENT(Tag, Interface, Method)                                  \
  struct Tag {                                                                        \
    using Handler = Interface;                                                        \
    static constexpr const char* kName = #Method;                                     \
    static void Call(Handler& h, PointerEventData& d) { h.Method(d); }                \
  };
ENGINE_POINTER_EVENT(PointerDownEvent, IPointerDownHandler, OnPointerDown)
ENGINE_POINTER_EVENT(PointerUpEvent, IPointerUpHandler, OnPointerUp)
ENGINE_POINTER_EVENT(PointerClickEvent, IPointerClickHandler, OnPointerClick)
ENGINE_POINTER_EVENT(PointerEnterEvent, IPointerEnterHandler, OnPointerEnter)
ENGINE_POINTER_EVENT(PointerExitEvent, IPointerExitHandler, OnPointerExit)
ENGINE_POINTER_EVENT(InitializePotentialDragEvent, IInitializePotentialDragHandler, OnInitializePotentialDrag)
ENGINE_POINTER_EVENT(BeginDragEvent, IBeginDragHandler, OnBeginDrag)
ENGINE_POINTER_EVENT(DragEvent, IDragHandler, OnDrag)
ENGINE_POINTER_EVENT(EndDragEvent, IEndDragHandler, OnEndDrag)
#undef ENGINE_POINTER_EVENT

class ExecuteEvents {
 public:
  // Whether an enabled component on a live object handles the event.
  template <typename E>
  static bool CanHandle(const SceneObject& o) {
    if (!o.IsLive()) return false;
    for (const auto& c : o.components())
      if (c->IsActiveAndEnabled() && ComponentAs<typename E::Handler>(c.get())) return true;
    return false;
  }

  // Tells every handling component of `o` (each through CallGuarded; a component switched
  // off by an earlier one is skipped). A component gets its Start before its first
  // notification. False when nothing on `o` handles it.
  template <typename E>
  static bool Execute(SceneObject* o, PointerEventData& data) {
    if (!o || !CanHandle<E>(*o)) return false;
    std::vector<Ref<Component>> targets;
    bool isStartDue = false;
    for (const auto& c : o->components())
      if (c->IsActiveAndEnabled() && ComponentAs<typename E::Handler>(c.get())) {
        targets.emplace_back(c.get());
        isStartDue = isStartDue || !c->IsStarted();
      }
    if (isStartDue) o->world().RunPendingStarts();
    for (const auto& r : targets) {
      Component* c = r.Get();
      if (!c || !c->IsActiveAndEnabled() || !c->IsStarted()) continue;
      auto* h = ComponentAs<typename E::Handler>(c);
      CallGuarded(c, E::kName, [&] { E::Call(*h, data); });
    }
    return true;
  }
  template <typename E>
  static bool Execute(const Ref<SceneObject>& o, PointerEventData& data) {
    return Execute<E>(o.Get(), data);
  }

  // The nearest object at or above `o` that handles the event, or null.
  template <typename E>
  static SceneObject* GetEventHandler(SceneObject* o) {
    for (; o; o = o->parent())
      if (CanHandle<E>(*o)) return o;
    return nullptr;
  }

  // Tells the nearest handling object at or above `o`; returns it (null when none).
  template <typename E>
  static SceneObject* ExecuteHierarchy(SceneObject* o, PointerEventData& data) {
    SceneObject* target = GetEventHandler<E>(o);
    if (target) Execute<E>(target, data);
    return target;
  }
};

}  // namespace engine::ui
