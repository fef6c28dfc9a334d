#include "engine/app/app_runner.h"

#include <chrono>
#include <cstdio>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/audio.h"
#include "engine/backend/app_backend.h"
#include "engine/backend/first_frame_recorder.h"
#include "engine/backend/gl_window.h"
#include "engine/cloud/services.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/project.h"
#include "engine/display/display.h"
#include "engine/prefs/prefs.h"
#include "engine/render/image_prefetch.h"
#include "engine/render/texture.h"
#include "engine/render/render_system.h"
#include "engine/ui/glyphs_ahead.h"

namespace engine {

namespace {
constexpr double kFixedFrame = 1.0 / 60.0;
constexpr double kMaxFrame = 1.0 / 3.0;

int Fail(int code, const std::string& why) {
  std::fprintf(stderr, "dravolen: %s\n", why.c_str());
  return code;
}

// With a vsync count the swap waits for the blank; without one, a target frame rate is
// waited out by the app and -1 leaves the pace to the platform (every blank).
int SwapInterval() {
  if (Display::vSyncCount() > 0) return Display::vSyncCount();
  return Display::targetFrameRate() > 0 ? 0 : 1;
}
double FrameSeconds() {
  return Display::vSyncCount() == 0 && Display::targetFrameRate() > 0 ? 1.0 / Display::targetFrameRate() : 0.0;
}

// Pictures are decoded and uploaded once, in buffers of megabytes that are freed soon after.
// glibc would raise its threshold for mapping big blocks to the largest one freed, after
// which such buffers come from the heap and their pages are kept for good: fix it instead,
// so a freed picture goes back to the system.
void KeepBigBlocksMapped() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
}  // namespace

int RunApp(const AppOptions& o, const AppSetup& setup) {
  KeepBigBlocksMapped();
  if (o.headless && !o.screenshotPath.empty())
    return Fail(2, "--screenshot needs a window to draw in; it cannot be used with --headless");

  Prefs::InstallQuitSignalHandlers();
  if (o.seed) Random::Seed(*o.seed);
  if (!o.assetsDir.empty()) Assets::SetRoot(o.assetsDir);
  std::string projectError;
  if (!Project::Load(&projectError)) return Fail(1, projectError);
  std::string scene = !o.scene.empty() ? o.scene : Project::Current().firstScene();
  if (scene.empty()) scene = setup.firstScene;
  if (scene.empty()) return Fail(1, "no first scene to load (the project names none)");

  // The store is opened once SDL's video system has started (no thread may run before it,
  // and a new store makes its file on a thread of its own) and before the window's thread
  // starts: that one loads the GL driver, and a thread started during the load waits for it.
  // The open itself only reads; a new store's durable write does not hold up the first frame.
  const std::filesystem::path dataDir =
      o.dataDir.empty() ? Prefs::DefaultDataDir() : std::filesystem::path(o.dataDir);
  auto openStore = [&] {
    if (!dataDir.empty()) Prefs::Open(dataDir);  // on failure the store stays in memory (logged)
  };

  std::unique_ptr<AppBackend> backend;
  // The window opens on another thread while this one reads and builds the first scene; until
  // it is open the screen is taken to be the size asked for.
  std::unique_ptr<PendingWindowBackend> pendingWindow;
  Display::SetScreenSize(o.windowWidth, o.windowHeight);
  if (o.headless) {
    backend = MakeHeadlessBackend({o.windowWidth, o.windowHeight});
    Audio::UseHeadless();
    openStore();
  } else {
    WindowOptions wo;
    wo.width = o.windowWidth;
    wo.height = o.windowHeight;
    wo.fullscreen = o.fullscreen;
    // SDL's video system starts while this is the only thread (see GlWindow::StartVideo).
    // The window will draw every picture of the scene: they are decoded on other threads
    // while this one reads and builds the scene, at the size the window draws them. Those
    // threads start before the window's own, which loads the GL driver: a thread started
    // while a library is being loaded waits until the load is done.
    if (GlWindow::StartVideo(nullptr))
      ImagePrefetch::Start(ImagePrefetch::SceneImages(Assets::Root(), scene),
                           o.fullscreen ? 0 : Texture::ScreenLevel(o.windowWidth, o.windowHeight));
    openStore();
    pendingWindow = std::make_unique<PendingWindowBackend>(std::move(wo));
    Audio::UseOpenAL();
  }
  // The local cloud store lives beside the preferences.
  cloud::Settings cloudSettings;
  cloudSettings.dataDir = dataDir;
  cloud::Services::Configure(std::move(cloudSettings));
  struct AudioShutdown {
    ~AudioShutdown() { Audio::Shutdown(); }
  } audioShutdown;

  int code = 0;
  // The first frame runs while the window may still be opening (see FirstFrameRecorder).
  // Fullscreen runs take the window first: until it is open, the size of its screen is not
  // known, and the frame would be laid out for another.
  std::unique_ptr<FirstFrameRecorder> firstFrame;
  std::string windowError;
  using Clock = std::chrono::steady_clock;
  Clock::time_point windowTakenAt;
  {
    World world;
    if (backend) {
      RenderSystem::Of(world).SetDevice(&backend->device());
      backend->DescribeDisplay();
    }
    if (setup.prepareWorld) setup.prepareWorld(world);
    // Nothing headless ever reads a picture's pixels; a file's are read again if asked for.
    Texture::SetPixelsOnDemand(o.headless);
    bool isLoaded = world.LoadSceneNow(scene);
    ImagePrefetch::Clear();
    // While the window may still be opening: the first frame then makes each glyph page once.
    if (pendingWindow && isLoaded) ui::RasterizeShownGlyphs(world);
    if (pendingWindow && isLoaded && !o.fullscreen) {
      auto take = [&]() -> RenderDevice* {
        backend = pendingWindow->Take(&windowError);
        windowTakenAt = Clock::now();
        pendingWindow.reset();
        return backend ? &backend->device() : nullptr;
      };
      firstFrame = std::make_unique<FirstFrameRecorder>(PixelSize{o.windowWidth, o.windowHeight}, take);
      RenderSystem::Of(world).SetDevice(firstFrame.get());
    } else if (pendingWindow) {
      backend = pendingWindow->Take(&windowError);
      pendingWindow.reset();
      if (!backend) return Fail(1, windowError + " (use --headless to run without a window)");
      RenderSystem::Of(world).SetDevice(&backend->device());
      backend->DescribeDisplay();
    }
    // The loader has logged why; a game that cannot show its first scene has nothing to run.
    if (!isLoaded) return Fail(1, "the first scene '" + scene + "' could not be loaded");

    bool isShotWritten = false;
    const bool fixedSteps = o.headless || !o.screenshotPath.empty();
    Clock::time_point last = Clock::now();
    Clock::time_point nextDue = last;
    for (int frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
      // No window yet in the first frame: it is taken at the end of that frame's drawing.
      if (backend) backend->PollEvents();
      if ((backend && backend->IsCloseRequested()) || Prefs::QuitRequested()) break;
      if (backend) backend->DescribeDisplay();

      Clock::time_point now = Clock::now();
      double real = std::chrono::duration<double>(now - last).count();
      last = now;
      double dt = fixedSteps ? kFixedFrame : std::min(real, kMaxFrame);
      if (frame == 0 && !fixedSteps) dt = kFixedFrame;
      world.RunFrame(dt, fixedSteps ? dt : real);
      if (firstFrame) {
        firstFrame->Take();  // when the frame drew nothing
        // A window that failed after the frame's game code ran ends the run as it would
        // have before it, with the same message.
        if (!backend) return Fail(1, windowError + " (use --headless to run without a window)");
        RenderSystem::Of(world).SetDevice(&backend->device());
        backend->DescribeDisplay();
        firstFrame.reset();
        // The wait for the window is no part of the next frame's time: counted in, the
        // game would jump ahead by it at once.
        last = windowTakenAt;
      }

      if (!o.screenshotPath.empty() && Time::timeAsDouble() + 1e-9 >= o.screenshotAt) {
        Image shot;
        std::string error;
        if (!backend->device().ReadPixels(shot)) {
          code = Fail(1, "could not read the frame's pixels for the screenshot");
        } else if (!WritePng(o.screenshotPath, shot, &error)) {
          code = Fail(1, "could not write the screenshot: " + error);
        }
        isShotWritten = code == 0;
        break;
      }

      backend->SetSwapInterval(fixedSteps ? 0 : SwapInterval());
      backend->Present();
      if (double each = FrameSeconds(); each > 0.0 && !fixedSteps) {
        nextDue += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(each));
        Clock::time_point after = Clock::now();
        if (nextDue < after - std::chrono::milliseconds(100)) nextDue = after;  // far behind: don't race
        std::this_thread::sleep_until(nextDue);
      } else {
        nextDue = Clock::now();
      }
    }
    if (!o.screenshotPath.empty() && !isShotWritten && code == 0)
      code = Fail(1, "the run stopped before the screenshot's time; nothing was written");
  }
  Prefs::Save();
  return code;
}

}  // namespace engine
