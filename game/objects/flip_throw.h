#pragma once
// The throw on the player. Only what the score keeper needs so far: the swing meter's speed,
// which each difficulty step raises. The throw itself (meter, aim, release) grows here.

#include "engine/core/component.h"

namespace game {

class FlipThrow : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "FlipThrow";

  // One sweep of the meter from 1 to 100 lasts 1 / swingSpeed seconds.
  float swingSpeed = 50.0f;
};

}  // namespace game
