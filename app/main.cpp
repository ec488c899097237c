// stickstack: the game. With no option it opens a window; --headless runs without one.
#include <cstdio>

#include "bot/bot_run.h"
#include "engine/scene/reflect.h"
#include "runner/options.h"
#include "runner/session.h"
#ifdef STICKSTACK_HAS_VIEW
#include "view/run_session.h"
#endif

#ifndef STICKSTACK_DEFAULT_CONTENT
#define STICKSTACK_DEFAULT_CONTENT "content"
#endif

int Main(int argc, char** argv) {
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
#ifdef STICKSTACK_HAS_VIEW
    if (options.bot) {
      // The bot plays in the window, through the same input queue as the mouse.
      const runner::Options botOptions = bot::BotOptions(options);
      return runner::RunSession(botOptions, [&botOptions](runner::Session& s) {
        const auto player = bot::AttachBot(s, botOptions);
        return view::RunWindow(botOptions, s);
      });
    }
    return runner::RunSession(options, [&options](runner::Session& s) { return view::RunWindow(options, s); });
#else
    std::printf("stickstack: no window in this build; running headless\n");
#endif
  }
  if (options.bot) return bot::RunBot(options);
  return runner::RunHeadless(options);
}

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const engine::RegistrationError& e) {
    // Two component types under one name: a build that must not ship, so say which.
    std::fprintf(stderr, "stickstack: %s\n", e.what());
    return 1;
  }
}
