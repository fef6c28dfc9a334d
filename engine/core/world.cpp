/*
 * Runs a scene's whole life: it makes and owns objects, indexes their components by type slot,
 * calls their callbacks in a fixed frame order and tears them down. A component passes through
 * Wake, OnEnable and Start before its per-frame calls, and leaves through OnDisable and OnDestroy.
 * Finds read the per-slot lists, frame calls read the running lists, and both are sorted by
 * creation index. Since callbacks can add or destroy things, removals leave null holes, while new
 * runners, starts and destroys wait in queues.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/component_types.h"

namespace engine {

namespace {
World* g_current = nullptr;
std::vector<std::function<void(World&)>>& Installers() {
  static std::vector<std::function<void(World&)>> installers;
  return installers;
}
constexpr double kTimeEpsilon = 1e-9;
constexpr int kMaxPhysicsStepsPerFrame = 8;

using ListEntry = World::ComponentList::Entry;
// Scene order: by the object's creation index, then by the component's own. The entry carries both
// numbers, so one whose pointer was nulled still sorts correctly.
bool EntryBefore(const ListEntry& a, const ListEntry& b) {
  return a.object != b.object ? a.object < b.object : a.component < b.component;
}
ListEntry EntryOf(Component* c) { return {c->gameObject().CreationIndex(), c->CreationIndex(), c}; }
bool SceneBefore(const Component* a, const Component* b) {
  return EntryBefore(EntryOf(const_cast<Component*>(a)), EntryOf(const_cast<Component*>(b)));
}
// Sweeping costs a pass over the list; wait until the holes are a fair share of it.
bool WorthSweeping(const World::ComponentList& l) { return l.holes > 8 && l.holes * 4 > l.items.size(); }
}  // namespace

// Creation indices only grow, so a component of the newest object costs just a push. With objects
// 3 and 7 listed, a component added to object 5 goes between them.
void World::ComponentList::Insert(Component* c) {
  ListEntry e = EntryOf(c);
  if (items.empty() || EntryBefore(items.back(), e))
    items.push_back(e);
  else
    items.insert(std::upper_bound(items.begin(), items.end(), e, EntryBefore), e);
}

// Nulls the pointer but leaves the entry in place, so a loop running over the list by index keeps
// its positions. The keys must be the ones the component was inserted with.
void World::ComponentList::Remove(Component* c) {
  ListEntry e = EntryOf(c);
  for (auto it = std::lower_bound(items.begin(), items.end(), e, EntryBefore);
       it != items.end() && !EntryBefore(e, *it); ++it)
    if (it->c == c) {
      it->c = nullptr;
      ++holes;
      return;
    }
}

void World::ComponentList::Sweep() {
  if (holes == 0) return;
  std::erase_if(items, [](const ListEntry& e) { return e.c == nullptr; });
  holes = 0;
}

// Lists a component for finds and, with `runs`, queues it for the frame lists too. Its creation
// index must be set first, as the list is sorted by it. Template components are not listed, so
// finds and frame calls pass them by.
void World::Index(Component& c, bool runs) {
  if (c.indexed_ || c.gameObject().IsTemplate()) return;
  uint32_t slot = c.TypeSlot();
  if (slot >= bySlot_.size()) bySlot_.resize(slot + 1);
  ComponentList& l = bySlot_[slot];
  if (!l.populated) {
    l.populated = true;
    populatedSlots_.push_back(slot);
  }
  l.Insert(&c);
  c.indexed_ = true;
  if (runs) newRunners_.push_back(c.Id());
}

// A component still waiting in newRunners_ has no running bits yet; MergeNewRunners drops it
// because it is no longer indexed.
void World::Unindex(Component& c) {
  if (!c.indexed_) return;
  c.indexed_ = false;
  bySlot_[c.TypeSlot()].Remove(&c);
  for (int i = 0; i < kRunningLists; ++i)
    if (c.runningLists_ & (1u << i)) running_[i].Remove(&c);
  c.runningLists_ = 0;
}

namespace {
bool IsFindable(const Component& c) {
  const SceneObject& o = c.gameObject();
  return !c.IsTornDown() && !o.IsTornDown() && !o.IsHeldAside();
}
}  // namespace

// Fills matchScratch_ with the slot lists whose type passes `test`. Verdicts are remembered per
// test, so a repeated find judges only slots that are new or still undecided. The pointers lead
// into bySlot_, which Index may resize, so use them before anything more is indexed.
void World::MatchLists(SlotTest test) const {
  matchScratch_.clear();
  SlotMatches* m = nullptr;
  for (SlotMatches& candidate : slotMatches_)
    if (candidate.test == test) {
      m = &candidate;
      break;
    }
  if (m == nullptr) {
    slotMatches_.emplace_back();
    m = &slotMatches_.back();
    m->test = test;
  }
  for (; m->slotsSeen < populatedSlots_.size(); ++m->slotsSeen) m->undecided.push_back(populatedSlots_[m->slotsSeen]);
  // A slot needs a live component as a sample before `test` can judge it. One with nothing but
  // holes stays in `undecided` and is tried again on the next call.
  std::erase_if(m->undecided, [&](uint32_t slot) {
    const ComponentList& l = bySlot_[slot];
    if (l.items.size() == l.holes) return false;
    Component* sample = nullptr;
    for (const ListEntry& e : l.items)
      if ((sample = e.c) != nullptr) break;
    if (sample == nullptr) return false;
    if (test(slot, sample)) m->passing.insert(std::upper_bound(m->passing.begin(), m->passing.end(), slot), slot);
    return true;
  });
  for (uint32_t slot : m->passing) {
    ComponentList& l = bySlot_[slot];
    if (l.items.size() == l.holes) continue;
    if (WorthSweeping(l)) l.Sweep();
    matchScratch_.push_back(&l);
  }
}

// Returns the shared scratch vector, which the next call overwrites: copy it before running code
// that may search again.
const std::vector<Component*>& World::CollectComponents(SlotTest test, bool includeInactive) const {
  MatchLists(test);
  foundScratch_.clear();
  for (ComponentList* l : matchScratch_)
    for (const ListEntry& e : l->items)
      if (e.c && IsFindable(*e.c) && (includeInactive || e.c->gameObject().IsActiveInTree())) foundScratch_.push_back(e.c);
  if (matchScratch_.size() > 1) std::sort(foundScratch_.begin(), foundScratch_.end(), SceneBefore);
  return foundScratch_;
}

Component* World::FindFirstComponent(SlotTest test) const {
  Component* best = nullptr;
  MatchLists(test);
  for (ComponentList* l : matchScratch_) {
    // Each list is in scene order: its first live entry is its earliest.
    for (const ListEntry& e : l->items)
      if (e.c && IsFindable(*e.c) && e.c->gameObject().IsActiveInTree()) {
        if (!best || SceneBefore(e.c, best)) best = e.c;
        break;
      }
  }
  return best;
}

// Scans the lists only on the first request for a test; from then on NoteMember keeps the result
// current. Each list is held by pointer, so the returned reference survives memberLists_ growing.
const World::MemberList& World::Members(SlotTest test) const {
  for (const auto& m : memberLists_)
    if (m->test == test) return *m;
  auto m = std::make_unique<MemberList>();
  m->test = test;
  MatchLists(test);
  for (ComponentList* l : matchScratch_)
    for (const ListEntry& e : l->items)
      if (e.c && e.c->enableNotified_ && !e.c->tornDown_) m->items.push_back(e.c);
  std::sort(m->items.begin(), m->items.end(), SceneBefore);
  memberLists_.push_back(std::move(m));
  return *memberLists_.back();
}

// The items must stay in scene order for the binary search to work. The version moves only when
// membership really changes, so a holder can compare it to tell whether a cached copy is still
// good.
void World::NoteMember(Component& c, bool on) {
  if (memberLists_.empty()) return;
  const uint32_t slot = c.TypeSlot();
  for (const auto& m : memberLists_) {
    if (!m->test(slot, &c)) continue;
    auto& items = m->items;
    auto it = std::lower_bound(items.begin(), items.end(), &c, SceneBefore);
    const bool present = it != items.end() && *it == &c;
    if (on == present) continue;
    if (on)
      items.insert(it, &c);
    else
      items.erase(it);
    ++m->version;
  }
}

// Takes the queued components into the running lists, which RunEach does before its loop starts.
// The newcomers are sorted once, then appended to each list whose phase their type is not known to
// be idle in.
void World::MergeNewRunners() {
  if (newRunners_.empty()) return;
  mergeScratch_.clear();
  for (ObjectId id : newRunners_)
    if (auto* c = static_cast<Component*>(Object::Resolve(id)); c && c->indexed_ && !c->tornDown_)
      mergeScratch_.push_back(c);
  newRunners_.clear();
  std::sort(mergeScratch_.begin(), mergeScratch_.end(), SceneBefore);
  for (int i = 0; i < kRunningLists; ++i) {
    const uint8_t bit = static_cast<uint8_t>(1u << i);
    ComponentList& l = running_[i];
    l.Sweep();
    const size_t mid = l.items.size();
    for (Component* c : mergeScratch_)
      if (!TypeSlots::IsIdle(c->TypeSlot(), bit) && !(c->runningLists_ & bit)) {
        l.items.push_back(EntryOf(c));
        c->runningLists_ |= bit;
      }
    // A merge is needed only when the first newcomer belongs before the last old entry. Objects 3,
    // 9 followed by 12 are in order already; followed by 5 they become 3, 5, 9.
    if (mid > 0 && mid < l.items.size() && EntryBefore(l.items[mid], l.items[mid - 1]))
      std::inplace_merge(l.items.begin(), l.items.begin() + static_cast<std::ptrdiff_t>(mid), l.items.end(), EntryBefore);
  }
}

// `phaseBit` must equal 1 << `list`: MergeNewRunners sets the membership bit from the list number,
// while the clearing below uses the phase bit.
void World::RunEach(int list, uint8_t phaseBit, const char* callback, void (*call)(Component&)) {
  MergeNewRunners();
  ComponentList& l = running_[list];
  if (WorthSweeping(l)) l.Sweep();
  // Calls may remove entries (they turn null) but never add any (new ones wait), so the
  // indices hold still.
  const size_t n = l.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = l.items[i].c;
    if (c == nullptr) continue;
    // A type can be marked idle after its components were listed. They become holes here, with the
    // bit cleared so that Unindex does not search this list for them.
    if (TypeSlots::IsIdle(c->TypeSlot(), phaseBit)) {
      l.items[i].c = nullptr;
      ++l.holes;
      c->runningLists_ &= static_cast<uint8_t>(~phaseBit);
      continue;
    }
    if (c->IsStarted() && !c->IsTornDown() && c->IsActiveAndEnabled()) {
      // Guarded without wrapping each call in a std::function: a failure is handed on to
      // CallGuarded (rethrown there while still being handled), which reports it.
      try {
        call(*c);
      } catch (...) {
        CallGuarded(c, callback, [] { throw; });
      }
    }
  }
}

// The new world becomes current and remembers the one before it, so worlds nest; the destructor
// hands the place back if it still holds it.
World::World() {
  previous_ = g_current;
  g_current = this;
  Time::Reset();
  for (auto& install : Installers()) install(*this);
}

World::~World() {
  // Tear the scene down with its callbacks, so subscribers of static events leave cleanly.
  unloading_ = true;
  // RootObjects returns a copy, so callbacks may change objects_ during the loop. The extensions
  // are still in place while the teardown hooks run.
  for (SceneObject* r : RootObjects()) TearDownObject(*r);
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->IsTornDown(); }),
                 objects_.end());
  objects_.clear();
  templates_.clear();
  // Extensions go in reverse order of installation.
  for (auto it = extensionOrder_.rbegin(); it != extensionOrder_.rend(); ++it) extensions_.erase(*it);
  if (g_current == this) g_current = previous_;
}

World* World::Current() { return g_current; }
void World::MakeCurrent() { g_current = this; }
void World::AddInstaller(std::function<void(World&)> installer) { Installers().push_back(std::move(installer)); }

// The transform is made first and sits at components_[0]; CopyTree, TearDownObject and
// TearDownComponent count on that. The object takes one creation index and its transform the next,
// say 10 and 11, so later components sort after it. The world owns the object through objects_ or
// templates_; parent and child links are plain pointers.
SceneObject* World::MakeObject(std::string name, SceneObject* parent, bool rect, bool isTemplate) {
  auto o = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), isTemplate));
  o->creationIndex_ = nextCreationIndex_++;
  SceneObject* raw = o.get();
  std::unique_ptr<Component> t = rect ? std::unique_ptr<Component>(new RectTransform())
                                      : std::unique_ptr<Component>(new Transform());
  t->object_ = raw;
  t->creationIndex_ = nextCreationIndex_++;
  t->woken_ = true;  // transforms have no behaviour
  raw->isRect_ = rect;
  Component* transform = t.get();
  raw->components_.push_back(std::move(t));
  if (isTemplate)
    templates_.push_back(std::move(o));
  else
    objects_.push_back(std::move(o));
  if (parent) {
    raw->parent_ = parent;
    SceneObject::NoteActiveTreeChanged();
    parent->children_.push_back(raw);
    parent->TouchTree();
  }
  Index(*transform, false);
  return raw;
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent, bool rectTransform) {
  return MakeObject(std::move(name), parent, rectTransform, parent ? parent->IsTemplate() : false);
}

SceneObject* World::CreateTemplateObject(std::string name, SceneObject* parent, bool rectTransform) {
  return MakeObject(std::move(name), parent, rectTransform, true);
}

// While loading, or on an inactive object, the component is only numbered and indexed; waking it
// is left to ActivateTree.
void World::OnComponentAttached(Component& c) {
  c.creationIndex_ = nextCreationIndex_++;
  Index(c, true);
  SceneObject& o = c.gameObject();
  if (IsLoading() || o.IsTemplate() || !o.IsActiveInTree()) return;
  Wake(c);
  EnableIfDue(c);
}

void World::Wake(Component& c) {
  if (c.woken_ || c.tornDown_) return;
  c.woken_ = true;
  CallGuarded(&c, "Wake", [&] { c.Wake(); });
}

// enableNotified_ pairs the callbacks: OnEnable runs only while it is clear, OnDisable only while
// it is set. It is set before the call, so a component that disables itself inside OnEnable still
// gets its OnDisable.
void World::EnableIfDue(Component& c) {
  if (!c.woken_ || !c.enabled_ || c.enableNotified_ || c.tornDown_) return;
  if (c.gameObject().IsTemplate() || !c.gameObject().IsActiveInTree()) return;
  c.enableNotified_ = true;
  NoteMember(c, true);
  CallGuarded(&c, "OnEnable", [&] { c.OnEnable(); });
  QueueStart(c);
}

void World::DisableIfNotified(Component& c) {
  if (!c.enableNotified_) return;
  c.enableNotified_ = false;
  CallGuarded(&c, "OnDisable", [&] { c.OnDisable(); });
  if (!c.enableNotified_) NoteMember(c, false);  // unless its OnDisable switched it back on
}

void World::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(c.Id());
}

// Goes parent first, and finishes waking and enabling one component before the next. A callback
// may destroy or switch off the object, so `keep` is tested before `root` is touched again.
void World::ActivateTree(SceneObject& root) {
  if (root.IsTemplate() || root.IsTornDown() || !root.IsActiveInTree()) return;
  Ref<SceneObject> keep(root);
  // Components may be added while waking; pick them up by index.
  for (size_t i = 0; i < root.components_.size(); ++i) {
    Component& c = *root.components_[i];
    Wake(c);
    if (!keep || !root.IsActiveInTree()) return;  // a Wake switched the object off
    EnableIfDue(c);
    if (!keep || !root.IsActiveInTree()) return;
  }
  // Copied as Refs, because callbacks may re-parent or destroy siblings, which would upset a loop
  // over children_ itself.
  std::vector<Ref<SceneObject>> children(root.children_.begin(), root.children_.end());
  for (auto& ch : children)
    if (SceneObject* c = ch.Get()) ActivateTree(*c);
}

void World::OnActiveChanged(SceneObject& o, bool wasActiveInTree) {
  if (o.IsTemplate() || IsLoading()) return;
  bool now = o.IsActiveInTree();
  if (!wasActiveInTree && now) {
    ActivateTree(o);
  } else if (wasActiveInTree && !now) {
    // Everything below that was on because `o` was on goes off.
    std::vector<Ref<SceneObject>> stack{Ref<SceneObject>(o)};
    std::vector<SceneObject*> order;
    while (!stack.empty()) {
      SceneObject* cur = stack.back().Get();
      stack.pop_back();
      if (!cur) continue;
      // A child switched off by itself was already off, and so was everything under it, so its
      // branch is skipped.
      if (cur != &o && !cur->IsActiveSelf()) continue;
      order.push_back(cur);
      for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) stack.emplace_back(*it);
    }
    for (SceneObject* cur : order) {
      Ref<SceneObject> keep(cur);
      for (size_t i = 0; keep && i < cur->components_.size(); ++i) DisableIfNotified(*cur->components_[i]);
      if (keep)
        for (auto& h : deactivateHooks_) h(*cur);
    }
  }
}

void World::OnEnabledChanged(Component& c) {
  if (!c.woken_ || c.gameObject().IsTemplate() || IsLoading()) return;
  if (c.enabled_)
    EnableIfDue(c);
  else
    DisableIfNotified(c);
}

// A Start may queue more, so each batch is swapped out first and the loop goes on until none are
// left; the newcomers start in the same call.
void World::RunPendingStarts() {
  while (!pendingStarts_.empty()) {
    std::vector<ObjectId> batch;
    batch.swap(pendingStarts_);
    for (ObjectId id : batch) {
      auto* c = dynamic_cast<Component*>(Object::Resolve(id));
      if (!c) continue;
      // Cleared even when the component is off right now, so that enabling it later can queue it
      // again.
      c->startQueued_ = false;
      if (c->started_ || c->IsGoingAway() || !c->IsActiveAndEnabled()) continue;
      c->started_ = true;
      CallGuarded(c, "Start", [&] { c->Start(); });
    }
  }
}

void World::Destroy(Object* target, float delay) {
  if (!target) return;
  // A float delay such as 0.1f is a hair over its decimal value; without this allowance a
  // frame landing exactly on the decimal due time would miss it and the destroy would come
  // a whole frame late.
  double d = std::max(0.0f, delay);
  // For 0.1f, which widens to about 0.1000000015, the last term takes off about 1.2e-8, leaving
  // the due time just under 0.1 s from now.
  double due = Time::timeAsDouble() + d - d * std::numeric_limits<float>::epsilon();
  if (delay <= 0.0f) {
    if (auto* o = dynamic_cast<SceneObject*>(target)) o->destroyRequested_ = true;
    if (auto* c = dynamic_cast<Component*>(target)) c->destroyRequested_ = true;
  }
  pendingDestroys_.push_back({target->Id(), due});
}

// The root is marked because DoLoad looks for the flag on roots only: a tree stays or goes as a
// whole.
void World::KeepAcrossLoads(SceneObject& object) { object.root().keepAcrossLoads_ = true; }

// Works in full passes over the subtree: OnDisable calls, then OnDestroy calls, then marking and
// unindexing. So an OnDestroy runs before any object of the tree is marked torn down. The objects
// are not freed here; callers erase them from objects_ afterwards.
void World::TearDownObject(SceneObject& root) {
  if (root.tornDown_) return;
  std::vector<SceneObject*> subtree;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* cur = stack.back();
    stack.pop_back();
    if (cur->tornDown_) continue;
    subtree.push_back(cur);
    for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) stack.push_back(*it);
  }
  for (SceneObject* o : subtree) o->destroyRequested_ = true;
  for (SceneObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) DisableIfNotified(*o->components_[i]);
  for (SceneObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      // Only what has woken gets OnDestroy, and index 0 is passed over because it is the
      // transform.
      if (c.woken_ && !c.tornDown_ && i > 0) CallGuarded(&c, "OnDestroy", [&] { c.OnDestroy(); });
    }
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      c->tornDown_ = true;
      Unindex(*c);
      for (auto& h : teardownHooks_) h(*c);
    }
    o->tornDown_ = true;
    for (auto& h : teardownHooks_) h(*o);
  }
  // Unhook from parents that live on: the root's, and any new parent a child was moved
  // under while its callbacks ran.
  for (SceneObject* o : subtree) DetachFromLiveParent(*o);
}

void World::DetachFromLiveParent(SceneObject& o) {
  if (o.parent_ && !o.parent_->tornDown_) {
    auto& sib = o.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
    o.parent_->TouchTree();
    o.parent_ = nullptr;
    o.transform().MarkWorldStale();  // placed by what was above it until now
    SceneObject::NoteActiveTreeChanged();
  }
}

// Unlike TearDownObject, this frees the component before returning, so the teardown hooks are the
// last chance to let go of a pointer to it.
void World::TearDownComponent(Component& c) {
  if (c.tornDown_) return;
  SceneObject& o = c.gameObject();
  if (o.components_.empty() || o.components_[0].get() == &c) {
    Log::Error("Cannot destroy the transform of '" + o.name() + "'; destroy the object instead");
    return;
  }
  DisableIfNotified(c);
  if (c.woken_) CallGuarded(&c, "OnDestroy", [&] { c.OnDestroy(); });
  c.tornDown_ = true;
  Unindex(c);
  for (auto& h : teardownHooks_) h(c);
  auto& list = o.components_;
  // Searched for only now, since the callbacks above may have added or removed components and
  // shifted its position.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);  // frees it: every Ref to it now reads as null
}

void World::ProcessEndOfFrame() {
  // Destroys that are due, including ones asked for while tearing down.
  for (;;) {
    double now = Time::timeAsDouble();
    std::vector<PendingDestroy> due;
    // Requests not yet due move to the front and stay; the rest form the tail, in the order asked.
    // An immediate destroy made by a callback is due now, so the next round of the loop takes it.
    auto it = std::stable_partition(pendingDestroys_.begin(), pendingDestroys_.end(),
                                    [&](const PendingDestroy& p) { return p.dueTime > now + kTimeEpsilon; });
    due.assign(it, pendingDestroys_.end());
    pendingDestroys_.erase(it, pendingDestroys_.end());
    if (due.empty()) break;
    for (const auto& d : due) {
      Object* target = Object::Resolve(d.id);
      if (auto* o = dynamic_cast<SceneObject*>(target)) {
        TearDownObject(*o);
      } else if (auto* c = dynamic_cast<Component*>(target)) {
        TearDownComponent(*c);
      }
    }
    auto dead = [](const auto& o) { return o->IsTornDown(); };
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), dead), objects_.end());
    templates_.erase(std::remove_if(templates_.begin(), templates_.end(), dead), templates_.end());
  }
  if (requestedLoad_) {
    std::string name = *requestedLoad_;
    // Cleared before loading: DoLoad ends by calling this method again, which would otherwise
    // start the same load over and over.
    requestedLoad_.reset();
    bool ok = false;
    DoLoad(name, ok);
  }
}

void World::RegisterScene(std::string name, std::function<void(World&)> build) {
  for (auto& [n, b] : scenes_)
    if (n == name) {
      b = std::move(build);
      return;
    }
  scenes_.emplace_back(std::move(name), std::move(build));
}

World::HookId World::AddSceneLoadedHook(std::function<void(const SceneInfo&, LoadSceneMode)> hook) {
  HookId id = nextSceneLoadedHookId_++;
  sceneLoadedHooks_.emplace_back(id, std::move(hook));
  return id;
}

void World::RemoveSceneLoadedHook(HookId id) {
  std::erase_if(sceneLoadedHooks_, [id](const auto& h) { return h.first == id; });
}

// Only the last request of a frame counts; ProcessEndOfFrame carries it out after the due
// destroys.
void World::RequestLoadScene(const std::string& name) { requestedLoad_ = name; }

bool World::LoadSceneNow(const std::string& name) {
  bool ok = false;
  DoLoad(name, ok);
  return ok;
}

// Builds the new scene next to the old one, tears the old one down only when that worked, then
// wakes the new. The loading scope around the build holds back Wake and OnEnable.
void World::DoLoad(const std::string& name, bool& ok) {
  size_t firstNew = objects_.size();
  {
    LoadingScope loading(*this);
    bool built = false;
    for (auto& [n, build] : scenes_)
      if (n == name) {
        build(*this);
        built = true;
        break;
      }
    if (!built && fallback_) built = fallback_(*this, name);
    if (!built) {
      if (!fallback_) Log::Error("Scene '" + name + "' is not known; the current scene stays");
      // Nothing of a failed load may run: drop whatever it made (none of it has woken).
      for (size_t i = firstNew; i < objects_.size(); ++i) {
        // All are marked before any is detached, so DetachFromLiveParent unhooks only those built
        // under a surviving object.
        objects_[i]->tornDown_ = true;
        for (auto& c : objects_[i]->components_) Unindex(*c);
      }
      for (size_t i = firstNew; i < objects_.size(); ++i) DetachFromLiveParent(*objects_[i]);
      objects_.resize(firstNew);
      ok = false;
      return;
    }
  }
  std::vector<Ref<SceneObject>> fresh;
  for (size_t i = firstNew; i < objects_.size(); ++i)
    if (objects_[i]->parent_ == nullptr) fresh.emplace_back(objects_[i].get());
  // The old scene goes first (everything not kept across loads). The new scene is held
  // aside meanwhile: it was only built so that a failed load could keep the old one, and
  // the old scene's OnDisable/OnDestroy must not find objects that have not woken yet.
  for (size_t i = firstNew; i < objects_.size(); ++i) objects_[i]->heldAside_ = true;
  // Taking the new objects out of objects_ hides them from FindObject and the other searches over
  // that list. Component finds go through bySlot_ instead, where heldAside_ does the hiding.
  std::vector<std::unique_ptr<SceneObject>> incoming(std::make_move_iterator(objects_.begin() + firstNew),
                                                     std::make_move_iterator(objects_.end()));
  objects_.resize(firstNew);
  std::vector<SceneObject*> oldRoots;
  for (size_t i = 0; i < firstNew; ++i) {
    SceneObject* o = objects_[i].get();
    if (o->parent_ == nullptr && !o->keepAcrossLoads_ && !o->tornDown_) oldRoots.push_back(o);
  }
  unloading_ = true;
  for (SceneObject* r : oldRoots) TearDownObject(*r);
  unloading_ = false;
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->IsTornDown(); }),
                 objects_.end());
  for (auto& o : incoming) o->heldAside_ = false;
  objects_.insert(objects_.end(), std::make_move_iterator(incoming.begin()), std::make_move_iterator(incoming.end()));
  // Set between the two scenes: the old callbacks have run by now, and the new Wake calls come
  // after.
  activeScene_ = name;
  for (auto& r : fresh)
    if (SceneObject* o = r.Get()) ActivateTree(*o);
  SceneInfo info{name};
  // Hooks added meanwhile wait for the next load; hooks removed meanwhile are skipped.
  auto hooks = sceneLoadedHooks_;
  for (auto& [id, hook] : hooks) {
    bool still = std::any_of(sceneLoadedHooks_.begin(), sceneLoadedHooks_.end(),
                             [id = id](const auto& h) { return h.first == id; });
    if (still) hook(info, LoadSceneMode::Single);
  }
  ok = true;
  // Destroys asked for while loading happen before the first frame.
  ProcessEndOfFrame();
}

// Lower orders run first, equal ones in the order they were added: hooks added with 5, 0, 5 run as
// 0, first 5, second 5.
void World::AddPhaseHook(FramePhase phase, Hook hook, int order) {
  auto& list = phaseHooks_[static_cast<int>(phase)];
  list.push_back({order, nextHookSeq_++, std::move(hook)});
  std::stable_sort(list.begin(), list.end(), [](const PhaseHook& a, const PhaseHook& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
}

void World::RunPhase(FramePhase p) {
  auto& list = phaseHooks_[static_cast<int>(p)];
  for (size_t i = 0; i < list.size(); ++i) list[i].hook();
}


// Runs the fixed steps that fit up to the current time and carries the remainder over. Were the
// step 0.02 s with 0.05 s to cover, two steps would run and 0.01 s would wait for the next frame.
void World::RunPhysicsSteps(double /*dt*/) {
  double now = Time::timeAsDouble();
  int steps = 0;
  while (physicsTime_ + Time::kFixedDeltaTime <= now + kTimeEpsilon) {
    if (steps == kMaxPhysicsStepsPerFrame) {
      // Too far behind: drop the backlog rather than spiral.
      double behind = now - physicsTime_;
      // Whole steps are skipped and the fraction is kept. With a 0.02 s step and 1.01 s to cover,
      // eight steps run, 0.85 s is left, 42 steps are dropped and 0.01 s remains.
      physicsTime_ += std::floor(behind / Time::kFixedDeltaTime + kTimeEpsilon) * Time::kFixedDeltaTime;
      break;
    }
    physicsTime_ += Time::kFixedDeltaTime;
    ++steps;
    Time::SetPhysicsStep(true, physicsTime_);
    // Run before each step, so a component made in the previous one can start before its first
    // PhysicsUpdate.
    RunPendingStarts();
    RunPhase(FramePhase::PhysicsStepBegin);
    RunEach(1, Component::kPhysicsUpdatePhase, "PhysicsUpdate", [](Component& c) { c.PhysicsUpdate(); });
    RunPhase(FramePhase::PhysicsSimulate);
    RunPhase(FramePhase::PhysicsStepEnd);
    Time::SetPhysicsStep(false, 0.0);
  }
  stepsLastFrame_ = steps;
}

// The order matters: LateUpdate comes after Update and the tweens, so it sees what they did. A
// component made during Update gets its Start in the next frame, and RunEach skips it until then.
void World::RunFrame(double dt, double unscaledDt) {
  Time::BeginFrame(dt, unscaledDt);
  RunPhase(FramePhase::PlatformEvents);
  RunPhysicsSteps(dt);
  RunPhase(FramePhase::UiEvents);
  RunPendingStarts();
  RunEach(0, Component::kUpdatePhase, "Update", [](Component& c) { c.Update(); });
  RunPhase(FramePhase::AfterUpdate);
  RunPhase(FramePhase::Tweens);
  RunEach(2, Component::kLateUpdatePhase, "LateUpdate", [](Component& c) { c.LateUpdate(); });
  RunPhase(FramePhase::Draw);
  RunPhase(FramePhase::EndOfFrame);
  ProcessEndOfFrame();
}

// Copies the objects and makes their components, but leaves the components' fields for later:
// `remap` and `pairs` collect originals and copies for that. The copy is not a template, even when
// the original is.
SceneObject* World::CopyTree(const SceneObject& original, SceneObject* parent, RemapTable& remap,
                             std::vector<std::pair<const Component*, Component*>>& pairs) {
  SceneObject* copy = MakeObject(original.name(), parent, original.rectTransform() != nullptr, false);
  copy->tag_ = original.tag_;
  copy->layer_ = original.layer_;
  copy->activeSelf_ = original.activeSelf_;
  SceneObject::NoteActiveTreeChanged();
  remap.Add(&original, copy);
  Transform& t = copy->transform();
  const Transform& ot = original.transform();
  t.localPosition_ = ot.localPosition_;
  t.localEuler_ = ot.localEuler_;
  t.localScale_ = ot.localScale_;
  t.Touch();  // the copy's placement is new: nothing kept from before may stand for it
  if (auto* r = copy->rectTransform()) {
    const RectTransform* orr = original.rectTransform();
    r->SetAnchorMin(orr->anchorMin());
    r->SetAnchorMax(orr->anchorMax());
    r->SetPivot(orr->pivot());
    r->SetAnchoredPosition(orr->anchoredPosition());
    r->SetSizeDelta(orr->sizeDelta());
  }
  t.Touch();
  remap.Add(&ot, &t);
  // Starts at 1: MakeObject already made the transform, and its values were copied above.
  for (size_t i = 1; i < original.components_.size(); ++i) {
    const Component& oc = *original.components_[i];
    if (oc.IsTornDown()) continue;
    const ComponentTypes* types = ComponentTypes::Installed();
    std::unique_ptr<Component> nc = types ? types->MakeLike(oc) : nullptr;
    if (!nc) {
      Log::Error("Cannot copy a component of type " + oc.TypeName() + " on '" + original.name() +
                 "': the type is not registered");
      continue;
    }
    nc->enabled_ = oc.enabled_;
    nc->object_ = copy;
    Component* raw = nc.get();
    copy->components_.push_back(std::move(nc));
    raw->creationIndex_ = nextCreationIndex_++;
    Index(*raw, true);
    remap.Add(&oc, raw);
    pairs.emplace_back(&oc, raw);
  }
  for (SceneObject* ch : original.children_)
    if (!ch->IsTornDown()) CopyTree(*ch, copy, remap, pairs);
  return copy;
}

// Fields are copied only after the whole tree exists, so a reference to an object later in the
// tree already has its counterpart in `remap`. Placement is set before ActivateTree, so Wake finds
// the copy where it belongs.
SceneObject* World::InstantiateCopy(const SceneObject& original, SceneObject* parent, const Vec3* position,
                                    const Vec3* eulerAngles) {
  RemapTable remap;
  std::vector<std::pair<const Component*, Component*>> pairs;
  SceneObject* copy;
  {
    LoadingScope loading(*this);
    copy = CopyTree(original, parent, remap, pairs);
    // Pairs exist only for types the table could make, so it is installed here.
    for (auto& [from, to] : pairs) ComponentTypes::Installed()->CopyFields(*to, *from, remap);
    if (position) copy->transform().SetPosition(*position);
    if (eulerAngles) copy->transform().SetEulerAngles(*eulerAngles);
  }
  if (!IsLoading()) ActivateTree(*copy);
  return copy;
}

SceneObject* World::Instantiate(const SceneObject& original, SceneObject* parent) {
  return InstantiateCopy(original, parent, nullptr, nullptr);
}

SceneObject* World::Instantiate(const SceneObject& original, Vec3 position, Vec3 eulerAngles, SceneObject* parent) {
  return InstantiateCopy(original, parent, &position, &eulerAngles);
}

// Returns the first live match in the order of objects_, at the cost of a walk over the list.
SceneObject* World::FindObject(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->IsLive() && o->name() == name) return o.get();
  return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->IsLive() && o->tag() == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (o->IsLive() && o->tag() == tag) out.push_back(o.get());
  return out;
}

std::vector<SceneObject*> World::AllObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->IsTornDown()) out.push_back(o.get());
  return out;
}

std::vector<SceneObject*> World::RootObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->IsTornDown() && o->parent() == nullptr) out.push_back(o.get());
  return out;
}

// This and the functions below forward to the current world, so they may be called only while
// there is one.
SceneObject* CreateObject(std::string name, SceneObject* parent) {
  return World::Current()->CreateObject(std::move(name), parent);
}
SceneObject* Instantiate(const SceneObject& original, Vec3 position, Vec3 eulerAngles, SceneObject* parent) {
  return World::Current()->Instantiate(original, position, eulerAngles, parent);
}
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
  return World::Current()->Instantiate(original, parent);
}
void Destroy(Object* target, float delay) { World::Current()->Destroy(target, delay); }
void KeepAcrossLoads(SceneObject& object) { World::Current()->KeepAcrossLoads(object); }
SceneObject* FindObject(std::string_view name) { return World::Current()->FindObject(name); }
SceneObject* FindWithTag(std::string_view tag) { return World::Current()->FindWithTag(tag); }
std::vector<SceneObject*> FindAllWithTag(std::string_view tag) { return World::Current()->FindAllWithTag(tag); }

}  // namespace engine
