#pragma once
// Keeps the can's layer and the characters' layer from touching, for the whole physics world
// and for good: the setting stays after this component is gone.

#include <string_view>

#include "engine/core/component.h"

namespace game {

class IgnoreCollission : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "IgnoreCollission";

  void Start() override;
};

}  // namespace game
