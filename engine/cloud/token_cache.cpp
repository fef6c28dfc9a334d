/*
 * Holds the device's session token in memory and, when a path is given, in a small file. Exists
 * and Read go through Load, which tries the file once; Write and Clear also mark the cache as
 * loaded, so a later Load cannot bring back an older token. Trouble opening, saving or removing
 * the file is logged, not thrown, and the value in memory still applies.
 */
#include "engine/cloud/token_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"

namespace engine::cloud {

namespace fs = std::filesystem;

namespace {

// Far more than a token: a bigger file is not one of ours and is not worth reading.
constexpr size_t kMaxTokenFileBytes = 1024;

std::string Errno() { return std::strerror(errno); }

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done; a call interrupted by
    // a signal is repeated.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

TokenCache::TokenCache(fs::path path) : path_(std::move(path)) {}

void TokenCache::Load() {
  if (isLoaded_) return;
  isLoaded_ = true;
  if (path_.empty()) return;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno != ENOENT) Log::Warning("The saved sign-in at " + path_.string() + " could not be read: " + Errno());
    return;
  }
  // One byte more than the limit is requested, so reading 1025 bytes shows the file is too big,
  // and it is ignored below.
  std::string bytes(kMaxTokenFileBytes + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  if (bytes.empty() || got > kMaxTokenFileBytes) return;
  token_ = std::move(bytes);
}

bool TokenCache::Exists() {
  Load();
  return token_.has_value();
}

std::optional<std::string> TokenCache::Read() {
  Load();
  return token_;
}

void TokenCache::Write(const std::string& token) {
  isLoaded_ = true;
  token_ = token;
  if (path_.empty()) return;
  std::error_code ec;
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  // The token goes to a second file in the same folder, and rename then replaces the old one in a
  // single step, so a crash does not leave half a token under the real name.
  fs::path temp = path_;
  temp += ".new";
  // O_NOFOLLOW and the fchmod: a leftover or planted file must not widen who can read it.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool ok = fd >= 0;
  std::string why;
  if (ok && ::fchmod(fd, 0600) != 0) ok = false;
  if (ok && !WriteAll(fd, token + "\n")) ok = false;
  if (ok && ::fsync(fd) != 0) ok = false;
  // Saved now because close and unlink may change errno.
  if (!ok) why = Errno();
  if (fd >= 0) ::close(fd);
  if (ok && ::rename(temp.c_str(), path_.c_str()) != 0) {
    ok = false;
    why = Errno();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Log::Warning("The sign-in could not be saved on this device (" + path_.string() + "): " + why);
  }
}

void TokenCache::Clear() {
  isLoaded_ = true;
  token_.reset();
  if (path_.empty()) return;
  // A file that is already gone is the result wanted, so it is not reported.
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
    Log::Warning("The saved sign-in at " + path_.string() + " could not be removed: " + Errno());
}

}  // namespace engine::cloud
