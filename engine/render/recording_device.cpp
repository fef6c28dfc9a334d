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

RecordedCommand& RecordingDevice::Next(RecordedCommand::Kind kind) {
  RecordedCommand& c = used_ < current_.commands.size() ? current_.commands[used_] : current_.commands.emplace_back();
  ++used_;
  c.kind = kind;
  return c;
}

void RecordingDevice::BeginFrame(Color clear) {
  used_ = 0;
  current_.spriteBatches = 0;
  current_.clear = clear;
}

void RecordingDevice::SetView(const ViewRect& view) { Next(RecordedCommand::Kind::View).view = view; }

void RecordingDevice::DrawSprites(std::span<const SpriteDraw> sprites) {
  ++current_.spriteBatches;
  // Room for the whole batch at once, then written in place: a headless frame records every
  // quad, and one call per quad showed in its profile.
  std::vector<RecordedCommand>& list = current_.commands;
  if (list.size() < used_ + sprites.size()) list.resize(used_ + sprites.size());
  RecordedCommand* out = list.data() + used_;
  for (const SpriteDraw& s : sprites) {
    out->kind = RecordedCommand::Kind::Sprite;
    out->sprite = s;
    ++out;
  }
  used_ += sprites.size();
}

void RecordingDevice::DrawLine(const LineDraw& line) { Next(RecordedCommand::Kind::Line).line = line; }

void RecordingDevice::ApplyPostEffect(const PostEffect& effect) {
  Next(RecordedCommand::Kind::PostEffect).post = effect;
}

void RecordingDevice::ClearStencil() { Next(RecordedCommand::Kind::ClearStencil); }

void RecordingDevice::EndFrame() {
  current_.commands.resize(used_);
  std::swap(last_, current_);
  used_ = 0;
  current_.spriteBatches = 0;
  ++finished_;
}

}  // namespace engine
