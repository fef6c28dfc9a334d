#include "engine/ui/image.h"

#include <cmath>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_layout.h"

namespace engine::ui {

namespace {

// Texture coordinates over the rectangle, so any point inside maps to its texel.
struct UvMap {
  Rect rect;
  Vec2 uv0, uv1;  // at the rectangle's lower-left and upper-right corners
  Vec2 At(Vec2 p) const {
    float tx = rect.width != 0.0f ? (p.x - rect.x) / rect.width : 0.0f;
    float ty = rect.height != 0.0f ? (p.y - rect.y) / rect.height : 0.0f;
    return {uv0.x + (uv1.x - uv0.x) * tx, uv0.y + (uv1.y - uv0.y) * ty};
  }
};

void AddSubRect(UiMesh& mesh, const UvMap& map, Rect r, const Texture* tex, Color c) {
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  mesh.AddRect(r, tex, map.At(r.min()), map.At(r.max()), c);
}

// A right triangle with legs along x and y: `a` and `b` the ends of its long side, the
// right angle at one of the other two corners of their box. The quad's second triangle is
// left empty, and each corner carries the texture coordinate of its place.
void AddRightTriangle(UiMesh& mesh, const UvMap& map, Vec2 a, Vec2 b, Vec2 rightAngle, const Texture* tex, Color c) {
  if (a.x == b.x || a.y == b.y) return;
  UiQuad q;
  q.texture = tex;
  q.color = c;
  q.uvLowerLeft = map.At(a);
  q.uvUpperRight = map.At(b);
  if (rightAngle.y == a.y) {  // at (b.x, a.y): the quad's first triangle
    q.corners[0] = a;
    q.corners[1] = rightAngle;
    q.corners[2] = b;
    q.corners[3] = b;
  } else {  // at (a.x, b.y): the quad's second triangle
    q.corners[0] = a;
    q.corners[1] = a;
    q.corners[2] = b;
    q.corners[3] = rightAngle;
  }
  mesh.quads.push_back(q);
}

// The part of one quarter of the rectangle swept from its first edge by `degrees` (0..90).
// `c` is the centre, `u` and `v` unit axis directions of the first and second edge, `a` and
// `b` the quarter's extent along them.
void AddSweptQuarter(UiMesh& mesh, const UvMap& map, Vec2 c, Vec2 u, Vec2 v, float a, float b, float degrees,
                     const Texture* tex, Color col) {
  if (degrees <= 0.0f || a <= 0.0f || b <= 0.0f) return;
  auto P = [&](float su, float sv) { return c + u * su + v * sv; };
  if (degrees >= 90.0f) {
    Vec2 p0 = P(0, 0), p1 = P(a, b);
    AddSubRect(mesh, map, Rect::MinMax(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)),
               tex, col);
    return;
  }
  float t = std::tan(degrees * kDeg2Rad);
  if (a * t <= b) {
    AddRightTriangle(mesh, map, P(0, 0), P(a, a * t), P(a, 0), tex, col);
  } else {
    float s = b / t;
    AddRightTriangle(mesh, map, P(0, 0), P(s, b), P(s, 0), tex, col);
    Vec2 p0 = P(s, 0), p1 = P(a, b);
    AddSubRect(mesh, map, Rect::MinMax(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)),
               tex, col);
  }
}

}  // namespace

void Image::SetNativeSize() {
  RectTransform* rt = gameObject().rectTransform();
  if (!rt || !sprite) return;
  float k = Sprite::kDefaultPixelsPerUnit / sprite->pixelsPerUnit();
  RectLayout::SetSizeWithCurrentAnchors(*rt, RectAxis::Horizontal, static_cast<float>(sprite->rect().width) * k);
  RectLayout::SetSizeWithCurrentAnchors(*rt, RectAxis::Vertical, static_cast<float>(sprite->rect().height) * k);
}

LayoutSizes Image::GetLayoutSizes(RectAxis axis) const {
  if (!sprite) return {};
  float k = Sprite::kDefaultPixelsPerUnit / sprite->pixelsPerUnit();
  PixelRect r = sprite->rect();
  return {0.0f, static_cast<float>(axis == RectAxis::Horizontal ? r.width : r.height) * k, 0.0f};
}

Image::MeshInputs Image::CurrentMeshInputs() const {
  MeshInputs in;
  in.uv0 = {0.0f, 1.0f};
  in.uv1 = {1.0f, 0.0f};
  if (sprite) {
    const bool isSeen = !cornersOf_.owner_before(sprite) && !sprite.owner_before(cornersOf_) &&
                        cornersSprite_ == sprite.get();
    if (!isSeen) {
      cornersOf_ = sprite;
      cornersSprite_ = sprite.get();
      cornersTexture_ = sprite->texture().get();
      if (cornersTexture_) sprite->UvCorners(cornersUv0_, cornersUv1_);
    }
    if (cornersTexture_) {
      in.texture = cornersTexture_;
      in.uv0 = cornersUv0_;
      in.uv1 = cornersUv1_;
    }
  }
  in.type = type;
  in.fillMethod = fillMethod;
  in.fillOrigin = fillOrigin;
  in.fillAmount = fillAmount;
  in.fillClockwise = fillClockwise;
  in.color = color;
  in.rect = CurrentRect();
  return in;
}

uint64_t Image::MeshVersion() const {
  const MeshInputs now = CurrentMeshInputs();
  if (meshInputsVersion_ == 0 || !(now == meshInputs_)) {
    meshInputs_ = now;
    meshInputsVersion_ = NextMeshVersion();
  }
  return meshInputsVersion_;
}

void Image::PopulateMesh(UiMesh& mesh) const {
  const MeshInputs in = CurrentMeshInputs();
  const Rect r = in.rect;
  const Texture* tex = in.texture;
  const UvMap map{r, in.uv0, in.uv1};
  if (type == ImageType::Simple) {
    AddSubRect(mesh, map, r, tex, color);
    return;
  }
  float f = mathf::Clamp01(fillAmount);
  if (f <= 0.0f) return;
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      float w = r.width * f;
      AddSubRect(mesh, map, fillOrigin == 1 ? Rect::MinMax(r.xMax() - w, r.yMin(), r.xMax(), r.yMax())
                                            : Rect::MinMax(r.xMin(), r.yMin(), r.xMin() + w, r.yMax()),
                 tex, color);
      break;
    }
    case FillMethod::Vertical: {
      float h = r.height * f;
      AddSubRect(mesh, map, fillOrigin == 1 ? Rect::MinMax(r.xMin(), r.yMax() - h, r.xMax(), r.yMax())
                                            : Rect::MinMax(r.xMin(), r.yMin(), r.xMax(), r.yMin() + h),
                 tex, color);
      break;
    }
    case FillMethod::Radial360: {
      // Directions counter-clockwise from +x; the origin names where the sweep begins.
      static const Vec2 kDir[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
      static const int kStart[4] = {3, 0, 1, 2};  // bottom, right, top, left
      Vec2 c = r.center();
      auto extent = [&](Vec2 d) { return d.x != 0.0f ? r.width * 0.5f : r.height * 0.5f; };
      int dir = kStart[fillOrigin >= 0 && fillOrigin < 4 ? fillOrigin : 0];
      int step = fillClockwise ? 3 : 1;
      float degrees = f * 360.0f;
      for (int k = 0; k < 4; ++k) {
        Vec2 u = kDir[dir], v = kDir[(dir + step) % 4];
        AddSweptQuarter(mesh, map, c, u, v, extent(u), extent(v), degrees - 90.0f * static_cast<float>(k), tex, color);
        dir = (dir + step) % 4;
      }
      break;
    }
  }
}

ENGINE_REGISTER(Image) {
  RegisterEnum<ImageType>("ImageType", {{"Simple", 0}, {"Filled", 1}});
  RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
  RegisterComponent<Image>("Image")
      .Base<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Method("SetFillAmount", &Image::SetFillAmount)
      .Method("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace engine::ui
