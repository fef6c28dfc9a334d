/*
 * Builds a textured quad from a sprite, its flips and its object's transform, tints it with
 * colour, material and light, and hands it to the batcher. Draw keeps the placed quad between
 * calls and redoes the placement when the transform version, the sprite or a flip differs;
 * BuildDraw fills the caller's quad and leaves that cache alone. Both go through PlaceQuad, then
 * TintQuad.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

const std::shared_ptr<Material>& SpriteRenderer::material() {
  // SetSharedMaterial clears the flag, so the next call after it makes a fresh instance from the
  // newly shared material.
  if (!ownsMaterial_) {
    material_ = Material::InstanceOf(*sharedMaterial());
    ownsMaterial_ = true;
  }
  return material_;
}

const std::shared_ptr<Material>& SpriteRenderer::sharedMaterial() const {
  return material_ ? material_ : Material::Default();
}

void SpriteRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  ownsMaterial_ = false;
}

namespace {
// The sprite's corners in its own space, mirrored as asked.
void LocalCorners(const Sprite& s, bool flipX, bool flipY, Vec2 out[4]) {
  // A sprite of size (2, 1) with pivot (0.5, 0) spans x -1 to 1 and y 0 to 1. flipX then turns
  // corner 0 from (-1, 0) into (1, 0): positions mirror about the pivot while the corner order
  // stays, so the winding reverses.
  Vec2 size = s.size();
  float x0 = -s.pivot().x * size.x, y0 = -s.pivot().y * size.y;
  float x1 = x0 + size.x, y1 = y0 + size.y;
  out[0] = {x0, y0};
  out[1] = {x1, y0};
  out[2] = {x1, y1};
  out[3] = {x0, y1};
  for (int i = 0; i < 4; ++i) {
    if (flipX) out[i].x = -out[i].x;
    if (flipY) out[i].y = -out[i].y;
  }
}
}  // namespace

void SpriteRenderer::PlaceQuad(SpriteDraw& d, const Affine3& toWorld) const {
  Vec2 local[4];
  LocalCorners(*sprite, flipX, flipY, local);
  for (int i = 0; i < 4; ++i) d.corners[i] = toWorld.ApplyPoint(Vec3{local[i].x, local[i].y, 0.0f}).xy();
  sprite->UvCorners(d.uvLowerLeft, d.uvUpperRight);
  // A raw pointer: in Draw, quadSprite_ holds the sprite, and through it the texture, for as long
  // as the cached quad stands.
  d.texture = sprite->texture().get();
  d.flipX = flipX;
  d.flipY = flipY;
  d.stencilRef = 0;
  d.stencilWrite = StencilWrite::Keep;
  d.colorWrite = true;
  d.source = this;
}

void SpriteRenderer::TintQuad(SpriteDraw& d, const Material& m, Color light) const {
  // The light scales red, green and blue; its alpha is left out, so a dim light cannot make a
  // sprite transparent.
  d.color = {color.r * m.color.r * light.r, color.g * m.color.g * light.g, color.b * m.color.b * light.b,
             color.a * m.color.a};
  d.effects = m.properties();
}

bool SpriteRenderer::BuildDraw(SpriteDraw& d, Color light) const {
  if (!sprite) return false;
  PlaceQuad(d, transform().LocalToWorld());
  TintQuad(d, *sharedMaterial(), light);
  return true;
}

void SpriteRenderer::Draw(DrawBatcher& out, Color light) const {
  if (!sprite) return;
  uint64_t placedAt = 0;
  const Affine3& toWorld = transform().LocalToWorld(placedAt);
  if (quadPlacedAt_ != placedAt + 1 || quadSprite_ != sprite || quad_.flipX != flipX || quad_.flipY != flipY) {
    PlaceQuad(quad_, toWorld);
    quadSprite_ = sprite;
    quadPlacedAt_ = placedAt + 1;
  }
  // The tint is made every time: a blinking light changes it every frame for every sprite.
  TintQuad(quad_, *sharedMaterial(), light);
  out.AddSprite(quad_);
}

Bounds SpriteRenderer::bounds() const {
  Vec3 origin = transform().position();
  if (!sprite) return {origin, {}};
  Vec2 local[4];
  LocalCorners(*sprite, flipX, flipY, local);
  Affine3 toWorld = transform().LocalToWorld();
  // Starts inside out so the first corner sets both ends. Each corner is transformed by itself
  // because a rotation can make any of them the extreme: a unit square turned 45 degrees about its
  // centre has half-sizes of about 0.707.
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const Vec2& c : local) {
    Vec2 w = toWorld.ApplyPoint(Vec3{c.x, c.y, 0.0f}).xy();
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  return {{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, origin.z}, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0.0f}};
}

struct SpriteRendererRegistration {
  static void Run() {
    RegisterRendererType();
    RegisterComponent<SpriteRenderer>("SpriteRenderer")
        .Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("material", &SpriteRenderer::material_);
  }
};

ENGINE_REGISTER(SpriteRenderer) { SpriteRendererRegistration::Run(); }

}  // namespace engine
