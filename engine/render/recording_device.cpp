#include "engine/render/recording_device.h"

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

const PostEffect* RecordedFrame::Post() const {
  for (const auto& c : commands)
    if (c.kind == RecordedCommand::Kind::PostEffect) return &c.post;
  return nullptr;
}

void RecordingDevice::BeginFrame(Color clear) {
  // Reuses the list the frame before last had, so a steady frame does not allocate.
  current_.commands.clear();
  current_.spriteBatches = 0;
  current_.clear = clear;
}

void RecordingDevice::SetView(const ViewRect& view) {
  RecordedCommand c;
  c.kind = RecordedCommand::Kind::View;
  c.view = view;
  current_.commands.push_back(std::move(c));
}

void RecordingDevice::DrawSprites(std::span<const SpriteDraw> sprites) {
  ++current_.spriteBatches;
  // In place: a command is large (a line's point list among it), and a headless frame
  // records every quad of every canvas.
  for (const auto& s : sprites) {
    RecordedCommand& c = current_.commands.emplace_back();
    c.kind = RecordedCommand::Kind::Sprite;
    c.sprite = s;
  }
}

void RecordingDevice::DrawLine(const LineDraw& line) {
  RecordedCommand c;
  c.kind = RecordedCommand::Kind::Line;
  c.line = line;
  current_.commands.push_back(std::move(c));
}

void RecordingDevice::ApplyPostEffect(const PostEffect& effect) {
  RecordedCommand c;
  c.kind = RecordedCommand::Kind::PostEffect;
  c.post = effect;
  current_.commands.push_back(std::move(c));
}

void RecordingDevice::ClearStencil() {
  RecordedCommand c;
  c.kind = RecordedCommand::Kind::ClearStencil;
  current_.commands.push_back(std::move(c));
}

void RecordingDevice::EndFrame() {
  std::swap(last_, current_);
  current_.commands.clear();
  current_.spriteBatches = 0;
  ++finished_;
}

}  // namespace engine
