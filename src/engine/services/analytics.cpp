#include "engine/services/analytics.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace engine {

const char* ToString(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "?";
}

void Analytics::SendProgression(ProgressionStatus status, const std::string& name) {
  events_.push_back({status, name});
  if (eventsFile_.empty()) return;
  // One appended line per event: a crash loses at most the line being written.
  if (FILE* f = std::fopen(eventsFile_.c_str(), "a")) {
    nlohmann::json line = {{"status", ToString(status)}, {"name", name}, {"build", buildVersion_}};
    std::fprintf(f, "%s\n", line.dump().c_str());
    std::fclose(f);
  }
}

}  // namespace engine
