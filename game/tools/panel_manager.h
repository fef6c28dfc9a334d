#pragma once
// The registry of menu screens: every Panel under every canvas of the loaded scenes, by id.
// Flows reach screens only through the static operations, never through a reference to a
// panel, so a screen can live on any canvas. The first static call finds the registry (or
// makes an object "PanelManager" for one) and scans once; panels made after the scan are not
// registered. A registry lives in its scene; after a load the next call finds or makes a new
// one, which scans the scene then loaded.

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Canvas;
}

namespace game {

class Panel;

class PanelManager : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "PanelManager";

  static PanelManager& Singleton();
  // The panel registered under `id`, or null (also when it has been destroyed).
  static Panel* GetSingleton(const std::string& id);
  static void Open(const std::string& id);
  static void Close(const std::string& id);
  static bool IsOpen(const std::string& id);
  static void CloseAll();

  void OnDestroy() override;

 private:
  // The scan; runs once per registry.
  void Initialize();

  // Ordered by byte-wise comparison: ids are compared ordinally and case-sensitively.
  std::map<std::string, engine::Ref<Panel>> panels;
  bool initialized = false;
  std::vector<engine::Ref<engine::ui::Canvas>> canvas;

  static inline engine::Ref<PanelManager> singleton;
};

}  // namespace game
