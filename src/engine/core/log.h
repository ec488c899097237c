#pragma once
// The debug log: plain lines and warnings, kept in memory (tests and the state dump read it) and
// echoed to standard output.
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void Info(std::string text);
  void Warning(std::string text);
  const std::vector<LogEntry>& Entries() const { return entries_; }
  bool Contains(const std::string& text) const;
  size_t Count(const std::string& text) const;
  void Clear() { entries_.clear(); }
  void SetEcho(bool echo) { echo_ = echo; }

 private:
  std::vector<LogEntry> entries_;
  bool echo_ = true;
};

}  // namespace engine
