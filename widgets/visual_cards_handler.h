#pragma once
// The parent of every card visual: cards create their visuals under it, so placing it
// after the row in the canvas draws the visuals over the cards.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace widgets {

class VisualCardsHandler : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "VisualCardsHandler";

  // The last handler that woke; never cleared (a destroyed one reads as absent).
  static inline engine::Ref<VisualCardsHandler> instance;

  void Wake() override;
};

}  // namespace widgets
