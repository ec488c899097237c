// The command line: every number is checked against the range a run can use, before anything
// is read or written.
#include "runner/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One command line and its expected outcome. The test splits args at white space, so no single
// argument here can hold a space.
struct OptionCase {
  const char* args;
  const char* error;  // a part of the message; nullptr when the arguments are accepted
};

class CommandLine : public ::testing::TestWithParam<OptionCase> {};

// The message is matched by substring, so a case can pin the full wording, as "--seconds 1e7"
// does, or just the option's name, as "--seconds nan" does.
TEST_P(CommandLine, IsRefusedWithAMessageNamingTheOptionOrAccepted) {
  // The first word fills argv[0], the place of the program's name.
  std::vector<std::string> words{"stickstack"};
  std::istringstream in(GetParam().args);
  for (std::string w; in >> w;) words.push_back(w);
  // The pointers are taken only once all the words are in: a later push_back could move the
  // strings and leave earlier c_str() results dangling.
  std::vector<const char*> argv;
  for (auto& w : words) argv.push_back(w.c_str());
  runner::Options o;
  auto err = runner::ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
  if (!GetParam().error) {
    EXPECT_FALSE(err) << *err;
    return;
  }
  // Stops here when there is no message, because the next line dereferences it.
  ASSERT_TRUE(err) << GetParam().args;
  EXPECT_NE(err->find(GetParam().error), std::string::npos) << *err;
}

// The accepted cases use extreme values: 1000000 seconds at a step of 0.0001 are both range ends,
// and the seed 18446744073709551615 is 2^64 - 1, the largest 64-bit unsigned number. The arguments
// are only parsed, so those 10^10 steps cost no time. Tests are named by index, so a case inserted
// in the middle renames the ones after it.
INSTANTIATE_TEST_SUITE_P(
    Runner, CommandLine,
    ::testing::Values(OptionCase{"--headless --seconds 1e7", "--seconds: \"1e7\" is not a number from 0 to 1000000"},
                      OptionCase{"--headless --seconds -1", "--seconds"},
                      OptionCase{"--headless --seconds nan", "--seconds"},
                      OptionCase{"--headless --seconds inf", "--seconds"},
                      OptionCase{"--headless --dt 0", "--dt: \"0\" is not a number from 0.0001 to 1"},
                      OptionCase{"--headless --dt 1e-300", "--dt"}, OptionCase{"--headless --dt 2", "--dt"},
                      OptionCase{"--screenshot a.png --at 1e300", "--at"}, OptionCase{"--width 10", "--width"},
                      OptionCase{"--width 100000", "--width"}, OptionCase{"--height 700.5", "whole number of pixels"},
                      OptionCase{"--seed 99999999999999999999999", "--seed"}, OptionCase{"--seed -1", "--seed"},
                      OptionCase{"--headless --dump-dir out", "--dump-dir goes with --input FILE"},
                      OptionCase{"--headless --seconds 1000000 --dt 0.0001", nullptr},
                      OptionCase{"--headless --input a.jsonl --dump-dir out", nullptr},
                      OptionCase{"--width 64 --height 16384 --seed 18446744073709551615", nullptr},
                      OptionCase{"--headless --levels 2", "--levels and --bot-mode go with --bot"},
                      OptionCase{"--headless --bot --levels 0", "--levels: \"0\" is not \"all\" nor a whole number"},
                      OptionCase{"--headless --bot --levels 1.5", "--levels"},
                      OptionCase{"--headless --bot --bot-mode draw", "--bot-mode: \"draw\" is neither win nor lose"},
                      OptionCase{"--headless --bot --input a.jsonl", "--bot plays by itself"},
                      OptionCase{"--headless --record a.jsonl", "--record needs the window or --bot"},
                      OptionCase{"--headless --bot --bot-mode lose --levels all --record a.jsonl",
                                 "--record with --bot-mode lose"},
                      OptionCase{"--headless --bot --levels all --record a.jsonl --dump-state d.json", nullptr},
                      OptionCase{"--headless --bot --bot-mode lose --levels 3", nullptr}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
