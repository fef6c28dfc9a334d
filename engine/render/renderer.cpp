/*
 * Registers the sort-key fields of the renderer base under its type name.
 */
#include "engine/render/renderer.h"

#include "engine/data/register.h"

namespace engine {

void RegisterRendererType() {
  RegisterComponent<Renderer>("Renderer")
      .Field("sortingLayerName", &Renderer::sortingLayerName)
      .Field("sortingOrder", &Renderer::sortingOrder);
}

}  // namespace engine
