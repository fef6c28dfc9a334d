/*
 * Sends each message to stderr, unless echo is off, and to every live Capture. A Capture adds
 * itself to the shared list when built and leaves it when destroyed, so it holds only what was
 * logged in between.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
bool g_echo = true;
std::vector<Log::Capture*>& Captures() {
  static std::vector<Log::Capture*> captures;
  return captures;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  if (g_echo) {
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
  for (Capture* c : Captures()) c->entries_.push_back({level, std::string(text)});
}

void Log::SetEchoToStderr(bool on) { g_echo = on; }

Log::Capture::Capture() { Captures().push_back(this); }
Log::Capture::~Capture() {
  auto& all = Captures();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Counts entries, not occurrences: a message containing the fragment twice adds one.
int Log::Capture::Count(LogLevel level, std::string_view fragment) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.level == level && e.text.find(fragment) != std::string::npos) ++n;
  return n;
}

int Log::Capture::CountAny(std::string_view fragment) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
