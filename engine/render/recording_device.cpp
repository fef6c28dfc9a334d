/*
 * Keeps a frame in compact form while it is drawn and turns it into a flat command list on
 * request. Drawing calls append a step that points into the list for its kind; EndFrame swaps the
 * two raw frames, and LastFrame expands the finished one into written_. The RecordedFrame queries
 * then scan that list in drawing order. Calls made between EndFrame and the next BeginFrame are
 * lost, since BeginFrame clears.
 */
#include "engine/render/recording_device.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace engine {

std::vector<SpriteDraw> RecordedFrame::Sprites() const {
  std::vector<SpriteDraw> out;
  for (const auto& c : commands)
    if (c.kind == RecordedCommand::Kind::Sprite) out.push_back(c.sprite);
  return out;
}

std::vector<LineDraw> RecordedFrame::Lines() const {
  std::vector<LineDraw> out;
  for (const auto& c : commands)
    if (c.kind == RecordedCommand::Kind::Line) out.push_back(c.line);
  return out;
}

// A frame with no post effect counts as all world: this returns all its sprites and ScreenSprites
// none.
std::vector<SpriteDraw> RecordedFrame::WorldSprites() const {
  std::vector<SpriteDraw> out;
  for (const auto& c : commands) {
    if (c.kind == RecordedCommand::Kind::PostEffect) break;
    if (c.kind == RecordedCommand::Kind::Sprite) out.push_back(c.sprite);
  }
  return out;
}

std::vector<SpriteDraw> RecordedFrame::ScreenSprites() const {
  std::vector<SpriteDraw> out;
  bool after = false;
  for (const auto& c : commands) {
    if (c.kind == RecordedCommand::Kind::PostEffect) after = true;
    if (after && c.kind == RecordedCommand::Kind::Sprite) out.push_back(c.sprite);
  }
  return out;
}

// Null when the frame has no post effect. The pointer goes into commands, so it dies when the
// frame is written again.
const PostEffect* RecordedFrame::Post() const {
  for (const auto& c : commands)
    if (c.kind == RecordedCommand::Kind::PostEffect) return &c.post;
  return nullptr;
}

// Sprites and lines are counted back to zero, not destroyed, so their storage is written over next
// time.
void RecordingDevice::Raw::Clear(Color c) {
  clear = c;
  spriteBatches = 0;
  steps.clear();
  spritesUsed = 0;
  views.clear();
  linesUsed = 0;
  posts.clear();
}

void RecordingDevice::BeginFrame(Color clear) { current_.Clear(clear); }

void RecordingDevice::SetView(const ViewRect& view) {
  current_.steps.push_back({RecordedCommand::Kind::View, static_cast<uint32_t>(current_.views.size()), 1});
  current_.views.push_back(view);
}

void RecordingDevice::DrawSprites(std::span<const SpriteDraw> sprites) {
  // Counted before the empty check, so a call with no quads still shows in spriteBatches but
  // leaves no step.
  ++current_.spriteBatches;
  if (sprites.empty()) return;
  Raw& r = current_;
  r.steps.push_back({RecordedCommand::Kind::Sprite, static_cast<uint32_t>(r.spritesUsed),
                     static_cast<uint32_t>(sprites.size())});
  // Written over last time's quads in one block copy: a frame records every quad it draws.
  static_assert(std::is_trivially_copyable_v<SpriteDraw>);
  // Grows but never shrinks: with 10 used, 4 new and 12 stored it resizes to 14. Entries past
  // spritesUsed are stale.
  if (r.sprites.size() < r.spritesUsed + sprites.size()) r.sprites.resize(r.spritesUsed + sprites.size());
  std::copy(sprites.begin(), sprites.end(), r.sprites.begin() + static_cast<std::ptrdiff_t>(r.spritesUsed));
  r.spritesUsed += sprites.size();
}

void RecordingDevice::DrawLine(const LineDraw& line) {
  Raw& r = current_;
  r.steps.push_back({RecordedCommand::Kind::Line, static_cast<uint32_t>(r.linesUsed), 1});
  if (r.linesUsed < r.lines.size())
    r.lines[r.linesUsed] = line;
  else
    r.lines.push_back(line);
  ++r.linesUsed;
}

void RecordingDevice::ApplyPostEffect(const PostEffect& effect) {
  current_.steps.push_back({RecordedCommand::Kind::PostEffect, static_cast<uint32_t>(current_.posts.size()), 1});
  current_.posts.push_back(effect);
}

void RecordingDevice::ClearStencil() { current_.steps.push_back({RecordedCommand::Kind::ClearStencil, 0, 1}); }

void RecordingDevice::EndFrame() {
  std::swap(last_, current_);
  current_.Clear(Color::Black());
  isWritten_ = false;
  ++finished_;
}

const RecordedFrame& RecordingDevice::LastFrame() const {
  if (isWritten_) return written_;
  // Earlier callers hold a reference to this same object, so its contents change under them here;
  // copy it to compare two frames.
  isWritten_ = true;
  RecordedFrame& f = written_;
  f.clear = last_.clear;
  f.spriteBatches = last_.spriteBatches;
  f.commands.clear();
  for (const Step& s : last_.steps) {
    if (s.kind == RecordedCommand::Kind::Sprite) {
      // A step with first 5 and count 3 becomes three commands, holding sprites 5, 6 and 7.
      for (uint32_t i = 0; i < s.count; ++i) {
        RecordedCommand& c = f.commands.emplace_back();
        c.kind = s.kind;
        c.sprite = last_.sprites[s.first + i];
      }
      continue;
    }
    RecordedCommand& c = f.commands.emplace_back();
    c.kind = s.kind;
    if (s.kind == RecordedCommand::Kind::View) c.view = last_.views[s.first];
    if (s.kind == RecordedCommand::Kind::Line) c.line = last_.lines[s.first];
    if (s.kind == RecordedCommand::Kind::PostEffect) c.post = last_.posts[s.first];
  }
  return f;
}

}  // namespace engine
