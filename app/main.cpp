// stickstack: the game. With no option it opens a window; --headless runs without one.
#include <cstdio>

#include "runner/options.h"
#include "runner/session.h"

#ifndef STICKSTACK_DEFAULT_CONTENT
#define STICKSTACK_DEFAULT_CONTENT "content"
#endif

int main(int argc, char** argv) {
  runner::Options options;
  options.content = STICKSTACK_DEFAULT_CONTENT;
  if (auto err = runner::ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "stickstack: %s\n(see stickstack --help)\n", err->c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", runner::UsageText());
    return 0;
  }
  if (options.check) return runner::RunCheck(options);
  if (!options.headless) {
    // The window comes with its own front end; until then the game plays headless.
    std::printf("stickstack: no window in this build; running headless\n");
  }
  return runner::RunHeadless(options);
}
