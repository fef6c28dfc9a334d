/*
 * Finds screens by id and forwards open, close and state requests to them. Each static operation
 * goes through Singleton, which on first use scans the canvases, sets up each panel it registers
 * and stores it in the map.
 */
#include "game/tools/panel_manager.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "game/tools/panel.h"

namespace game {

PanelManager& PanelManager::Singleton() {
  if (!singleton) {
    PanelManager* found = engine::FindFirst<PanelManager>();
    if (found == nullptr) found = engine::CreateObject("PanelManager")->AddComponent<PanelManager>();
    found->Initialize();
    singleton = found;
  }
  return *singleton;
}

void PanelManager::Initialize() {
  if (initialized) return;
  // Set before the scan, so a nested call on this registry returns at once instead of scanning
  // again.
  initialized = true;
  panels.clear();
  canvas.clear();
  for (engine::ui::Canvas* c : engine::FindAll<engine::ui::Canvas>(true)) canvas.emplace_back(c);
  for (const auto& c : canvas) {
    if (!c) continue;
    for (Panel* panel : c->gameObject().GetComponentsInChildren<Panel>(true)) {
      // A nested canvas is visited inside its parent too: the first visit keeps the panel.
      if (panel->ID().empty() || panels.contains(panel->ID())) continue;
      // Setup comes before registration, so a panel found by id has already been initialized.
      panel->Initialize();
      panel->SetCanvas(c.Get());
      panels.emplace(panel->ID(), panel);
    }
  }
}

Panel* PanelManager::GetSingleton(const std::string& id) {
  PanelManager& registry = Singleton();
  auto it = registry.panels.find(id);
  return it == registry.panels.end() ? nullptr : it->second.Get();
}

void PanelManager::Open(const std::string& id) {
  if (Panel* p = GetSingleton(id)) p->Open();
}

void PanelManager::Close(const std::string& id) {
  if (Panel* p = GetSingleton(id)) p->Close();
}

bool PanelManager::IsOpen(const std::string& id) {
  Panel* p = GetSingleton(id);
  // An unknown id or a destroyed panel reads as closed.
  return p != nullptr && p->IsOpen();
}

void PanelManager::CloseAll() {
  // A panel's Close may run code that touches the registry; walk a copy.
  auto panels = Singleton().panels;
  // The copy holds references, not bare pointers, so a panel destroyed during the walk is skipped.
  for (const auto& [id, panel] : panels)
    if (Panel* p = panel.Get()) p->Close();
}

void PanelManager::OnDestroy() {
  // A registry that is not the current one leaves the static alone when it goes.
  if (singleton == this) singleton = nullptr;
}

ENGINE_REGISTER(PanelManager) { engine::RegisterComponent<PanelManager>("PanelManager"); }

}  // namespace game
