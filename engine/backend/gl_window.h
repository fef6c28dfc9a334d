#pragma once
// The game's window: SDL2 with an OpenGL ES 3.0 context (functions through libepoxy).
// Portrait by default, resizable, optionally fullscreen. SDL's own signal handlers are off:
// SIGINT and SIGTERM go to the preference store's quit flag, which the app polls. The header
// leaves SDL out, so code outside the backend may hold a window.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_device.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
  std::string title = "Dravolen";
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool isHidden = false;  // for tests: a window that is never shown
};

class GlWindow {
 public:
  // Opens the window and its context; null with the reason in `error` when no display or
  // no suitable GL is reachable.
  static std::unique_ptr<GlWindow> Open(const WindowOptions& options, std::string* error);
  // SDL's video system, which Open starts if need be. Starting it may fork a helper (the
  // desktop bus), which is only safe while the process has one thread: a window opened on
  // another thread has it started first, on the main one. The GL library is loaded by Open,
  // on the thread that opens the window.
  static bool StartVideo(std::string* error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  PixelSize DrawableSize() const;
  // 0: no wait, 1: every vertical blank, n: every n-th. False when the driver refuses.
  bool SetSwapInterval(int interval);
  void Swap();

  // Handles every pending event: close requests set the flag, and each event goes to the
  // handlers (input reads them there).
  void PollEvents();
  bool IsCloseRequested() const { return isCloseRequested_; }
  int AddEventHandler(std::function<void(const SDL_Event&)> handler);
  void RemoveEventHandler(int id);

  SDL_Window* sdlWindow() const { return window_; }
  // A context is current on one thread at a time: the thread that opened the window lets
  // it go, and the one that draws takes it.
  void ReleaseContext();
  bool MakeContextCurrent();

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool isCloseRequested_ = false;
  std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> handlers_;
  int nextHandlerId_ = 1;
};

}  // namespace engine
