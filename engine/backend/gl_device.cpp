#include "engine/backend/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/image_prefetch.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

constexpr int kFloatsPerVertex = 23;
// Uploads use a unit no batch samples from, so a pending batch keeps its textures.
constexpr int kUploadUnit = 8;

const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aFxA;
layout(location = 5) in vec4 aFxB;
layout(location = 6) in vec2 aTilt;
layout(location = 7) in vec3 aTex;  // unused, texel width, texel height
uniform vec4 uView;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
out vec4 vFxA;
out vec4 vFxB;
out vec2 vTilt;
out vec2 vTexel;
void main() {
  vTexel = aTex.yz;
  vUv = aUv;
  vLocal = aLocal;
  vColor = aColor;
  vFxA = aFxA;
  vFxB = aFxB;
  vTilt = aTilt;
  gl_Position = vec4(aPos * uView.xy + uView.zw, 0.0, 1.0);
}
)";

// Textures hold premultiplied colour; the effects work on straight colour and the result
// goes out premultiplied again. Every effect at its neutral value leaves the texel as is.
const char* kSpriteFragmentHead = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
in vec4 vFxA;  // saturation, brightness, outline alpha, fade amount
in vec4 vFxB;  // ghost blend, negative amount, shine location
in vec2 vTilt;
in vec2 vTexel;
out vec4 oColor;
// One texture a batch. A software rasteriser runs a branch on a per-quad texture index for
// every fragment and takes every texture's sample each time; one sampler is far cheaper
// than the extra draw calls.
vec4 Sample(vec2 uv) { return texture(uTex, uv); }
)";

const char* kSpriteFragment = R"(
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
float Hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}
void main() {
  vec4 t = Sample(vUv);
  float a = t.a;
  // The tint comes first, so the effects act on the colour the sprite is shown in.
  vec3 rgb = (a > 0.0 ? t.rgb / a : vec3(0.0)) * vColor.rgb;
  a *= vColor.a;
  if (vFxA.x != 1.0 || vFxA.y != 1.0) {
    float grey = dot(rgb, kLuma);
    rgb = clamp(mix(vec3(grey), rgb, vFxA.x) * vFxA.y, 0.0, 1.0);
  }
  if (vFxB.y > 0.0) rgb = mix(rgb, vec3(1.0) - rgb, vFxB.y);
  if (vFxB.z > 0.0 && vFxB.z < 1.0) {
    float centre = -0.25 + 1.5 * vFxB.z;
    float d = abs((vLocal.x + vLocal.y) * 0.5 - centre);
    rgb = min(rgb + vec3(0.6) * (1.0 - smoothstep(0.0, 0.12, d)), vec3(1.0));
  }
  if (vTilt != vec2(0.0)) {
    rgb = min(rgb + vec3(0.35) * clamp(dot(vLocal * 2.0 - 1.0, vTilt), 0.0, 1.0), vec3(1.0));
  }
  if (vFxB.x > 0.0) {
    float g = dot(rgb, kLuma);
    rgb = mix(rgb, clamp(vec3(0.55, 0.8, 1.0) * (0.5 + g), 0.0, 1.0), vFxB.x);
    a *= 1.0 - 0.55 * vFxB.x;
  }
  vec3 premul = rgb * a;
  float alpha = a;
  if (vFxA.z > 0.0) {
    vec2 dx = vec2(vTexel.x * 2.0, 0.0), dy = vec2(0.0, vTexel.y * 2.0);
    float n = max(max(Sample(vUv + dx).a, Sample(vUv - dx).a), max(Sample(vUv + dy).a, Sample(vUv - dy).a));
    n = max(n, max(max(Sample(vUv + dx + dy).a, Sample(vUv - dx - dy).a),
                   max(Sample(vUv + dx - dy).a, Sample(vUv - dx + dy).a)));
    float o = clamp(n - t.a, 0.0, 1.0) * clamp(vFxA.z, 0.0, 1.0) * vColor.a;
    premul += vec3(1.0) * o * (1.0 - alpha);
    alpha += o * (1.0 - alpha);
  }
  if (vFxA.w > 0.0 && Hash(floor(vLocal * 48.0)) < vFxA.w) discard;
  if (alpha <= 0.002) discard;
  oColor = vec4(premul, alpha);
}
)";

// The lighter variants draw what the effects shader draws with every effect at its neutral
// value, for quads that set none (most of the screen), at a fraction of the cost. Their
// colour comes premultiplied, so a texel needs one multiply: that is a shape llvmpipe
// knows and runs on its fast paths.
const char* kPlainVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec4 uView;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos * uView.xy + uView.zw, 0.0, 1.0);
}
)";

// A quad that writes the stencil must leave it untouched where its picture is clear, so
// this one keeps the effects shader's discard of (all but) clear fragments.
const char* kMaskedFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  if (c.a <= 0.002) discard;
  oColor = c;
}
)";

// Elsewhere a clear fragment adds nothing under premultiplied blending, and a shader
// without discard lets llvmpipe skip whatever an opaque quad covers.
const char* kPlainFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Lines, backdrops and panels with no picture: no texture to sample (its unused input is
// dropped when the program links).
const char* kSolidFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// True when every effect a quad carries is at its neutral value (stencil aside).
bool IsPlain(const SpriteEffectProperties& fx) {
  return fx.hsvSaturation == 1.0f && fx.hsvBright == 1.0f && fx.outlineAlpha <= 0.0f && fx.fadeAmount <= 0.0f &&
         fx.ghostBlend <= 0.0f && fx.negativeAmount <= 0.0f && !(fx.shineLocation > 0.0f && fx.shineLocation < 1.0f) &&
         fx.rotation.x == 0.0f && fx.rotation.y == 0.0f;
}

const char* kPostVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kPostFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uScene;
uniform float uVignette;
uniform vec4 uVignetteColor;
uniform float uSaturation;
uniform vec4 uTint;
in vec2 vUv;
out vec4 oColor;
void main() {
  vec3 c = texture(uScene, vUv).rgb;
  if (uSaturation != 0.0) {
    float g = dot(c, vec3(0.299, 0.587, 0.114));
    c = clamp(mix(vec3(g), c, 1.0 + uSaturation), 0.0, 1.0);
  }
  c *= uTint.rgb;
  if (uVignette > 0.0) {
    float d = length(vUv - 0.5) * 1.41421356;
    c = mix(c, uVignetteColor.rgb, smoothstep(0.35, 1.0, d) * uVignette);
  }
  oColor = vec4(c, 1.0);
}
)";

GLuint Compile(GLenum type, const char* src, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shaders do not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A bound texture of one channel samples as white at that alpha, premultiplied (what the
// same coverage in RGBA holds); one of four samples as it is.
void SampleAsCoverage(bool isCoverage) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, isCoverage ? GL_RED : GL_GREEN);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, isCoverage ? GL_RED : GL_BLUE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, isCoverage ? GL_RED : GL_ALPHA);
}

GLenum StencilFunc(int comp) {
  switch (comp) {
    case 1: return GL_NEVER;
    case 2: return GL_LESS;
    case 3: return GL_EQUAL;
    case 4: return GL_LEQUAL;
    case 5: return GL_GREATER;
    case 6: return GL_NOTEQUAL;
    case 7: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum StencilOp(StencilWrite write) {
  switch (write) {
    case StencilWrite::Replace: return GL_REPLACE;
    case StencilWrite::Increment: return GL_INCR;
    case StencilWrite::Decrement: return GL_DECR;
    default: return GL_KEEP;
  }
}

}  // namespace

std::unique_ptr<GlDevice> GlDevice::Create(std::function<PixelSize()> drawableSize, std::string* error) {
  std::unique_ptr<GlDevice> d(new GlDevice());
  d->drawableSize_ = std::move(drawableSize);
  if (!d->Init(error)) return nullptr;
  return d;
}

bool GlDevice::Init(std::string* error) {
  const std::string effects = std::string(kSpriteFragmentHead) + kSpriteFragment;
  const char* sources[kShadings][2] = {{kSpriteVertex, effects.c_str()},
                                       {kPlainVertex, kMaskedFragment},
                                       {kPlainVertex, kPlainFragment},
                                       {kPlainVertex, kSolidFragment}};
  for (int i = 0; i < kShadings; ++i) {
    programs_[i] = Link(sources[i][0], sources[i][1], error);
    if (!programs_[i]) return false;
    uViews_[i] = glGetUniformLocation(programs_[i], "uView");
    glUseProgram(programs_[i]);
    if (GLint tex = glGetUniformLocation(programs_[i], "uTex"); tex >= 0) glUniform1i(tex, 0);
  }
  postProgram_ = Link(kPostVertex, kPostFragment, error);
  if (!postProgram_) return false;
  uScene_ = glGetUniformLocation(postProgram_, "uScene");
  uVignette_ = glGetUniformLocation(postProgram_, "uVignette");
  uVignetteColor_ = glGetUniformLocation(postProgram_, "uVignetteColor");
  uSaturation_ = glGetUniformLocation(postProgram_, "uSaturation");
  uTint_ = glGetUniformLocation(postProgram_, "uTint");

  glGenVertexArrays(1, &vao_);
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  const int sizes[] = {2, 2, 2, 4, 4, 4, 2, 3};
  size_t offset = 0;
  for (GLuint i = 0; i < 8; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(sizes[i]);
  }
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  white_.isOpaque = true;
  glGenTextures(1, &white_.name);
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, white_.name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    if (error) *error = "OpenGL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

// A software GL (llvmpipe) makes a program's machine code only when it first draws, once for
// each blending, kind of picture and target it meets, at a few milliseconds each: the first
// frame would pay for all of them at once. The device is made on the thread that opens the
// window while the first scene is still being built, so that cost is paid there, a step at a
// time, on the window's back buffer (which every frame clears before drawing), for as long
// as the frame is not waiting for the window. What is left is made when a frame first
// draws that way: made later on purpose, once the first frame's pictures are in memory, the
// compiler's own peak would add to the window's.
//
// Pictures of any size or of a power of two, sampled plainly or from mipmaps, and glyph
// pages (coverage, one channel), set up as Upload leaves them.
struct GlDevice::WarmKind {
  int size;
  bool hasMipmaps;
  bool isCoverage = false;
};
const GlDevice::WarmKind GlDevice::kWarmKinds[kWarmKindCount] = {{3, false}, {3, true},        {4, false},
                                                                  {4, true},  {3, false, true}, {4, false, true}};

void GlDevice::MakeWarmPictures() {
  const std::vector<uint8_t> texels(4 * 4 * 4, 255);
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int i = 0; i < kWarmKindCount; ++i) {
    TextureInfo& t = warmPictures_[i];
    t.width = t.height = kWarmKinds[i].size;
    glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    const bool isCoverage = kWarmKinds[i].isCoverage;
    for (int level = 0, size = t.width;; ++level, size = std::max(1, size / 2)) {
      glTexImage2D(GL_TEXTURE_2D, level, isCoverage ? GL_R8 : GL_RGBA8, size, size, 0, isCoverage ? GL_RED : GL_RGBA,
                   GL_UNSIGNED_BYTE, texels.data());
      if (!kWarmKinds[i].hasMipmaps || size == 1) break;
    }
    SampleAsCoverage(isCoverage);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kWarmKinds[i].hasMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
}

void GlDevice::PrepareStep(int step) {
  // The programs nearly every quad of a screen draws with, in each blending. The effects
  // program is left to its first use: a first screen seldom needs it.
  constexpr int kPerBlending = kWarmKindCount + 1;
  if (step == 0) MakeWarmPictures();
  // The window's state as Replay sets it.
  frameSize_ = Size();
  if (frameSize_.width <= 0 || frameSize_.height <= 0) frameSize_ = {1, 1};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, frameSize_.width, frameSize_.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vao_);
  stencil_ = StencilState{};
  SetViewNow({0, 0, static_cast<float>(frameSize_.width), static_cast<float>(frameSize_.height)});
  const bool isBlending = step >= kPerBlending;
  const int kind = step % kPerBlending;
  // Blending is set here, not left to UseShading: the state it remembers may be a frame's.
  isBlending_ = isBlending;
  if (isBlending) {
    glEnable(GL_BLEND);
  } else {
    glDisable(GL_BLEND);
  }
  const TextureInfo& picture = kind < kWarmKindCount ? warmPictures_[kind] : white_;
  const Vec2 corners[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  UseShading(kind < kWarmKindCount ? kPlain : kSolid, isBlending);
  SlotFor(picture);
  PushQuad(corners, uv, Color::White(), SpriteEffectProperties{}, picture);
  FlushBatch();
  slotCount_ = 0;
}

void GlDevice::PrepareAhead(const std::function<bool()>& isWaitedFor) {
  int step = 0;
  while (step < kPrepareSteps && !isWaitedFor()) PrepareStep(step++);
  if (step == kPrepareSteps) glFinish();
  for (TextureInfo& t : warmPictures_) {
    if (t.name) glDeleteTextures(1, &t.name);
    t.name = 0;
  }
}

GlDevice::~GlDevice() {
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
  if (white_.name) glDeleteTextures(1, &white_.name);
  if (fboColor_) glDeleteTextures(1, &fboColor_);
  if (fboDepthStencil_) glDeleteRenderbuffers(1, &fboDepthStencil_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (stencilColor_) glDeleteRenderbuffers(1, &stencilColor_);
  if (stencilDepthStencil_) glDeleteRenderbuffers(1, &stencilDepthStencil_);
  if (stencilFbo_) glDeleteFramebuffers(1, &stencilFbo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  for (uint32_t program : programs_)
    if (program) glDeleteProgram(program);
  if (postProgram_) glDeleteProgram(postProgram_);
}

void GlDevice::FreeReleasedTextures() {
  for (uint64_t id : Texture::TakeReleased()) {
    auto it = textures_.find(id);
    if (it == textures_.end()) continue;
    glDeleteTextures(1, &it->second.name);
    textures_.erase(it);
  }
}

GlDevice::TextureNeed GlDevice::NeedOf(const SpriteDraw& s, const ViewRect& view, bool hasMipmaps) const {
  const Texture& t = *s.texture;
  // The quad's corners in window pixels.
  const float viewW = view.right - view.left, viewH = view.top - view.bottom;
  const Vec2 scale{viewW != 0.0f ? static_cast<float>(frameSize_.width) / viewW : 0.0f,
                   viewH != 0.0f ? static_cast<float>(frameSize_.height) / viewH : 0.0f};
  Vec2 px[4];
  for (int i = 0; i < 4; ++i)
    px[i] = {(s.corners[i].x - view.left) * scale.x, (s.corners[i].y - view.bottom) * scale.y};
  auto length = [](Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); };
  // On-screen pixels of the quad's edges against the picture's texels they show.
  const float screenU = length(px[0], px[1]), screenV = length(px[0], px[3]);
  const float texelsU = std::fabs(s.uvUpperRight.x - s.uvLowerLeft.x) * static_cast<float>(t.width());
  const float texelsV = std::fabs(s.uvUpperRight.y - s.uvLowerLeft.y) * static_cast<float>(t.height());
  const float ratioU = texelsU > 0.0f ? screenU / texelsU : 0.0f;
  const float ratioV = texelsV > 0.0f ? screenV / texelsV : 0.0f;
  TextureNeed need;
  // Mipmaps where the full picture has them: drawn at less than half its size along either
  // side.
  const float kMuchSmaller = 0.5f - 1e-3f;
  need.mipmaps = t.levelCount() > 1 &&
                 ((texelsU > 0.0f && ratioU < kMuchSmaller) || (texelsV > 0.0f && ratioV < kMuchSmaller));
  // The coarsest level whose texels are the ones the quad shows of the full picture, and no
  // coarser than the screen can need (a quad growing from nothing, a pop-in, then asks for
  // the screen's level at once instead of every level in turn). Coverage (glyph pages) is
  // small already and keeps its size.
  const int coarsest = t.isCoverage() ? 0 : std::min(screenLevel_, t.levelCount() - 1);
  const float ratio = std::max(ratioU, ratioV);
  auto isSame = [&](int level) {
    const float step = static_cast<float>(1 << level);
    // From mipmaps the filter never samples a level finer than the quad's size along its
    // larger side, and the levels are the same pictures whichever is the texture's base.
    if (need.mipmaps || hasMipmaps) return ratio * step <= 1.0f + 1e-3f;
    // The world moves under the camera by fractions of a pixel from frame to frame, so no
    // texel of it keeps to a pixel: a level 2 % short of the quad's size looks the same
    // there, and spares reading the file again.
    if (isWorldLayer_) return ratio * step <= 1.02f;
    // Sampled plainly on the screen layer, a level shows what the full picture shows only at
    // exactly its size, each of its texels on a pixel of the window: the quad upright, on
    // the pixel grid, and its edges on the level's texel grid (or the picture's own edges).
    const float kSlack = 0.05f;  // of a pixel, across the quad
    auto isWhole = [&](float v) { return std::fabs(v - std::round(v)) <= kSlack; };
    auto onTexelGrid = [&](float uv, int size) {
      const float c = uv * static_cast<float>(size);
      return std::fabs(c) <= kSlack || std::fabs(c - static_cast<float>(size)) <= kSlack || isWhole(c / step);
    };
    const bool isUpright = (std::fabs(px[1].y - px[0].y) <= kSlack && std::fabs(px[3].x - px[0].x) <= kSlack) ||
                           (std::fabs(px[1].x - px[0].x) <= kSlack && std::fabs(px[3].y - px[0].y) <= kSlack);
    return isUpright && isWhole(px[0].x) && isWhole(px[0].y) && std::fabs(texelsU / step - screenU) <= kSlack &&
           std::fabs(texelsV / step - screenV) <= kSlack && onTexelGrid(s.uvLowerLeft.x, t.width()) &&
           onTexelGrid(s.uvUpperRight.x, t.width()) && onTexelGrid(s.uvLowerLeft.y, t.height()) &&
           onTexelGrid(s.uvUpperRight.y, t.height());
  };
  while (need.level < coarsest && isSame(need.level + 1)) ++need.level;
  return need;
}

GlDevice::TextureInfo GlDevice::TextureFor(const SpriteDraw& s, const ViewRect& view) {
  const Texture* t = s.texture;
  if (!t || t->width() <= 0 || t->height() <= 0) return white_;
  auto it = textures_.find(t->id());
  const TextureNeed need = NeedOf(s, view, it != textures_.end() && it->second.hasMipmaps);
  if (it != textures_.end()) {
    TextureInfo& info = it->second;
    if (info.level <= need.level && (info.hasMipmaps || !need.mipmaps)) return info;
    // Drawn larger than its upload, or much smaller for the first time: this very quad must
    // show its texels, so they are uploaded now (the quads batched before it show the same
    // picture, finer). A texture given mipmaps may take a coarser base: from mipmaps every
    // base shows the same.
    const bool addsMipmaps = !info.hasMipmaps && need.mipmaps;
    Upload(*t, info, addsMipmaps ? need.level : std::min(info.level, need.level), info.hasMipmaps || need.mipmaps);
    return info;
  }
  TextureInfo info;
  glGenTextures(1, &info.name);
  Upload(*t, info, need.level, need.mipmaps);
  if (info.name == 0) return white_;
  textures_[t->id()] = info;
  return info;
}

void GlDevice::Upload(const Texture& t, TextureInfo& info, int level, bool mipmaps) {
  // Premultiplied, so filtering never bleeds the colour of transparent texels. Pictures
  // decoded ahead come premultiplied (and halved) already; others are, once.
  const Image& img = t.PremultipliedLevel(level);
  info.level = level;
  info.width = std::max(img.width, 1);
  info.height = std::max(img.height, 1);
  info.texelWidth = 1.0f / static_cast<float>(t.width());
  info.texelHeight = 1.0f / static_cast<float>(t.height());
  info.hasMipmaps = mipmaps && (img.width > 1 || img.height > 1);
  // Whether a quad of it can hide what lies under it.
  const size_t step = img.channels == 1 ? 1 : 4;
  info.isOpaque = true;
  for (size_t i = step - 1; i < img.rgba.size(); i += step)
    if (img.rgba[i] != 255) {
      info.isOpaque = false;
      break;
    }
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, info.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The filter is set before the pixels: Mesa sizes a texture's storage when its base level
  // arrives, for the whole mipmap chain unless the filter says none will be used.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, info.hasMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Coverage (glyph pages) is kept in one channel and sampled as white at that alpha,
  // premultiplied, which is what its RGBA form would hold: a quarter of the memory.
  const bool isCoverage = img.channels == 1;
  SampleAsCoverage(isCoverage);
  auto put = [&](int level, const Image& pixels) {
    glTexImage2D(GL_TEXTURE_2D, level, isCoverage ? GL_R8 : GL_RGBA8, pixels.width, pixels.height, 0,
                 isCoverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
  };
  if (img.IsEmpty() || img.rgba.empty()) {
    put(0, Image(1, 1));  // clear
    info.isOpaque = false;
    info.hasMipmaps = false;
  } else {
    put(0, img);
  }
  // Made here rather than by glGenerateMipmap: a software GL draws those levels with shaders
  // of its own, and compiling them costs many times what halving the pixels does.
  if (info.hasMipmaps) {
    Image next = HalfSize(img);
    for (int i = 1;; ++i) {
      put(i, next);
      if (next.width == 1 && next.height == 1) break;
      next = HalfSize(next);
    }
  }
  // The device's copy is the one drawn from now on: whatever the texture can make again goes.
  t.ReleasePixels();
}

int GlDevice::SlotFor(const TextureInfo& t) {
  for (int i = 0; i < slotCount_; ++i)
    if (slots_[i] == t.name) return i;
  if (slotCount_ == kTextureSlots) FlushBatch();
  int slot = slotCount_++;
  slots_[slot] = t.name;
  glActiveTexture(GL_TEXTURE0 + slot);
  glBindTexture(GL_TEXTURE_2D, t.name);
  return slot;
}

void GlDevice::EnsureTarget(PixelSize size) {
  if (fbo_ && fboSize_ == size) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &fboColor_);
    glGenRenderbuffers(1, &fboDepthStencil_);
  }
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, fboColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, fboDepthStencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.width, size.height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fboDepthStencil_);
  fboSize_ = size;
}

void GlDevice::EnsureStencilTarget(PixelSize size) {
  if (stencilFbo_ && stencilFboSize_ == size) return;
  if (!stencilFbo_) {
    glGenFramebuffers(1, &stencilFbo_);
    glGenRenderbuffers(1, &stencilColor_);
    glGenRenderbuffers(1, &stencilDepthStencil_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, stencilColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width, size.height);
  glBindRenderbuffer(GL_RENDERBUFFER, stencilDepthStencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.width, size.height);
  glBindFramebuffer(GL_FRAMEBUFFER, stencilFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, stencilColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilDepthStencil_);
  stencilFboSize_ = size;
}

bool GlDevice::UsesStencil(size_t begin, size_t end) const {
  for (size_t i = begin; i < end; ++i) {
    const Op& op = ops_[i];
    if (op.kind != Op::Kind::Quad || op.isDropped) continue;
    const int comp = op.quad.effects.stencilComp;
    if ((comp > 0 && comp < 8) || op.quad.stencilWrite != StencilWrite::Keep) return true;
  }
  return false;
}

void GlDevice::PrepareFrame(const PostEffect& effect) { isDirectFrame_ = effect.IsNeutral(); }

void GlDevice::BeginFrame(Color clear) {
  FreeReleasedTextures();
  frameSize_ = Size();
  if (frameSize_.width <= 0 || frameSize_.height <= 0) frameSize_ = {1, 1};
  screenLevel_ = Texture::ScreenLevel(frameSize_.width, frameSize_.height);
  drawCalls_ = 0;
  // A neutral post effect would only copy the world layer: draw it on the window itself.
  directFrame_ = isDirectFrame_;
  isDirectFrame_ = false;  // each frame is told afresh
  clear_ = clear;
  ops_.clear();  // keeps its room, so a steady frame does not allocate
  inWorld_ = true;
  SetView({0, 0, static_cast<float>(frameSize_.width), static_cast<float>(frameSize_.height)});
}

void GlDevice::SetView(const ViewRect& v) {
  Op& op = ops_.emplace_back();
  op.kind = Op::Kind::View;
  op.view = v;
}

void GlDevice::DrawSprites(std::span<const SpriteDraw> sprites) {
  for (const SpriteDraw& s : sprites) {
    Op& op = ops_.emplace_back();
    op.kind = Op::Kind::Quad;
    op.quad = s;
  }
}

void GlDevice::DrawLine(const LineDraw& line) {
  if (line.points.size() < 2) return;
  float half = line.width * 0.5f;
  size_t n = line.points.size();
  size_t segments = line.loop && n > 2 ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    Vec2 a = line.points[i], b = line.points[(i + 1) % n];
    Vec2 d = (b - a).Normalized();
    if (d == Vec2{}) continue;
    Vec2 side{-d.y * half, d.x * half};
    // Each segment runs half a width past its ends, so corners have no notch.
    Vec2 a2 = a - d * half, b2 = b + d * half;
    Op& op = ops_.emplace_back();
    op.kind = Op::Kind::Quad;
    op.quad = SpriteDraw{};
    SpriteDraw& q = op.quad;
    q.corners[0] = a2 - side;
    q.corners[1] = b2 - side;
    q.corners[2] = b2 + side;
    q.corners[3] = a2 + side;
    q.uvLowerLeft = q.uvUpperRight = {0.5f, 0.5f};
    q.color = line.color;
    q.source = line.source;
  }
}

void GlDevice::ApplyPostEffect(const PostEffect& e) {
  if (!inWorld_) return;
  inWorld_ = false;
  Op& op = ops_.emplace_back();
  op.kind = Op::Kind::Post;
  op.post = e;
}

void GlDevice::ClearStencil() { ops_.emplace_back().kind = Op::Kind::ClearStencil; }

void GlDevice::EndFrame() {
  if (inWorld_) ApplyPostEffect(PostEffect{});
  Replay();
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  drawCallsLast_ = drawCalls_;
}

bool GlDevice::FillsWindowOpaquely(const SpriteDraw& q, const ViewRect& view) {
  bool isStencilFree = (q.effects.stencilComp <= 0 || q.effects.stencilComp >= 8) && q.stencilWrite == StencilWrite::Keep;
  if (!isStencilFree || !q.colorWrite || !IsPlain(q.effects) || q.color.a < 1.0f) return false;
  float w = view.right - view.left, h = view.top - view.bottom;
  if (w == 0.0f || h == 0.0f) return false;
  const float width = static_cast<float>(frameSize_.width), height = static_cast<float>(frameSize_.height);
  Vec2 p[4];
  for (int i = 0; i < 4; ++i)
    p[i] = {(q.corners[i].x - view.left) * width / w, (q.corners[i].y - view.bottom) * height / h};
  const float e = 1e-3f;
  auto same = [e](float a, float b) { return std::fabs(a - b) <= e; };
  bool isUpright = (same(p[0].x, p[3].x) && same(p[1].x, p[2].x) && same(p[0].y, p[1].y) && same(p[2].y, p[3].y)) ||
                   (same(p[0].x, p[1].x) && same(p[2].x, p[3].x) && same(p[0].y, p[3].y) && same(p[1].y, p[2].y));
  if (!isUpright) return false;
  float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  if (x0 > e || y0 > e || x1 < width - e || y1 < height - e) return false;
  return TextureFor(q, view).isOpaque;
}

bool GlDevice::DropHidden() {
  ViewRect view;
  size_t cover = ops_.size(), post = ops_.size();
  for (size_t i = 0; i < ops_.size(); ++i) {
    const Op& op = ops_[i];
    if (op.kind == Op::Kind::View) view = op.view;
    if (op.kind == Op::Kind::Post && post == ops_.size()) post = i;
    isWorldLayer_ = post == ops_.size();
    if (op.kind == Op::Kind::Quad && FillsWindowOpaquely(op.quad, view)) cover = i;
  }
  if (cover == ops_.size()) return false;
  // Everything under the cover is painted over; only a stencil it writes can still matter,
  // unless the stencil is cleared before the cover.
  bool isStencilCleared = false, isWorldNeeded = false;
  for (size_t i = cover; i-- > 0;) {
    Op& op = ops_[i];
    if (op.kind == Op::Kind::ClearStencil) isStencilCleared = true;
    if (op.kind != Op::Kind::Quad) continue;
    op.isDropped = op.quad.stencilWrite == StencilWrite::Keep || isStencilCleared;
    if (!op.isDropped && i < post) isWorldNeeded = true;
  }
  return cover > post && !isWorldNeeded;
}

void GlDevice::Replay() {
  const bool isWorldHidden = DropHidden();
  directFrame_ = directFrame_ || isWorldHidden;
  if (!directFrame_) EnsureTarget(frameSize_);
  size_t post = 0;
  while (post < ops_.size() && ops_[post].kind != Op::Kind::Post) ++post;
  windowTarget_ = 0;
  if (UsesStencil(directFrame_ ? 0 : post, ops_.size())) {
    EnsureStencilTarget(frameSize_);
    windowTarget_ = stencilFbo_;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, directFrame_ ? windowTarget_ : fbo_);
  glViewport(0, 0, frameSize_.width, frameSize_.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(clear_.r, clear_.g, clear_.b, 1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_BLEND);
  isBlending_ = true;
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vao_);
  slotCount_ = 0;
  stencil_ = StencilState{};
  isWorldLayer_ = true;
  for (const Op& op : ops_) {
    switch (op.kind) {
      case Op::Kind::View: SetViewNow(op.view); break;
      case Op::Kind::Quad:
        if (!op.isDropped) DrawQuadNow(op.quad);
        break;
      case Op::Kind::Post:
        ApplyPostEffectNow(op.post);
        isWorldLayer_ = false;
        break;
      case Op::Kind::ClearStencil: ClearStencilNow(); break;
    }
  }
  FlushBatch();
  if (windowTarget_ != 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, windowTarget_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, frameSize_.width, frameSize_.height, 0, 0, frameSize_.width, frameSize_.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

void GlDevice::SetViewNow(const ViewRect& v) {
  FlushBatch();
  float w = v.right - v.left, h = v.top - v.bottom;
  float sx = w != 0.0f ? 2.0f / w : 0.0f, sy = h != 0.0f ? 2.0f / h : 0.0f;
  view_ = v;
  for (int i = 0; i < kShadings; ++i) {
    glUseProgram(programs_[i]);
    glUniform4f(uViews_[i], sx, sy, -v.left * sx - 1.0f, -v.bottom * sy - 1.0f);
  }
}

GlDevice::Shading GlDevice::ShadingFor(const SpriteDraw& s) {
  if (!IsPlain(s.effects)) return kEffects;
  if (s.stencilWrite != StencilWrite::Keep) return kMasked;
  return s.texture ? kPlain : kSolid;
}

void GlDevice::UseShading(Shading shading, bool isBlending) {
  if (shading == batchShading_ && isBlending == isBlending_) return;
  FlushBatch();
  batchShading_ = shading;
  if (isBlending == isBlending_) return;
  isBlending_ = isBlending;
  if (isBlending) {
    glEnable(GL_BLEND);
  } else {
    glDisable(GL_BLEND);
  }
}

void GlDevice::UseStencil(const StencilState& s) {
  if (s == stencil_) return;
  FlushBatch();
  stencil_ = s;
  bool always = s.comp <= 0 || s.comp >= 8;
  if (always && s.write == StencilWrite::Keep) {
    glDisable(GL_STENCIL_TEST);
  } else {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(always ? GL_ALWAYS : StencilFunc(s.comp), s.ref, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, StencilOp(s.write));
  }
  GLboolean c = s.colorWrite ? GL_TRUE : GL_FALSE;
  glColorMask(c, c, c, c);
}

void GlDevice::FlushBatch() {
  if (vertices_.empty()) {
    slotCount_ = 0;
    return;
  }
  size_t quads = vertices_.size() / (4 * kFloatsPerVertex);
  glUseProgram(programs_[batchShading_]);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
  if (quads > iboQuads_) {
    size_t n = std::max<size_t>(quads, 1024);
    std::vector<uint32_t> idx(n * 6);
    for (size_t q = 0; q < n; ++q) {
      uint32_t b = static_cast<uint32_t>(q * 4);
      uint32_t* o = &idx[q * 6];
      o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b; o[4] = b + 2; o[5] = b + 3;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    iboQuads_ = n;
  }
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  vertices_.clear();
  slotCount_ = 0;
}

void GlDevice::PushQuad(const Vec2 pos[4], const Vec2 uv[4], const Color& color, const SpriteEffectProperties& fx,
                        const TextureInfo& tex) {
  const float texel[2] = {tex.texelWidth, tex.texelHeight};
  static const Vec2 kLocal[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    const float v[kFloatsPerVertex] = {pos[i].x, pos[i].y, uv[i].x, uv[i].y, kLocal[i].x, kLocal[i].y,
                                       color.r, color.g, color.b, color.a,
                                       fx.hsvSaturation, fx.hsvBright, fx.outlineAlpha, fx.fadeAmount,
                                       fx.ghostBlend, fx.negativeAmount, fx.shineLocation, 0.0f,
                                       fx.rotation.x, fx.rotation.y,
                                       0.0f, texel[0], texel[1]};
    vertices_.insert(vertices_.end(), v, v + kFloatsPerVertex);
  }
}

void GlDevice::DrawQuadNow(const SpriteDraw& s) {
  UseStencil({s.effects.stencilComp, s.stencilRef, s.stencilWrite, s.colorWrite});
  const Shading shading = ShadingFor(s);
  const TextureInfo tex = TextureFor(s, view_);
  // Without blending an opaque quad writes what blending would give: its own colour.
  UseShading(shading, shading == kEffects || shading == kMasked || !tex.isOpaque || s.color.a < 1.0f);
  SlotFor(tex);
  const Vec2 uv[4] = {s.uvLowerLeft, {s.uvUpperRight.x, s.uvLowerLeft.y}, s.uvUpperRight,
                      {s.uvLowerLeft.x, s.uvUpperRight.y}};
  // The lighter programs take their colour premultiplied, as their texels are.
  const Color& c = s.color;
  const Color color = shading == kEffects ? c : Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
  PushQuad(s.corners, uv, color, s.effects, tex);
}

void GlDevice::ApplyPostEffectNow(const PostEffect& e) {
  FlushBatch();
  if (directFrame_) {
    // The world is on the window already (the frame was told its effect is neutral).
    slotCount_ = 0;
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, windowTarget_);
  glViewport(0, 0, frameSize_.width, frameSize_.height);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glUseProgram(postProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fboColor_);
  glUniform1i(uScene_, 0);
  glUniform1f(uVignette_, e.vignette);
  glUniform4f(uVignetteColor_, e.vignetteColor.r, e.vignetteColor.g, e.vignetteColor.b, 1.0f);
  glUniform1f(uSaturation_, e.saturation);
  glUniform4f(uTint_, e.tint.r, e.tint.g, e.tint.b, 1.0f);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glEnable(GL_BLEND);
  isBlending_ = true;
  glBindVertexArray(vao_);
  slotCount_ = 0;  // unit 0 now holds the world layer
  stencil_ = StencilState{};
  SetViewNow({0, 0, static_cast<float>(frameSize_.width), static_cast<float>(frameSize_.height)});
}

void GlDevice::ClearStencilNow() {
  FlushBatch();
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
}

bool GlDevice::ReadPixels(Image& out) {
  PixelSize s = frameSize_;
  if (s.width <= 0 || s.height <= 0) return false;
  Image img(s.width, s.height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL's rows go up from the bottom; images go down from the top. The window is opaque.
  out = Image(s.width, s.height);
  size_t row = static_cast<size_t>(s.width) * 4;
  for (int y = 0; y < s.height; ++y) {
    std::copy_n(img.Pixel(0, s.height - 1 - y), row, out.Pixel(0, y));
    for (int x = 0; x < s.width; ++x) out.Pixel(x, y)[3] = 255;
  }
  return true;
}

}  // namespace engine
