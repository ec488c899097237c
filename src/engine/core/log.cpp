/*
 * Stores each message in memory, printing it first when echo is on; lookups scan the whole list.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::Info(std::string text) {
  if (echo_) std::printf("%s\n", text.c_str());
  entries_.push_back({LogLevel::Info, std::move(text)});
}

void Log::Warning(std::string text) {
  if (echo_) std::printf("warning: %s\n", text.c_str());
  entries_.push_back({LogLevel::Warning, std::move(text)});
}

bool Log::Contains(const std::string& text) const { return Count(text) > 0; }

size_t Log::Count(const std::string& text) const {
  // Compares whole texts at either level; the printed "warning: " prefix is not part of the stored
  // text.
  return std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; });
}

}  // namespace engine
