// An input script's dump lines write only inside its dump folder: what leaves it is refused when
// the script is read, naming the line, and what stays in it is written where it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "runner/input_script.h"
#include "runner/session.h"
#include "support/flow_content.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct DumpCase {
  const char* name;
  std::string file;  // the dump line's file; "@" stands for the test's folder
  // Where the dump lands, relative to the script's folder; empty when the line is refused.
  std::string lands;
};

// Lays out a scripts folder, which is the dump folder by default, beside a folder called outside.
// Inside scripts, "out" links to the outside folder, "in" links back to scripts/inside, and
// leads-out.json links to a file that already exists outside. A path can therefore look local and
// still leave, or pass through a link and still stay.
class DumpLines : public ::testing::TestWithParam<DumpCase> {
 protected:
  void SetUp() override {
    testing_support::WriteFlowContent(dir_, 1);
    fs::create_directories(dir_.File("scripts/inside"));
    fs::create_directories(dir_.File("outside"));
    fs::create_directory_symlink(dir_.File("outside"), dir_.File("scripts/out"));
    fs::create_directory_symlink(dir_.File("scripts/inside"), dir_.File("scripts/in"));
    // The known text shows whether a dump was written through the file link.
    dir_.Write("outside/target.json", "someone else's file");
    fs::create_symlink(dir_.File("outside/target.json"), dir_.File("scripts/leads-out.json"));
  }
  // Replaces only the first "@", so "@/outside/e.json" becomes an absolute path in this test's
  // folder; a name without one is returned unchanged.
  std::string Expand(std::string s) const {
    if (auto at = s.find('@'); at != std::string::npos) s.replace(at, 1, dir_.Path());
    return s;
  }
  TempDir dir_;
};

TEST_P(DumpLines, WriteOnlyInsideTheScriptsFolder) {
  const DumpCase& c = GetParam();
  // Building the line as JSON escapes whatever the name holds, so the NUL case still reaches the
  // script as a valid line.
  nlohmann::json dumpLine = {{"t", 0.1}, {"dump", Expand(c.file)}};
  // The dump is the script's second line, hence the ":2:" looked for in the refusal.
  const std::string script = dir_.Write(
      "scripts/in.jsonl", "{\"t\": 0, \"call\": \"EventManager.StartGameEvent\"}\n" + dumpLine.dump() + "\n");
  runner::Options o;
  o.headless = true;
  // Long enough for the stepping loop to pass the dump's time of 0.1.
  o.seconds = 0.2;
  o.content = dir_.File("content");
  o.prefs = dir_.File("prefs.json");
  o.input = script;
  std::string error;
  auto session = runner::Session::Open(o, error);
  if (c.lands.empty()) {
    ASSERT_FALSE(session) << "refused when the script is read";
    EXPECT_NE(error.find(script + ":2: \"dump\""), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir_.File("prefs.json"))) << "before anything is written";
    EXPECT_EQ(dir_.Read("outside/target.json"), "someone else's file");
    // SetUp puts one entry there, target.json, so a count of 1 means that no dump was added.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.File("outside")), fs::directory_iterator()), 1)
        << "nothing new outside";
    return;
  }
  ASSERT_TRUE(session) << error;
  ASSERT_TRUE(session->Start(error)) << error;
  while (session->Now() < o.seconds) session->Step();
  // With exceptions turned off, text that is not JSON gives a discarded value, which is not an
  // object, so the expectation below fails instead of the parse throwing.
  const auto landed = nlohmann::json::parse(dir_.Read("scripts/" + c.lands), nullptr, false);
  EXPECT_TRUE(landed.is_object() && landed.contains("frame")) << c.lands;
}

// Paths start at scripts: "inside/../b.json" comes back to scripts/b.json, while
// "inside/../../e.json" climbs one level further and leaves. The NUL name needs its length of 15
// (6 characters, the NUL, 8 more); without it the string would end at "e.json", a name that is
// allowed.
INSTANTIATE_TEST_SUITE_P(
    Runner, DumpLines,
    ::testing::Values(DumpCase{"PlainName", "at-six.json", "at-six.json"},
                      DumpCase{"NewSubfolder", "reports/a.json", "reports/a.json"},
                      DumpCase{"DotDotThatStaysInside", "inside/../b.json", "b.json"},
                      DumpCase{"AbsoluteInside", "@/scripts/inside/c.json", "inside/c.json"},
                      DumpCase{"LinkThatStaysInside", "in/d.json", "inside/d.json"},
                      DumpCase{"AbsoluteElsewhere", "@/outside/e.json", ""}, DumpCase{"DotDot", "../e.json", ""},
                      DumpCase{"DotDotFromASubfolder", "inside/../../e.json", ""},
                      DumpCase{"LinkedFolderLeadingOut", "out/e.json", ""},
                      DumpCase{"LinkedFileLeadingOut", "leads-out.json", ""},
                      DumpCase{"LinkThenDotDot", "in/../../outside/e.json", ""}, DumpCase{"TheFolderItself", ".", ""},
                      DumpCase{"AFolderInside", "inside", ""}, DumpCase{"ANameEndingInASlash", "reports/", ""},
                      DumpCase{"NulInTheName", std::string("e.json\0/../../x", 15), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Runner, DumpDirChoosesTheFolderAndTheScriptsOwnIsThenOutside) {
  TempDir dir;
  testing_support::WriteFlowContent(dir, 1);
  fs::create_directories(dir.File("reports"));
  const std::string script =
      dir.Write("scripts/in.jsonl", "{\"t\": 0.1, \"dump\": \"x.json\"}\n{\"t\": 0.1, \"dump\": \"sub/y.json\"}\n");
  runner::Options o;
  o.headless = true;
  o.seconds = 0.2;
  o.content = dir.File("content");
  o.prefs = dir.File("prefs.json");
  o.input = script;
  // With this set, relative dump names start from reports instead of the script's folder. Its
  // subfolder "sub" is not created here, so the dump has to make it.
  o.dumpDir = dir.File("reports");
  std::string error;
  auto session = runner::Session::Open(o, error);
  ASSERT_TRUE(session) << error;
  ASSERT_TRUE(session->Start(error)) << error;
  while (session->Now() < o.seconds) session->Step();
  EXPECT_TRUE(fs::exists(dir.File("reports/x.json")));
  EXPECT_TRUE(fs::exists(dir.File("reports/sub/y.json")));
  EXPECT_FALSE(fs::exists(dir.File("scripts/x.json")));

  std::vector<runner::InputAction> actions;
  dir.Write("scripts/back.jsonl", "{\"t\": 0.1, \"dump\": \"" + dir.File("scripts/z.json") + "\"}\n");
  // Reads the script without a session, to check the refusal on its own: the absolute path lies
  // beside the script, yet outside the chosen folder.
  auto err = runner::ReadInputScript(dir.File("scripts/back.jsonl"), actions, runner::DumpFolder("", o.dumpDir));
  ASSERT_TRUE(err);
  EXPECT_NE(err->find(":1: \"dump\""), std::string::npos) << *err;
  // The message names the folder with its links resolved, so the expected text must be made
  // canonical too, or it would differ wherever the temporary path itself contains a link.
  EXPECT_NE(err->find("outside the dump folder " + fs::canonical(dir.File("reports")).string()), std::string::npos)
      << *err;

  // A dump folder that does not exist is refused at opening, with an error that names the option.
  o.dumpDir = dir.File("no-such-folder");
  EXPECT_FALSE(runner::Session::Open(o, error));
  EXPECT_NE(error.find("--dump-dir"), std::string::npos) << error;
}

TEST(Runner, ALinkPutInTheFolderAfterTheScriptWasReadDoesNotLeadTheDumpOut) {
  TempDir dir;
  testing_support::WriteFlowContent(dir, 1);
  fs::create_directories(dir.File("outside"));
  const std::string script = dir.Write("scripts/in.jsonl", "{\"t\": 0.1, \"dump\": \"later/x.json\"}\n");
  runner::Options o;
  o.headless = true;
  o.seconds = 0.2;
  o.content = dir.File("content");
  o.prefs = dir.File("prefs.json");
  o.input = script;
  std::string error;
  auto session = runner::Session::Open(o, error);
  ASSERT_TRUE(session) << error;
  // The link must appear after Open and before the steps. While the script is read "later" does
  // not exist, so the line is accepted; only a second look at the path when the dump is due can
  // notice the link.
  fs::create_directory_symlink(dir.File("outside"), dir.File("scripts/later"));
  ASSERT_TRUE(session->Start(error)) << error;
  while (session->Now() < o.seconds) session->Step();
  EXPECT_FALSE(fs::exists(dir.File("outside/x.json")));
  // At this point the refusal is a log entry and the run goes on, unlike a refusal at reading,
  // which leaves no session.
  EXPECT_TRUE(session->GetEngine().log.Contains(
      "input line 1: \"dump\": \"later/x.json\" is outside the dump folder " +
      fs::canonical(dir.File("scripts")).string() +
      " (a script writes its dumps only there; choose another folder with --dump-dir)"));
}

}  // namespace
