#pragma once
// Moves its object under the shop screen every time the object is switched on, keeping its
// local placement, so a piece made elsewhere shows inside the shop.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace game {

class ChangeTransform : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ChangeTransform";

  void OnEnable() override;

  const engine::Ref<engine::Transform>& newParent() const { return parentNew; }

 private:
  engine::Ref<engine::Transform> parentNew;
};

}  // namespace game
