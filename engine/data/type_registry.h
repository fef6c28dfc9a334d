#pragma once
// The type registry: each component, data-asset and record type registers once a factory
// and a table of the fields scene data may set, and the methods listeners may call. The
// scene loader reads fields through it, and Instantiate copies fields through it (pointing
// references inside a copied tree at the copy).

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/remap_table.h"

namespace engine {

class Component;
class SceneObject;
class ReadContext;  // the scene loader's state while reading one file

// How one field type is copied and read. Implementations live in field_codecs.h.
class FieldCodec {
 public:
  virtual ~FieldCodec() = default;
  virtual void Copy(void* dst, const void* src, const RemapTable& remap) const = 0;
  // Reads a JSON value into the field; on failure records an error in `ctx` and returns false.
  virtual bool Read(void* field, const nlohmann::json& value, ReadContext& ctx) const = 0;
  // What a scene file must give, for error messages ("a number", "a list of strings").
  virtual std::string Expected() const = 0;
};

struct FieldInfo {
  std::string name;
  std::shared_ptr<const FieldCodec> codec;
  std::function<void*(void* object)> address;  // the field inside an instance
};

// A method listeners may call with arguments read from scene data.
struct MethodInfo {
  std::string name;
  std::vector<std::shared_ptr<const FieldCodec>> params;  // how each argument is read
  // Calls the method on `target` with the arguments (one boxed value per parameter).
  std::function<void(void* target, const std::vector<std::shared_ptr<void>>& args)> invoke;
  std::vector<std::function<std::shared_ptr<void>()>> makeArg;  // a default-made box per parameter
};

// Object: an engine object that is not a component (SceneObject), registered for its methods.
enum class TypeKind { Component, Asset, Record, Object };

struct TypeInfo {
  std::string name;
  TypeKind kind = TypeKind::Record;
  std::type_index type = typeid(void);
  // Fields and methods of a registered base come first. The base is looked up when first
  // needed, so registration order across files does not matter.
  std::optional<std::type_index> baseType;
  const TypeInfo* Base() const;
  std::function<std::unique_ptr<Component>()> makeComponent;  // components
  std::function<std::shared_ptr<void>()> makeValue;           // assets and records
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Casts an instance pointer (as its most derived registered type) to this type's pointer.
  std::function<void*(Component*)> fromComponent;

  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;
  // Every field, base type's first.
  std::vector<const FieldInfo*> AllFields() const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  TypeInfo& Add(TypeInfo info);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <typename T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  std::vector<const TypeInfo*> All() const;

  // Enums by member name.
  void AddEnum(std::type_index type, std::string name, std::vector<std::pair<std::string, int>> members);
  const std::vector<std::pair<std::string, int>>* EnumMembers(std::type_index type) const;
  std::string EnumName(std::type_index type) const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> members;
  };
  std::unordered_map<std::type_index, EnumInfo> enums_;
};

// Copies every registered field of `src` into `dst` (same dynamic type).
void CopyFields(const TypeInfo& type, void* dst, const void* src, const RemapTable& remap);

}  // namespace engine
