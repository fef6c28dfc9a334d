#pragma once
// A SceneObject: a name, a tag, a layer, an on/off switch, a place in the hierarchy, its
// Transform and its components. The World owns every object; code keeps Ref<SceneObject>
// across frames, never a raw pointer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class SceneObject final : public Object {
 public:
  static constexpr std::string_view kTypeName = "SceneObject";
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  bool IsActiveSelf() const { return activeSelf_; }
  // On, and every parent on too. Inline, like the accessors below: the UI, the renderers and
  // physics ask it of every object they visit, every frame.
  bool IsActiveInTree() const {
    // Asked of every running component several times a frame, while switches and parents
    // change seldom: the walk up is kept until any object anywhere switches or moves.
    if (activeCheckedAt_ != activeTreeVersion_) {
      activeInTree_ = true;
      for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) {
          activeInTree_ = false;
          break;
        }
      activeCheckedAt_ = activeTreeVersion_;
    }
    return activeInTree_;
  }
  // Not torn down, effectively on, and part of the scene (not a template).
  bool IsLive() const;
  void SetActive(bool on);

  Transform& transform() const { return static_cast<Transform&>(*components_.front()); }
  // Null for a plain transform. Inline: the UI asks it of every object several times a frame.
  RectTransform* rectTransform() const {
    return isRect_ ? static_cast<RectTransform*>(components_.front().get()) : nullptr;
  }

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  SceneObject* FindChild(std::string_view childName) const;  // direct child by name
  SceneObject& root();
  // Re-parents; with `keepWorld` the world position, rotation and scale stay as they were.
  void SetParent(SceneObject* newParent, bool keepWorld = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const SceneObject& ancestor) const;
  // Changes whenever the tree below this object changes shape: a child added, removed or
  // moved among its siblings, at any depth. Caches of a tree's order (the UI's layout)
  // compare it with what they saw last; versions only grow.
  uint64_t TreeVersion() const { return treeVersion_; }
  // Changes whenever what is on, and where it sits, may have changed anywhere (in any
  // world): an object switched, re-parented or moved among its siblings, a component
  // enabled, disabled, added or removed. Lists kept across frames that follow the tree and
  // its switches (the UI's drawing order) compare it with what they saw last; it only grows.
  static uint64_t ArrangementVersion() { return arrangementVersion_; }

  // Components in the order they were added; [0] is always the transform.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->IsTornDown())
        if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->IsTornDown())
        if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  // GetComponents without the list: calls `fn(T&)` for each, in order. Components added
  // meanwhile are not visited.
  template <typename T, typename F>
  void ForEachComponent(F&& fn) const {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = components_[i].get(); !c->IsTornDown())
        if (auto* t = ComponentAs<T>(c)) fn(*t);
  }
  // Pre-order over this object and its descendants.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !IsActiveInTree()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (SceneObject* c : children_)
      if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  // Adds a component; on an effectively-on object it wakes and switches on inside the call.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds a component by its registered type name; null (and an error) when unknown.
  Component* AddComponentByName(std::string_view typeName);
  void Attach(std::unique_ptr<Component> c);

  World& world() const { return *world_; }
  bool IsTemplate() const { return isTemplate_; }
  bool IsKeptAcrossLoads() const;
  bool IsDestroyRequested() const { return destroyRequested_; }
  bool IsTornDown() const { return tornDown_; }
  // A new scene's object, kept out of finds while the old scene is torn down.
  bool IsHeldAside() const { return heldAside_; }
  uint64_t CreationIndex() const { return creationIndex_; }
  std::string DebugName() const override { return name_; }
  // "Parent/Child/Name" from the root, for messages.
  std::string Path() const;

 private:
  friend class World;
  SceneObject(World& world, std::string name, bool isTemplate);

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !IsActiveInTree()) return;
    for (const auto& c : components_)
      if (!c->IsTornDown())
        if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    for (SceneObject* ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  friend class Component;
  // Marks the tree of this object and every object above it as changed in shape.
  void TouchTree();
  static void NoteArrangementChanged() { ++arrangementVersion_; }
  static inline uint64_t arrangementVersion_ = 0;
  // Every write to an object's own switch or parent bumps this (it starts above the
  // zero a new object has checked at).
  static void NoteActiveTreeChanged() { ++activeTreeVersion_; }
  static inline uint64_t activeTreeVersion_ = 1;
  mutable uint64_t activeCheckedAt_ = 0;
  mutable bool activeInTree_ = false;

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool isTemplate_ = false;
  bool keepAcrossLoads_ = false;
  bool destroyRequested_ = false;
  bool tornDown_ = false;
  bool isRect_ = false;
  bool heldAside_ = false;  // a new scene's object while the old scene is torn down
  uint64_t creationIndex_ = 0;
  uint64_t treeVersion_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

inline Transform& Component::transform() const { return object_->transform(); }
inline bool Component::IsActiveAndEnabled() const {
  return object_ && enabled_ && !tornDown_ && !object_->IsTemplate() && object_->IsActiveInTree();
}

template <typename T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
  return object_->GetComponents<T>();
}

}  // namespace engine
