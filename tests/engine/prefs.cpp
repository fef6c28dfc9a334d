#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Prefs;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs `sql` on the file through a connection of its own and returns the first column of the
// first row ("" when there is none, "error: ..." when it fails).
std::string RawQuery(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    result = std::string("error: ") + sqlite3_errmsg(db);
  } else {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      result = std::string("error: ") + sqlite3_errmsg(db);
    } else {
      int rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
      } else if (rc != SQLITE_DONE) {
        result = std::string("error: ") + sqlite3_errmsg(db);
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return result;
}

std::vector<fs::path> FilesContaining(const fs::path& dir, const std::string& fragment) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(fragment) != std::string::npos) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// A forked child that can tell the parent it reached a point (a byte down a pipe).
struct Child {
  pid_t pid = -1;
  int readyFd = -1;

  // True once the child said it is ready; false if it ended first.
  bool WaitReady() const {
    char c;
    return read(readyFd, &c, 1) == 1;
  }
  // Waits for the end and returns the wait status.
  int Reap() {
    int status = 0;
    waitpid(pid, &status, 0);
    close(readyFd);
    return status;
  }
};

void SignalReady(int fd) {
  char c = 1;
  if (write(fd, &c, 1) != 1) _exit(90);
}

// The child runs `body(readyFd)` and leaves through _exit, so none of the test runner's
// exit handlers run twice.
template <typename Body>
Child Spawn(Body body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::Close();
    std::string pattern = (fs::temp_directory_path() / "dravolen-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Not created here: Open has to make it.
    dataDir_ = root_ / "data" / "dravolen";
  }
  void TearDown() override {
    Prefs::Close();
    fs::remove_all(root_);
  }

  fs::path StoreFile() const { return dataDir_ / Prefs::kFileName; }

  void Reopen() {
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dataDir_));
  }

  fs::path root_;
  fs::path dataDir_;
};

using Stored = std::variant<int, float, std::string>;

void Store(const std::string& key, const Stored& v) {
  if (auto i = std::get_if<int>(&v)) Prefs::SetInt(key, *i);
  if (auto f = std::get_if<float>(&v)) Prefs::SetFloat(key, *f);
  if (auto s = std::get_if<std::string>(&v)) Prefs::SetString(key, *s);
}

// Reads `key` as the type of `v` and checks it is exactly `v`, and that the other two types
// read as their defaults.
void ExpectStored(const std::string& key, const Stored& v) {
  SCOPED_TRACE("key " + key);
  EXPECT_TRUE(Prefs::HasKey(key));
  if (auto i = std::get_if<int>(&v)) {
    EXPECT_EQ(Prefs::GetInt(key, -7), *i);
  } else {
    EXPECT_EQ(Prefs::GetInt(key, -7), -7);
  }
  if (auto f = std::get_if<float>(&v)) {
    float got = Prefs::GetFloat(key, -7.5f);
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, *f);
    }
  } else {
    EXPECT_EQ(Prefs::GetFloat(key, -7.5f), -7.5f);
  }
  if (auto s = std::get_if<std::string>(&v)) {
    EXPECT_EQ(Prefs::GetString(key, "def"), *s);
  } else {
    EXPECT_EQ(Prefs::GetString(key, "def"), "def");
  }
}

const std::vector<std::pair<std::string, Stored>>& Samples() {
  static const std::vector<std::pair<std::string, Stored>> samples = {
      {"HighScore", 1234},
      {"int max", std::numeric_limits<int>::max()},
      {"int min", std::numeric_limits<int>::min()},
      {"zero", 0},
      {"a tenth", 0.1f},
      // A float with no fraction must come back as a float, not an integer.
      {"whole float", 2.0f},
      {"float max", std::numeric_limits<float>::max()},
      {"float tiny", std::numeric_limits<float>::denorm_min()},
      {"float inf", -std::numeric_limits<float>::infinity()},
      {"float nan", std::numeric_limits<float>::quiet_NaN()},
      {"equipped_tsinelas_id", std::string("tsinelas_gold")},
      {"empty", std::string()},
      {"text utf8", std::string("ñandú 漢字 🎯")},
      {"text nul", std::string("before\0after", 12)},
      {"text digits", std::string("42")},
      {"text long", std::string(100000, 'x')},
  };
  return samples;
}

TEST_F(PrefsTest, ValuesSurviveCloseAndReopen) {
  ASSERT_TRUE(Prefs::Open(dataDir_));
  EXPECT_TRUE(Prefs::IsPersistent());
  EXPECT_EQ(Prefs::FilePath(), StoreFile());
  for (const auto& [key, v] : Samples()) Store(key, v);
  ASSERT_TRUE(Prefs::Save());

  Prefs::Close();
  EXPECT_FALSE(Prefs::IsPersistent());
  EXPECT_FALSE(Prefs::HasKey("HighScore"));

  ASSERT_TRUE(Prefs::Open(dataDir_));
  for (const auto& [key, v] : Samples()) ExpectStored(key, v);
  EXPECT_EQ(RawQuery(StoreFile(), "PRAGMA integrity_check"), "ok");
}

// A new file gets its table while the game already runs: writes made meanwhile reach the
// file with the first save, and a store closed before any save is still ours next time.
TEST_F(PrefsTest, NewStoreIsUsableAtOnceAndCompleteOnDisk) {
  ASSERT_TRUE(Prefs::Open(dataDir_));
  Prefs::SetInt("Coins", 7);
  EXPECT_EQ(Prefs::GetInt("Coins"), 7);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(RawQuery(StoreFile(), "SELECT value FROM prefs WHERE key = 'Coins'"), "7");

  fs::remove_all(dataDir_);
  ASSERT_TRUE(Prefs::Open(dataDir_));
  Prefs::Close();
  EXPECT_EQ(RawQuery(StoreFile(), "PRAGMA user_version"), "1");
  engine::Log::Capture log;
  ASSERT_TRUE(Prefs::Open(dataDir_));
  EXPECT_TRUE(Prefs::IsPersistent());
  EXPECT_TRUE(FilesContaining(dataDir_, ".corrupt-").empty());
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "Prefs"));
}

TEST_F(PrefsTest, OtherTypeReadsAsDefaultInMemoryAndFromFile) {
  // Headless first: no file at all.
  EXPECT_FALSE(Prefs::IsPersistent());
  EXPECT_TRUE(Prefs::FilePath().empty());
  for (const auto& [key, v] : Samples()) Store(key, v);
  for (const auto& [key, v] : Samples()) ExpectStored(key, v);
  EXPECT_TRUE(Prefs::Save());

  EXPECT_EQ(Prefs::GetInt("absent", 9), 9);
  EXPECT_EQ(Prefs::GetFloat("absent", 9.5f), 9.5f);
  EXPECT_EQ(Prefs::GetString("absent", "nine"), "nine");
  EXPECT_FALSE(Prefs::HasKey("absent"));

  // A write of another type replaces the value, on disk as well.
  ASSERT_TRUE(Prefs::Open(dataDir_));
  Prefs::SetInt("Coins", 10);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetString("Coins", "ten");
  ExpectStored("Coins", std::string("ten"));
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  ExpectStored("Coins", std::string("ten"));
}

TEST_F(PrefsTest, OpenStartsFromTheFileNotFromMemory) {
  Prefs::SetInt("from memory", 1);
  ASSERT_TRUE(Prefs::Open(dataDir_));
  EXPECT_FALSE(Prefs::HasKey("from memory"));
  Prefs::SetInt("from memory", 2);
  Prefs::Close();
  // Close keeps nothing, so nothing unsaved can look saved.
  EXPECT_FALSE(Prefs::HasKey("from memory"));
}

TEST_F(PrefsTest, DeletesAreSavedLikeWrites) {
  ASSERT_TRUE(Prefs::Open(dataDir_));
  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 2);
  Prefs::SetString("c", "three");
  ASSERT_TRUE(Prefs::Save());

  Prefs::DeleteKey("a");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("a", -1), -1);
  Prefs::DeleteKey("never there");
  // Not saved: closing brings the key back.
  Reopen();
  EXPECT_EQ(Prefs::GetInt("a"), 1);

  Prefs::DeleteKey("a");
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("b"), 2);

  // Deleted and written again before one save: the write wins.
  Prefs::DeleteKey("b");
  Prefs::SetInt("b", 22);
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_EQ(Prefs::GetInt("b"), 22);

  // Everything gone, then one new key, all in one save.
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_FALSE(Prefs::HasKey("c"));
  Prefs::SetInt("d", 4);
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_FALSE(Prefs::HasKey("c"));
  EXPECT_EQ(Prefs::GetInt("d"), 4);
  EXPECT_EQ(RawQuery(StoreFile(), "SELECT count(*) FROM prefs"), "1");
}

TEST_F(PrefsTest, KeysMayHoldAnyCharacters) {
  const std::vector<std::string> keys = {
      "it's",
      "\"quoted\"",
      "a b  c ",
      " ",
      "",
      "x'); DROP TABLE prefs; --",
      "' OR '1'='1",
      "%",
      "_",
      "?1",
      "\\",
      "\n\t",
      "nul",
      std::string("nul\0inside", 10),
      "漢字キー",
      "emoji 🎯",
      "purchased_tsinelas_gold",
      std::string(10000, 'k'),
  };
  ASSERT_TRUE(Prefs::Open(dataDir_));
  for (size_t i = 0; i < keys.size(); ++i) Prefs::SetString(keys[i], "value of " + keys[i]);
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Prefs::GetString(keys[i]), "value of " + keys[i]) << "key #" << i;
  EXPECT_EQ(RawQuery(StoreFile(), "SELECT count(*) FROM prefs"), std::to_string(keys.size()));

  Prefs::DeleteKey("x'); DROP TABLE prefs; --");
  Prefs::DeleteKey("nul");
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("nul"));
  EXPECT_TRUE(Prefs::HasKey(std::string("nul\0inside", 10)));
  EXPECT_EQ(RawQuery(StoreFile(), "SELECT count(*) FROM prefs"), std::to_string(keys.size() - 2));
}

TEST_F(PrefsTest, KillLosesOnlyUnsavedChanges) {
  Child child = Spawn([this](int ready) {
    if (!Prefs::Open(dataDir_)) _exit(2);
    Prefs::SetInt("Coins", 100);
    Prefs::SetString("kept", "yes");
    if (!Prefs::Save()) _exit(3);
    Prefs::SetInt("Coins", 250);
    Prefs::SetInt("unsaved", 1);
    Prefs::DeleteKey("kept");
    SignalReady(ready);
    for (;;) pause();
  });
  ASSERT_TRUE(child.WaitReady());
  kill(child.pid, SIGKILL);
  int status = child.Reap();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  ASSERT_TRUE(Prefs::Open(dataDir_));
  EXPECT_EQ(Prefs::GetInt("Coins"), 100);
  EXPECT_EQ(Prefs::GetString("kept"), "yes");
  EXPECT_FALSE(Prefs::HasKey("unsaved"));
}

// Settings the game never saves itself reach the file when a scene loads and, while writes
// are pending, at most once a second of frames.
TEST_F(PrefsTest, WorldsCommitOnSceneLoadAndAtMostOnceASecond) {
  ASSERT_TRUE(Prefs::Open(dataDir_));
  auto committed = [this](const std::string& key) {
    return RawQuery(StoreFile(), ("SELECT value FROM prefs WHERE key = '" + key + "'").c_str());
  };
  engine::World w;
  w.RegisterScene("Empty", [](engine::World&) {});
  Prefs::SetInt("BeforeLoad", 1);
  ASSERT_TRUE(w.LoadSceneNow("Empty"));
  EXPECT_EQ(committed("BeforeLoad"), "1");

  constexpr double kFrame = 1.0 / 60;
  for (int i = 0; i < 90; ++i) w.RunFrame(kFrame);  // nothing pending: nothing to do
  Prefs::SetInt("SFXMuted", 1);
  w.RunFrame(kFrame);
  EXPECT_EQ(committed("SFXMuted"), "1");  // the first write after a quiet spell goes at once
  Prefs::SetInt("BGMMuted", 1);
  Prefs::DeleteKey("BeforeLoad");
  for (int i = 0; i < 50; ++i) w.RunFrame(kFrame);
  EXPECT_EQ(committed("BGMMuted"), "");  // within a second of the last commit: still pending
  EXPECT_EQ(committed("BeforeLoad"), "1");
  EXPECT_TRUE(Prefs::HasPendingChanges());
  for (int i = 0; i < 15; ++i) w.RunFrame(kFrame);
  EXPECT_EQ(committed("BGMMuted"), "1");  // both changes in the one commit
  EXPECT_EQ(committed("BeforeLoad"), "");
  EXPECT_FALSE(Prefs::HasPendingChanges());
}

TEST_F(PrefsTest, KillDuringSavesNeverTearsTheStore) {
  // Each save writes one iteration number under several keys; a kill anywhere must leave
  // either all of one save or none of it, and never lose a save that finished.
  const std::vector<std::string> intKeys = {"k0", "k1", "k2", "k3", "k4", "k5"};
  constexpr int kRounds = 40;
  constexpr int kSavesPerChild = 300;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayMicros(0, 20000);

  int last = 0;
  int killed = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Child child = Spawn([&](int ready) {
      if (!Prefs::Open(dataDir_)) _exit(2);
      const int start = Prefs::GetInt("k0");
      for (int i = start + 1; i <= start + kSavesPerChild; ++i) {
        for (const std::string& key : intKeys) Prefs::SetInt(key, i);
        Prefs::SetString("label", "iteration " + std::to_string(i));
        Prefs::SetFloat("half", static_cast<float>(i) * 0.5f);
        if (!Prefs::Save()) _exit(3);
        // From here on a committed save exists that the kill must not take away.
        if (i == start + 1) SignalReady(ready);
      }
      _exit(0);
    });
    ASSERT_TRUE(child.WaitReady());
    usleep(static_cast<useconds_t>(delayMicros(rng)));
    kill(child.pid, SIGKILL);
    int status = child.Reap();
    ASSERT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        << status;
    if (WIFSIGNALED(status)) ++killed;

    ASSERT_TRUE(Prefs::Open(dataDir_));
    const int value = Prefs::GetInt("k0");
    for (const std::string& key : intKeys) EXPECT_EQ(Prefs::GetInt(key), value) << key;
    EXPECT_EQ(Prefs::GetString("label"), "iteration " + std::to_string(value));
    EXPECT_EQ(Prefs::GetFloat("half"), static_cast<float>(value) * 0.5f);
    EXPECT_GT(value, last);
    last = value;
    Prefs::Close();
    ASSERT_EQ(RawQuery(StoreFile(), "PRAGMA integrity_check"), "ok");
  }
  EXPECT_TRUE(FilesContaining(dataDir_, ".corrupt-").empty());
  // Reported, not asserted: how many kills landed before a child finished depends on timing.
  RecordProperty("killed", killed);
}

TEST_F(PrefsTest, QuitSignalLetsTheLoopSave) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    fs::remove_all(dataDir_);
    Child child = Spawn([this](int ready) {
      if (!Prefs::Open(dataDir_)) _exit(2);
      Prefs::SetInt("HighScore", 4321);
      Prefs::SetString("NextRewardTime", "2024-06-11T10:00:00Z");
      Prefs::InstallQuitSignalHandlers();
      if (Prefs::QuitRequested()) _exit(4);
      SignalReady(ready);
      // The frame loop: run until asked to quit, then save and leave.
      while (!Prefs::QuitRequested()) usleep(1000);
      _exit(Prefs::Save() ? 0 : 3);
    });
    ASSERT_TRUE(child.WaitReady());
    kill(child.pid, sig);
    int status = child.Reap();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);

    ASSERT_TRUE(Prefs::Open(dataDir_));
    EXPECT_EQ(Prefs::GetInt("HighScore"), 4321);
    EXPECT_EQ(Prefs::GetString("NextRewardTime"), "2024-06-11T10:00:00Z");
    Prefs::Close();
  }
}

// Writers of files that are not a store we can read.
void WriteGarbage(const fs::path& file) {
  std::string bytes(5000, '\0');
  std::mt19937 rng(7);
  for (char& c : bytes) c = static_cast<char>(rng());
  WriteFile(file, bytes);
}

void WriteSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void WriteForeignDatabase(const fs::path& file) { WriteSql(file, "CREATE TABLE scores (name TEXT, points INTEGER)"); }

void WriteNewerFormat(const fs::path& file) {
  WriteSql(file,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value);"
           "INSERT INTO prefs VALUES ('HighScore', 0, 5); PRAGMA user_version = 99;");
}

void WriteBadRow(const fs::path& file) {
  WriteSql(file,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value);"
           "INSERT INTO prefs VALUES ('HighScore', 0, 'not a number'); PRAGMA user_version = 1;");
}

// A real store with one page overwritten in the middle of its table.
void WriteDamagedStore(const fs::path& file) {
  Prefs::Open(file.parent_path());
  for (int i = 0; i < 300; ++i) Prefs::SetString("key " + std::to_string(i), std::string(200, 'a' + i % 26));
  Prefs::Save();
  Prefs::Close();
  std::string bytes = ReadFile(file);
  const size_t pageSize = 4096;
  if (bytes.size() < 6 * pageSize) return;  // the check below then fails on the missing move
  for (size_t i = 3 * pageSize; i < 4 * pageSize; ++i) bytes[i] = static_cast<char>(0xA5);
  WriteFile(file, bytes);
}

TEST_F(PrefsTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  const std::vector<std::pair<const char*, void (*)(const fs::path&)>> cases = {
      {"garbage bytes", WriteGarbage},
      {"another program's database", WriteForeignDatabase},
      {"a newer format", WriteNewerFormat},
      {"a row of the wrong kind", WriteBadRow},
      {"a damaged page", WriteDamagedStore},
  };
  for (const auto& [name, write] : cases) {
    SCOPED_TRACE(name);
    Prefs::Close();
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    write(StoreFile());
    const std::string original = ReadFile(StoreFile());
    ASSERT_FALSE(original.empty());

    engine::Log::Capture log;
    ASSERT_TRUE(Prefs::Open(dataDir_));
    EXPECT_TRUE(Prefs::IsPersistent());
    std::vector<fs::path> moved = FilesContaining(dataDir_, ".corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(moved[0]), original);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, StoreFile().string())) << "names the file";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, moved[0].string())) << "names where it went";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    EXPECT_FALSE(Prefs::HasKey("HighScore"));
    Prefs::SetInt("HighScore", 77);
    ASSERT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_EQ(Prefs::GetInt("HighScore"), 77);
    EXPECT_EQ(FilesContaining(dataDir_, ".corrupt-").size(), 1u);
  }
}

TEST_F(PrefsTest, MovedAsideFilesNeverOverwriteEachOther) {
  // Two bad files in a row, within the same second: both must still be there.
  const std::string first = "first garbage file, long enough to be no database at all............";
  const std::string second = "second garbage file, long enough to be no database at all...........";
  fs::create_directories(dataDir_);
  WriteFile(StoreFile(), first);
  ASSERT_TRUE(Prefs::Open(dataDir_));
  Prefs::Close();
  WriteFile(StoreFile(), second);
  ASSERT_TRUE(Prefs::Open(dataDir_));

  std::vector<std::string> contents;
  for (const fs::path& p : FilesContaining(dataDir_, ".corrupt-")) contents.push_back(ReadFile(p));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{first, second}));
}

TEST_F(PrefsTest, FailedSaveSaysSoAndKeepsTheChanges) {
  ASSERT_TRUE(Prefs::Open(dataDir_));
  Prefs::SetInt("Coins", 5);
  ASSERT_TRUE(Prefs::Save());

  // Another connection holds the write lock, so the commit cannot happen.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  Prefs::SetInt("Coins", 6);
  Prefs::SetInt("purchased_gold", 1);
  {
    engine::Log::Capture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, StoreFile().string()));
  }
  EXPECT_EQ(Prefs::GetInt("Coins"), 6);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_EQ(Prefs::GetInt("Coins"), 6);
  EXPECT_EQ(Prefs::GetInt("purchased_gold"), 1);
}

TEST_F(PrefsTest, UnusableFolderKeepsTheStoreInMemory) {
  // A file where the folder should be.
  fs::create_directories(dataDir_.parent_path());
  WriteFile(dataDir_, "in the way");
  engine::Log::Capture log;
  EXPECT_FALSE(Prefs::Open(dataDir_));
  EXPECT_TRUE(log.Contains(LogLevel::Error, dataDir_.string()));
  EXPECT_FALSE(Prefs::IsPersistent());
  Prefs::SetInt("HighScore", 3);
  EXPECT_EQ(Prefs::GetInt("HighScore"), 3);
  EXPECT_EQ(ReadFile(dataDir_), "in the way");
}

TEST(PrefsDataDir, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/home/p", "/xdg/data/dravolen"},
      {nullptr, "/home/p", "/home/p/.local/share/dravolen"},
      {"", "/home/p", "/home/p/.local/share/dravolen"},
      {"relative/data", "/home/p", "/home/p/.local/share/dravolen"},
      {nullptr, nullptr, ""},
  };
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const std::optional<std::string> xdg = saved("XDG_DATA_HOME");
  const std::optional<std::string> home = saved("HOME");
  auto set = [](const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  for (const Case& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(Prefs::DefaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
  set("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  set("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
