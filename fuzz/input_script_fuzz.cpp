// libFuzzer harness for the input-script parser: any bytes are read without a crash; every action
// read is written as the recorder writes it and read back to the same action; and a dump line
// that is accepted writes inside its dump folder.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/input_script.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& line) {
  std::fprintf(stderr, "input script: %s\n--- line ---\n%s\n", what, line.c_str());
  std::abort();
}

// A dump folder made once for the whole run: a subfolder, and a link inside it that leads out.
// Never freed, so that the exit handler that removes it can still read its name.
const std::string& Folder() {
  static const std::string* folder = [] {
    char pattern[] = "/tmp/stickstack-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    std::filesystem::create_directory(std::string(pattern) + "/inside");
    std::filesystem::create_directory_symlink("/", std::string(pattern) + "/out");
    auto* canonical = new std::string(runner::DumpFolder("", pattern));
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*folder, ec);
    });
    return canonical;
  }();
  return *folder;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<runner::InputAction> actions;
  if (runner::ParseInputScript(text, "fuzz.jsonl", Folder(), actions)) return 0;

  std::string recording;
  bool recordable = true;  // every line within the limit (a name near 64 KiB may grow by a few bytes)
  for (const runner::InputAction& a : actions) {
    const std::string line = runner::FormatInputLine(a);
    runner::InputAction b;
    if (auto err = runner::ParseInputLine(line, a.line, b)) Fail(err->c_str(), line);
    if (!SameBits(a.t, b.t) || a.kind != b.kind || a.text != b.text) Fail("read back as another action", line);
    if (a.kind == runner::InputAction::Pointer &&
        (a.pointer.kind != b.pointer.kind || !(a.pointer.viewport == b.pointer.viewport)))
      Fail("read back as another pointer action", line);
    if (a.kind == runner::InputAction::Dump) {
      std::string error;
      auto file = runner::ResolveDumpPath(Folder(), a.text, error);
      if (!file) Fail(("an accepted dump line is refused later: " + error).c_str(), line);
      if (file->rfind(Folder() + "/", 0) != 0) Fail(("a dump lands outside its folder: " + *file).c_str(), line);
    }
    recording += line + "\n";
    recordable = recordable && line.size() <= runner::kMaxInputLineBytes;
  }
  if (!recordable) return 0;
  // The whole recording reads back too, to as many actions.
  std::vector<runner::InputAction> replayed;
  if (auto err = runner::ParseInputScript(recording, "recording.jsonl", Folder(), replayed))
    Fail(err->c_str(), recording);
  if (replayed.size() != actions.size()) Fail("the recording holds another number of actions", recording);
  return 0;
}
