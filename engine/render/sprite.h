#pragma once
// A Sprite is a rectangle of a texture with a pivot and a scale in pixels per world unit
// (100 by default: 1 unit = 1 metre = 100 sprite pixels). Its local bounds are measured
// from the pivot, which sits at the object's origin when drawn.
//
// Sprites load from the assets folder by path ("sprites/lata.png"), cached by path. An
// optional side file "sprites/lata.sprite.json" may give {"pivot": [x, y],
// "pixelsPerUnit": n}; the pivot is a fraction of the rectangle from its lower-left corner.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

// An axis-aligned box: centre and half-size.
struct Bounds {
  Vec3 center;
  Vec3 extents;
  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
};

// Pixels of a texture, from its top-left corner.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class Sprite : public Asset {
 public:
  static constexpr std::string_view kTypeName = "Sprite";
  static constexpr float kDefaultPixelsPerUnit = 100.0f;

  Sprite() = default;
  // The whole texture, or a rectangle of it.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = kDefaultPixelsPerUnit);
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot,
                                        float pixelsPerUnit = kDefaultPixelsPerUnit);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  PixelRect rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Size in world units.
  Vec2 size() const;
  // Bounds in the sprite's own space (the pivot at the origin), unscaled.
  Bounds bounds() const;
  // Texture coordinates of the rectangle's lower-left and upper-right corners (v grows
  // downwards through the texture rows).
  void UvCorners(Vec2& lowerLeft, Vec2& upperRight) const;

 private:
  std::shared_ptr<Texture> texture_;
  PixelRect rect_;
  Vec2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = kDefaultPixelsPerUnit;
};

// Sprites by path under the assets folder (engine::Assets::Root), cached by root and path.
// Scene data's "asset:sprites/x.png" comes through here too.
class SpriteLoader {
 public:
  // The sprite at `path`, loaded once; null when it cannot be read, with the reason in
  // `error`, or logged as an error naming the file when `error` is null. Failures are not
  // cached, so a fixed file loads.
  static std::shared_ptr<Sprite> Load(const std::string& path, std::string* error = nullptr);
  static void ClearCache();
};

inline std::shared_ptr<Sprite> LoadSprite(const std::string& path) { return SpriteLoader::Load(path); }

}  // namespace engine
