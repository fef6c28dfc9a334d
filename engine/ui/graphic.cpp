/*
 * Supplies what drawn UI components share: their rectangle, canvas, material and registered
 * fields. The rectangle is asked for often while the canvases draw, so CurrentRect keeps the last
 * one and tests it cheaply before working it out again; outside drawing it is computed at each
 * call and nothing is kept.
 */
#include "engine/ui/graphic.h"

#include <cstring>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

RectTransform& Graphic::rectTransform() const { return Required(gameObject().rectTransform()); }

std::shared_ptr<Material> Graphic::materialForRendering() const {
  return material ? material : Material::Default();
}

namespace {
void FieldsOf(const RectTransform& rt, Vec2 out[5]) {
  out[0] = rt.anchorMin();
  out[1] = rt.anchorMax();
  out[2] = rt.pivot();
  out[3] = rt.anchoredPosition();
  out[4] = rt.sizeDelta();
}
}  // namespace

Rect Graphic::CurrentRect() const {
  const UiSystem* ui = UiSystem::Drawing();
  KeptRect& k = rect_;
  // No rect written anywhere since it was read: its fields are the ones it was read from (an
  // object keeps the kind of transform it was made with).
  if (ui != nullptr && k.serial == ui->PlacementSerial() && k.changes == RectTransform::Changes()) return k.rect;
  const RectTransform& rt = rectTransform();
  if (ui == nullptr) return RectLayout::GetRect(rt);
  Vec2 fields[5];
  FieldsOf(rt, fields);
  // Noted even when the fields turn out unchanged: after a write to some other rect, one
  // comparison here lets the next call return at the first test.
  k.changes = RectTransform::Changes();
  // Equal fields are not enough, since the parent's size also shapes the rectangle; the serial
  // must match as well.
  if (k.serial == ui->PlacementSerial() && std::memcmp(fields, k.fields, sizeof fields) == 0) return k.rect;
  k.rect = RectLayout::GetRect(rt);
  std::memcpy(k.fields, fields, sizeof fields);
  k.serial = ui->PlacementSerial();
  return k.rect;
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
