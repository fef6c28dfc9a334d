// The window saves the preference store the moment it loses focus or goes out of sight: on a
// phone that is the last the process may hear before it is killed.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL2/SDL.h>

#include "engine/backend/app_backend.h"
#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// The value stored under `key`, read through a connection of its own ("" when absent).
std::string Committed(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return value;
}

TEST(PrefsWindow, PauseEventsCommitPendingWrites) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const fs::path dir = fs::temp_directory_path() / ("dravolen_prefs_window_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ASSERT_TRUE(Prefs::Open(dir));
  engine::WindowOptions options;
  options.width = 64;
  options.height = 64;
  options.isHidden = true;
  std::string error;
  std::unique_ptr<engine::AppBackend> backend = engine::OpenWindowBackend(options, &error);
  if (!backend) {
    Prefs::Close();
    fs::remove_all(dir);
    GTEST_SKIP() << "no window: " << error;
  }
  backend->PollEvents();  // whatever the window said while opening

  struct Case {
    const char* what;
    SDL_Event event;
  };
  auto windowEvent = [](Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
  };
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  const Case cases[] = {
      {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
      {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN)},
      {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED)},
      {"sent to the background", background},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string key = "switch" + std::to_string(n++);
    Prefs::SetInt(key, 1);
    ASSERT_EQ(Committed(Prefs::FilePath(), key), "");
    SDL_Event e = c.event;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    backend->PollEvents();
    EXPECT_EQ(Committed(Prefs::FilePath(), key), "1");
  }
  // Other events leave the writes pending.
  Prefs::SetInt("pending", 1);
  SDL_Event moved = windowEvent(SDL_WINDOWEVENT_MOVED);
  SDL_PushEvent(&moved);
  backend->PollEvents();
  EXPECT_EQ(Committed(Prefs::FilePath(), "pending"), "");
  EXPECT_TRUE(Prefs::HasPendingChanges());

  backend.reset();
  Prefs::Close();
  fs::remove_all(dir);
}

}  // namespace
