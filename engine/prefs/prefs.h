#pragma once
// The key-value preference store: the player's progress and settings.
//
// Game code reads and writes it like one global table. Writes and deletes change memory only,
// so reads see them at once and a frame never waits on the disk; `Save` commits every change
// made since the last save in one durable SQLite transaction. A kill therefore loses at most
// the changes since the last save and never leaves a half-written store.
//
// Saves also happen without the game asking: every world saves when a scene loads and, while
// changes are pending, at the end of a frame at most once a second (SaveIfDue), and the window
// saves when it loses focus or is hidden (a phone's pause). A kill loses at most the last
// second.
//
// Until `Open` (and after `Close`) the store lives in memory only, which is what headless runs
// and tests want. Call it from the main thread only.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  // The store's file inside the data directory.
  static constexpr std::string_view kFileName = "prefs.db";

  // A value stored under `key` with another type reads as the default.
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0.0f);
  static std::string GetString(const std::string& key, std::string def = "");

  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Commits every pending change in one transaction. False (with an error logged) when the
  // commit failed; the changes then stay pending, so a later Save tries them again.
  // Without an open file there is nothing to commit and it returns true.
  static bool Save();
  // Whether writes or deletes are waiting for a commit to the open file.
  static bool HasPendingChanges();
  // Saves when changes are pending and `now` (seconds on the caller's clock) is at least
  // kFlushInterval past the last save made here; a clock that went back counts as due.
  static constexpr double kFlushInterval = 1.0;
  static void SaveIfDue(double now);

  // Opens or creates the store in `dataDir` (creating the folder) and makes its contents the
  // store's contents; whatever was in memory before is dropped. A file that cannot be read as
  // our store is renamed aside (never deleted) with a warning and a fresh store starts.
  // False, with an error logged, when no file could be used: the store then stays in memory.
  // A new file gets its table meanwhile, off the calling thread; should that fail, the error
  // is logged when something first needs the file (a commit), and the store stays in memory.
  static bool Open(const std::filesystem::path& dataDir);
  // Closes the file without saving (the app saves on quit itself) and leaves an empty
  // in-memory store.
  static void Close();
  static bool IsPersistent();
  // The open file, or empty while the store is in memory only.
  static std::filesystem::path FilePath();

  // $XDG_DATA_HOME/dravolen, or $HOME/.local/share/dravolen when XDG_DATA_HOME is unset,
  // empty or relative. Empty when neither gives an absolute folder.
  static std::filesystem::path DefaultDataDir();

  // SIGINT and SIGTERM only raise a flag; the frame loop polls it, stops and saves, since
  // nothing that touches SQLite may run inside a signal handler.
  static void InstallQuitSignalHandlers();
  static bool QuitRequested();
};

}  // namespace engine
