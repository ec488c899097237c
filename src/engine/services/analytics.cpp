#include "engine/services/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace engine {

const char* ToString(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  return "?";
}

void Analytics::SendProgression(ProgressionStatus status, const std::string& name) {
  events_.push_back({status, name});
  if (eventsFile_.empty()) return;
  nlohmann::json line = {{"status", ToString(status)}, {"name", name}, {"build", buildVersion_}};
  Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

namespace {

// The whole file, or an empty text when there is none. False, with `error` set, when it is there
// but cannot be read: it must then not be written over.
bool ReadEvents(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    error = std::strerror(errno);
    return false;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = std::strerror(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return error.empty();
}

}  // namespace

void Analytics::Append(const std::string& line) {
  // The file is written anew beside itself and renamed into place, so that a crash at any moment
  // leaves the events before the new one or those after it. An append is no whole-or-nothing
  // write: the kernel copies it page by page, and a kill between two pages left half a line,
  // which the next event then continued.
  std::string text, error;
  if (ReadEvents(eventsFile_, text, error)) {
    if (!text.empty() && text.back() != '\n') {
      // Half a line left by an older build's crash: it holds no whole event, and the new line
      // must not continue it.
      const size_t lastLine = text.rfind('\n');
      text.erase(lastLine == std::string::npos ? 0 : lastLine + 1);
      if (log_) log_->Warning("analytics: " + eventsFile_ + " ended inside a line; that broken line was dropped");
    }
    text += line;
    try {
      WriteFileAtomically(eventsFile_, text);
    } catch (const std::exception& ex) {
      error = ex.what();
      if (error.rfind(eventsFile_ + ": ", 0) == 0) error.erase(0, eventsFile_.size() + 2);
    }
  }
  if (!error.empty() && log_) log_->Warning("analytics event not saved to " + eventsFile_ + ": " + error);
}

}  // namespace engine
