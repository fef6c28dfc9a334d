#pragma once
// One menu screen. The panel's own object stays on so it keeps receiving calls while closed;
// opening and closing only switch its `container`, which holds what the player sees. Every
// panel starts closed from its first Initialize, whoever calls it first (its wake, the
// registry's scan, or the first Open or Close), and subclasses attach their button handlers
// there, exactly once.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}
namespace engine::ui {
class Canvas;
}

namespace game {

class Panel : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "Panel";

  // The key under which the registry finds the panel.
  std::string id;
  engine::Ref<engine::RectTransform> container;

  const std::string& ID() const { return id; }
  bool IsInitialized() const { return initialized; }
  bool IsOpen() const { return isOpen; }
  engine::ui::Canvas* Canvas() const;
  void SetCanvas(engine::ui::Canvas* c);

  void Wake() override;
  virtual void Initialize();
  virtual void Open();
  virtual void Close();

 private:
  bool initialized = false;
  bool isOpen = false;
  // The canvas under which the registry found the panel.
  engine::Ref<engine::ui::Canvas> canvas;
};

}  // namespace game
