// libFuzzer harness for the prefs file reader: any bytes are read without a crash, and a store
// that is read, written and read again comes back the same, with nothing left to clamp.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/prefs.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "prefs round trip: %s\n--- written ---\n%s\n", what, text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::PrefsValues read;
  std::vector<std::string> notes;
  if (engine::ParsePrefs(text, read, notes)) return 0;  // refused: it would be moved aside

  const std::string written = engine::FormatPrefs(read);
  engine::PrefsValues again;
  std::vector<std::string> notesAgain;
  if (engine::ParsePrefs(written, again, notesAgain)) Fail("the written store is refused", written);
  if (!notesAgain.empty()) Fail("the written store has values out of range", written);
  if (!(again == read)) Fail("the values changed", written);
  if (engine::FormatPrefs(again) != written) Fail("a second write differs", written);
  return 0;
}
