/*
 * Queues drawing calls as tagged records until the real device arrives, then hands later drawing
 * calls straight to it. Sprites and lines sit in two side arrays that the records point into by
 * index, so the arrays can grow while recording. EndFrame or Take, whichever runs first, fetches
 * the device, and if it is null later drawing calls do nothing.
 */
#include "engine/backend/first_frame_recorder.h"

#include <utility>

namespace engine {

FirstFrameRecorder::FirstFrameRecorder(PixelSize size, std::function<RenderDevice*()> take)
    : size_(size), take_(std::move(take)) {}

PixelSize FirstFrameRecorder::Size() const { return target_ ? target_->Size() : size_; }

void FirstFrameRecorder::PrepareFrame(const PostEffect& effect) {
  if (isTaken_) {
    if (target_) target_->PrepareFrame(effect);
    return;
  }
  calls_.push_back({Call::Kind::Prepare, effect, {}, {}});
}

void FirstFrameRecorder::BeginFrame(Color clear) {
  if (isTaken_) {
    if (target_) target_->BeginFrame(clear);
    return;
  }
  calls_.push_back({Call::Kind::Begin, {}, clear, {}});
}

void FirstFrameRecorder::SetView(const ViewRect& view) {
  if (isTaken_) {
    if (target_) target_->SetView(view);
    return;
  }
  calls_.push_back({Call::Kind::View, {}, {}, view});
}

void FirstFrameRecorder::DrawSprites(std::span<const SpriteDraw> sprites) {
  if (isTaken_) {
    if (target_) target_->DrawSprites(sprites);
    return;
  }
  if (sprites.empty()) return;
  // Runs that follow one another are one run: the device batches them the same either way.
  if (!calls_.empty() && calls_.back().kind == Call::Kind::Sprites) {
    // The last record covers the tail of sprites_, so raising its count is enough: runs of 3 and 2
    // become first 0, count 5. With a line between them, the second run gets its own record, first
    // 3, count 2.
    calls_.back().count += sprites.size();
  } else {
    calls_.push_back({Call::Kind::Sprites, {}, {}, {}, sprites_.size(), sprites.size()});
  }
  // Appended after the record is made, since first must be the size before the run. The copies
  // still hold texture pointers, so those textures must live until EndFrame has replayed them.
  sprites_.insert(sprites_.end(), sprites.begin(), sprites.end());
}

void FirstFrameRecorder::DrawLine(const LineDraw& line) {
  if (isTaken_) {
    if (target_) target_->DrawLine(line);
    return;
  }
  calls_.push_back({Call::Kind::Line, {}, {}, {}, lines_.size(), 1});
  lines_.push_back(line);
}

void FirstFrameRecorder::ApplyPostEffect(const PostEffect& effect) {
  if (isTaken_) {
    if (target_) target_->ApplyPostEffect(effect);
    return;
  }
  calls_.push_back({Call::Kind::Post, effect, {}, {}});
}

void FirstFrameRecorder::ClearStencil() {
  if (isTaken_) {
    if (target_) target_->ClearStencil();
    return;
  }
  calls_.push_back({Call::Kind::ClearStencil, {}, {}, {}});
}

void FirstFrameRecorder::EndFrame() {
  if (isTaken_) {
    if (target_) target_->EndFrame();
    return;
  }
  // Taken by hand, so that the kept frame is drawn before it is let go.
  isTaken_ = true;
  target_ = take_ ? take_() : nullptr;
  take_ = nullptr;
  if (target_) {
    Replay(*target_);
    // No record kind stands for the end of a frame, so Replay leaves it to be sent here.
    target_->EndFrame();
  }
  calls_ = {};
  sprites_ = {};
  lines_ = {};
}

// False until the device is taken, and out is then left untouched.
bool FirstFrameRecorder::ReadPixels(Image& out) { return target_ && target_->ReadPixels(out); }

void FirstFrameRecorder::Take() {
  if (isTaken_) return;
  isTaken_ = true;
  target_ = take_ ? take_() : nullptr;
  take_ = nullptr;
  calls_ = {};
  sprites_ = {};
  lines_ = {};
}

void FirstFrameRecorder::Replay(RenderDevice& device) const {
  for (const Call& c : calls_) {
    switch (c.kind) {
      case Call::Kind::Prepare: device.PrepareFrame(c.post); break;
      case Call::Kind::Begin: device.BeginFrame(c.clear); break;
      case Call::Kind::View: device.SetView(c.view); break;
      case Call::Kind::Sprites: device.DrawSprites(std::span(sprites_).subspan(c.first, c.count)); break;
      case Call::Kind::Line: device.DrawLine(lines_[c.first]); break;
      case Call::Kind::Post: device.ApplyPostEffect(c.post); break;
      case Call::Kind::ClearStencil: device.ClearStencil(); break;
    }
  }
}

}  // namespace engine
