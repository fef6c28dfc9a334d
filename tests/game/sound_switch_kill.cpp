// A sound switch pressed in the real game survives the process being killed outright: the
// game never saves after a switch, so the store's own periodic commit must carry it.
// Played in a real window on a virtual display of its own, so no other test's window is in the
// way of its taps (needs Xvfb and xdotool, as tools/window does).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <sqlite3.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/audio/sfx_handler.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Committed(const fs::path& file, const char* key) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return value;
}

bool Sh(const std::string& command) { return std::system(command.c_str()) == 0; }

// Xvfb on a display number it picks itself; the number, or "" when it did not start.
std::string StartDisplay(pid_t& server) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  server = fork();
  if (server == 0) {
    close(fds[0]);
    freopen("/dev/null", "w", stderr);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1000x24", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number.empty() ? "" : ":" + number;
}

struct Display {
  std::string name;
  // A press at window pixel (x, y), origin top left, held briefly as a finger would.
  bool Tap(const std::string& window, int x, int y) const {
    return Sh("DISPLAY=" + name + " xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
              std::to_string(y) + " mousedown 1 sleep 0.1 mouseup 1");
  }
  std::string FindWindow() const {
    std::string window;
    if (FILE* p = popen(("DISPLAY=" + name + " xdotool search --name '^Dravolen$' 2>/dev/null | tail -1").c_str(), "r")) {
      char line[64] = {};
      if (fgets(line, sizeof line, p)) window = std::string(line, strcspn(line, "\n"));
      pclose(p);
    }
    return window;
  }
};

TEST(SoundSwitchKill, MutedEffectsStayMutedAfterKillNine) {
  if (!Sh("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1"))
    GTEST_SKIP() << "needs Xvfb and xdotool";
  pid_t server = -1;
  const Display display{StartDisplay(server)};
  struct StopServer {
    pid_t pid;
    ~StopServer() {
      if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
  } stopServer{server};
  ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";
  const fs::path dir = fs::temp_directory_path() / ("dravolen_sound_kill_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path store = dir / "data" / "prefs.db";
  const fs::path session = dir / "data" / "cloud_session";

  pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    freopen("/dev/null", "w", stderr);
    setenv("DISPLAY", display.name.c_str(), 1);
    execl(DRAVOLEN_APP_PATH, DRAVOLEN_APP_PATH, "--scene", "Endless", "--window", "540x960", "--data-dir",
          (dir / "data").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string window;
  for (int i = 0; i < 240 && window.empty(); ++i) {
    std::this_thread::sleep_for(250ms);
    window = display.FindWindow();
  }
  // "Play Game", then the effects switch at the top right of the HUD (the canvas is half size
  // in a 540 x 960 window). A loaded machine may be slow to show either, so a round that
  // leaves the switch on (never pressed, or pressed twice) is played again.
  bool muted = false;
  for (int round = 0; round < 8 && !window.empty() && !muted; ++round) {
    std::this_thread::sleep_for(2s);
    // A fresh data folder opens on the how-to-play window over the sign-in screen: close it
    // ("Got it") and play as a guest, again until the sign-in has left its session file (a
    // slow start may swallow the first taps). Once signed in this is skipped: on the title
    // those spots hold other buttons.
    for (int tries = 0; tries < 10 && !fs::exists(session); ++tries) {
      display.Tap(window, 270, 770);
      std::this_thread::sleep_for(1s);
      display.Tap(window, 270, 735);
      for (int i = 0; i < 40 && !fs::exists(session); ++i) std::this_thread::sleep_for(250ms);
      // The title's buttons slide in after the sign-in.
      if (fs::exists(session)) std::this_thread::sleep_for(3s);
    }
    display.Tap(window, 270, 628);
    std::this_thread::sleep_for(2s);
    display.Tap(window, 392, 75);
    // Nothing in the game saves after a switch; the commit comes within a second or so.
    for (int i = 0; i < 50 && !muted; ++i) {
      std::this_thread::sleep_for(100ms);
      muted = Committed(store, "SFXMuted") == "1";
    }
  }
  kill(game, SIGKILL);
  int status = 0;
  waitpid(game, &status, 0);
  ASSERT_FALSE(window.empty()) << "the game's window never appeared";
  ASSERT_TRUE(muted) << "the switch never reached the store";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  // The next start reads it back: the effects source of the real scene starts muted.
  ASSERT_TRUE(engine::Prefs::Open(dir / "data"));
  engine::Audio::UseHeadless();
  {
    engine::World world;
    ASSERT_TRUE(world.LoadSceneNow("Endless"));
    ASSERT_TRUE(game::SFXHandler::Instance);
    EXPECT_TRUE(game::SFXHandler::Instance->sfxSource->mute);
    EXPECT_FALSE(game::SFXHandler::Instance->bgm->mute);
  }
  engine::Audio::Shutdown();
  engine::Prefs::Close();
  fs::remove_all(dir);
}

}  // namespace
