#pragma once
// The guard. For now only the difficulty step the score keeper calls; the state machine,
// the chase, the tag and the eviction grow here.

#include "engine/core/component.h"

namespace game {

class TayaAI : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "TayaAI";

  // The guard's escalation with the score; a stand-in until the guard's escalation and dash
  // fill it.
  void IncreaseStats(int /*score*/) {}
};

}  // namespace game
