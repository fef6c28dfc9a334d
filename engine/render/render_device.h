#pragma once
// The drawing device: what the frame's drawing hands its quads and lines to. The GL backend
// rasterises them; the recording device keeps them for tests and headless runs.
//
// A frame is: BeginFrame, world drawing (SetView to the camera's rectangle, then sprites and
// lines in drawing order), ApplyPostEffect (the world layer is finished and composited with
// the full-screen effect), screen drawing (SetView to pixels), EndFrame. Coordinates are
// those of the current view; screen views have (0, 0) at the bottom-left pixel corner.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/sprite_effects.h"

namespace engine {

class Object;
class Texture;

// The rectangle of the coordinate space that fills the target.
struct ViewRect {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 1.0f;
  float top = 1.0f;
  bool operator==(const ViewRect&) const = default;
};

enum class StencilWrite {
  Keep,       // the stencil buffer is left as it is
  Replace,    // drawn pixels set the stencil to `stencilRef`
  Increment,  // drawn pixels add one to the stencil (nested masks count their depth)
  Decrement,  // drawn pixels take one off (a nested mask undoing itself)
};

// One textured quad.
struct SpriteDraw {
  const Texture* texture = nullptr;  // null: plain white
  // Corners in view coordinates: lower-left, lower-right, upper-right, upper-left of the
  // picture as authored (a flipped sprite has them mirrored).
  Vec2 corners[4];
  Vec2 uvLowerLeft{0.0f, 1.0f};
  Vec2 uvUpperRight{1.0f, 0.0f};
  // The final tint: the renderer's colour times the material's colour times the light.
  Color color = Color::White();
  SpriteEffectProperties effects;  // the material's values
  bool flipX = false;
  bool flipY = false;
  int stencilRef = 0;
  StencilWrite stencilWrite = StencilWrite::Keep;
  bool colorWrite = true;
  const Object* source = nullptr;  // the component that asked for it, for tests and logs
};

struct LineDraw {
  std::vector<Vec2> points;
  float width = 0.1f;
  Color color = Color::White();
  bool loop = false;
  const Object* source = nullptr;
};

// The full-screen look applied to the world layer, already scaled by volume weights.
struct PostEffect {
  float vignette = 0.0f;                 // 0 none .. 1 strong darkening towards the corners
  Color vignetteColor = Color::Black();
  float saturation = 0.0f;               // added to 1: -1 grey, 0 unchanged
  Color tint = Color::White();           // multiplies every pixel
  bool IsNeutral() const { return vignette <= 0.0f && saturation == 0.0f && tint == Color::White(); }
  bool operator==(const PostEffect&) const = default;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // The drawable size in pixels (it may change between frames as the window is resized).
  virtual PixelSize Size() const = 0;
  // Told before BeginFrame the post effect the frame will end its world layer with, so a
  // device can skip the offscreen layer and its full-screen pass when it changes nothing.
  virtual void PrepareFrame(const PostEffect& /*effect*/) {}
  virtual void BeginFrame(Color clear) = 0;
  virtual void SetView(const ViewRect& view) = 0;
  virtual void DrawSprites(std::span<const SpriteDraw> sprites) = 0;
  virtual void DrawLine(const LineDraw& line) = 0;
  virtual void ApplyPostEffect(const PostEffect& effect) = 0;
  virtual void ClearStencil() = 0;
  virtual void EndFrame() = 0;
  // The finished frame's pixels (rows from the top); false when the device has none.
  virtual bool ReadPixels(Image& out) = 0;
};

}  // namespace engine
