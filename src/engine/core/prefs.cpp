#include "engine/core/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

// --- writing a file ------------------------------------------------------------------------------

void WriteFileAtomically(const std::string& path, const std::string& text) {
  fs::path target(path);
  if (target.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
  }
  // A temporary file left by a crash is removed first, and the new one must not exist: a link
  // planted under the temporary name would otherwise make the write land wherever it points.
  const std::string tmp = path + ".tmp";
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      throw std::runtime_error(path + ": cannot write: " + std::strerror(err));
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    throw std::runtime_error(path + ": cannot flush: " + std::strerror(err));
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    throw std::runtime_error(path + ": cannot flush: " + std::strerror(err));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    throw std::runtime_error(path + ": cannot replace: " + std::strerror(err));
  }
  // Make the rename itself durable.
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// --- the file's text -----------------------------------------------------------------------------

namespace {

std::string Quoted(const std::string& s) { return json(s).dump(); }

// Whole numbers in full (a clamped int reads as the int), others to a float's precision.
std::string FormatNumber(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, std::fabs(v) < 1e15 && std::floor(v) == v ? "%.0f" : "%.9g", v);
  return buf;
}

}  // namespace

std::optional<std::string> ParsePrefs(const std::string& text, PrefsValues& out, std::vector<std::string>& notes) {
  out = PrefsValues();
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, ...": the part after the tag, cut
    // short, since it quotes the token it stopped at and that may be long.
    std::string what = e.what();
    if (auto end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
    if (what.size() > 160) what = what.substr(0, 160) + "...";
    return "not valid JSON: " + what;
  }
  if (!doc.is_object()) return std::string("expected an object with \"ints\" and \"floats\"");
  for (auto& [section, value] : doc.items()) {
    if (section != "ints" && section != "floats") return "unknown field " + Quoted(section);
    if (!value.is_object()) return "field \"" + section + "\" must be an object";
    const bool ints = section == "ints";
    for (auto& [key, v] : value.items()) {
      const std::string where = "\"" + section + "\"." + Quoted(key);
      if (!v.is_number()) return where + " must be " + (ints ? "an integer" : "a number");
      // Any number the parser could read is finite: JSON has no infinity, and the parser refuses
      // a literal beyond a double's range.
      const double d = v.get<double>();
      if (ints) {
        // A literal too long for 64 bits arrives as a float; it is still a whole number.
        if (!v.is_number_integer() && std::floor(d) != d) return where + " must be an integer";
        constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        const bool below = v.is_number_unsigned() ? false : v.is_number_integer() ? v.get<int64_t>() < lo : d < lo;
        const bool above = v.is_number_unsigned()  ? v.get<uint64_t>() > static_cast<uint64_t>(hi)
                           : v.is_number_integer() ? v.get<int64_t>() > hi
                                                   : d > hi;
        if (below || above) {
          const int clamped = below ? lo : hi;
          notes.push_back(where + " = " + v.dump() + " is outside the range of an int; using " +
                          std::to_string(clamped));
          out.ints[key] = clamped;
        } else {
          out.ints[key] = static_cast<int>(v.is_number_integer() ? v.get<int64_t>() : static_cast<int64_t>(d));
        }
      } else {
        constexpr double hi = std::numeric_limits<float>::max();
        if (std::fabs(d) > hi) {
          const float clamped = static_cast<float>(d < 0 ? -hi : hi);
          notes.push_back(where + " = " + v.dump() + " is outside the range of a float; using " +
                          FormatNumber(clamped));
          out.floats[key] = clamped;
        } else {
          out.floats[key] = static_cast<float>(d);
        }
      }
    }
  }
  return std::nullopt;
}

namespace {

json ToDocument(const PrefsValues& values) {
  json ints = json::object(), floats = json::object();
  for (auto& [k, v] : values.ints) ints[k] = v;
  for (auto& [k, v] : values.floats) floats[k] = v;
  return json{{"ints", ints}, {"floats", floats}};
}

}  // namespace

std::string FormatPrefs(const PrefsValues& values) {
  // Keys come from the file (valid UTF-8) or from the game's own names; should one ever be
  // broken, the save goes on with the broken bytes replaced rather than failing.
  return ToDocument(values).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// --- reading the file ----------------------------------------------------------------------------

namespace {

enum class ReadOutcome { Missing, Read, TooLarge, Unreadable };

// Reads a whole regular file. Opens without blocking, so that a pipe or a device in the file's
// place cannot stall the start; `reason` says why a file that exists could not be read.
ReadOutcome ReadSmallFile(const std::string& path, size_t maxBytes, std::string& text, std::string& reason) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return ReadOutcome::Missing;
    reason = std::strerror(errno);
    return ReadOutcome::Unreadable;
  }
  struct stat st {};
  ReadOutcome outcome = ReadOutcome::Read;
  if (::fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
    outcome = ReadOutcome::Unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    outcome = ReadOutcome::Unreadable;
  } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    outcome = ReadOutcome::TooLarge;
  } else {
    text.clear();
    char buf[16384];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        reason = std::strerror(errno);
        outcome = ReadOutcome::Unreadable;
        break;
      }
      if (n == 0) break;
      text.append(buf, static_cast<size_t>(n));
      if (text.size() > maxBytes) {  // grew while being read
        outcome = ReadOutcome::TooLarge;
        break;
      }
    }
  }
  ::close(fd);
  return outcome;
}

// Renames `path` to "<path>.corrupt", or ".corrupt.1", ... when that is taken: an earlier broken
// file may be the only copy of someone's progress, so none is ever replaced. Returns the new
// name, or nothing with `reason` set.
std::optional<std::string> MoveAside(const std::string& path, std::string& reason) {
  for (int n = 0; n < 1000; ++n) {
    const std::string aside = path + ".corrupt" + (n ? "." + std::to_string(n) : "");
    // link() refuses a name that exists, where rename() would replace it.
    if (::link(path.c_str(), aside.c_str()) != 0) {
      if (errno == EEXIST) continue;
      reason = std::strerror(errno);
      return std::nullopt;
    }
    if (::unlink(path.c_str()) != 0) {
      reason = std::strerror(errno);
      ::unlink(aside.c_str());
      return std::nullopt;
    }
    return aside;
  }
  reason = "1000 earlier copies are in the way";
  return std::nullopt;
}

}  // namespace

void Prefs::Open(std::string path, Log* log) {
  path_ = std::move(path);
  log_ = log;
  saving_ = true;
  values_ = PrefsValues();
  std::string text, reason;
  switch (ReadSmallFile(path_, kMaxFileBytes, text, reason)) {
    case ReadOutcome::Missing:
      return;  // a first start
    case ReadOutcome::Unreadable:
      saving_ = false;
      Warn("prefs file " + path_ + " cannot be read (" + reason +
           "); playing with empty prefs, and progress will not be saved so as not to overwrite it");
      return;
    case ReadOutcome::TooLarge:
      reason = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
      break;
    case ReadOutcome::Read:
      if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;  // an empty store
      std::vector<std::string> notes;
      PrefsValues values;
      if (auto err = ParsePrefs(text, values, notes)) {
        reason = *err;
        break;
      }
      values_ = std::move(values);
      for (auto& note : notes) Warn("prefs file " + path_ + ": " + note);
      for (auto& [key, range] : limits_) ApplyLimit(key, range);
      return;
  }
  // Read but not a store: keep it for inspection rather than overwriting it with the next write.
  std::string why;
  if (auto aside = MoveAside(path_, why)) {
    Warn("prefs file " + path_ + " is damaged (" + reason + "); moved it to " + *aside +
         " and started with empty prefs");
  } else {
    saving_ = false;
    Warn("prefs file " + path_ + " is damaged (" + reason + ") and could not be moved aside (" + why +
         "); it is left as it is, and progress will not be saved");
  }
}

void Prefs::OpenInMemory() {
  path_.clear();
  saving_ = true;
  values_ = PrefsValues();
}

void Prefs::Limit(const std::string& key, double min, double max) {
  limits_[key] = {min, max};
  ApplyLimit(key, limits_[key]);
}

void Prefs::ApplyLimit(const std::string& key, const Range& range) {
  auto report = [&](double was, double now) {
    Warn("prefs file " + path_ + ": " + Quoted(key) + " = " + FormatNumber(was) + " is outside what the game uses (" +
         FormatNumber(range.min) + " to " + FormatNumber(range.max) + "); using " + FormatNumber(now));
  };
  if (auto it = values_.ints.find(key); it != values_.ints.end()) {
    const double v = it->second;
    if (v < range.min || v > range.max) {
      constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
      const int now =
          static_cast<int>(std::clamp(v < range.min ? std::ceil(range.min) : std::floor(range.max), lo, hi));
      report(v, now);
      it->second = now;
    }
  }
  if (auto it = values_.floats.find(key); it != values_.floats.end()) {
    const double v = it->second;
    if (v < range.min || v > range.max) {
      constexpr double hi = std::numeric_limits<float>::max();
      const float now = static_cast<float>(std::clamp(v < range.min ? range.min : range.max, -hi, hi));
      report(v, now);
      it->second = now;
    }
  }
}

void Prefs::Warn(const std::string& text) const {
  if (log_) log_->Warning(text);
}

int Prefs::GetInt(const std::string& key, int def) const {
  auto it = values_.ints.find(key);
  return it == values_.ints.end() ? def : it->second;
}

float Prefs::GetFloat(const std::string& key, float def) const {
  auto it = values_.floats.find(key);
  return it == values_.floats.end() ? def : it->second;
}

bool Prefs::HasKey(const std::string& key) const { return values_.ints.count(key) || values_.floats.count(key); }

void Prefs::SetInt(const std::string& key, int value) {
  values_.floats.erase(key);
  values_.ints[key] = value;
  Save();
}

void Prefs::SetFloat(const std::string& key, float value) {
  // JSON has no NaN or infinity: written, such a value would make the whole file unreadable at the
  // next start, and every saved value would be moved aside with it.
  if (!std::isfinite(value)) {
    Warn("prefs: \"" + key + "\" not set: " + std::to_string(value) + " is not a finite number");
    return;
  }
  values_.ints.erase(key);
  values_.floats[key] = value;
  Save();
}

void Prefs::DeleteKey(const std::string& key) {
  values_.ints.erase(key);
  values_.floats.erase(key);
  Save();
}

json Prefs::ToJson() const { return ToDocument(values_); }

void Prefs::Save() {
  if (path_.empty() || !saving_) return;
  try {
    WriteFileAtomically(path_, FormatPrefs(values_));
  } catch (const std::exception& e) {
    // The old file stays as it was; the game goes on with the values in memory.
    Warn(std::string("prefs not saved: ") + e.what());
  }
}

}  // namespace engine
