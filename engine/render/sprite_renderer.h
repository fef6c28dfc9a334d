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
};

}  // namespace engine
