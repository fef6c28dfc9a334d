#pragma once
// The World owns every scene object of the run, carries out the lifecycle rules, runs the
// frame loop's ten phases, and loads scenes. One World is current at a time (the app's, or
// a test's); the free functions below act on it.
//
// One frame: (1) platform events, input, async continuations; (2) zero or more physics
// steps, each: PhysicsUpdate, the simulation step, notifications, then routines waiting for
// the physics step; (3) pointer and UI events; (4) Update; (5) routines waiting for a frame,
// for time or for a tween; (6) tweens; (7) LateUpdate; (8) drawing; (9) routines waiting for
// the end of the frame; (10) deferred destroys and scene loads.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/remap_table.h"

namespace engine {

enum class FramePhase {
  PlatformEvents = 1,
  PhysicsStepBegin,   // inside each step, before PhysicsUpdate
  PhysicsSimulate,    // inside each step, after PhysicsUpdate: the simulation and its notifications
  PhysicsStepEnd,     // inside each step, after notifications: routines waiting for the step
  UiEvents,
  AfterUpdate,        // routines waiting for a frame, for time or for a tween
  Tweens,
  Draw,
  EndOfFrame,
  Count
};

enum class LoadSceneMode { Single };

struct SceneInfo {
  std::string name;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  // Makes this the current world (the newest World becomes current when made).
  void MakeCurrent();

  // Objects. A new object is on, at the origin, with no parent unless given.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr, bool rectTransform = false);
  // An object of a template tree: kept out of the scene, never woken, found by no find.
  SceneObject* CreateTemplateObject(std::string name, SceneObject* parent = nullptr, bool rectTransform = false);
  // Copies a template (or a live object) with its children and components; references inside
  // the copied tree point at the copy. Wakes and switches on inside the call.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const SceneObject& original, Vec3 position, Vec3 eulerAngles,
                           SceneObject* parent = nullptr);
  // Destroys an object (with its children) or a component at the end of the frame in which
  // `delay` seconds of game time have passed. Until then it is still live.
  void Destroy(Object* target, float delay = 0.0f);
  void KeepAcrossLoads(SceneObject& object);

  // Finds, in scene load order, then creation order. The world keeps its components in
  // lists by concrete type, so a find goes over the components of the types asked for
  // (derived types included), not over the world.
  template <typename T>
  T* FindFirst() const {
    return ComponentAs<T>(FindFirstComponent(&SlotIsA<T, Component>));
  }
  template <typename T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    FindAllInto(out, includeInactive);
    return out;
  }
  // Like FindAll, into a list the caller keeps (cleared first), so a frame need not allocate.
  template <typename T>
  void FindAllInto(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    const std::vector<Component*>& found = CollectComponents(&SlotIsA<T, Component>, includeInactive);
    out.reserve(found.size());
    for (Component* c : found) out.push_back(ComponentAs<T>(c));
  }
  // Visits every T a FindAll would return, without making a list. `visit` must not call
  // a find itself (the walk reuses the world's own list); drawing and bookkeeping code uses
  // this, game code uses FindAll.
  template <typename T, typename F>
  void ForEachFound(F&& visit, bool includeInactive = false) const {
    for (Component* c : CollectComponents(&SlotIsA<T, Component>, includeInactive)) visit(*ComponentAs<T>(c));
  }
  // The first T (in find order) that `pred` accepts; the same rule as ForEachFound.
  template <typename T, typename F>
  T* FindFirstWhere(F&& pred, bool includeInactive = false) const {
    for (Component* c : CollectComponents(&SlotIsA<T, Component>, includeInactive))
      if (T* t = ComponentAs<T>(c); pred(*t)) return t;
    return nullptr;
  }
  // The components of a type (derived types included) that are switched on: their OnEnable
  // has run and their OnDisable has not. Kept in find order by the lifecycle itself, so a
  // system that draws or sums them each frame neither searches the world nor sorts. A type's
  // list is made when first asked for. `visit` must not switch components on or off.
  template <typename T, typename F>
  void ForEachMember(F&& visit) const {
    for (Component* c : Members(&SlotIsA<T, Component>).items) visit(*static_cast<T*>(c));
  }
  // The first member `pred` accepts.
  template <typename T, typename F>
  T* FirstMemberWhere(F&& pred) const {
    for (Component* c : Members(&SlotIsA<T, Component>).items)
      if (T* t = static_cast<T*>(c); pred(*t)) return t;
    return nullptr;
  }
  // Changes whenever a T joins or leaves the members (versions only grow).
  template <typename T>
  uint64_t MembersVersion() const {
    return Members(&SlotIsA<T, Component>).version;
  }
  SceneObject* FindObject(std::string_view name) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  // Every object of the scene (live or not), in creation order; templates excluded.
  std::vector<SceneObject*> AllObjects() const;
  std::vector<SceneObject*> RootObjects() const;

  // Scenes. A scene source builds a scene's objects; code-built scenes register a builder,
  // and the scene loader registers a fallback that reads files.
  using SceneBuilder = std::function<bool(World&, const std::string& name)>;
  void RegisterScene(std::string name, std::function<void(World&)> build);
  void SetSceneFallback(SceneBuilder fallback) { fallback_ = std::move(fallback); }
  // Loads at once (outside a frame); false when the scene could not be built.
  bool LoadSceneNow(const std::string& name);
  // Loads at the end of the current frame.
  void RequestLoadScene(const std::string& name);
  const std::string& ActiveSceneName() const { return activeScene_; }
  bool IsLoading() const { return loadingDepth_ > 0; }
  // True while a scene load (or the World's end) tears the old scene down: the objects going
  // are told of their own end, but not of each other's.
  bool IsUnloading() const { return unloading_; }
  // Called after each scene load (name of the new scene). A subscriber that goes away
  // before the world does removes its hook with the id it was given.
  using HookId = uint64_t;
  HookId AddSceneLoadedHook(std::function<void(const SceneInfo&, LoadSceneMode)> hook);
  void RemoveSceneLoadedHook(HookId id);

  // The frame loop. `dt` is game time, `unscaledDt` real time.
  void RunFrame(double dt, double unscaledDt);
  void RunFrame(double dt) { RunFrame(dt, dt); }
  // Modules plug their work into phases; hooks of one phase run in `order`, then adding order.
  using Hook = std::function<void()>;
  void AddPhaseHook(FramePhase phase, Hook hook, int order = 0);
  // Start for every component that is due one (before updates, steps and notifications).
  void RunPendingStarts();
  // Carries out destroys that are due and any requested scene load (phase 10).
  void ProcessEndOfFrame();
  int PhysicsStepsLastFrame() const { return stepsLastFrame_; }

  // Notified of every object switching off (after its components' OnDisable) and of every
  // object and component torn down: routines, tweens and bodies hang off these.
  void AddDeactivateHook(std::function<void(SceneObject&)> hook) { deactivateHooks_.push_back(std::move(hook)); }
  void AddTeardownHook(std::function<void(Object&)> hook) { teardownHooks_.push_back(std::move(hook)); }

  // Modules keep per-world state here (the physics world, the tween list, ...).
  template <typename T>
  T* GetExtension() const {
    auto it = extensions_.find(typeid(T));
    return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <typename T>
  T& SetExtension(std::shared_ptr<T> ext) {
    T& ref = *ext;
    extensions_[typeid(T)] = std::move(ext);
    extensionOrder_.push_back(typeid(T));
    return ref;
  }
  // Runs for every World made from now on, at the end of its constructor: modules install
  // their phase hooks and extensions through it.
  static void AddInstaller(std::function<void(World&)> installer);

  // For SceneObject/Component: lifecycle transitions.
  void OnComponentAttached(Component& c);
  void OnActiveChanged(SceneObject& o, bool wasActiveInTree);
  void OnEnabledChanged(Component& c);

  // Scene loading in progress: lifecycle waits until the whole tree exists.
  class LoadingScope {
   public:
    explicit LoadingScope(World& w) : w_(w) { ++w_.loadingDepth_; }
    ~LoadingScope() { --w_.loadingDepth_; }

   private:
    World& w_;
  };
  // Wakes and switches on every effectively-on object under `root` (hierarchy order).
  void ActivateTree(SceneObject& root);

  // The world's own bookkeeping (public only for its helpers): components by concrete
  // type, each list in scene order (object creation, then component creation). Torn-down
  // entries become null and are swept out later.
  struct ComponentList {
    struct Entry {
      uint64_t object;     // the object's creation index
      uint64_t component;  // the component's
      Component* c;        // null once removed
    };
    std::vector<Entry> items;
    size_t holes = 0;
    bool populated = false;  // has ever held a component (then it is in populatedSlots_)
    void Insert(Component* c);
    void Remove(Component* c);
    void Sweep();
  };

 private:
  SceneObject* MakeObject(std::string name, SceneObject* parent, bool rect, bool isTemplate);
  void Wake(Component& c);
  void EnableIfDue(Component& c);
  void DisableIfNotified(Component& c);
  void QueueStart(Component& c);
  void TearDownObject(SceneObject& o);
  void TearDownComponent(Component& c);
  void DetachFromLiveParent(SceneObject& o);
  void RunPhase(FramePhase p);
  void RunPhysicsSteps(double dt);
  using SlotTest = bool (*)(uint32_t slot, Component* sample);
  void Index(Component& c, bool runs);
  void Unindex(Component& c);
  // The lists of the slots whose components pass `test`, into matchScratch_.
  void MatchLists(SlotTest test) const;
  Component* FindFirstComponent(SlotTest test) const;
  // The matching components, in scene order; the list is reused by the next call.
  const std::vector<Component*>& CollectComponents(SlotTest test, bool includeInactive) const;
  struct MemberList {
    SlotTest test = nullptr;
    std::vector<Component*> items;  // in find order
    uint64_t version = 0;
  };
  const MemberList& Members(SlotTest test) const;
  // A component switched on (before its OnEnable) or off (after its OnDisable).
  void NoteMember(Component& c, bool on);
  void MergeNewRunners();
  void RunEach(int list, uint8_t phaseBit, const char* callback, void (*call)(Component&));
  void DoLoad(const std::string& name, bool& ok);
  SceneObject* InstantiateCopy(const SceneObject& original, SceneObject* parent, const Vec3* position,
                               const Vec3* eulerAngles);
  SceneObject* CopyTree(const SceneObject& original, SceneObject* parent, RemapTable& remap,
                        std::vector<std::pair<const Component*, Component*>>& pairs);

  struct PendingDestroy {
    ObjectId id;
    double dueTime;
  };
  struct PhaseHook {
    int order;
    size_t seq;
    Hook hook;
  };

  std::vector<std::unique_ptr<SceneObject>> objects_;    // scene objects in creation order
  std::vector<std::unique_ptr<SceneObject>> templates_;  // template trees
  std::vector<ObjectId> pendingStarts_;
  std::vector<PendingDestroy> pendingDestroys_;
  std::vector<PhaseHook> phaseHooks_[static_cast<int>(FramePhase::Count)];
  std::vector<std::function<void(SceneObject&)>> deactivateHooks_;
  std::vector<std::function<void(Object&)>> teardownHooks_;
  std::vector<std::pair<HookId, std::function<void(const SceneInfo&, LoadSceneMode)>>> sceneLoadedHooks_;
  HookId nextSceneLoadedHookId_ = 1;
  std::vector<std::pair<std::string, std::function<void(World&)>>> scenes_;
  SceneBuilder fallback_;
  std::optional<std::string> requestedLoad_;
  std::string activeScene_;
  int loadingDepth_ = 0;
  bool unloading_ = false;
  uint64_t nextCreationIndex_ = 1;
  size_t nextHookSeq_ = 0;
  double physicsAccumulator_ = 0.0;
  double physicsTime_ = 0.0;
  int stepsLastFrame_ = 0;
  World* previous_ = nullptr;
  mutable std::vector<ComponentList> bySlot_;
  mutable std::vector<ComponentList*> matchScratch_;
  // The slots that have ever held a component here, in the order they first did. Finds
  // look only at these: the project registers far more types than one world uses.
  std::vector<uint32_t> populatedSlots_;
  // For each kind of find asked so far: the slots whose components pass it, so a find
  // looks at the lists of its type alone. A slot is decided once one of its components
  // has been seen (types are what they are); until then it waits among the undecided.
  struct SlotMatches {
    SlotTest test = nullptr;
    size_t slotsSeen = 0;  // how many of populatedSlots_ have been taken in
    std::vector<uint32_t> passing;
    std::vector<uint32_t> undecided;
  };
  mutable std::vector<SlotMatches> slotMatches_;
  mutable std::vector<Component*> foundScratch_;
  mutable std::vector<std::unique_ptr<MemberList>> memberLists_;
  // Components called in Update, PhysicsUpdate and LateUpdate, each in scene order; a type
  // found to do nothing in one of them leaves that list. New ones wait (by id) until the
  // next phase loop begins, so a loop never sees its list shift under it.
  static constexpr int kRunningLists = 3;
  ComponentList running_[kRunningLists];
  std::vector<ObjectId> newRunners_;
  std::vector<Component*> mergeScratch_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
  std::vector<std::type_index> extensionOrder_;
};

// The current world's services, for game code.
SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, Vec3 position, Vec3 eulerAngles, SceneObject* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
void Destroy(Object* target, float delay = 0.0f);
inline void Destroy(Object& target, float delay = 0.0f) { Destroy(&target, delay); }
template <typename T>
void Destroy(const Ref<T>& target, float delay = 0.0f) {
  if (T* t = target.Get()) Destroy(static_cast<Object*>(t), delay);
}
void KeepAcrossLoads(SceneObject& object);
template <typename T>
T* FindFirst() {
  return World::Current()->FindFirst<T>();
}
template <typename T>
std::vector<T*> FindAll(bool includeInactive = false) {
  return World::Current()->FindAll<T>(includeInactive);
}
SceneObject* FindObject(std::string_view name);
SceneObject* FindWithTag(std::string_view tag);
std::vector<SceneObject*> FindAllWithTag(std::string_view tag);

class SceneManager {
 public:
  static void LoadScene(const std::string& name) { World::Current()->RequestLoadScene(name); }
  static const std::string& ActiveSceneName() { return World::Current()->ActiveSceneName(); }
  // Raised after every scene load of every world, once the new scene has woken.
  static inline Event<const SceneInfo&, LoadSceneMode> sceneLoaded;
};

}  // namespace engine
