#pragma once
// The default backend: the whole service embedded in the game, kept in one SQLite file.
//
// What it keeps, and what it never keeps:
//  - passwords only as argon2id hashes (libsodium's crypto_pwhash_str), checked with
//    crypto_pwhash_str_verify, which compares in constant time; a sign-in for an unknown user
//    checks against a stand-in hash so it costs the same as a wrong password;
//  - session tokens are 256 random bits; the store holds only their BLAKE2b hash, so nothing
//    in the file can be used to sign in;
//  - the file is created readable by its user only: the hashes are still worth guarding.
// An empty path keeps the store in memory (tests, and runs that were given no data folder).

#include <sqlite3.h>
#include <sodium.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/cloud/backend.h"

namespace engine::cloud {

struct PasswordHashLimits {
  unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

  // The cheapest limits argon2id allows: for tests, where speed matters and secrecy does not.
  static PasswordHashLimits Minimum() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }
};

class LocalBackend : public Backend {
 public:
  static constexpr std::string_view kFileName = "cloud.db";

  explicit LocalBackend(std::filesystem::path path, PasswordHashLimits limits = {});
  ~LocalBackend() override;
  LocalBackend(const LocalBackend&) = delete;
  LocalBackend& operator=(const LocalBackend&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void Open() override;
  Session CreateAnonymousPlayer() override;
  Session ResumeSession(const std::string& token) override;
  Session SignInWithPassword(const std::string& userName, const std::string& password) override;
  Session SignUp(const std::string& userName, const std::string& password) override;
  void EndSession(const std::string& token) override;
  std::string UpdatePlayerName(const std::string& token, const std::string& name) override;
  ScoresPage GetScores(const std::string& token, const std::string& boardId, int offset, int limit) override;
  LeaderboardEntry AddPlayerScore(const std::string& token, const std::string& boardId, double score) override;

 private:
  sqlite3* Db() const;
  std::string HashPassword(const std::string& password) const;
  void SpendVerifyTime(const std::string& password);
  Session StartSession(const std::string& playerId, const std::string& playerName);
  // The player a session token names; AuthenticationError when it names nobody.
  std::string PlayerOf(const std::string& token) const;
  std::string PlayerName(const std::string& playerId) const;
  LeaderboardEntry EntryOf(const std::string& boardId, const std::string& playerId) const;

  std::filesystem::path path_;
  PasswordHashLimits limits_;
  sqlite3* db_ = nullptr;
  std::string standInHash_;  // made on first need: hashing costs time
};

}  // namespace engine::cloud
