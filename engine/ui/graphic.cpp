#include "engine/ui/graphic.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

RectTransform& Graphic::rectTransform() const { return Required(gameObject().rectTransform()); }

std::shared_ptr<Material> Graphic::materialForRendering() const {
  return material ? material : Material::Default();
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

ENGINE_REGISTER(Graphic) {
  RegisterComponent<Graphic>("Graphic")
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Field("material", &Graphic::material)
      .Method("SetColor", &Graphic::SetColor)
      .Method("SetAlpha", &Graphic::SetAlpha);
}

}  // namespace engine::ui
