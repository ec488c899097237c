#include "engine/core/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

void WriteFileAtomically(const std::string& path, const std::string& text) {
  fs::path target(path);
  if (target.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
  }
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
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

namespace {

// Reads the store; returns an error text when the file is not a valid store.
std::string Parse(const std::string& text, std::map<std::string, int>& ints, std::map<std::string, float>& floats) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "not valid JSON";
  if (!doc.is_object()) return "expected an object with \"ints\" and \"floats\"";
  for (auto& [section, value] : doc.items()) {
    if (section != "ints" && section != "floats") return "unknown field \"" + section + "\"";
    if (!value.is_object()) return "field \"" + section + "\" must be an object";
    for (auto& [key, v] : value.items()) {
      if (section == "ints") {
        if (!v.is_number_integer()) return "\"ints\"." + key + " must be an integer";
        ints[key] = v.get<int>();
      } else {
        if (!v.is_number()) return "\"floats\"." + key + " must be a number";
        floats[key] = v.get<float>();
      }
    }
  }
  return {};
}

}  // namespace

void Prefs::Open(std::string path, Log* log) {
  path_ = std::move(path);
  log_ = log;
  ints_.clear();
  floats_.clear();
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // a first start: no file yet
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  std::map<std::string, int> ints;
  std::map<std::string, float> floats;
  std::string err = Parse(text, ints, floats);
  if (err.empty()) {
    ints_ = std::move(ints);
    floats_ = std::move(floats);
    return;
  }
  // Keep the broken file for inspection rather than overwriting it with the next write.
  // Never overwrite an earlier broken file: it may be the only copy of someone's progress.
  std::string aside = path_ + ".corrupt";
  for (int n = 1; fs::exists(aside) && n < 1000; ++n) aside = path_ + ".corrupt." + std::to_string(n);
  std::error_code ec;
  fs::rename(path_, aside, ec);
  if (log_) {
    log_->Warning("prefs file " + path_ + " could not be read (" + err + "); moved it to " + aside +
                  " and started with empty prefs");
  }
}

void Prefs::OpenInMemory() {
  path_.clear();
  ints_.clear();
  floats_.clear();
}

int Prefs::GetInt(const std::string& key, int def) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? def : it->second;
}

float Prefs::GetFloat(const std::string& key, float def) const {
  auto it = floats_.find(key);
  return it == floats_.end() ? def : it->second;
}

bool Prefs::HasKey(const std::string& key) const { return ints_.count(key) || floats_.count(key); }

void Prefs::SetInt(const std::string& key, int value) {
  floats_.erase(key);
  ints_[key] = value;
  Save();
}

void Prefs::SetFloat(const std::string& key, float value) {
  // JSON has no NaN or infinity: written, such a value would make the whole file unreadable at the
  // next start, and every saved value would be moved aside with it.
  if (!std::isfinite(value)) {
    if (log_) log_->Warning("prefs: \"" + key + "\" not set: " + std::to_string(value) + " is not a finite number");
    return;
  }
  ints_.erase(key);
  floats_[key] = value;
  Save();
}

void Prefs::DeleteKey(const std::string& key) {
  ints_.erase(key);
  floats_.erase(key);
  Save();
}

json Prefs::ToJson() const {
  json ints = json::object(), floats = json::object();
  for (auto& [k, v] : ints_) ints[k] = v;
  for (auto& [k, v] : floats_) floats[k] = v;
  return json{{"ints", ints}, {"floats", floats}};
}

void Prefs::Save() {
  if (path_.empty()) return;
  try {
    WriteFileAtomically(path_, ToJson().dump(2) + "\n");
  } catch (const std::exception& e) {
    // The old file stays as it was; the game goes on with the values in memory.
    if (log_) log_->Warning(std::string("prefs not saved: ") + e.what());
  }
}

}  // namespace engine
