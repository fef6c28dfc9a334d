#pragma once
// What the app runs on: a drawing device plus the window side of a frame (events, close
// requests, presenting). The window backend opens an SDL window with a GL device; the
// headless one opens nothing and records draws.

#include <memory>
#include <string>

#include "engine/backend/gl_window.h"
#include "engine/render/render_device.h"

namespace engine {

class AppBackend {
 public:
  virtual ~AppBackend() = default;
  virtual RenderDevice& device() = 0;
  virtual void PollEvents() = 0;
  virtual bool IsCloseRequested() const = 0;
  // Shows the finished frame (waiting for the vertical blank when the swap interval says so).
  virtual void Present() = 0;
  // 0: present at once; n: every n-th vertical blank.
  virtual void SetSwapInterval(int interval) = 0;
  virtual bool HasWindow() const = 0;
  // Fills in engine::Display: the screen size (every frame) and the display modes (once).
  virtual void DescribeDisplay() {}
};

// Null, with the reason in `error`, when no window can be opened.
std::unique_ptr<AppBackend> OpenWindowBackend(const WindowOptions& options, std::string* error);
std::unique_ptr<AppBackend> MakeHeadlessBackend(PixelSize size);

}  // namespace engine
