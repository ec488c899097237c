#pragma once
// Runs the game's own binary as a player or a script would, for the tests of its command line.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

// Runs the binary with `args` (a shell command line: quote what needs it); what it prints goes to
// stdout.txt and stderr.txt in `dir`. Returns its exit code, or -1 if it did not exit by itself.
inline int RunGame(const std::string& args, const TempDir& dir) {
  const std::string cmd =
      std::string(STICKSTACK_BINARY) + " " + args + " >" + dir.File("stdout.txt") + " 2>" + dir.File("stderr.txt");
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace testing_support
