#pragma once
// A drawing device that draws nothing and remembers what it was asked to draw: the headless
// app runs on it, and tests read the last finished frame from it. Only the frame being
// drawn and the last finished one are kept, so a long headless run does not grow.

#include <vector>

#include "engine/render/render_device.h"

namespace engine {

// Only the member its kind names is meaningful: commands are reused from frame to frame,
// and the others may hold what an earlier frame left there.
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

  const RecordedFrame& LastFrame() const { return last_; }
  int FramesFinished() const { return finished_; }

 private:
  // The next command of the frame being drawn. The list from the frame before last is
  // written over in place: a command is large, and a headless frame records every quad.
  RecordedCommand& Next(RecordedCommand::Kind kind);

  PixelSize size_;
  size_t used_ = 0;  // commands of current_ written this frame
  RecordedFrame current_;
  RecordedFrame last_;
  int finished_ = 0;
};

}  // namespace engine
