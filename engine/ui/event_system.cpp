/*
 * Turns the frame's touches and mouse state into pointer notifications for scene objects. Process
 * updates the layout once, then handles touches, the mouse and control transitions in that order.
 * Each pointer is hit-tested against the draw list, and the result feeds the press, release, move
 * and drag steps. These share one PointerEventData per pointer id, which carries the press, drag
 * and hover targets from frame to frame, so its position and current hit must be refreshed before
 * any step runs.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {
constexpr float kDoubleClickTime = 0.3f;

// The nearest object at or above both. Null when either is null or they share no parent, and then
// the climbs in HandleEnterExit run to the top.
SceneObject* FindCommonRoot(SceneObject* a, SceneObject* b) {
  for (SceneObject* x = a; x; x = x->parent())
    for (SceneObject* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}
}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {}

// Made on first request and stored in the world, so later calls find the same pointer records.
EventSystem& EventSystem::Of(World& world) {
  EventSystem* es = world.GetExtension<EventSystem>();
  if (!es) es = &world.SetExtension(std::make_shared<EventSystem>(world));
  return *es;
}

EventSystem* EventSystem::current() {
  World* w = World::Current();
  return w ? &Of(*w) : nullptr;
}

// Collects hits in drawing order and reverses them at the end, so the topmost comes first. It does
// not update the layout itself: RaycastAll does so on each call, Process once for all pointers.
std::vector<RaycastResult> EventSystem::RaycastAllNow(Vec2 p) {
  std::vector<RaycastResult> out;
  int depth = 0;
  for (const UiLayer& layer : UiSystem::Of(world_).BuildDrawList()) {
    for (const UiDrawItem& item : layer.items) {
      // Counted before any test, so depth is the item's place in the whole draw list, across
      // layers, and skipped items leave gaps.
      int d = depth++;
      Graphic* g = item.graphic;
      if (!item.hasRaycaster || !item.blocksRaycasts || !g->raycastTarget || !g->IsActiveAndEnabled()) continue;
      if (item.isClipped && !item.clip.Contains(p)) continue;
      if (!Mask::IsVisibleAt(layer, item, p)) continue;
      RectTransform& rt = g->rectTransform();
      Vec2 local;
      if (!RectLayout::WorldPointToLocal(rt, p, local)) continue;
      if (!RectLayout::GetRect(rt).Contains(local) || !g->IsRaycastLocationValid(local)) continue;
      RaycastResult r;
      r.gameObject = &g->gameObject();
      r.graphic = g;
      r.screenPosition = p;
      r.depth = d;
      r.sortingOrder = layer.sortingOrder;
      out.push_back(r);
    }
  }
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 p) {
  UiSystem::Of(world_).UpdateLayout();
  return RaycastAllNow(p);
}

RaycastResult EventSystem::Raycast(Vec2 p) {
  auto all = RaycastAll(p);
  return all.empty() ? RaycastResult{} : all.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* pd = GetPointer(pointerId);
  return pd && pd->pointerCurrentRaycast.gameObject != nullptr;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::Pointer(int id, PointerButton button) {
  auto [it, isNew] = pointers_.try_emplace(id);
  if (isNew) {
    it->second.pointerId = id;
    it->second.button = button;
  }
  return it->second;
}

// Moves the hover to `newEnter` and tells only the objects that differ: going from one child of a
// panel to its sibling exits the first and enters the second, while the panel hears nothing. A
// null `newEnter` exits everything hovered.
void EventSystem::HandleEnterExit(PointerEventData& pd, SceneObject* newEnter) {
  if (!newEnter || !pd.pointerEnter) {
    // With no pair of objects to climb between, the remembered list says who is owed an exit.
    // Looping over a copy keeps the loop intact if a handler changes the list.
    auto hovered = pd.hovered;
    pd.hovered.clear();
    for (auto& h : hovered) ExecuteEvents::Execute<PointerExitEvent>(h, pd);
    if (!newEnter) {
      pd.pointerEnter = nullptr;
      return;
    }
  }
  if (pd.pointerEnter.Get() == newEnter) return;
  SceneObject* old = pd.pointerEnter.Get();
  SceneObject* common = FindCommonRoot(old, newEnter);
  for (SceneObject* t = old; t && t != common; t = t->parent()) {
    ExecuteEvents::Execute<PointerExitEvent>(t, pd);
    std::erase_if(pd.hovered, [t](const Ref<SceneObject>& h) { return h.Get() == t || h == nullptr; });
  }
  pd.pointerEnter = newEnter;
  // Parents first in the list order that enters are told in: the object, then upwards.
  std::vector<Ref<SceneObject>> chain;
  // Gathered before anyone is told, so a handler that changes an object's parent does not alter
  // who else is entered.
  for (SceneObject* t = newEnter; t && t != common; t = t->parent()) chain.emplace_back(t);
  for (auto& t : chain) {
    ExecuteEvents::Execute<PointerEnterEvent>(t, pd);
    pd.hovered.push_back(t);
  }
}

void EventSystem::ProcessPress(PointerEventData& pd, bool isTouch) {
  SceneObject* hit = pd.pointerCurrentRaycast.gameObject.Get();
  pd.eligibleForClick = true;
  pd.delta = {};
  pd.dragging = false;
  pd.useDragThreshold = true;
  pd.pressPosition = pd.position;
  pd.pointerPressRaycast = pd.pointerCurrentRaycast;
  // A finger must enter what it lands on before the down is sent; the mouse gets its enter from
  // ProcessMove.
  if (isTouch) HandleEnterExit(pd, hit);

  SceneObject* pressed = ExecuteEvents::ExecuteHierarchy<PointerDownEvent>(hit, pd);
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<PointerClickEvent>(hit);
  float now = Time::unscaledTime();
  // Time runs from the previous press, not the first: a mouse button pressed on one object at 1.0,
  // 1.2 and 1.6 seconds counts 1, 2, then 1 again.
  if (pressed && pressed == pd.lastPress.Get() && now - pd.clickTime < kDoubleClickTime)
    ++pd.clickCount;
  else
    pd.clickCount = 1;
  pd.clickTime = now;
  pd.lastPress = pressed;
  pd.pointerPress = pressed;
  pd.rawPointerPress = hit;
  pd.pointerDrag = ExecuteEvents::GetEventHandler<DragEvent>(hit);
  if (pd.pointerDrag) ExecuteEvents::Execute<InitializePotentialDragEvent>(pd.pointerDrag, pd);
}

// Sends up, then click, then end-drag, and clears the press fields only afterwards, because the
// checks and the handlers still read them.
void EventSystem::ProcessRelease(PointerEventData& pd, bool isTouch, bool allowClick) {
  SceneObject* hit = pd.pointerCurrentRaycast.gameObject.Get();
  ExecuteEvents::Execute<PointerUpEvent>(pd.pointerPress, pd);
  SceneObject* clickHandler = ExecuteEvents::GetEventHandler<PointerClickEvent>(hit);
  SceneObject* press = pd.pointerPress.Get();
  // The click handler under the release point must be the object that took the press, so sliding
  // from one button to another clicks neither. An object that took both the press and the drag can
  // still be clicked.
  if (allowClick && press && press == clickHandler && pd.eligibleForClick)
    ExecuteEvents::Execute<PointerClickEvent>(press, pd);
  if (pd.pointerDrag && pd.dragging) ExecuteEvents::Execute<EndDragEvent>(pd.pointerDrag, pd);
  pd.eligibleForClick = false;
  pd.pointerPress = nullptr;
  pd.rawPointerPress = nullptr;
  pd.pointerDrag = nullptr;
  pd.dragging = false;
  if (isTouch) {
    HandleEnterExit(pd, nullptr);
  } else if (pd.button == PointerButton::Left && hit != pd.pointerEnter.Get()) {
    // Leaving everything first means that parents shared by the old and new objects also get an
    // exit and an enter, unlike in a plain move.
    HandleEnterExit(pd, nullptr);
    HandleEnterExit(pd, hit);
  }
}

void EventSystem::ProcessMove(PointerEventData& pd) { HandleEnterExit(pd, pd.pointerCurrentRaycast.gameObject.Get()); }

void EventSystem::ProcessDrag(PointerEventData& pd) {
  if (!pd.IsPointerMoving() || !pd.pointerDrag) return;
  // Compares squared lengths: with a threshold of 10, a move of (6, 8) gives 36 + 64 = 100 and
  // starts the drag.
  if (!pd.dragging &&
      (!pd.useDragThreshold || (pd.position - pd.pressPosition).SqrMagnitude() >= dragThreshold * dragThreshold)) {
    // Sent before the flag is set, so OnBeginDrag still sees `dragging` as false.
    ExecuteEvents::Execute<BeginDragEvent>(pd.pointerDrag, pd);
    pd.dragging = true;
  }
  if (!pd.dragging) return;
  // Another object took the press, so it is let go now. With pointerPress null, neither a repeat
  // of this branch on later frames nor the up at release reaches anyone.
  if (pd.pointerPress.Get() != pd.pointerDrag.Get()) {
    ExecuteEvents::Execute<PointerUpEvent>(pd.pointerPress, pd);
    pd.eligibleForClick = false;
    pd.pointerPress = nullptr;
    pd.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<DragEvent>(pd.pointerDrag, pd);
}

void EventSystem::ProcessTouches() {
  std::vector<Touch> touches = Input::touches();
  for (const Touch& t : touches) {
    bool isPress = t.phase == TouchPhase::Began;
    bool isRelease = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // A finger id can be used again by a later touch, so any record left under it is dropped and
    // the press starts fresh.
    if (isPress) pointers_.erase(t.fingerId);
    PointerEventData& pd = Pointer(t.fingerId, PointerButton::Left);
    // Must come before the position is overwritten, since it still holds the previous place. A new
    // press has none, hence zero.
    pd.delta = isPress ? Vec2{} : t.position - pd.position;
    pd.position = t.position;
    auto hits = RaycastAllNow(t.position);
    pd.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    if (isPress) ProcessPress(pd, true);
    if (isRelease) {
      ProcessRelease(pd, true, t.phase == TouchPhase::Ended);
      // `pd` refers into the map, so nothing may use it after this.
      pointers_.erase(t.fingerId);
    } else {
      ProcessMove(pd);
      ProcessDrag(pd);
    }
  }
}

void EventSystem::ProcessMouse() {
  if (!Input::mousePresent()) return;
  Vec2 pos = Input::mousePosition();
  auto hits = RaycastAllNow(pos);
  RaycastResult hit = hits.empty() ? RaycastResult{} : hits.front();
  static constexpr struct {
    int id;
    PointerButton button;
    int index;
  } kButtons[] = {{PointerEventData::kMouseLeft, PointerButton::Left, 0},
                  {PointerEventData::kMouseRight, PointerButton::Right, 1},
                  {PointerEventData::kMouseMiddle, PointerButton::Middle, 2}};
  for (const auto& b : kButtons) {
    bool isNew = pointers_.find(b.id) == pointers_.end();
    PointerEventData& pd = Pointer(b.id, b.button);
    pd.delta = isNew ? Vec2{} : pos - pd.position;
    pd.position = pos;
    pd.pointerCurrentRaycast = hit;
    // Down is handled before up, so a press and release within one frame can still make a click.
    if (Input::GetMouseButtonDown(b.index)) ProcessPress(pd, false);
    if (Input::GetMouseButtonUp(b.index)) ProcessRelease(pd, false, true);
    // The buttons share one pointer position: the left button's data tracks hovering.
    if (b.button == PointerButton::Left) ProcessMove(pd);
    ProcessDrag(pd);
  }
}

void EventSystem::Process() {
  UiSystem::Of(world_).UpdateLayout();
  ProcessTouches();
  ProcessMouse();
  Selectable::UpdateTransitions(world_);
}

namespace {
// Runs during static initialization to register the installer. The hook keeps a reference to the
// world, so it must not run after that world is gone.
const bool kInstalled = [] {
  World::AddInstaller([](World& w) {
    w.AddPhaseHook(FramePhase::UiEvents, [&w] { EventSystem::Of(w).Process(); });
  });
  return true;
}();
}  // namespace

}  // namespace engine::ui
