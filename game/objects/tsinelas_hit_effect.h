#pragma once
// A slipper skin's hit effect, spawned where the slipper strikes the can; it clears itself away.

#include "engine/core/component.h"

namespace game {

class TsinelasHitEffect : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "TsinelasHitEffect";
  void Start() override;
};

}  // namespace game
