#pragma once
// Registration of component, asset and record types:
//
//   ENGINE_REGISTER(GameStateManager) {
//     engine::RegisterComponent<GameStateManager>("GameStateManager")
//         .Field("maxTsinelasCount", &GameStateManager::maxTsinelasCount)
//         .Method("InvokeGameReset", &GameStateManager::InvokeGameReset);
//   }
//
// Registration runs at program start (the engine and game libraries are linked whole), and
// a type registers once: a second builder for the same name does nothing.

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/asset.h"
#include "engine/core/at_startup.h"
#include "engine/core/component.h"
#include "engine/data/field_codecs.h"
#include "engine/data/type_registry.h"

namespace engine {

template <typename C>
class TypeBuilder {
 public:
  // The pointer type every field address function receives: the polymorphic root for
  // components and assets, the record itself otherwise.
  using Root = std::conditional_t<std::is_base_of_v<Component, C>, Component,
                                  std::conditional_t<std::is_base_of_v<Asset, C>, Asset, C>>;

  TypeBuilder(std::string name, TypeKind kind) {
    if (TypeRegistry::Get().Find(name) != nullptr) return;  // already registered
    TypeInfo info;
    info.name = std::move(name);
    info.kind = kind;
    info.type = typeid(C);
    if constexpr (std::is_base_of_v<Component, C>) {
      if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        info.makeComponent = [] { return std::unique_ptr<Component>(new C()); };
    } else if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
      if constexpr (std::is_base_of_v<Asset, C>)
        info.makeValue = [] { return std::static_pointer_cast<void>(std::shared_ptr<Asset>(std::make_shared<C>())); };
      else
        info.makeValue = [] { return std::static_pointer_cast<void>(std::make_shared<C>()); };
    }
    info_ = &TypeRegistry::Get().Add(std::move(info));
  }

  // Fields and methods of an already registered base type come first.
  template <typename B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, C>);
    if (info_) info_->baseType = std::type_index(typeid(B));
    return *this;
  }

  template <typename F, typename Owner>
  TypeBuilder& Field(std::string name, F Owner::*member) {
    static_assert(std::is_base_of_v<Owner, C>);
    if (!info_) return *this;
    FieldInfo f;
    f.name = std::move(name);
    f.codec = CodecFor<F>();
    f.address = [member](void* root) -> void* {
      C* self = static_cast<C*>(static_cast<Root*>(root));
      return &(static_cast<Owner*>(self)->*member);
    };
    info_->fields.push_back(std::move(f));
    return *this;
  }

  template <typename R, typename Owner, typename... A>
  TypeBuilder& Method(std::string name, R (Owner::*method)(A...)) {
    static_assert(std::is_base_of_v<Owner, C>);
    if (!info_) return *this;
    MethodInfo m;
    m.name = std::move(name);
    (m.params.push_back(CodecFor<std::decay_t<A>>()), ...);
    (m.makeArg.push_back([] { return std::static_pointer_cast<void>(std::make_shared<std::decay_t<A>>()); }), ...);
    m.invoke = [method](void* root, const std::vector<std::shared_ptr<void>>& args) {
      C* self = static_cast<C*>(static_cast<Root*>(root));
      Call(static_cast<Owner*>(self), method, args, std::index_sequence_for<A...>{});
    };
    info_->methods.push_back(std::move(m));
    return *this;
  }

  TypeInfo* info() const { return info_; }

 private:
  template <typename Owner, typename R, typename... A, size_t... I>
  static void Call(Owner* self, R (Owner::*method)(A...), const std::vector<std::shared_ptr<void>>& args,
                   std::index_sequence<I...>) {
    (self->*method)(*static_cast<std::decay_t<A>*>(args[I].get())...);
  }
  TypeInfo* info_ = nullptr;
};

template <typename C>
TypeBuilder<C> RegisterComponent(std::string name) {
  static_assert(std::is_base_of_v<Component, C>);
  return TypeBuilder<C>(std::move(name), TypeKind::Component);
}

template <typename C>
TypeBuilder<C> RegisterAsset(std::string name) {
  static_assert(std::is_base_of_v<Asset, C>);
  return TypeBuilder<C>(std::move(name), TypeKind::Asset);
}

// A plain struct used as a nested record; it must declare `using IsRecord = void;`.
template <typename C>
TypeBuilder<C> RegisterRecord(std::string name) {
  return TypeBuilder<C>(std::move(name), TypeKind::Record);
}

template <typename E>
void RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> members) {
  static_assert(std::is_enum_v<E>);
  TypeRegistry::Get().AddEnum(typeid(E), std::move(name), std::move(members));
}

}  // namespace engine
