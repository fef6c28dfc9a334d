/*
 * Declares a component that holds a health count, its label and its subscription to the game
 * reset.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/tools/subscriptions.h"

namespace engine::ui {
class Text;
}

namespace game {

// A guard health counter that ends the match at zero.
class EnemyHealth : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "EnemyHealth";
  int maxHealth = 10;
  // Start overwrites this with maxHealth.
  int currentHealth = 10;
  // Must be assigned before Start, which writes the first value to it.
  engine::Ref<engine::ui::Text> healthText;

  void SetHealth(int health);
  int GetHealth() const { return currentHealth; }

  void Start() override;
  void OnDestroy() override;

 private:
  void ResetHealth() { SetHealth(maxHealth); }

  Subscriptions subscriptions_;
};

}  // namespace game
