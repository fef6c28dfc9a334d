#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Text;
}

namespace game {

// The lives label: slippers in hand over lives.
class PlayerHealth : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "PlayerHealth";
  engine::Ref<engine::ui::Text> healthUIText;

  void LoadHealth();
  void Start() override { LoadHealth(); }
};

}  // namespace game
