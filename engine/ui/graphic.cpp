#include "engine/ui/graphic.h"

#include "engine/core/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine {

RectTransform& Graphic::rectTransform() const { return Required(gameObject().rectTransform()); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

ENGINE_REGISTER(Graphic) {
  RegisterComponent<Graphic>("Graphic")
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Method("SetColor", &Graphic::SetColor)
      .Method("SetAlpha", &Graphic::SetAlpha);
}

}  // namespace engine
