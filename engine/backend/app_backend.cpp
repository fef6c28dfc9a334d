/*
 * Supplies the two backends, one around an SDL window with its GL device and one that only
 * records, and opens the first on a worker thread. The worker opens the window, prepares the
 * device ahead and then lets go of the GL context. Take joins the worker and makes the context
 * current on the calling thread before handing the backend over. The window backend also passes
 * SDL events to the input code and saves the preferences when the window is left.
 */
#include "engine/backend/app_backend.h"

#include <SDL2/SDL.h>

#include "engine/backend/gl_device.h"
#include "engine/backend/sdl_input.h"
#include "engine/display/display.h"
#include "engine/prefs/prefs.h"
#include "engine/render/recording_device.h"

namespace engine {

namespace {
// The window going out of the player's sight: on a phone the process may be killed from here
// on without another word, so this is when settings must reach the disk.
bool IsPauseEvent(const SDL_Event& e) {
  if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND) return true;
  if (e.type != SDL_WINDOWEVENT) return false;
  return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
         e.window.event == SDL_WINDOWEVENT_MINIMIZED;
}

// Owns the window and the GL device that draws in it. The device must be destroyed first, while
// the window's context still exists.
class WindowBackend : public AppBackend {
 public:
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<GlDevice> gl;
  // Matches no interval of 0 or more, so the first such request reaches the window; later repeats
  // are skipped.
  int swapInterval = -1;

  ~WindowBackend() override {
    gl.reset();  // before the context goes
    window.reset();
  }
  RenderDevice& device() override { return *gl; }
  void PollEvents() override { window->PollEvents(); }
  bool IsCloseRequested() const override { return window->IsCloseRequested(); }
  void Present() override { window->Swap(); }
  void SetSwapInterval(int interval) override {
    if (interval == swapInterval) return;
    swapInterval = interval;
    window->SetSwapInterval(interval);
  }
  bool HasWindow() const override { return true; }
  void ReleaseContext() override { window->ReleaseContext(); }
  bool MakeContextCurrent() override { return window->MakeContextCurrent(); }
  void PrepareAhead(const std::function<bool()>& isWaitedFor) override { gl->PrepareAhead(isWaitedFor); }
  void DescribeDisplay() override {
    PixelSize s = window->DrawableSize();
    // An empty drawable leaves the last known screen size in place.
    if (s.width > 0 && s.height > 0) Display::SetScreenSize(s.width, s.height);
    if (isModesKnown) return;
    // Set before the query, so a display that lists no modes is not asked again every frame.
    isModesKnown = true;
    int index = SDL_GetWindowDisplayIndex(window->sdlWindow());
    std::vector<DisplayMode> modes;
    for (int i = 0, n = SDL_GetNumDisplayModes(index < 0 ? 0 : index); i < n; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(index < 0 ? 0 : index, i, &m) != 0) continue;
      // SDL gives a refresh rate of 0 when it is unknown; 60 is used then.
      modes.push_back({m.w, m.h, RefreshRate{static_cast<uint32_t>(m.refresh_rate > 0 ? m.refresh_rate : 60), 1}});
    }
    if (!modes.empty()) Display::SetDisplayModes(std::move(modes));
  }
  bool isModesKnown = false;
};

// A close is never requested here, so a run on this backend has to be ended in another way.
class HeadlessBackend : public AppBackend {
 public:
  explicit HeadlessBackend(PixelSize s) : recorder(s) {}
  RecordingDevice recorder;
  RenderDevice& device() override { return recorder; }
  void PollEvents() override {}
  bool IsCloseRequested() const override { return false; }
  void Present() override {}
  void SetSwapInterval(int) override {}
  bool HasWindow() const override { return false; }
};
}  // namespace

std::unique_ptr<AppBackend> OpenWindowBackend(const WindowOptions& options, std::string* error) {
  auto b = std::make_unique<WindowBackend>();
  b->window = GlWindow::Open(options, error);
  if (!b->window) return nullptr;
  // The callbacks below keep this plain pointer. It stays valid when the backend is moved to its
  // taker, since the window itself does not move.
  GlWindow* w = b->window.get();
  b->gl = GlDevice::Create([w] { return w->DrawableSize(); }, error);
  if (!b->gl) return nullptr;
  w->AddEventHandler([w](const SDL_Event& e) { FeedSdlInputEvent(e, w->sdlWindow()); });
  w->AddEventHandler([](const SDL_Event& e) {
    if (IsPauseEvent(e)) Prefs::Save();
  });
  return b;
}

std::unique_ptr<AppBackend> MakeHeadlessBackend(PixelSize size) { return std::make_unique<HeadlessBackend>(size); }

PendingWindowBackend::PendingWindowBackend(WindowOptions options) {
  // On failure no thread starts, and Take reports the reason kept in error_.
  if (!GlWindow::StartVideo(&error_)) return;
  thread_ = std::thread([this, options = std::move(options)] {
    backend_ = OpenWindowBackend(options, &error_);
    if (backend_) {
      backend_->PrepareAhead([this] { return isTaking_.load(std::memory_order_relaxed); });
      // A GL context can be current on one thread at a time, so the worker must let go before Take
      // can claim it.
      backend_->ReleaseContext();
    }
    // SDL keeps per-thread data (its error text) that only its own threads free on exit.
    SDL_TLSCleanup();
  });
}

PendingWindowBackend::~PendingWindowBackend() {
  // A window never taken still needs its context current to free what it holds.
  Take(nullptr);
}

std::unique_ptr<AppBackend> PendingWindowBackend::Take(std::string* error) {
  // Raised before the join, so that preparation can stop early instead of holding up the caller.
  // Relaxed order is enough: the flag is only a hint, and the join is what makes backend_ and
  // error_ visible here.
  isTaking_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
  if (backend_ && !backend_->MakeContextCurrent()) {
    error_ = std::string("cannot use the OpenGL context: ") + SDL_GetError();
    backend_.reset();
  }
  if (!backend_ && error) *error = error_;
  // The move leaves backend_ null, so the Take in the destructor finds nothing more to free.
  return std::move(backend_);
}

}  // namespace engine
