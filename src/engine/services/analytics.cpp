#include "engine/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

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

void Analytics::Append(const std::string& line) {
  // One write() of the whole line to a file opened for appending: a crash keeps the line or
  // loses it, never half of it. A write cut short (a full disk) is taken back, so that the next
  // line does not continue a broken one.
  std::string error;
  int fd = ::open(eventsFile_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
  } else {
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0;
    ssize_t n;
    do n = ::write(fd, line.data(), line.size());
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(line.size())) {
      error = n < 0 ? std::strerror(errno) : "the disk took only part of it";
      if (n > 0 && sized && ::ftruncate(fd, st.st_size) != 0) error += ", and the part written stays";
    }
    if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  }
  if (!error.empty() && log_) log_->Warning("analytics event not saved to " + eventsFile_ + ": " + error);
}

}  // namespace engine
