#pragma once
// Draws a sprite at its object's transform: tinted by `color` (alpha included), mirrored
// about the pivot by `flipX`/`flipY`, with a material of the sprite-effects shader.
//
// Materials: `sharedMaterial()` is the material the renderer draws with, shared with every
// other user of it, so a write to it reaches them all. `material()` gives the renderer its
// own copy the first time it is called (an instance, made from the shared one) and draws
// with that from then on; later calls return the same copy.

#include <memory>
#include <string_view>

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  static constexpr std::string_view kTypeName = "SpriteRenderer";

  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  // The renderer's own material, made on first use.
  const std::shared_ptr<Material>& material();
  // The material drawn with: the shared one, or the own copy once made.
  const std::shared_ptr<Material>& sharedMaterial() const;
  // Draws with `m` (shared; null for the default) and forgets any own copy.
  void SetSharedMaterial(std::shared_ptr<Material> m);
  bool HasOwnMaterial() const { return ownsMaterial_; }

  // World-space box round the drawn sprite; zero-sized at the object without a sprite.
  Bounds bounds() const;

  void Draw(DrawBatcher& out, Color light) const override;
  // The quad as it would be drawn now (false without a sprite).
  bool BuildDraw(SpriteDraw& out, Color light) const;

 private:
  friend struct SpriteRendererRegistration;
  std::shared_ptr<Material> material_;  // null: the default material
  bool ownsMaterial_ = false;

  // The quad last drawn, placed from the sprite, the flips and the transform chain's
  // version. Sprites and flips are plain fields without a change signal, so they are
  // compared; that costs less than placing the quad again. The sprite is held, so its
  // address cannot come back as another sprite's while the quad stands for it.
  void PlaceQuad(SpriteDraw& d, const Affine3& toWorld) const;
  void TintQuad(SpriteDraw& d, const Material& m, Color light) const;
  mutable SpriteDraw quad_;
  mutable std::shared_ptr<Sprite> quadSprite_;
  mutable uint64_t quadPlacedAt_ = 0;  // the transform's WorldVersion, plus one (0: not placed)
};

}  // namespace engine
