/*
 * Keeps the object tree, the on/off switches and the component lists consistent, and tells the
 * World when they change. Edits also raise version counters: one set drops the cached result of
 * IsActiveInTree, the others let lists built from the tree notice they are stale. An edit
 * therefore changes the data first, raises the counters next and calls the World last, so that
 * code run from there sees the new state.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/component_types.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

// Leaves components_ empty; a transform must be attached first, because transform() reads the
// front entry unchecked.
SceneObject::SceneObject(World& world, std::string name, bool isTemplate)
    : world_(&world), name_(std::move(name)), isTemplate_(isTemplate) {}

SceneObject::~SceneObject() = default;

// A template can be switched on and still isn't live.
bool SceneObject::IsLive() const { return !tornDown_ && !isTemplate_ && IsActiveInTree(); }

void SceneObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Must be read before the switch changes, since the World is handed the old effective state.
  // Under a parent that is off, the switch changes but the effective state stays off.
  bool was = IsActiveInTree();
  activeSelf_ = on;
  NoteActiveTreeChanged();
  NoteArrangementChanged();
  world_->OnActiveChanged(*this, was);
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
  // With duplicate names the first in sibling order wins; children that are off are found too.
  for (SceneObject* c : children_)
    if (c->name_ == childName) return c;
  return nullptr;
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

void SceneObject::TouchTree() {
  // One counter serves all objects, so a version is never given out twice, even to separate trees.
  static uint64_t lastVersion = 0;
  const uint64_t v = ++lastVersion;
  for (SceneObject* o = this; o; o = o->parent_) o->treeVersion_ = v;
  NoteArrangementChanged();
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  // Starts at the object itself, so it counts as its own child; SetParent relies on this to refuse
  // parenting an object to itself.
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("Cannot parent '" + name_ + "' under its own child '" + newParent->name_ + "'");
    return;
  }
  Transform& t = transform();
  // World values are read while the old parent is still linked; after the move they would come out
  // relative to the new one.
  Vec3 worldPos = t.position();
  Vec3 worldRot = t.eulerAngles();
  Vec3 worldScale = t.lossyScale();
  bool was = IsActiveInTree();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The old ancestors are marked before parent_ changes, as they can't be reached from here
    // afterwards.
    parent_->TouchTree();
  }
  parent_ = newParent;
  NoteActiveTreeChanged();
  if (parent_) {
    parent_->children_.push_back(this);
    parent_->TouchTree();
  }
  if (keepWorld) {
    t.SetPosition(worldPos);
    t.SetEulerAngles(worldRot);
    Vec3 ps = parent_ ? parent_->transform().lossyScale() : Vec3::One();
    // World scale 6 under a parent of scale 2 needs local scale 3. A parent axis of zero can't be
    // divided out, so the world value is kept as the local one.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    t.localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  t.Touch();
  if (was != IsActiveInTree()) world_->OnActiveChanged(*this, was);
}

int SceneObject::GetSiblingIndex() const {
  if (!parent_) {
    auto roots = world_->RootObjects();
    auto it = std::find(roots.begin(), roots.end(), this);
    // A root missing from the World's list reports 0, the same as the first root.
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void SceneObject::SetSiblingIndex(int index) {
  if (!parent_) return;  // roots keep creation order
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The object has already been taken out, so index counts the remaining siblings. In A, B, C,
  // moving A to 1 gives B, A, C, and any index of 2 or more puts it last.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  parent_->TouchTree();
}

void SceneObject::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Component* SceneObject::AddComponentByName(std::string_view typeName) {
  const ComponentTypes* types = ComponentTypes::Installed();
  // Having no installed type table is reported just like an unknown name.
  std::unique_ptr<Component> c = types ? types->MakeNamed(typeName) : nullptr;
  if (!c) {
    Log::Error("No component type named '" + std::string(typeName) + "'");
    return nullptr;
  }
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  // The owner is set and the component listed before the World hears of it, so code that runs on
  // attachment can already reach its object and siblings.
  c->object_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  NoteArrangementChanged();
  world_->OnComponentAttached(*raw);
}

bool SceneObject::IsKeptAcrossLoads() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  // Only the root's flag counts; one set on a child has no effect while it has a parent.
  return o->keepAcrossLoads_;
}

std::string SceneObject::Path() const {
  // Siblings may share a name, so a path need not identify a single object.
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

}  // namespace engine
