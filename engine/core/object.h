#pragma once
// Every scene object and component is an Object with a generation-checked id. A Ref<T>
// remembers the id, not just the address: once the target has been torn down its slot's
// generation moves on, and every Ref to it reads as null ("a destroyed object counts as
// absent"). Dereferencing such a Ref throws MissingReference, which the engine catches at
// each place where it calls game code.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

struct ObjectId {
  uint32_t index = 0;       // slot in the registry; 0 is never used
  uint32_t generation = 0;  // must match the slot's generation for the id to be alive
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr bool IsNull() const { return index == 0; }
};

class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }
  // A readable name for logs: the object's name, or "Object/Component" for a component.
  virtual std::string DebugName() const = 0;

  // True for any id whose object has not been torn down.
  static bool IsAlive(ObjectId id);
  // The object behind an id, or null once it has been torn down.
  static Object* Resolve(ObjectId id);

 protected:
  Object();

 private:
  ObjectId id_;
};

[[noreturn]] void ThrowMissingReference(std::string_view typeName, bool wasNull);

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null Ref reads like null
  Ref(T* p) : id_(p ? static_cast<const Object*>(p)->Id() : ObjectId{}), ptr_(p) {}  // NOLINT
  Ref(T& p) : Ref(&p) {}  // NOLINT
  template <typename U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& o) : id_(o.RawId()), ptr_(o.RawPointer()) {}  // NOLINT

  // The target, or null once it is gone.
  T* Get() const { return (ptr_ != nullptr && Object::IsAlive(id_)) ? ptr_ : nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  T& Checked() const {
    T* p = Get();
    if (p == nullptr) ThrowMissingReference(TypeLabel(), id_.IsNull());
    return *p;
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNull() const { return Get() == nullptr; }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  // Two Refs are equal when they name the same living target, or when both are absent.
  template <typename U>
  bool operator==(const Ref<U>& o) const {
    const void* a = static_cast<const void*>(static_cast<const Object*>(Get()));
    const void* b = static_cast<const void*>(static_cast<const Object*>(o.Get()));
    return a == b;
  }
  bool operator==(const T* p) const { return Get() == p; }

  ObjectId RawId() const { return id_; }
  T* RawPointer() const { return ptr_; }

 private:
  static std::string_view TypeLabel() {
    if constexpr (requires { T::kTypeName; }) return T::kTypeName;
    return "object";
  }
  ObjectId id_;
  T* ptr_ = nullptr;
};

// For required scene data used without a test: a missing piece throws MissingReference
// (logged by the engine at its boundary) instead of crashing.
template <typename T>
T& Required(T* p) {
  if (p == nullptr) {
    if constexpr (requires { T::kTypeName; })
      ThrowMissingReference(T::kTypeName, true);
    else
      ThrowMissingReference("object", true);
  }
  return *p;
}

// A Ref of a more derived type, or null when the target is not one.
template <typename To, typename From>
Ref<To> RefCast(const Ref<From>& r) {
  return Ref<To>(dynamic_cast<To*>(r.Get()));
}

}  // namespace engine
