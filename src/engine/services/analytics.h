#pragma once
// A small analytics service in place of an outside SDK: it keeps the build version and appends
// progression events as JSON lines to a local events file.
#include <string>
#include <vector>

namespace engine {

class Log;

enum class ProgressionStatus { Start, Complete, Fail };
const char* ToString(ProgressionStatus s);

struct ProgressionEvent {
  ProgressionStatus status;
  std::string name;
};

class Analytics {
 public:
  // Where events go; empty keeps them in memory only. A failed write is a warning in `log`.
  void SetEventsFile(std::string path, Log* log = nullptr) {
    eventsFile_ = std::move(path);
    log_ = log;
  }
  const std::string& EventsFile() const { return eventsFile_; }

  void SetBuildVersion(std::string version) { buildVersion_ = std::move(version); }
  const std::string& BuildVersion() const { return buildVersion_; }
  void Initialize() { ++initializations_; }
  int Initializations() const { return initializations_; }
  bool IsInitialized() const { return initializations_ > 0; }

  void SendProgression(ProgressionStatus status, const std::string& name);
  const std::vector<ProgressionEvent>& Events() const { return events_; }

 private:
  void Append(const std::string& line);

  std::string eventsFile_;
  Log* log_ = nullptr;
  std::string buildVersion_;
  int initializations_ = 0;
  std::vector<ProgressionEvent> events_;
};

}  // namespace engine
