#include "engine/backend/gl_window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <mutex>

namespace engine {

bool GlWindow::StartVideo(std::string* error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
  if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
  return false;
}

namespace {
// One extra hold on the GL library for the whole process: closing the last window would
// otherwise unload the driver, and its leftovers would read as leaks in checked builds.
// Loading it starts the driver (a software one compiles itself in), which takes as long as
// building a scene: it is done by whichever thread opens the first window, never the main
// one by necessity.
bool HoldGlLibrary(std::string* error) {
  static std::once_flag once;
  static bool isHeld = false;
  static std::string why;
  std::call_once(once, [] {
    isHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!isHeld) why = std::string("cannot load OpenGL ES: ") + SDL_GetError();
  });
  if (!isHeld && error) *error = why;
  return isHeld;
}
}  // namespace

std::unique_ptr<GlWindow> GlWindow::Open(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<GlWindow>();
  };
  if (!StartVideo(error) || !HoldGlLibrary(error)) return nullptr;
  std::unique_ptr<GlWindow> w(new GlWindow());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // No depth or stencil on the window: llvmpipe runs its fast paths (and drops what an
  // opaque quad covers) only into a plain colour buffer. A frame with masks draws into the
  // device's own target with a stencil and is copied onto the window.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.isHidden) flags |= SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
  if (!w->window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail(std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError());
  if (epoxy_is_desktop_gl() || epoxy_gl_version() < 30)
    return fail("the OpenGL context is not OpenGL ES 3.0 or later");
  return w;
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // SDL's video system stays up for the rest of the process (see the library hold in Open).
}

PixelSize GlWindow::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void GlWindow::ReleaseContext() { SDL_GL_MakeCurrent(window_, nullptr); }

bool GlWindow::MakeContextCurrent() { return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0; }

bool GlWindow::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) isCloseRequested_ = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) isCloseRequested_ = true;
    auto handlers = handlers_;
    for (auto& [id, h] : handlers) h(e);
  }
}

int GlWindow::AddEventHandler(std::function<void(const SDL_Event&)> handler) {
  int id = nextHandlerId_++;
  handlers_.emplace_back(id, std::move(handler));
  return id;
}

void GlWindow::RemoveEventHandler(int id) {
  std::erase_if(handlers_, [id](const auto& p) { return p.first == id; });
}

}  // namespace engine
