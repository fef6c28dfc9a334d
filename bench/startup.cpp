// The whole app, run in a child process as a player starts it: time to the first drawn
// frame in a window, frames a second and cores used in the match scene's window, and peak
// memory in a window and headless. The window cases need a display (run under xvfb-run)
// and are skipped without one. Each case reports its figure as a counter; the timing is
// the figure itself (manual time), so medians over repetitions compare directly.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/default/bench/bench_startup
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/app_runner.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

// What a child run reports back through its pipe.
struct ChildReport {
  double firstFrameSeconds = 0;  // from the child's start to the first frame shown
  double framesPerSecond = 0;    // over the measured stretch
  double coresUsed = 0;          // CPU seconds (all threads) per wall second, same stretch
  int exitCode = 0;
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Run {
  bool window = false;
  int frames = 2;                // frames to run (the first frame is shown before the second starts)
  double measureSeconds = 0.0;   // > 0: measure frames a second for this long after a warm-up
  bool play = false;             // sign in as a guest and start a match before measuring
};

// Presses the live button of that name, if there is one.
void PressButton(World& w, const char* name) {
  if (ui::Button* b = w.FindFirstWhere<ui::Button>([&](const ui::Button& b) { return b.gameObject().name() == name; }))
    b->Press();
}

// Forks a child that runs the app; returns false (and says why) when the child failed.
bool RunChild(const Run& run, ChildReport& report, long& peakKb, std::string& why) {
  int fds[2];
  if (pipe(fds) != 0) {
    why = "no pipe";
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    why = "no fork";
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    const Clock::time_point start = Clock::now();
    ChildReport r;
    int frame = 0;
    Clock::time_point measureStart;
    double cpuStart = 0;
    int measureFrames = 0;
    const int kWarmUpFrames = run.play ? 60 : 30;
    AppOptions o;
    o.scene = "Endless";
    o.headless = !run.window;
    o.frames = run.measureSeconds > 0 ? -1 : run.frames;
    std::string dataDir = "/tmp/dravolen-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(dataDir);
    o.dataDir = dataDir;
    AppSetup setup;
    setup.prepareWorld = [&](World& world) {
      World* w = &world;
      // A frame's platform-events phase starts after the previous frame was presented.
      w->AddPhaseHook(FramePhase::PlatformEvents, [&, w] {
        ++frame;
        Clock::time_point now = Clock::now();
        if (frame == 2) r.firstFrameSeconds = std::chrono::duration<double>(now - start).count();
        if (run.play && frame == 5) PressButton(*w, "Guest");
        if (run.play && frame == 15) PressButton(*w, "Play Game");
        if (run.measureSeconds <= 0) return;
        if (frame == kWarmUpFrames) {
          measureStart = now;
          cpuStart = CpuSeconds();
        } else if (frame > kWarmUpFrames) {
          ++measureFrames;
          double wall = std::chrono::duration<double>(now - measureStart).count();
          if (wall >= run.measureSeconds) {
            r.framesPerSecond = measureFrames / wall;
            r.coresUsed = (CpuSeconds() - cpuStart) / wall;
            std::raise(SIGTERM);  // the app's quit path: it stops after this frame
          }
        }
      }, -1000);
    };
    r.exitCode = RunApp(o, setup);
    std::filesystem::remove_all(dataDir);
    if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  ssize_t got = read(fds[0], &report, sizeof report);
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  peakKb = usage.ru_maxrss;
  if (got != static_cast<ssize_t>(sizeof report) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = WIFSIGNALED(status) ? "the app run died of signal " + std::to_string(WTERMSIG(status))
                              : "the app run failed (status " + std::to_string(status) + ")";
    return false;
  }
  if (report.exitCode != 0) {
    why = "the app exited with " + std::to_string(report.exitCode);
    return false;
  }
  return true;
}

bool HasDisplay() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

void Report(benchmark::State& state, const Run& run, double (*figure)(const ChildReport&, long)) {
  if (run.window && !HasDisplay()) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  for (auto _ : state) {
    ChildReport r;
    long peakKb = 0;
    std::string why;
    if (!RunChild(run, r, peakKb, why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    double value = figure(r, peakKb);
    state.SetIterationTime(value);
    state.counters["first_frame_ms"] = r.firstFrameSeconds * 1e3;
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    if (run.measureSeconds > 0) {
      state.counters["fps"] = r.framesPerSecond;
      state.counters["cores"] = r.coresUsed;
    }
  }
}

// Time: the first drawn frame in a window.
void BM_Startup_FirstWindowFrame(benchmark::State& state) {
  Report(state, Run{true, 2, 0}, [](const ChildReport& r, long) { return r.firstFrameSeconds; });
}
BENCHMARK(BM_Startup_FirstWindowFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

double FrameTime(const ChildReport& r, long) { return r.framesPerSecond > 0 ? 1.0 / r.framesPerSecond : 0.0; }

// Time: one frame in the window's match scene as a fresh player first sees it, on the
// sign-in screen (1/fps); counters: fps, cores, peak memory.
void BM_Window_MatchFrameRate(benchmark::State& state) { Report(state, Run{true, -1, 3.0}, FrameTime); }
BENCHMARK(BM_Window_MatchFrameRate)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same once signed in as a guest and playing.
void BM_Window_MatchFrameRatePlaying(benchmark::State& state) { Report(state, Run{true, -1, 3.0, true}, FrameTime); }
BENCHMARK(BM_Window_MatchFrameRatePlaying)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Time stands for memory here: peak resident megabytes of a 600-frame headless run, as
// "milliseconds" so that the aggregates compare it like the other figures.
void BM_Memory_Headless600Frames(benchmark::State& state) {
  Report(state, Run{false, 600, 0}, [](const ChildReport&, long kb) { return static_cast<double>(kb) / 1024.0 / 1e3; });
}
BENCHMARK(BM_Memory_Headless600Frames)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
