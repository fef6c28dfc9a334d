/*
 * Keeps a screen's open flag in step with its container, with a one-time setup in front of every
 * change.
 */
#include "game/tools/panel.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace game {

void Panel::Wake() { Initialize(); }

engine::ui::Canvas* Panel::Canvas() const { return canvas.Get(); }
void Panel::SetCanvas(engine::ui::Canvas* c) { canvas = c; }

void Panel::Initialize() {
  if (initialized) return;
  // Set before Close, which calls Initialize while the flag is false; the other order would
  // recurse without end.
  initialized = true;
  Close();
}

void Panel::Open() {
  // Setup closes the panel, so it has to run before the container is switched on.
  if (!initialized) Initialize();
  // Drawn above its sibling panels.
  gameObject().SetAsLastSibling();
  container->gameObject().SetActive(true);
  isOpen = true;
}

void Panel::Close() {
  if (!initialized) Initialize();
  container->gameObject().SetActive(false);
  isOpen = false;
}

ENGINE_REGISTER(Panel) {
  engine::RegisterComponent<Panel>("Panel").Field("id", &Panel::id).Field("container", &Panel::container);
}

}  // namespace game
