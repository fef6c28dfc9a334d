#pragma once
// Listeners of a UI control's notification (a button's click, a toggle's or slider's new
// value). Two kinds, called in this order from a snapshot taken when the notification is
// raised:
//
// - scene-bound calls, read from scene data as a list of
//     {"target": "@Canvas/Panel:Menu", "method": "Show", "args": [2]}
//   naming a method registered for the target's type ("@Path" alone targets the object:
//   SceneObject methods such as "SetActive"; every component also has "SetEnabled"). Without
//   "args", a method whose parameters are the notification's own receives its values.
//   RemoveAllListeners keeps them;
// - code-added ones: AddListener(owner, &T::Method) or AddListener(owner, lambda), removed
//   with RemoveListener(owner, &T::Method) or RemoveAllListeners().
//
// A listener whose owner (or target) is gone is skipped; each call goes through CallGuarded.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/field_codecs.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"

namespace engine {

namespace listeners_detail {
// One scene-bound call.
struct BoundCall {
  Ref<Object> target;
  const MethodInfo* method = nullptr;
  std::vector<std::shared_ptr<void>> args;  // one box per parameter
  bool passesEventArgs = false;             // the notification's values are the arguments
};

bool ReadBoundCalls(std::vector<BoundCall>& out, const nlohmann::json& value,
                    const std::vector<std::shared_ptr<const FieldCodec>>& eventParams, ReadContext& ctx);
void CopyBoundCalls(std::vector<BoundCall>& dst, const std::vector<BoundCall>& src, const RemapTable& remap);
void CallBound(const BoundCall& call, const std::vector<std::shared_ptr<void>>& eventArgs);
}  // namespace listeners_detail

template <typename... Args>
class Listeners {
 public:
  // A method of a live owner; the same owner and method added twice is called twice.
  template <typename O, typename T>
  void AddListener(O* owner, void (T::*method)(Args...)) {
    static_assert(std::is_base_of_v<T, O> && std::is_base_of_v<Object, O>);
    CodeCall c;
    c.owner = static_cast<const Object*>(owner)->Id();
    c.hasOwner = true;
    T* self = owner;
    c.fn = [self, method](Args... a) { (self->*method)(a...); };
    c.method = std::make_shared<MethodKey<void (T::*)(Args...)>>(method);
    code_.push_back(std::move(c));
  }
  // A function that runs while `owner` lives.
  void AddListener(const Object* owner, std::function<void(Args...)> fn) {
    CodeCall c;
    if (owner) {
      c.owner = owner->Id();
      c.hasOwner = true;
    }
    c.fn = std::move(fn);
    code_.push_back(std::move(c));
  }
  // A function with no owner: it runs as long as these listeners exist.
  void AddListener(std::function<void(Args...)> fn) { AddListener(nullptr, std::move(fn)); }

  // Removes the first code-added listener with this owner and method; nothing when absent.
  template <typename O, typename T>
  void RemoveListener(O* owner, void (T::*method)(Args...)) {
    ObjectId id = static_cast<const Object*>(owner)->Id();
    MethodKey<void (T::*)(Args...)> key(method);
    for (auto it = code_.begin(); it != code_.end(); ++it)
      if (it->hasOwner && it->owner == id && it->method && it->method->Equals(key)) {
        code_.erase(it);
        return;
      }
  }
  // Removes every code-added listener; scene-bound ones stay.
  void RemoveAllListeners() { code_.clear(); }

  void Invoke(Args... args) const {
    auto bound = bound_;
    auto code = code_;
    if (!bound.empty()) {
      std::vector<std::shared_ptr<void>> boxed;
      if constexpr (sizeof...(Args) > 0) {
        for (const auto& b : bound)
          if (b.passesEventArgs) {
            boxed = {std::static_pointer_cast<void>(std::make_shared<std::decay_t<Args>>(args))...};
            break;
          }
      }
      for (const auto& b : bound) listeners_detail::CallBound(b, boxed);
    }
    for (const auto& c : code) {
      const Object* owner = nullptr;
      if (c.hasOwner) {
        owner = Object::Resolve(c.owner);
        if (!owner) continue;
      }
      CallGuarded(owner, "listener", [&] { c.fn(args...); });
    }
  }

  size_t BoundCount() const { return bound_.size(); }
  size_t CodeCount() const { return code_.size(); }
  const std::vector<listeners_detail::BoundCall>& boundCalls() const { return bound_; }

 private:
  template <typename, typename>
  friend struct FieldCodecOf;

  struct MethodKeyBase {
    virtual ~MethodKeyBase() = default;
    virtual bool Equals(const MethodKeyBase& o) const = 0;
  };
  template <typename M>
  struct MethodKey : MethodKeyBase {
    explicit MethodKey(M m) : method(m) {}
    bool Equals(const MethodKeyBase& o) const override {
      auto* other = dynamic_cast<const MethodKey<M>*>(&o);
      return other && other->method == method;
    }
    M method;
  };
  struct CodeCall {
    ObjectId owner;
    bool hasOwner = false;
    std::function<void(Args...)> fn;
    std::shared_ptr<const MethodKeyBase> method;  // set when added as owner + method
  };

  std::vector<listeners_detail::BoundCall> bound_;
  std::vector<CodeCall> code_;
};

// Scene data gives the scene-bound calls as a list; copying a template copies them with their
// targets moved to the copy, but not code-added listeners.
template <typename... Args>
struct FieldCodecOf<Listeners<Args...>> : FieldCodec {
  void Copy(void* dst, const void* src, const RemapTable& remap) const override {
    listeners_detail::CopyBoundCalls(static_cast<Listeners<Args...>*>(dst)->bound_,
                                     static_cast<const Listeners<Args...>*>(src)->bound_, remap);
  }
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override {
    std::vector<std::shared_ptr<const FieldCodec>> params{CodecFor<std::decay_t<Args>>()...};
    return listeners_detail::ReadBoundCalls(static_cast<Listeners<Args...>*>(field)->bound_, v, params, ctx);
  }
  std::string Expected() const override {
    return "a list of listener calls {\"target\": \"@path:Type\", \"method\": \"Name\", \"args\": [...]}";
  }
};

}  // namespace engine
