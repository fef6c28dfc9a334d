#pragma once
// The session token the device keeps so the player comes back signed in without typing
// anything. It is a credential: the file is written readable and writable by its user only
// (mode 0600), replaced atomically, and its contents never go to the log. An empty path
// keeps the token in memory for the life of the process.

#include <filesystem>
#include <optional>
#include <string>

namespace engine::cloud {

class TokenCache {
 public:
  static constexpr std::string_view kFileName = "cloud_session";

  explicit TokenCache(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }
  bool Exists();
  std::optional<std::string> Read();
  // A token that cannot be written to the file is still kept in memory (with a warning), so
  // this run goes on; only the next start will not find it.
  void Write(const std::string& token);
  void Clear();

 private:
  void Load();

  std::filesystem::path path_;
  std::optional<std::string> token_;
  bool isLoaded_ = false;
};

}  // namespace engine::cloud
