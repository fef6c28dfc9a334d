#pragma once
// The drawing device of a window still opening. The window's thread spends the start of the
// run loading the GL driver and making its programs' code; the first frame's game code need
// not wait for it. The frame runs on the main thread as any other, and its drawing is kept
// here; at its end the window is taken (waited for, see PendingWindowBackend) and what was
// kept is handed to the window's device in the order it came, so the frame is drawn there as
// if it had been drawn there from the start. From then on every call passes straight through.
//
// No GL is touched before the window is taken: the recorder keeps copies only, and the
// window's device is used from this thread alone once `take` has returned it.

#include <functional>
#include <span>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {

class FirstFrameRecorder : public RenderDevice {
 public:
  // `size` is what the frame is laid out for until the window is there; `take` waits for
  // the window and returns its device, or null when no window could be opened.
  FirstFrameRecorder(PixelSize size, std::function<RenderDevice*()> take);

  PixelSize Size() const override;
  void PrepareFrame(const PostEffect& effect) override;
  void BeginFrame(Color clear) override;
  void SetView(const ViewRect& view) override;
  void DrawSprites(std::span<const SpriteDraw> sprites) override;
  void DrawLine(const LineDraw& line) override;
  void ApplyPostEffect(const PostEffect& effect) override;
  void ClearStencil() override;
  // Takes the window and draws the kept frame on it (nothing when it could not be opened).
  void EndFrame() override;
  bool ReadPixels(Image& out) override;

  // Takes the window now if no frame has ended yet (what was kept of an unfinished frame is
  // dropped); once taken, nothing.
  void Take();
  // The window's device, once taken; null before, and when no window could be opened.
  RenderDevice* target() const { return target_; }
  bool isTaken() const { return isTaken_; }

 private:
  struct Call {
    enum class Kind { Prepare, Begin, View, Sprites, Line, Post, ClearStencil };
    Kind kind;
    PostEffect post;  // Prepare, Post
    Color clear;      // Begin
    ViewRect view;    // View
    size_t first = 0, count = 0;  // Sprites: a run of sprites_; Line: lines_[first]
  };
  void Replay(RenderDevice& device) const;

  PixelSize size_;
  std::function<RenderDevice*()> take_;
  RenderDevice* target_ = nullptr;
  bool isTaken_ = false;
  std::vector<Call> calls_;
  std::vector<SpriteDraw> sprites_;
  std::vector<LineDraw> lines_;
};

}  // namespace engine
