#pragma once
// How a component holds its event subscriptions: `Join` in Wake or Start, `LeaveAll` in
// OnDestroy. Joining an event twice with the same handler leaves it subscribed once (it moves
// to the end, as a fresh subscription would). A copy that destroyed itself before joining
// anything leaves nothing, so it can never take a live instance's handlers with it.
//
//   void Foo::Start() { subscriptions_.Join(GameStateManager::OnGameOver, this, &Foo::GameOver); }
//   void Foo::OnDestroy() { subscriptions_.LeaveAll(); }

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/event.h"

namespace game {

class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;

  template <typename... Args, typename O, typename M, typename... B>
  void Join(engine::Event<Args...>& event, O* owner, M method, B... bound) {
    event.Unsubscribe(owner, method, bound...);
    event.Subscribe(owner, method, bound...);
    // Only run from the owner's OnDestroy (or earlier), while `owner` is still alive.
    leaves_.push_back([&event, owner, method, bound...] { event.Unsubscribe(owner, method, bound...); });
  }

  void LeaveAll() {
    auto leaves = std::move(leaves_);
    leaves_.clear();
    for (auto& leave : leaves) leave();
  }

  bool empty() const { return leaves_.empty(); }

 private:
  std::vector<std::function<void()>> leaves_;
};

}  // namespace game
