#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <thread>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The variant's index is the kind written to the file, so the order is part of the format.
using Value = std::variant<int, float, std::string>;
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// Bumped whenever the table changes; a file of another version is not ours to guess at.
constexpr int kFormatVersion = 1;
// Compared verbatim with what the file says, so keep the text exactly as written here.
// `value` has no declared type on purpose: without an affinity SQLite keeps every value in the
// storage class it was bound with.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value)";

struct Store {
  std::unordered_map<std::string, Value> values;
  // Keys changed since the last save; whether each is now set or gone is read from `values`.
  std::unordered_set<std::string> dirty;
  bool isClearPending = false;
  double lastTimedSave = -std::numeric_limits<double>::infinity();
  sqlite3* db = nullptr;
  fs::path path;
  // A new file gets its table on a thread of its own (see Prefs::Open): until `creating` is
  // joined, that thread alone uses `db`, and whatever it found wrong is in `createError`.
  std::thread creating;
  std::optional<std::string> createError;

  ~Store() {
    if (creating.joinable()) creating.join();
    if (db) sqlite3_close_v2(db);
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

std::atomic<bool> g_quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the quit flag is set from a signal handler");

void OnQuitSignal(int) { g_quitRequested.store(true, std::memory_order_relaxed); }

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool IsPrepared() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
  int PrepareCode() const { return rc_; }
  sqlite3_stmt* Get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  // Measured, not NUL-terminated: keys and strings may hold any byte.
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// How an attempt to use a file ended.
enum class OpenOutcome {
  Ok,
  Unreadable,  // not a database, damaged or not our format: moved aside, then a fresh start
  Failed,      // could not be used for another reason (locked, I/O): the file is left alone
};

struct OpenAttempt {
  OpenOutcome outcome = OpenOutcome::Failed;
  std::string reason;
  sqlite3* db = nullptr;
  std::unordered_map<std::string, Value> values;
  bool isNew = false;  // an empty file that still needs our table (see CreateTable)
};

OpenOutcome ClassifyError(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return OpenOutcome::Unreadable;
    default:
      return OpenOutcome::Failed;
  }
}

OpenAttempt Fail(sqlite3* db, OpenOutcome outcome, std::string reason) {
  if (db) sqlite3_close_v2(db);
  OpenAttempt a;
  a.outcome = outcome;
  a.reason = std::move(reason);
  return a;
}

OpenAttempt FailWith(sqlite3* db, int rc) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return Fail(db, ClassifyError(rc), std::move(reason));
}

// Reads one single-value answer (a pragma or a count); nullopt with `rc` set on error.
std::optional<std::string> QueryOne(sqlite3* db, const char* sql, int& rc) {
  Statement st(db, sql);
  if (!st.IsPrepared()) {
    rc = st.PrepareCode();
    return std::nullopt;
  }
  rc = sqlite3_step(st.Get());
  if (rc == SQLITE_ROW) {
    rc = SQLITE_OK;
    return ColumnText(st.Get(), 0);
  }
  if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
    return std::string();
  }
  return std::nullopt;
}

// Reads every row, refusing the whole file on a row our own writes could never have made.
OpenAttempt LoadRows(sqlite3* db) {
  Statement st(db, "SELECT key, kind, value FROM prefs");
  if (!st.IsPrepared()) return Fail(db, OpenOutcome::Unreadable, std::string("wrong schema: ") + sqlite3_errmsg(db));
  OpenAttempt a;
  int rc;
  while ((rc = sqlite3_step(st.Get())) == SQLITE_ROW) {
    sqlite3_stmt* row = st.Get();
    const int valueType = sqlite3_column_type(row, 2);
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER)
      return Fail(db, OpenOutcome::Unreadable, "a row with a malformed key or kind");
    std::string key = ColumnText(row, 0);
    const sqlite3_int64 kind = sqlite3_column_int64(row, 1);
    if (kind == kKindInt && valueType == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(row, 2);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return Fail(db, OpenOutcome::Unreadable, "an integer out of range");
      a.values[std::move(key)] = static_cast<int>(v);
    } else if (kind == kKindFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
      a.values[std::move(key)] = static_cast<float>(sqlite3_column_double(row, 2));
    } else if (kind == kKindFloat && valueType == SQLITE_NULL) {
      // SQLite stores a NaN as NULL.
      a.values[std::move(key)] = std::numeric_limits<float>::quiet_NaN();
    } else if (kind == kKindString && valueType == SQLITE_TEXT) {
      a.values[std::move(key)] = ColumnText(row, 2);
    } else {
      return Fail(db, OpenOutcome::Unreadable, "a value that does not match its kind");
    }
  }
  if (rc != SQLITE_DONE) return FailWith(db, rc);
  a.outcome = OpenOutcome::Ok;
  return a;
}

OpenAttempt TryOpen(const fs::path& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return FailWith(db, rc);

  // EXTRA also syncs the folder after the journal is deleted; without that a power cut could
  // bring the journal back and roll a finished save away.
  if (!Exec(db, "PRAGMA synchronous = EXTRA")) return FailWith(db, sqlite3_errcode(db));

  // Reading the whole file up front finds damage now rather than in the middle of a save.
  std::optional<std::string> check = QueryOne(db, "PRAGMA integrity_check", rc);
  if (!check) return FailWith(db, rc);
  if (*check != "ok") return Fail(db, OpenOutcome::Unreadable, "integrity check: " + *check);

  std::optional<std::string> version = QueryOne(db, "PRAGMA user_version", rc);
  if (!version) return FailWith(db, rc);
  std::optional<std::string> objects = QueryOne(db, "SELECT count(*) FROM sqlite_schema", rc);
  if (!objects) return FailWith(db, rc);

  if (*version == "0" && *objects == "0") {
    // A new (or empty) file: it holds nothing yet, and gets our table from CreateTable.
    OpenAttempt a;
    a.outcome = OpenOutcome::Ok;
    a.db = db;
    a.isNew = true;
    return a;
  }
  if (*version != std::to_string(kFormatVersion))
    return Fail(db, OpenOutcome::Unreadable, "unknown format version " + *version);
  std::optional<std::string> sql =
      QueryOne(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", rc);
  if (!sql) return FailWith(db, rc);
  if (*sql != kCreateTable) return Fail(db, OpenOutcome::Unreadable, "wrong schema");

  OpenAttempt a = LoadRows(db);
  if (a.outcome != OpenOutcome::Ok) return a;
  // Only once the file is known to be ours: a rollback journal keeps it a single file at rest.
  if (!Exec(db, "PRAGMA journal_mode = DELETE")) return FailWith(db, sqlite3_errcode(db));
  a.db = db;
  return a;
}

// Gives a new file our table, durably: the reason it could not, or nothing.
std::optional<std::string> CreateTable(sqlite3* db) {
  const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA user_version = " +
                             std::to_string(kFormatVersion) + "; COMMIT;";
  if (!Exec(db, create.c_str())) {
    std::string reason = sqlite3_errmsg(db);
    Exec(db, "ROLLBACK");
    return reason;
  }
  if (!Exec(db, "PRAGMA journal_mode = DELETE")) return std::string(sqlite3_errmsg(db));
  return std::nullopt;
}

// Waits for a new file's table. One that could not be made leaves the store in memory, as a
// file that could not be opened does; the values in memory stay as they are.
void FinishCreating() {
  Store& s = TheStore();
  if (!s.creating.joinable()) return;
  s.creating.join();
  if (!s.createError) return;
  Log::Error("Prefs: cannot open " + s.path.string() + " (" + *s.createError + "); preferences are kept in memory only");
  s.createError.reset();
  sqlite3_close_v2(s.db);
  s.db = nullptr;
  s.path.clear();
  s.dirty.clear();
  s.isClearPending = false;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Renames the file to an unused "<name>.corrupt-<timestamp>[-n]". By now SQLite has dealt
// with any journal next to it (a hot one is played back into the file, a broken one
// dropped), so the file alone carries everything that was committed.
std::optional<fs::path> MoveAside(const fs::path& path, std::string& error) {
  const std::string base = path.string() + ".corrupt-" + Timestamp();
  std::string target = base;
  // Two bad files within one second must not overwrite each other.
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) {
    error = "cannot rename it to " + target + ": " + ec.message();
    return std::nullopt;
  }
  return fs::path(target);
}

void MarkDirty(const std::string& key) {
  Store& s = TheStore();
  if (s.db) s.dirty.insert(key);
}

template <typename T>
const T* Find(const std::string& key) {
  const Store& s = TheStore();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

int Prefs::GetInt(const std::string& key, int def) {
  const int* v = Find<int>(key);
  return v ? *v : def;
}

float Prefs::GetFloat(const std::string& key, float def) {
  const float* v = Find<float>(key);
  return v ? *v : def;
}

std::string Prefs::GetString(const std::string& key, std::string def) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : def;
}

void Prefs::SetInt(const std::string& key, int value) {
  TheStore().values[key] = value;
  MarkDirty(key);
}

void Prefs::SetFloat(const std::string& key, float value) {
  TheStore().values[key] = value;
  MarkDirty(key);
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  TheStore().values[key] = value;
  MarkDirty(key);
}

bool Prefs::HasKey(const std::string& key) { return TheStore().values.count(key) > 0; }

void Prefs::DeleteKey(const std::string& key) {
  if (TheStore().values.erase(key) > 0) MarkDirty(key);
}

void Prefs::DeleteAll() {
  Store& s = TheStore();
  s.values.clear();
  s.dirty.clear();
  if (s.db) s.isClearPending = true;
}

bool Prefs::Save() {
  Store& s = TheStore();
  if (!s.db || (s.dirty.empty() && !s.isClearPending)) return true;
  // The first commit to a new file waits for its table, so nothing is reported saved that
  // does not rest on a durable file.
  FinishCreating();
  if (!s.db) return true;

  auto fail = [&s](const char* what, std::string reason = {}) {
    if (reason.empty()) reason = sqlite3_errmsg(s.db);
    std::string message =
        "Prefs: could not save to " + s.path.string() + " (" + what + ": " + reason + "); the changes stay pending";
    if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK");
    Log::Error(message);
    return false;
  };

  // IMMEDIATE takes the write lock before anything changes, so a busy file fails up front.
  if (!Exec(s.db, "BEGIN IMMEDIATE")) return fail("begin");
  if (s.isClearPending && !Exec(s.db, "DELETE FROM prefs")) return fail("clear");
  const char* failedAt = nullptr;
  std::string failure;
  {
    Statement upsert(s.db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    Statement remove(s.db, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.IsPrepared() || !remove.IsPrepared()) failedAt = "prepare";
    for (auto k = s.dirty.begin(); !failedAt && k != s.dirty.end(); ++k) {
      const std::string& key = *k;
      auto it = s.values.find(key);
      sqlite3_stmt* st = it == s.values.end() ? remove.Get() : upsert.Get();
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      BindText(st, 1, key);
      if (it != s.values.end()) {
        const Value& v = it->second;
        sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
        if (const int* i = std::get_if<int>(&v)) {
          sqlite3_bind_int(st, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
          sqlite3_bind_double(st, 3, static_cast<double>(*f));
        } else {
          BindText(st, 3, std::get<std::string>(v));
        }
      }
      if (sqlite3_step(st) != SQLITE_DONE) failedAt = "write";
    }
    if (failedAt) failure = sqlite3_errmsg(s.db);
  }
  // Reported after the statements are finalized, so the rollback has nothing in its way.
  if (failedAt) return fail(failedAt, failure);
  if (!Exec(s.db, "COMMIT")) return fail("commit");
  s.dirty.clear();
  s.isClearPending = false;
  return true;
}

bool Prefs::HasPendingChanges() {
  const Store& s = TheStore();
  return s.db && (!s.dirty.empty() || s.isClearPending);
}

void Prefs::SaveIfDue(double now) {
  Store& s = TheStore();
  if (!HasPendingChanges()) return;
  if (now >= s.lastTimedSave && now - s.lastTimedSave < kFlushInterval) return;
  // A failed save keeps its changes pending and is tried again a second later.
  s.lastTimedSave = now;
  Save();
}

bool Prefs::Open(const fs::path& dataDir) {
  Close();
  if (dataDir.empty()) {
    Log::Error("Prefs: no data folder; preferences are kept in memory only");
    return false;
  }
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    Log::Error("Prefs: cannot create the data folder " + dataDir.string() + " (" + ec.message() +
               "); preferences are kept in memory only");
    return false;
  }

  const fs::path path = dataDir / kFileName;
  OpenAttempt attempt = TryOpen(path);
  if (attempt.outcome == OpenOutcome::Unreadable) {
    std::string error;
    std::optional<fs::path> aside = MoveAside(path, error);
    if (!aside) {
      Log::Error("Prefs: cannot read " + path.string() + " (" + attempt.reason + ") and " + error +
                 "; preferences are kept in memory only");
      return false;
    }
    Log::Warning("Prefs: cannot read " + path.string() + " (" + attempt.reason + "); moved it to " + aside->string() +
                 " and started a fresh store");
    attempt = TryOpen(path);
  }
  if (attempt.outcome != OpenOutcome::Ok) {
    Log::Error("Prefs: cannot open " + path.string() + " (" + attempt.reason + "); preferences are kept in memory only");
    return false;
  }

  Store& s = TheStore();
  s.db = attempt.db;
  s.path = path;
  s.values = std::move(attempt.values);
  // A new file's table is committed durably, which can stall for a long while on a busy disk
  // (whole seconds have been seen). A new file holds no values to wait for, so the store is
  // usable at once and the table is made meanwhile; the first commit, and anything else that
  // touches the file, waits for it (FinishCreating).
  if (attempt.isNew) {
    sqlite3* db = attempt.db;
    s.creating = std::thread([db, &s] { s.createError = CreateTable(db); });
  }
  return true;
}

void Prefs::Close() {
  FinishCreating();
  Store& s = TheStore();
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
  s.path.clear();
  s.values.clear();
  s.dirty.clear();
  s.isClearPending = false;
  s.lastTimedSave = -std::numeric_limits<double>::infinity();
}

bool Prefs::IsPersistent() {
  FinishCreating();
  return TheStore().db != nullptr;
}

fs::path Prefs::FilePath() {
  FinishCreating();
  return TheStore().path;
}

fs::path Prefs::DefaultDataDir() {
  // Relative values are invalid by the XDG rules and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "dravolen";
  const char* home = std::getenv("HOME");
  if (home && *home && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / "dravolen";
  return {};
}

void Prefs::InstallQuitSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Restart interrupted calls: the loop notices the flag on its next poll anyway.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool Prefs::QuitRequested() { return g_quitRequested.load(std::memory_order_relaxed); }

namespace {
// Every world commits pending writes when a scene loads and once a second of unscaled time
// while writes are pending: the game never calls Save after most settings it writes.
[[maybe_unused]] const bool kSavesInstalled = [] {
  World::AddInstaller([](World& w) {
    w.AddSceneLoadedHook([](const SceneInfo&, LoadSceneMode) { Prefs::Save(); });
    w.AddPhaseHook(FramePhase::EndOfFrame, [] { Prefs::SaveIfDue(Time::unscaledTimeAsDouble()); }, 1000);
  });
  return true;
}();
}  // namespace

}  // namespace engine
