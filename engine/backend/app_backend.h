#pragma once
// What the app runs on: a drawing device plus the window side of a frame (events, close
// requests, presenting). The window backend opens an SDL window with a GL device; the
// headless one opens nothing and records draws.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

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
  // The drawing context moves between threads (see PendingWindowBackend).
  virtual void ReleaseContext() {}
  virtual bool MakeContextCurrent() { return true; }
  // The device's preparation (see GlDevice::PrepareAhead), on the thread that holds the
  // context, while nothing waits for it.
  virtual void PrepareAhead(const std::function<bool()>& isWaitedFor) { (void)isWaitedFor; }
};

// Null, with the reason in `error`, when no window can be opened.
std::unique_ptr<AppBackend> OpenWindowBackend(const WindowOptions& options, std::string* error);
std::unique_ptr<AppBackend> MakeHeadlessBackend(PixelSize size);

// Opens the window backend on a thread of its own, so that the caller can read and build
// its scene meanwhile (the window, the GL driver and its shaders take as long). Made on the
// main thread while it is the only one (SDL's video system starts here, see StartVideo).
// Take waits for it and makes its GL context current on the calling thread.
class PendingWindowBackend {
 public:
  explicit PendingWindowBackend(WindowOptions options);
  ~PendingWindowBackend();
  PendingWindowBackend(const PendingWindowBackend&) = delete;
  PendingWindowBackend& operator=(const PendingWindowBackend&) = delete;
  // Null, with the reason in `error`, when no window could be opened. Once only.
  std::unique_ptr<AppBackend> Take(std::string* error);

 private:
  std::thread thread_;
  std::atomic<bool> isTaking_{false};  // the window is waited for: its thread stops preparing
  std::unique_ptr<AppBackend> backend_;
  std::string error_;
};

}  // namespace engine
