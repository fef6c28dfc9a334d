#pragma once
// The OpenGL ES 3.0 drawing device. The world layer is drawn into an offscreen target,
// then composited onto the window with the post effect (or, when the frame's effect is
// neutral, straight onto the window); screen-space drawing goes straight onto the window
// over it. Make it while the context is current, and drop it before the context goes.
//
// On a software rasteriser a frame costs its pixels times their shader, so each quad draws
// with the lightest program that gives its result: the effects shader only where a
// material sets an effect, a plain textured one elsewhere, a solid one where there is no
// picture; an opaque one draws without blending, which also lets llvmpipe drop whatever it
// covers tile by tile.
//
// Quads are batched: one draw call per run of quads sharing a stencil state, a program,
// blending and a texture. A frame is kept until it ends and then drawn, so that whatever
// lies under a later opaque quad filling the window (a menu's backdrop over the match) is
// never drawn.
//
// The window has no stencil. A frame whose window-bound drawing tests or writes the stencil
// (a masked scroll view) draws into a target of the device's own that has one, and is
// copied onto the window at its end; every other frame draws on the window itself.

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
  void PrepareFrame(const PostEffect& effect) override;
  void BeginFrame(Color clear) override;
  void SetView(const ViewRect& view) override;
  void DrawSprites(std::span<const SpriteDraw> sprites) override;
  void DrawLine(const LineDraw& line) override;
  void ApplyPostEffect(const PostEffect& effect) override;
  void ClearStencil() override;
  void EndFrame() override;
  bool ReadPixels(Image& out) override;

  int DrawCallsLastFrame() const { return drawCallsLast_; }

  // Makes ahead the programs' machine code a first draw would otherwise wait for, a step at
  // a time, until `isWaitedFor` says the frame is waiting for this device. Once only.
  void PrepareAhead(const std::function<bool()>& isWaitedFor);

 private:
  GlDevice() = default;
  struct Vertex;
  static constexpr int kTextureSlots = 1;
  struct StencilState {
    int comp = 8;
    int ref = 0;
    StencilWrite write = StencilWrite::Keep;
    bool colorWrite = true;
    bool operator==(const StencilState&) const = default;
  };
  struct TextureInfo {
    uint32_t name = 0;
    int width = 1, height = 1;  // of the level uploaded
    int level = 0;              // the picture's mip level the texture's base holds
    float texelWidth = 1.0f, texelHeight = 1.0f;  // of the whole picture, in texture coordinates
    bool hasMipmaps = false;
    bool isOpaque = false;  // every texel's alpha is full
  };
  // What a quad asks of its texture.
  struct TextureNeed {
    int level = 0;
    bool mipmaps = false;
  };
  // One step of the frame as it was asked for.
  struct Op {
    enum class Kind { View, Quad, Post, ClearStencil };
    Kind kind = Kind::Quad;
    ViewRect view;       // Kind::View
    PostEffect post;     // Kind::Post
    SpriteDraw quad;     // Kind::Quad (a line's segments come as untextured quads)
    bool isDropped = false;
  };
  bool Init(std::string* error);
  // The programs a quad can draw with, lightest last.
  enum Shading { kEffects, kMasked, kPlain, kSolid, kShadings };
  // One step of the preparation: a few hidden pixels drawn with a light program in one way
  // a frame draws them.
  struct WarmKind;
  static constexpr int kWarmKindCount = 6;
  static const WarmKind kWarmKinds[kWarmKindCount];
  static constexpr int kPrepareSteps = 2 * (kWarmKindCount + 1);
  void PrepareStep(int step);
  void MakeWarmPictures();
  // The quad's texture, drawn in `view`, uploaded (again) when it has not the texels the
  // quad shows.
  TextureInfo TextureFor(const SpriteDraw& s, const ViewRect& view);
  // What a quad drawn in `view` asks of its texture (`hasMipmaps`: the texture has them).
  TextureNeed NeedOf(const SpriteDraw& s, const ViewRect& view, bool hasMipmaps) const;
  // Gives the texture `level` of the picture (and the levels under it when `mipmaps`).
  void Upload(const Texture& t, TextureInfo& info, int level, bool mipmaps);
  // The batch's slot for a texture, flushing first when the slots are full.
  int SlotFor(const TextureInfo& t);
  void UseStencil(const StencilState& s);
  static Shading ShadingFor(const SpriteDraw& s);
  // The quad's program and blending, flushing the batch when either changes.
  void UseShading(Shading shading, bool isBlending);
  void EnsureTarget(PixelSize size);
  // The stand-in for the window in a frame that needs a stencil.
  void EnsureStencilTarget(PixelSize size);
  // True when a quad left in ops_[begin, end) tests or writes the stencil.
  bool UsesStencil(size_t begin, size_t end) const;
  // Marks the quads a later opaque window-filling quad hides; true when that quad is on the
  // screen layer, so the world layer and its post pass need not be drawn at all.
  bool DropHidden();
  // True when the quad, drawn in `view`, paints every pixel of the window opaquely.
  bool FillsWindowOpaquely(const SpriteDraw& q, const ViewRect& view);
  void Replay();
  void SetViewNow(const ViewRect& view);
  void DrawQuadNow(const SpriteDraw& s);
  void ApplyPostEffectNow(const PostEffect& effect);
  void ClearStencilNow();
  void FlushBatch();
  void PushQuad(const Vec2 pos[4], const Vec2 uv[4], const Color& color, const SpriteEffectProperties& fx,
                const TextureInfo& tex);
  void FreeReleasedTextures();

  std::function<PixelSize()> drawableSize_;
  uint32_t programs_[kShadings] = {};
  int uViews_[kShadings] = {-1, -1, -1, -1};
  TextureInfo warmPictures_[kWarmKindCount];  // while PrepareAhead runs
  uint32_t postProgram_ = 0;
  Shading batchShading_ = kEffects;  // what the batched quads draw with
  bool isBlending_ = true;
  int uScene_ = -1, uVignette_ = -1, uVignetteColor_ = -1, uSaturation_ = -1, uTint_ = -1;
  uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0, emptyVao_ = 0;
  size_t iboQuads_ = 0;
  TextureInfo white_;
  uint32_t fbo_ = 0, fboColor_ = 0, fboDepthStencil_ = 0;
  PixelSize fboSize_;
  uint32_t stencilFbo_ = 0, stencilColor_ = 0, stencilDepthStencil_ = 0;
  PixelSize stencilFboSize_;
  uint32_t windowTarget_ = 0;  // where this frame's window-bound drawing goes
  PixelSize frameSize_;
  ViewRect view_;  // the one quads are drawn in now
  bool isWorldLayer_ = true;  // quads are drawn (or looked at) before the frame's post pass
  bool inWorld_ = false;
  bool isDirectFrame_ = false;  // told for the coming frame
  bool directFrame_ = false;    // this frame draws its world straight onto the window
  std::unordered_map<uint64_t, TextureInfo> textures_;
  std::vector<Op> ops_;  // the frame being asked for, drawn at its end
  int screenLevel_ = 0;  // the coarsest level this frame's window can need (Texture::ScreenLevel)
  Color clear_ = Color::Black();
  std::vector<float> vertices_;
  uint32_t slots_[kTextureSlots] = {};
  int slotCount_ = 0;
  StencilState stencil_;
  int drawCalls_ = 0, drawCallsLast_ = 0;
};

}  // namespace engine
