/*
 * Answers the cloud requests from one SQLite database holding players, hashed session tokens and
 * one best score for each player on a board. Open must succeed first: the other requests reach the
 * connection through Db(), which throws while there is none. Sign-up, anonymous creation and
 * password sign-in end in StartSession, which hands out a token; score and name requests turn that
 * token back into a player id through PlayerOf before doing anything else. Statement and
 * Transaction turn SQLite errors into RequestFailed and undo changes that were not committed.
 */
#include "engine/cloud/local_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/cloud/cloud_error.h"
#include "engine/cloud/credentials.h"
#include "engine/core/log.h"

namespace engine::cloud {

namespace fs = std::filesystem;

namespace {

// Bumped whenever the tables change; a file of another version is not ours to guess at.
constexpr int kFormatVersion = 1;
// Runs once, on an empty database. The primary key of scores allows one row for a player on a
// board, and the upsert in AddPlayerScore depends on it. user_key is UNIQUE but may be NULL, and
// SQLite lets NULLs repeat, so anonymous players do not collide. The index follows the ranking
// order used by GetScores.
constexpr const char* kSchema =
    "CREATE TABLE players ("
    "  id TEXT PRIMARY KEY NOT NULL,"
    "  name TEXT NOT NULL DEFAULT '',"
    "  user_name TEXT,"
    "  user_key TEXT UNIQUE,"  // the user name in lower case: names are unique ignoring case
    "  password_hash TEXT);"
    "CREATE TABLE sessions ("
    "  token_hash BLOB PRIMARY KEY NOT NULL,"
    "  player_id TEXT NOT NULL);"
    "CREATE TABLE scores ("
    "  board TEXT NOT NULL,"
    "  player_id TEXT NOT NULL,"
    "  score REAL NOT NULL,"
    "  seq INTEGER NOT NULL,"  // when the kept score was submitted: earlier ranks first among equals
    "  PRIMARY KEY (board, player_id));"
    "CREATE INDEX scores_by_rank ON scores (board, score DESC, seq);";

constexpr size_t kTokenBytes = 32;     // 256 bits
constexpr size_t kPlayerIdBytes = 16;

[[noreturn]] void Unavailable(const std::string& what) { throw RequestFailed(ErrorCode::kServiceUnavailable, what); }

// sqlite3_errmsg describes the latest call on the connection, so call this before anything else
// uses db.
[[noreturn]] void StoreFailed(sqlite3* db) {
  Unavailable(std::string("The cloud store failed: ") + sqlite3_errmsg(db));
}

[[noreturn]] void BadSession() {
  throw AuthenticationError(ErrorCode::kInvalidSessionToken, "The session is not valid. Sign in again.");
}

// A malformed name, an unknown name and a wrong password share this code and text, so the answer
// does not tell them apart.
[[noreturn]] void BadCredentials() {
  throw AuthenticationError(ErrorCode::kInvalidCredentials, "Invalid user name or password.");
}

// Owns one prepared statement. Bind parameters, counted from 1, then call Step or Run, then read
// columns, counted from 0. The statement is finalised at the end of its scope, which is what the
// inner braces around many queries are for.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      // The destructor does not run when the constructor throws, so the clean-up is done here.
      sqlite3_finalize(stmt_);
      StoreFailed(db);
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as the result of
    // UserNameKey can be bound.
    Check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
  }
  Statement& BindBlob(int index, const unsigned char* data, size_t size) {
    Check(sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Bind(int index, double value) {
    Check(sqlite3_bind_double(stmt_, index, value));
    return *this;
  }
  // A plain int would be ambiguous between this overload and the double one, hence the casts in
  // GetScores.
  Statement& Bind(int index, sqlite3_int64 value) {
    Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
  }

  // True while there is a row to read.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    StoreFailed(db_);
  }
  // Runs a statement that returns no rows; false (nothing thrown) on a constraint violation.
  bool Run() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) return true;
    // The low byte of an extended result code is its primary code: SQLITE_CONSTRAINT_UNIQUE is
    // 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    if ((rc & 0xff) == SQLITE_CONSTRAINT) return false;
    StoreFailed(db_);
  }

  std::string Text(int column) const {
    // Fetch the text before its length: sqlite3_column_text may convert the value, and
    // sqlite3_column_bytes then counts the converted bytes. An SQL NULL comes back as an empty
    // string, so use IsNull where the difference matters.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  double Double(int column) const { return sqlite3_column_double(stmt_, column); }
  sqlite3_int64 Int(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) StoreFailed(db_);
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) StoreFailed(db);
}

// Rolls back unless committed, so a failure half-way through a change leaves nothing behind.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start, so what is read inside the transaction cannot be
  // changed by another connection before the write. If BEGIN fails the constructor throws, and no
  // ROLLBACK is sent.
  explicit Transaction(sqlite3* db) : db_(db) { Exec(db, "BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (!isDone_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    // A failed COMMIT throws before isDone_ is set, so the destructor still rolls back.
    Exec(db_, "COMMIT");
    isDone_ = true;
  }

 private:
  sqlite3* db_;
  bool isDone_ = false;
};

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  // sodium_bin2hex also writes a closing zero byte, which pop_back drops again: 16 bytes need a
  // buffer of 33 and give 32 characters.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
  sodium_memzero(raw.data(), raw.size());
  hex.pop_back();
  return hex;
}

struct TokenHash {
  unsigned char bytes[crypto_generichash_BYTES];
};

// Uses no key or salt, so the same token gives the same hash and a session can be found by
// equality. A slow password hash is not needed for a token made of 32 random bytes.
TokenHash HashToken(const std::string& token) {
  TokenHash h;
  crypto_generichash(h.bytes, sizeof h.bytes, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                     nullptr, 0);
  return h;
}

void CheckBoard(const std::string& boardId) {
  if (boardId.empty()) throw RequestFailed(ErrorCode::kInvalidArgument, "A leaderboard id is needed.");
}

// The store's file holds password hashes: make it readable by its user only before SQLite
// creates it (SQLite gives its journal the same permissions).
void CreatePrivateFile(const fs::path& path) {
  // With O_EXCL the file is either created here with mode 0600 or left as it is, old permissions
  // included. SQLite treats the new zero-length file as an empty database, which Open then fills.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
  } else if (errno != EEXIST) {
    Unavailable("The cloud store could not be created: " + std::string(std::strerror(errno)));
  }
}

}  // namespace

LocalBackend::LocalBackend(fs::path path, PasswordHashLimits limits) : path_(std::move(path)), limits_(limits) {}

LocalBackend::~LocalBackend() {
  if (db_) sqlite3_close_v2(db_);
}

sqlite3* LocalBackend::Db() const {
  if (!db_) Unavailable("The cloud store is not open.");
  return db_;
}

// Does nothing when already open. The new connection stays in a local variable until its format
// has been checked, so after a failure db_ is still null and Open can be called again.
void LocalBackend::Open() {
  if (db_) return;
  try {
    // sodium_init returns 1 when the library was already started, so a negative result is the one
    // that means failure.
    if (sodium_init() < 0) Unavailable("The cryptography library could not start.");
    std::string target = ":memory:";
    if (!path_.empty()) {
      std::error_code ec;
      if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
      if (ec) Unavailable("The cloud store's folder could not be created: " + ec.message());
      CreatePrivateFile(path_);
      target = path_.string();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      // A failed open usually still yields a handle that has to be closed. The message is copied
      // first because its memory belongs to that handle.
      std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close_v2(db);
      Unavailable("The cloud store could not be opened: " + reason);
    }
    try {
      sqlite3_int64 version = 0, objects = 0;
      {
        Statement st(db, "PRAGMA user_version");
        if (st.Step()) version = st.Int(0);
      }
      {
        Statement st(db, "SELECT count(*) FROM sqlite_schema");
        if (st.Step()) objects = st.Int(0);
      }
      // Counting objects tells a new file from a foreign one. Both may report version 0, but a
      // database that already has tables and version 0 is refused below, not written to.
      if (objects == 0) {
        // Tables and version number are committed together. Tables left with version 0 after a
        // crash would be refused at the next start.
        Transaction tx(db);
        Exec(db, kSchema);
        Exec(db, ("PRAGMA user_version = " + std::to_string(kFormatVersion)).c_str());
        tx.Commit();
      } else if (version != kFormatVersion) {
        Unavailable("The cloud store has a format this game does not know (" + std::to_string(version) + ").");
      }
    } catch (...) {
      // db_ is not set yet, so the destructor would not close this connection.
      sqlite3_close_v2(db);
      throw;
    }
    db_ = db;
  } catch (const RequestFailed& e) {
    Log::Error("Cloud store " + (path_.empty() ? std::string("(in memory)") : path_.string()) + ": " + e.what());
    throw;
  }
}

// The returned text carries the algorithm, salt and cost along with the hash, so verifying needs
// nothing else, and changing limits_ affects new hashes while stored ones still verify.
std::string LocalBackend::HashPassword(const std::string& password) const {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), limits_.opsLimit, limits_.memLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    Unavailable("The password could not be hashed (out of memory).");
  return out;
}

void LocalBackend::SpendVerifyTime(const std::string& password) {
  if (standInHash_.empty()) standInHash_ = HashPassword(RandomHex(kTokenBytes));
  // The answer is known (no); only the time spent matters.
  const int ignored = crypto_pwhash_str_verify(standInHash_.c_str(), password.data(), password.size());
  (void)ignored;
}

// The caller gets the token itself while the table gets its hash, so the token cannot be read back
// later. A player may have several sessions at once. No transaction is opened here because
// CreateAnonymousPlayer and SignUp already hold one, and SQLite does not nest BEGIN.
Session LocalBackend::StartSession(const std::string& playerId, const std::string& playerName) {
  Session s{playerId, playerName, RandomHex(kTokenBytes)};
  const TokenHash h = HashToken(s.token);
  Statement st(Db(), "INSERT INTO sessions (token_hash, player_id) VALUES (?, ?)");
  st.BindBlob(1, h.bytes, sizeof h.bytes).Bind(2, playerId);
  if (!st.Run()) StoreFailed(Db());
  return s;
}

// Also serves as the sign-in check: a token that was never issued, or whose session has ended, has
// no row and throws.
std::string LocalBackend::PlayerOf(const std::string& token) const {
  const TokenHash h = HashToken(token);
  Statement st(Db(), "SELECT player_id FROM sessions WHERE token_hash = ?");
  st.BindBlob(1, h.bytes, sizeof h.bytes);
  if (!st.Step()) BadSession();
  return st.Text(0);
}

std::string LocalBackend::PlayerName(const std::string& playerId) const {
  Statement st(Db(), "SELECT name FROM players WHERE id = ?");
  st.Bind(1, playerId);
  if (!st.Step()) BadSession();  // a session whose player is gone names nobody
  return st.Text(0);
}

Session LocalBackend::CreateAnonymousPlayer() {
  // The player and the first session are stored together, so a failure does not leave a player
  // nobody can sign in as.
  Transaction tx(Db());
  const std::string id = RandomHex(kPlayerIdBytes);
  Statement st(Db(), "INSERT INTO players (id) VALUES (?)");
  st.Bind(1, id);
  if (!st.Run()) StoreFailed(Db());
  Session s = StartSession(id, "");
  tx.Commit();
  return s;
}

Session LocalBackend::ResumeSession(const std::string& token) {
  const std::string id = PlayerOf(token);
  // The same token is handed back and no session row is added.
  return Session{id, PlayerName(id), token};
}

Session LocalBackend::SignInWithPassword(const std::string& userName, const std::string& password) {
  const std::optional<std::string> name = NormalizeUserName(userName);
  if (!name) BadCredentials();  // the rule is public: refusing at once tells nothing new
  std::string id, playerName, hash;
  {
    Statement st(Db(), "SELECT id, name, password_hash FROM players WHERE user_key = ?");
    st.Bind(1, UserNameKey(*name));
    // An unknown name and a player without a password both leave hash empty and take the same path
    // below.
    if (st.Step() && !st.IsNull(2)) {
      id = st.Text(0);
      playerName = st.Text(1);
      hash = st.Text(2);
    }
  }
  if (hash.empty()) {
    SpendVerifyTime(password);
    BadCredentials();
  }
  // Zero means the password matches. Sessions started earlier remain valid.
  if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) BadCredentials();
  return StartSession(id, playerName);
}

Session LocalBackend::SignUp(const std::string& userName, const std::string& password) {
  const std::optional<std::string> name = NormalizeUserName(userName);
  if (!name)
    throw AuthenticationError(ErrorCode::kInvalidUserName,
                              "A user name needs 3 to 20 characters: letters, digits and . - @ _");
  if (!IsPasswordValid(password))
    throw AuthenticationError(ErrorCode::kInvalidPassword,
                              "A password needs 8 to 30 characters with an uppercase letter, a lowercase letter, "
                              "a digit and a symbol.");
  const std::string key = UserNameKey(*name);
  auto taken = [] { throw AuthenticationError(ErrorCode::kUserNameTaken, "That user name is taken."); };
  {
    Statement st(Db(), "SELECT 1 FROM players WHERE user_key = ?");
    st.Bind(1, key);
    if (st.Step()) taken();  // before hashing: a taken name should not cost a hash
  }
  const std::string hash = HashPassword(password);
  // Hashing is slow, so it is finished before the write lock is taken.
  Transaction tx(Db());
  const std::string id = RandomHex(kPlayerIdBytes);
  Statement st(Db(), "INSERT INTO players (id, user_name, user_key, password_hash) VALUES (?, ?, ?, ?)");
  st.Bind(1, id).Bind(2, *name).Bind(3, key).Bind(4, hash);
  // Another connection may have taken the name since the check above. The UNIQUE user_key then
  // makes the insert fail, and the throw rolls the transaction back.
  if (!st.Run()) taken();
  Session s = StartSession(id, "");
  tx.Commit();
  return s;
}

void LocalBackend::EndSession(const std::string& token) {
  const TokenHash h = HashToken(token);
  Statement st(Db(), "DELETE FROM sessions WHERE token_hash = ?");
  st.BindBlob(1, h.bytes, sizeof h.bytes);
  // Deleting a token that has no row still counts as success, so ending a session twice is not an
  // error.
  if (!st.Run()) StoreFailed(Db());
}

std::string LocalBackend::UpdatePlayerName(const std::string& token, const std::string& name) {
  const std::string id = PlayerOf(token);
  const std::optional<std::string> normalized = NormalizePlayerName(name);
  if (!normalized)
    throw RequestFailed(ErrorCode::kInvalidArgument,
                        "A display name needs 1 to " + std::to_string(kPlayerNameMaxLength) + " characters.");
  Statement st(Db(), "UPDATE players SET name = ? WHERE id = ?");
  st.Bind(1, *normalized).Bind(2, id);
  if (!st.Run()) StoreFailed(Db());
  // The stored form is returned because it may differ from what the caller passed.
  return *normalized;
}

ScoresPage LocalBackend::GetScores(const std::string& token, const std::string& boardId, int offset, int limit) {
  // Called for its check alone: the page does not depend on which player asks.
  PlayerOf(token);
  CheckBoard(boardId);
  if (offset < 0 || limit < 1)
    throw RequestFailed(ErrorCode::kInvalidArgument, "A page needs an offset of 0 or more and a limit of 1 or more.");
  ScoresPage page;
  page.offset = offset;
  page.limit = limit;
  {
    // Counted separately from the page, so an offset past the end still reports the full total.
    Statement st(Db(), "SELECT count(*) FROM scores WHERE board = ?");
    st.Bind(1, boardId);
    if (st.Step()) page.total = static_cast<int>(st.Int(0));
  }
  // The LEFT JOIN keeps a score whose player row is missing and shows it with an empty name.
  // Ordering by seq after score makes equal scores come out in submission order, so pages do not
  // overlap on ties.
  Statement st(Db(),
               "SELECT s.player_id, coalesce(p.name, ''), s.score FROM scores s "
               "LEFT JOIN players p ON p.id = s.player_id WHERE s.board = ? "
               "ORDER BY s.score DESC, s.seq ASC LIMIT ? OFFSET ?");
  st.Bind(1, boardId).Bind(2, static_cast<sqlite3_int64>(limit)).Bind(3, static_cast<sqlite3_int64>(offset));
  // Ranks continue from the offset: with offset 25 the first entry has rank 25 and the next 26.
  int rank = offset;
  while (st.Step()) page.entries.push_back(LeaderboardEntry{st.Text(0), st.Text(1), rank++, st.Double(2)});
  return page;
}

LeaderboardEntry LocalBackend::EntryOf(const std::string& boardId, const std::string& playerId) const {
  double score = 0.0;
  sqlite3_int64 seq = 0;
  {
    Statement st(Db(), "SELECT score, seq FROM scores WHERE board = ? AND player_id = ?");
    st.Bind(1, boardId).Bind(2, playerId);
    if (!st.Step()) StoreFailed(Db());
    score = st.Double(0);
    seq = st.Int(1);
  }
  // The rank is the number of scores ahead, under the same order as GetScores. With 90 (seq 1), 80
  // (seq 2) and 80 (seq 5), the last has one higher score and one earlier equal score ahead of it,
  // so its rank is 2.
  Statement st(Db(), "SELECT count(*) FROM scores WHERE board = ? AND (score > ? OR (score = ? AND seq < ?))");
  st.Bind(1, boardId).Bind(2, score).Bind(3, score).Bind(4, seq);
  const int rank = st.Step() ? static_cast<int>(st.Int(0)) : 0;
  return LeaderboardEntry{playerId, PlayerName(playerId), rank, score};
}

LeaderboardEntry LocalBackend::AddPlayerScore(const std::string& token, const std::string& boardId, double score) {
  const std::string id = PlayerOf(token);
  CheckBoard(boardId);
  if (!std::isfinite(score)) throw RequestFailed(ErrorCode::kInvalidArgument, "A score must be a finite number.");
  // Reading the kept score, choosing seq and writing must happen under one lock, or two
  // connections could work from the same old values.
  Transaction tx(Db());
  std::optional<double> kept;
  {
    Statement st(Db(), "SELECT score FROM scores WHERE board = ? AND player_id = ?");
    st.Bind(1, boardId).Bind(2, id);
    if (st.Step()) kept = st.Double(0);
  }
  // Only a better score moves: an equal one keeps the earlier submission's place.
  if (!kept || score > *kept) {
    sqlite3_int64 seq = 1;
    {
      // The next number on this board: 1 when it is empty, 4 when the highest is 3. An improved
      // score gets a new number too, so a player who rises to 80 ranks behind those already at 80.
      Statement st(Db(), "SELECT coalesce(max(seq), 0) + 1 FROM scores WHERE board = ?");
      st.Bind(1, boardId);
      if (st.Step()) seq = st.Int(0);
    }
    Statement st(Db(),
                 "INSERT INTO scores (board, player_id, score, seq) VALUES (?, ?, ?, ?) "
                 "ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score, seq = excluded.seq");
    st.Bind(1, boardId).Bind(2, id).Bind(3, score).Bind(4, seq);
    if (!st.Run()) StoreFailed(Db());
  }
  tx.Commit();
  // Reads back what is kept, not what was sent: submitting 50 when 80 is stored returns 80 and its
  // rank.
  return EntryOf(boardId, id);
}

}  // namespace engine::cloud
