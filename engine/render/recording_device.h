#pragma once
// A drawing device that draws nothing and remembers what it was asked to draw: the headless
// app runs on it, and tests read the last finished frame from it. Only the frame being
// drawn and the last finished one are kept, so a long headless run does not grow.

#include <cstdint>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {

// Only the member its kind names is meaningful.
struct RecordedCommand {
  enum class Kind { View, Sprite, Line, PostEffect, ClearStencil };
  Kind kind = Kind::Sprite;
  ViewRect view;      // Kind::View
  SpriteDraw sprite;  // Kind::Sprite (one per quad, batches unrolled)
  LineDraw line;      // Kind::Line
  PostEffect post;    // Kind::PostEffect
};

struct RecordedFrame {
  Color clear = Color::Black();
  std::vector<RecordedCommand> commands;
  int spriteBatches = 0;  // DrawSprites calls

  std::vector<SpriteDraw> Sprites() const;
  std::vector<LineDraw> Lines() const;
  // The sprites drawn before the post effect (the world layer) or after it (screen layer).
  std::vector<SpriteDraw> WorldSprites() const;
  std::vector<SpriteDraw> ScreenSprites() const;
  const PostEffect* Post() const;
};

class RecordingDevice : public RenderDevice {
 public:
  explicit RecordingDevice(PixelSize size = {540, 960}) : size_(size) {}

  PixelSize Size() const override { return size_; }
  void SetSize(PixelSize s) { size_ = s; }

  void BeginFrame(Color clear) override;
  void SetView(const ViewRect& view) override;
  void DrawSprites(std::span<const SpriteDraw> sprites) override;
  void DrawLine(const LineDraw& line) override;
  void ApplyPostEffect(const PostEffect& effect) override;
  void ClearStencil() override;
  void EndFrame() override;
  bool ReadPixels(Image&) override { return false; }

  // The last finished frame, one command per quad. Written out when first asked for after
  // a frame: a headless run that never looks draws hundreds of quads a frame for nobody.
  const RecordedFrame& LastFrame() const;
  int FramesFinished() const { return finished_; }

 private:
  // A frame as it is drawn: the quads of every batch in one list, and the other commands
  // in their own, each step saying where its values are. Lists are kept from frame to
  // frame, so a steady frame writes in place and allocates nothing.
  struct Step {
    RecordedCommand::Kind kind;
    uint32_t first;  // into the list of its kind
    uint32_t count;  // quads (sprites), else 1
  };
  struct Raw {
    Color clear = Color::Black();
    int spriteBatches = 0;
    std::vector<Step> steps;
    std::vector<SpriteDraw> sprites;
    size_t spritesUsed = 0;  // the rest are an earlier frame's, kept as room to write over
    std::vector<ViewRect> views;
    std::vector<LineDraw> lines;
    size_t linesUsed = 0;  // lines keep their point lists' room, so they are written over
    std::vector<PostEffect> posts;
    void Clear(Color c);
  };

  PixelSize size_;
  Raw current_;
  Raw last_;
  mutable RecordedFrame written_;
  mutable bool isWritten_ = true;  // written_ shows last_
  int finished_ = 0;
};

}  // namespace engine
