#pragma once
// The OpenGL ES 3.0 drawing device. The world layer is drawn into an offscreen target,
// then composited onto the window with the post effect; screen-space drawing goes straight
// onto the window over it. Quads are batched: one draw call per run of quads sharing a
// texture and stencil state. Make it while the context is current, and drop it before the
// context goes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {

class GlDevice : public RenderDevice {
 public:
  // `drawableSize` reports the window's size in pixels.
  static std::unique_ptr<GlDevice> Create(std::function<PixelSize()> drawableSize, std::string* error);
  ~GlDevice() override;

  PixelSize Size() const override { return drawableSize_(); }
  void BeginFrame(Color clear) override;
  void SetView(const ViewRect& view) override;
  void DrawSprites(std::span<const SpriteDraw> sprites) override;
  void DrawLine(const LineDraw& line) override;
  void ApplyPostEffect(const PostEffect& effect) override;
  void ClearStencil() override;
  void EndFrame() override;
  bool ReadPixels(Image& out) override;

  int DrawCallsLastFrame() const { return drawCallsLast_; }

 private:
  GlDevice() = default;
  struct Vertex;
  struct BatchState {
    uint32_t texture = 0;
    int texW = 1, texH = 1;
    int stencilComp = 8;
    int stencilRef = 0;
    StencilWrite stencilWrite = StencilWrite::Keep;
    bool colorWrite = true;
    bool operator==(const BatchState&) const = default;
  };
  bool Init(std::string* error);
  uint32_t TextureFor(const Texture* t, int& w, int& h);
  void EnsureTarget(PixelSize size);
  void FlushBatch();
  void ApplyState(const BatchState& s);
  void PushQuad(const Vec2 pos[4], const Vec2 uv[4], const Color& color, const SpriteEffectProperties& fx);
  void FreeReleasedTextures();

  std::function<PixelSize()> drawableSize_;
  uint32_t spriteProgram_ = 0, postProgram_ = 0;
  int uView_ = -1, uTexel_ = -1, uTex_ = -1;
  int uScene_ = -1, uVignette_ = -1, uVignetteColor_ = -1, uSaturation_ = -1, uTint_ = -1;
  uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0, emptyVao_ = 0;
  size_t iboQuads_ = 0;
  uint32_t whiteTexture_ = 0;
  uint32_t fbo_ = 0, fboColor_ = 0, fboDepthStencil_ = 0;
  PixelSize fboSize_;
  PixelSize frameSize_;
  bool inWorld_ = false;
  std::unordered_map<uint64_t, std::pair<uint32_t, std::pair<int, int>>> textures_;
  std::vector<float> vertices_;
  BatchState batch_;
  bool haveBatch_ = false;
  int drawCalls_ = 0, drawCallsLast_ = 0;
};

}  // namespace engine
