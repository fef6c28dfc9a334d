/*
 * Keeps a table of types, indexed by name and by C++ type, and a table of enums, in a single
 * registry built on first use. A type knows its base by type_index alone, so member searches and
 * AllFields go back through the registry to climb the chain. CopyFields follows the same chain to
 * copy an instance field by field through the codecs. At the end an adapter over these lookups is
 * installed for the core, which can then name, make and copy components by registered type.
 */
#include "engine/data/type_registry.h"

#include "engine/core/component.h"
#include "engine/core/component_types.h"
#include "engine/data/register.h"

namespace engine {

// Null both for a type without a base and for one whose base is not registered, so the chain
// simply ends there.
const TypeInfo* TypeInfo::Base() const { return baseType ? TypeRegistry::Get().Find(*baseType) : nullptr; }

// A type's own field hides a base field of the same name, since the base is asked last.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  const TypeInfo* b = Base();
  return b ? b->FindField(field) : nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
  for (const auto& m : methods)
    if (m.name == method) return &m;
  const TypeInfo* b = Base();
  return b ? b->FindMethod(method) : nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  if (const TypeInfo* b = Base()) out = b->AllFields();
  for (const auto& f : fields) out.push_back(&f);
  return out;
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
  auto it = byName_.find(info.name);
  if (it != byName_.end()) return *it->second;  // registering twice keeps the first
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  TypeInfo* raw = owned.get();
  // byName_ owns the entry and byType_ points at it; the heap object does not move, so raw stays
  // valid after owned is moved from.
  byType_[raw->type] = raw;
  byName_.emplace(raw->name, std::move(owned));
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

void TypeRegistry::AddEnum(std::type_index type, std::string name, std::vector<std::pair<std::string, int>> members) {
  // Registering an enum again replaces its name and members, whereas Add keeps the first type.
  enums_[type] = EnumInfo{std::move(name), std::move(members)};
}

const std::vector<std::pair<std::string, int>>* TypeRegistry::EnumMembers(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second.members;
}

std::string TypeRegistry::EnumName(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? std::string("enum") : it->second.name;
}

void CopyFields(const TypeInfo& type, void* dst, const void* src, const RemapTable& remap) {
  for (const FieldInfo* f : type.AllFields()) {
    // address takes a non-const pointer, so const is cast away here; the codec receives the source
    // as const again.
    f->codec->Copy(f->address(dst), f->address(const_cast<void*>(src)), remap);
  }
}

namespace {

// Core's view of the registry: components made and copied by their registered type.
class RegisteredComponentTypes final : public ComponentTypes {
 public:
  std::string NameOf(const Component& c) const override {
    // typeid on a reference gives the dynamic type, so a derived component is found under its own
    // entry.
    const TypeInfo* info = TypeRegistry::Get().Find(typeid(c));
    return info ? info->name : std::string();
  }
  std::unique_ptr<Component> MakeNamed(std::string_view typeName) const override {
    const TypeInfo* info = TypeRegistry::Get().Find(typeName);
    // An asset or record name can be found here too; without the second test its empty
    // makeComponent would throw when called.
    return info && info->makeComponent ? info->makeComponent() : nullptr;
  }
  std::unique_ptr<Component> MakeLike(const Component& original) const override {
    const TypeInfo* info = TypeRegistry::Get().Find(typeid(original));
    return info && info->makeComponent ? info->makeComponent() : nullptr;
  }
  void CopyFields(Component& dst, const Component& src, const RemapTable& remap) const override {
    if (const TypeInfo* info = TypeRegistry::Get().Find(typeid(src)))
      engine::CopyFields(*info, &dst, &src, remap);
  }
};

}  // namespace

}  // namespace engine

ENGINE_REGISTER(ComponentTypes) {
  static const engine::RegisteredComponentTypes types;
  engine::ComponentTypes::Install(&types);
}
