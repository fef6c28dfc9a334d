#pragma once
// Event<Args...>: a multicast notification.
//
//   class GameStateManager : public engine::Component {
//    public:
//     static inline engine::Event<> OnGameOver;   // belongs to the class: outlives scenes
//   };
//   void LowpassValueChanger::Start() {
//     GameStateManager::OnGameOver.Subscribe(this, &LowpassValueChanger::GameOver);
//     // with bound values: called as ChangeValue(400, 12000, 1)
//     GameStateManager::OnGameOver.Subscribe(this, &LowpassValueChanger::ChangeValue, 400.f, 12000.f, 1.f);
//   }
//   void LowpassValueChanger::OnDestroy() {
//     GameStateManager::OnGameOver.Unsubscribe(this, &LowpassValueChanger::GameOver);
//   }
//   GameStateManager::OnGameOver.Invoke();
//
// Subscribing appends. Unsubscribing removes the last equal handler and does nothing when
// there is none: two handlers are equal when they have the same owner, the same method and
// equal bound values (or are the same free function). A method is called with the bound
// values first, then the event's arguments.
//
// Invoke calls the handlers subscribed when it began, in subscription order: a handler added
// or removed by an earlier handler takes effect from the next raise. A handler whose owner
// has been destroyed is skipped (and forgotten). Each call goes through CallGuarded, so a
// failing handler logs one error and the rest still run. Raising with no handler does nothing.

#include <cstddef>
#include <iterator>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

template <typename... Args>
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  template <typename O, typename T, typename R, typename... P, typename... B>
    requires std::is_base_of_v<T, O> && std::is_base_of_v<Object, O>
  void Subscribe(O* owner, R (T::*method)(P...), B&&... bound) {
    Add(std::make_shared<MemberSlot<O, R (T::*)(P...), std::decay_t<B>...>>(owner, method, std::forward<B>(bound)...));
  }
  template <typename O, typename T, typename R, typename... P, typename... B>
    requires std::is_base_of_v<T, O> && std::is_base_of_v<Object, O>
  void Subscribe(O* owner, R (T::*method)(P...) const, B&&... bound) {
    Add(std::make_shared<MemberSlot<O, R (T::*)(P...) const, std::decay_t<B>...>>(owner, method,
                                                                                   std::forward<B>(bound)...));
  }
  void Subscribe(void (*fn)(Args...)) { Add(std::make_shared<FunctionSlot>(fn)); }

  template <typename O, typename T, typename R, typename... P, typename... B>
    requires std::is_base_of_v<T, O> && std::is_base_of_v<Object, O>
  void Unsubscribe(O* owner, R (T::*method)(P...), B&&... bound) {
    Remove(MemberSlot<O, R (T::*)(P...), std::decay_t<B>...>(owner, method, std::forward<B>(bound)...));
  }
  template <typename O, typename T, typename R, typename... P, typename... B>
    requires std::is_base_of_v<T, O> && std::is_base_of_v<Object, O>
  void Unsubscribe(O* owner, R (T::*method)(P...) const, B&&... bound) {
    Remove(MemberSlot<O, R (T::*)(P...) const, std::decay_t<B>...>(owner, method, std::forward<B>(bound)...));
  }
  void Unsubscribe(void (*fn)(Args...)) { Remove(FunctionSlot(fn)); }

  void Invoke(Args... args) {
    if (slots_.empty()) return;
    const auto snapshot = slots_;
    bool anyDead = false;
    for (const auto& s : snapshot) {
      if (!s->IsAlive()) {
        anyDead = true;
        continue;
      }
      CallGuarded(s->Owner(), "event handler", [&] { s->Call(args...); });
    }
    if (anyDead) Prune();
  }

  // Handlers whose owner is still alive.
  int SubscriberCount() const {
    int n = 0;
    for (const auto& s : slots_) n += s->IsAlive() ? 1 : 0;
    return n;
  }

 private:
  class Slot {
   public:
    virtual ~Slot() = default;
    virtual bool IsAlive() const = 0;
    virtual const Object* Owner() const = 0;
    virtual void Call(Args... args) = 0;
    virtual bool Equals(const Slot& other) const = 0;
  };

  // What makes two member handlers equal: owner, method and bound values. Separate from the
  // owner's static type, so subscribing through a base or a derived pointer matches.
  template <typename M, typename... B>
  class MemberIdentity : public Slot {
   public:
    MemberIdentity(ObjectId owner, M method, B... bound)
        : ownerId_(owner), method_(method), bound_(std::move(bound)...) {}
    bool Equals(const Slot& other) const override {
      auto* o = dynamic_cast<const MemberIdentity*>(&other);
      return o != nullptr && o->ownerId_ == ownerId_ && o->method_ == method_ && o->bound_ == bound_;
    }

   protected:
    ObjectId ownerId_;
    M method_;
    std::tuple<B...> bound_;
  };

  template <typename O, typename M, typename... B>
  class MemberSlot final : public MemberIdentity<M, B...> {
   public:
    static_assert(std::is_invocable_v<M, O&, B&..., Args...>,
                  "the method must take the bound values, then the event's arguments");
    template <typename... BB>
    MemberSlot(O* owner, M method, BB&&... bound)
        : MemberIdentity<M, B...>(owner ? static_cast<const Object*>(owner)->Id() : ObjectId{}, method,
                                  B(std::forward<BB>(bound))...),
          owner_(owner) {}
    bool IsAlive() const override { return owner_.Get() != nullptr; }
    const Object* Owner() const override { return owner_.Get(); }
    void Call(Args... args) override {
      O& target = owner_.Checked();
      const M method = this->method_;
      std::apply([&](auto&... b) { (target.*method)(b..., args...); }, this->bound_);
    }

   private:
    Ref<O> owner_;
  };

  class FunctionSlot final : public Slot {
   public:
    explicit FunctionSlot(void (*fn)(Args...)) : fn_(fn) {}
    bool IsAlive() const override { return fn_ != nullptr; }
    const Object* Owner() const override { return nullptr; }
    void Call(Args... args) override { fn_(args...); }
    bool Equals(const Slot& other) const override {
      auto* o = dynamic_cast<const FunctionSlot*>(&other);
      return o != nullptr && o->fn_ == fn_;
    }

   private:
    void (*fn_)(Args...);
  };

  void Add(std::shared_ptr<Slot> s) {
    if (!s->IsAlive()) return;  // a handler of nothing would never run
    Prune();
    slots_.push_back(std::move(s));
  }
  // The last equal one goes, as with multicast delegates, so A, B, A minus A leaves A, B.
  void Remove(const Slot& probe) {
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
      if ((*it)->Equals(probe)) {
        slots_.erase(std::next(it).base());
        return;
      }
  }
  void Prune() {
    std::erase_if(slots_, [](const auto& s) { return !s->IsAlive(); });
  }

  std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace engine
