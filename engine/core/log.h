#pragma once
// The debug log: three levels, written to stderr, and copied to any live capture so
// tests can read what was said.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Whether lines also go to stderr (on by default; tests may quieten it).
  static void SetEchoToStderr(bool on);

  // While a Capture lives, every line is also kept in it. Captures nest.
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    // Lines of a level (or of any level) that contain `fragment`.
    int Count(LogLevel level, std::string_view fragment = {}) const;
    int CountAny(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const { return Count(level, fragment) > 0; }
    void Clear() { entries_.clear(); }

   private:
    friend class Log;
    std::vector<LogEntry> entries_;
  };
};

}  // namespace engine
