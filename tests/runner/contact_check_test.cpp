// `--check` and the layer pairs the game's contacts need: the shipped matrix lets every one of
// them through, and a matrix that ignores one, or a rule naming an unknown layer, is warned about
// without failing the check.
#include "runner/contact_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/scene/content.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Returns the table by value, so it outlives the Content that loaded it. A folder that fails to
// open is reported with its first error but does not stop the caller, which goes on with whatever
// layers were loaded.
engine::LayerTable Layers(const std::string& dir) {
  engine::Content content;
  std::vector<engine::ContentError> errors;
  EXPECT_TRUE(content.Open(dir, errors)) << (errors.empty() ? "" : errors[0].ToString());
  return content.layers;
}

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST(ContactCheck, ShippedMatrixLetsEveryNeededPairThrough) {
  const auto warnings = runner::CheckLayerContacts(STICKSTACK_CONTENT_DIR, Layers(STICKSTACK_CONTENT_DIR));
  // The message after << is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Both strings are raw JSON pasted in as they are: ignore must be a whole array, since it
// completes the physics.json object. An empty contacts writes no layer_contacts.json, which is how
// the "no file" case is made.
void WriteContent(const TempDir& dir, const std::string& ignore, const std::string& contacts) {
  dir.Write("content/build.json", R"({"scenes": ["scenes/Logo.json", "scenes/Loading.json", "scenes/A.json"]})");
  for (const char* scene : {"Logo", "Loading", "A"})
    dir.Write(std::string("content/scenes/") + scene + ".json", R"({"objects": [{"name": "A"}]})");
  dir.Write("content/physics.json", R"({"layers": ["Default", "Stickman", "Wall"], "ignore": )" + ignore + "}");
  if (!contacts.empty()) dir.Write("content/layer_contacts.json", contacts);
}

TEST(ContactCheck, WarnsAboutIgnoredPairsUnknownLayersAndBadEntries) {
  struct Case {
    const char* name;
    const char* ignore;
    const char* contacts;
    std::vector<std::string> expected;  // empty: no warning
  };
  // The ignored case lists its pair as Wall, Stickman while the contact asks for Stickman, Wall:
  // the pair must match in either order, and the warning uses the contact's order. Contacts are
  // numbered from 1 in the messages.
  const Case cases[] = {
      {"no file, nothing needed", R"([["Stickman", "Wall"]])", "", {}},
      {"needed and colliding",
       "[]",
       R"({"contacts": [{"by": "Probe", "rule": "r", "pairs": [["Stickman", "Wall"]]}]})",
       {}},
      {"needed but ignored",
       R"([["Wall", "Stickman"]])",
       R"({"contacts": [{"by": "Probe", "rule": "falls to walls", "pairs": [["Stickman", "Wall"]]}]})",
       {"ignores the layer pair \"Stickman\" x \"Wall\", which Probe needs: falls to walls"}},
      {"unknown layer",
       "[]",
       R"({"contacts": [{"by": "Probe", "pairs": [["Stickman", "Lava"]]}]})",
       {"contact 1 (Probe): layer \"Lava\" is not in physics.json"}},
      {"bad pair",
       "[]",
       R"({"contacts": [{"by": "Probe", "pairs": [["Stickman"]]}]})",
       {"contact 1 (Probe): field \"pairs\": expected [layer, layer]"}},
      {"no list", "[]", R"({"rules": []})", {"field \"contacts\": expected a list"}},
      {"not JSON", "[]", "{", {"layer_contacts.json: not valid JSON"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteContent(dir, c.ignore, c.contacts);
    const auto warnings = runner::CheckLayerContacts(dir.File("content"), Layers(dir.File("content")));
    // The count and the substring search work together: each expected text must be found, and an
    // equal count means no further warning came with it.
    EXPECT_EQ(warnings.size(), c.expected.size()) << c.name;
    for (const auto& e : c.expected) EXPECT_TRUE(Contains(warnings, e)) << c.name << ": " << e;
  }
}

TEST(ContactCheck, CheckPrintsTheWarningAndStillPasses) {
  // The shipped content, whose levels pass --check, with a contact that needs a pair its matrix ignores.
  TempDir dir;
  // The copy has to come before the write below, because without an overwrite option it would fail
  // on a contacts file already in place.
  std::filesystem::copy(STICKSTACK_CONTENT_DIR, dir.File("content"), std::filesystem::copy_options::recursive);
  dir.Write("content/layer_contacts.json",
            R"({"contacts": [{"by": "Probe", "rule": "slots meet slots", "pairs": [["SpringSlot", "SpringSlot"]]}]})");
  const std::string cmd = std::string(STICKSTACK_BINARY) + " --check --content " + dir.File("content") + " >" +
                          dir.File("stdout.txt") + " 2>" + dir.File("stderr.txt");
  const int rc = std::system(cmd.c_str());
  // system() gives a wait status, whose exit code means something only if the process ended by
  // exiting. The two output streams go to separate files, so the search below proves that the
  // warning is on stderr.
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0) << dir.Read("stderr.txt");
  EXPECT_NE(dir.Read("stderr.txt").find("warning: physics.json ignores the layer pair \"SpringSlot\" x \"SpringSlot\""),
            std::string::npos)
      << dir.Read("stderr.txt");
}

}  // namespace
