// Broken content, one row each: what a scene or template file may hold that the game cannot use
// (JSON too deep or with numbers beyond a double, values of the wrong type where the loader reads
// the file's structure, counts that would exhaust the memory or hang, files that multiply through
// their template instances). Each is refused by the loader and by --check with a message that
// names the file and says what is wrong; the ones that once stopped the program are run through
// the binary too, which must answer with that message and exit status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/register.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

// `depth` arrays, one inside the other.
std::string NestedArrays(int depth) {
  // The result is text, not a json value, so even a depth of 100,000 costs just 200,000 characters
  // and no nested objects on the test's side. NestedArrays(2) gives "[[]]".
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// An object with a chain of `depth` children below it.
json ChildChain(const std::string& name, int depth) {
  json o = {{"name", name + std::to_string(depth)}};
  // The chain grows from the innermost object outwards: each pass wraps what exists so far as the
  // only child of a new object. ChildChain("C", 2) starts with C2, then makes C1 holding C2, then
  // C0 holding C1, so there are depth + 1 objects and the outermost has number 0. json::array
  // spells out that "children" is a list, which bare braces around a single value would leave
  // open.
  for (int i = depth - 1; i >= 0; --i) o = {{"name", name + std::to_string(i)}, {"children", json::array({o})}};
  return o;
}

// A chain of `depth` children whose last one holds `child`.
json ChainHolding(const std::string& name, int depth, const json& child) {
  json o = ChildChain(name, depth);
  // A pointer walks down, because it must move from object to object while still pointing into
  // `o`. The walk ends at the one object without "children", so the child is written into the
  // chain itself and not into a copy. With a depth of 0 that object is `o`.
  json* at = &o;
  while (at->contains("children")) at = &(*at)["children"][0];
  (*at)["children"] = json::array({child});
  return o;
}

// The double braces make an object with the single key "objects". The caller passes the whole
// list, not one object.
json Scene(const json& objects) { return {{"objects", objects}}; }
// Puts one component on a single object "A", so that the component's own values are the one thing
// that differs between the rows built with it.
json WithComponent(const json& component) {
  return Scene(json::array({{{"name", "A"}, {"components", json::array({component})}}}));
}

// The rows fill this by position, so the order of the fields matters. A row that gives four values
// leaves `binary` false and is not run through the binary.
struct Row {
  // Appears in the trace of a failed expectation; nothing is compared with it.
  const char* what;
  // The files of the row, by name in the row's folder; "$" in a text stands for the folder, so that
  // a scene names its own templates. The scene is "scene.json".
  std::map<std::string, std::string> files;
  // The bare name as in `files`; RowFiles::Blamed puts the folder in front. It need not be the
  // scene: a fault inside a template is expected under the template's name.
  std::string blamed;   // the file the message names
  // Searched for anywhere in the message, so a row can give just the piece that identifies the
  // problem and leave out the rest of the wording.
  std::string part;     // what the message says
  bool binary = false;  // once stopped the program: run through the binary too
};

// Each test builds the table anew. A row's index in it is also the number of its folder, so Write
// and Blamed must be given the same index.
std::vector<Row> Rows() {
  const std::string army = "\"type\": \"StickmanArmy\"";
  // The number 1e400 has to be written as text, since no double can hold it; 1e39 fits a double
  // but not a float, so those rows can go through json and dump(). In the same way 4294967296 is
  // too large for 32 bits, while 2147483647 still fits and so gets as far as the field's own
  // range. Several rows stand just past their limit: 65 rays against 64, 201 columns against 200,
  // and 16 MiB of padding that the text around it takes over the top.
  std::vector<Row> rows = {
      {"a number beyond a double",
       {{"scene.json", "{\"objects\": [\n  {\"name\": \"A\",\n   \"position\": [1e400, 0, 0]}]}"}},
       "scene.json",
       "line 3: the number 1e400 is out of range",
       true},
      {"a field value nested 100,000 arrays deep",
       {{"scene.json", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Track\", \"parts\": " +
                           NestedArrays(100000) + "}]}]}"}},
       "scene.json",
       "line 1: arrays and objects nested more than 256 deep",
       true},
      {"not JSON", {{"scene.json", "{\"objects\": [\n{\"name\": }]}"}}, "scene.json", "not valid JSON", false},
      {"a file larger than 16 MiB",
       {{"scene.json", "{\"objects\": [], \"pad\": \"" + std::string(size_t{16} << 20, ' ') + "\"}"}},
       "scene.json",
       "larger than 16 MiB",
       false},
      {"a scene that is not an object", {{"scene.json", "[]"}}, "scene.json", "a scene file is {\"objects\": [...]}"},
      // Types of what the loader reads to build the tree.
      {"an override whose object is a number",
       {{"t.json", R"({"name": "T", "components": [{"type": "Rigidbody"}]})"},
        {"scene.json",
         R"({"objects": [{"template": "$/t.json", "overrides": [{"object": 5, "component": "Rigidbody"}]}]})"}},
       "scene.json",
       "\"object\" must be the \"/\"-path of an object of",
       true},
      {"an override whose add is a string",
       {{"t.json", R"({"name": "T"})"},
        {"scene.json",
         R"({"objects": [{"template": "$/t.json", "overrides": [{"component": "Rigidbody", "add": "yes"}]}]})"}},
       "scene.json",
       "\"add\" must be true or false",
       true},
      {"an override whose fields are a list",
       {{"t.json", R"({"name": "T", "components": [{"type": "Rigidbody"}]})"},
        {"scene.json",
         R"({"objects": [{"template": "$/t.json", "overrides": [{"component": "Rigidbody", "fields": [1]}]}]})"}},
       "scene.json",
       "\"fields\" must be an object"},
      {"overrides on an object that is no template instance",
       {{"scene.json", R"({"objects": [{"name": "A", "overrides": [{"component": "Rigidbody"}]}]})"}},
       "scene.json",
       "only a template instance takes overrides",
       true},
      {"a template path that is a number",
       {{"scene.json", R"({"objects": [{"template": 5}]})"}},
       "scene.json",
       "field \"template\": expected a template path"},
      {"components that are not a list",
       {{"scene.json", R"({"objects": [{"name": "A", "components": 5}]})"}},
       "scene.json",
       "field \"components\": expected an array"},
      {"a component without a type",
       {{"scene.json", R"({"objects": [{"name": "A", "components": [{"mass": 1}]}]})"}},
       "scene.json",
       "every component needs a \"type\""},
      {"children that are not a list",
       {{"scene.json", R"({"objects": [{"name": "A", "children": {}}]})"}},
       "scene.json",
       "field \"children\": expected an array of objects"},
      {"an object that is a number",
       {{"scene.json", R"({"objects": [5]})"}},
       "scene.json",
       "an object must be a JSON object"},
      // Numbers a field or a transform cannot hold or use.
      {"a float field beyond a float",
       {{"scene.json", WithComponent({{"type", "Rigidbody"}, {"mass", 1e39}}).dump()}},
       "scene.json",
       "field \"Rigidbody.mass\": number out of range"},
      {"a vector element beyond a float",
       {{"scene.json", WithComponent({{"type", "BoxCollider"}, {"size", {1, 1e39, 1}}}).dump()}},
       "scene.json",
       "field \"BoxCollider.size\": element 1: number out of range"},
      {"a position beyond the world",
       {{"scene.json", Scene({{{"name", "A"}, {"position", {0, 0, 1e6}}}}).dump()}},
       "scene.json",
       "field \"position\": expected values from -100000 to 100000"},
      {"a rotation beyond a float",
       {{"scene.json", Scene({{{"name", "A"}, {"rotation", {1e39, 0, 0}}}}).dump()}},
       "scene.json",
       "field \"rotation\": element 0: number out of range"},
      {"an integer field given a fraction",
       {{"scene.json", WithComponent({{"type", "StickmanArmy"}, {"startTowerAmount", 1.5}}).dump()}},
       "scene.json",
       "field \"StickmanArmy.startTowerAmount\": expected an integer"},
      {"an integer beyond 32 bits",
       {{"scene.json", WithComponent({{"type", "StickmanArmy"}, {"startTowerAmount", 4294967296}}).dump()}},
       "scene.json",
       "field \"StickmanArmy.startTowerAmount\": integer out of range"},
      // Counts that size what the game builds.
      {"a tower that overflows",
       {{"scene.json", WithComponent({{"type", "StickmanArmy"}, {"startTowerAmount", 2147483647}}).dump()}},
       "scene.json",
       "field \"StickmanArmy.startTowerAmount\": expected a value from 0 to 200",
       true},
      {"ground rings that exhaust the memory",
       {{"scene.json", WithComponent({{"type", "StickmanArmy"},
                                      {"groundPositionAmountInCircle", 100000},
                                      {"groundPositionCircleAmount", 100000}})
                           .dump()}},
       "scene.json",
       "field \"StickmanArmy.groundPositionAmountInCircle\": expected a value from 0 to 100",
       true},
      {"ground rings that take forever",
       {{"scene.json", WithComponent({{"type", "EnemyStickmanArmy"}, {"groundPositionCircleAmount", 300}}).dump()}},
       "scene.json",
       "field \"EnemyStickmanArmy.groundPositionCircleAmount\": expected a value from 0 to 20"},
      {"more ground stickmen than any rings hold",
       {{"scene.json", WithComponent({{"type", "StickmanArmy"}, {"startGroundAmount", 2001}}).dump()}},
       "scene.json",
       "field \"StickmanArmy.startGroundAmount\": expected a value from 0 to 2000"},
      {"an enemy's rays",
       {{"scene.json", WithComponent({{"type", "EnemyStickmanArmy"}, {"horizontalRayAmount", 65}}).dump()}},
       "scene.json",
       "field \"EnemyStickmanArmy.horizontalRayAmount\": expected a value from 0 to 64"},
      {"a coin grid that hangs the end of the level",
       {{"scene.json", WithComponent({{"type", "CoinSpawner"}, {"rowSize", 100000}, {"columnSize", 100000}}).dump()}},
       "scene.json",
       "field \"CoinSpawner.rowSize\": expected a value from -50 to 50"},
      {"a coin grid too long",
       {{"scene.json", WithComponent({{"type", "CoinSpawner"}, {"columnSize", 201}}).dump()}},
       "scene.json",
       "field \"CoinSpawner.columnSize\": expected a value from -200 to 200"},
      {"a crown bonus that overflows the coins",
       {{"scene.json", WithComponent({{"type", "PlayerStickmanArmy"}, {"crownToCointAmount", 2147483647}}).dump()}},
       "scene.json",
       "field \"PlayerStickmanArmy.crownToCointAmount\": expected a value from 0 to 1000"},
      // Files that grow through their template instances.
      {"children nested too deeply",
       {{"scene.json", Scene(json::array({ChildChain("C", 70)})).dump()}},
       "scene.json",
       "field \"children\": children nested more than 64 levels deep"},
      {"a template that takes the hierarchy too deep",
       {{"deep.json", ChildChain("D", 40).dump()},
        {"scene.json", Scene(json::array({ChainHolding("C", 30, {{"template", "$/deep.json"}})})).dump()}},
       "scene.json",
       "would stand more than 64 levels deep"},
      {"a template that includes itself",
       {{"self.json", R"({"name": "S", "children": [{"template": "$/self.json"}]})"},
        {"scene.json", R"({"objects": [{"template": "$/self.json"}]})"}},
       "self.json",
       "the template includes itself"},
  };
  // A few kilobytes that instances of instances multiply past any memory: 10 KB, a hundred of
  // them, a hundred of those.
  json t1 = {{"name", "T1"}, {"children", json::array()}};
  json t2 = {{"name", "T2"}, {"children", json::array()}};
  // One t1 comes to about 100 x 10,000 = 1,000,000 characters, still below the limit of
  // 10,000,000. A t2 would hold a hundred of those, about 100,000,000, so t2.json is the first
  // file to cross the limit and the one the row blames, although the scene is what was asked for.
  for (int i = 0; i < 100; ++i) {
    // The "$" works in template files too, because Write replaces it in each file of the row.
    t1["children"].push_back({{"template", "$/t0.json"}, {"name", "A" + std::to_string(i)}});
    t2["children"].push_back({{"template", "$/t1.json"}, {"name", "B" + std::to_string(i)}});
  }
  // Added after the table because dump() takes the text of t1 and t2 as they are at this point, so
  // both lists of children must be filled first.
  rows.push_back(
      {"templates that multiply",
       {{"t0.json",
         json{{"name", "T0"}, {"components", {{{"type", "Label"}, {"text", std::string(10000, 'x')}}}}}.dump()},
        {"t1.json", t1.dump()},
        {"t2.json", t2.dump()},
        {"scene.json", R"({"objects": [{"template": "$/t2.json"}]})"}},
       "t2.json",
       "the file and the templates it instantiates add up to more than 10000000 values and characters",
       true});
  return rows;
}

// Writes each row's files into a folder of its own and answers with the scene's path.
class RowFiles {
 public:
  std::string Write(const Row& row, size_t index) {
    // A folder for each index keeps the rows apart, as they all have a scene.json and several
    // share the name t.json.
    const std::string folder = "row" + std::to_string(index);
    for (auto& [name, text] : row.files) {
      std::string t = text;
      // Replaces each "$" in the copy, so the row itself stays as it was. In row 5, "$/t.json"
      // becomes the path of t.json inside the folder row5. The search goes on behind the start of
      // the text just inserted, not from the beginning.
      for (size_t at = t.find('$'); at != std::string::npos; at = t.find('$', at + 1))
        t.replace(at, 1, dir_.File(folder));
      dir_.Write(folder + "/" + name, t);
    }
    // Relies on each row having a file named scene.json; a row without one would be answered with
    // a path to nothing.
    return dir_.File(folder + "/scene.json");
  }
  // Must build the path just as Write does, since the tests compare it with the file name in the
  // messages character by character.
  std::string Blamed(const Row& row, size_t index) const {
    return dir_.File("row" + std::to_string(index) + "/" + row.blamed);
  }
  const TempDir& Dir() const { return dir_; }

 private:
  // One folder holds all the rows of a test, so a single path prefix tells their files from the
  // shipped content.
  TempDir dir_;
};

std::unique_ptr<engine::Engine> GameEngine() {
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  auto e = std::make_unique<engine::Engine>(o);
  // The rows use components of the game, such as StickmanArmy and CoinSpawner, so these types have
  // to be registered before a scene is read. Two tests come through here, so RegisterAll must bear
  // being called more than once in a process.
  game::RegisterAll();
  return e;
}

TEST(BrokenContent, TheLoaderRefusesEachRowNamingTheFileAndTheProblem) {
  auto engine = GameEngine();
  const std::vector<Row> rows = Rows();
  RowFiles files;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].what);
    // The engine and its log serve all the rows. Without this, a message left by an earlier row
    // would also show up among the warnings printed for this one.
    engine->log.Clear();
    EXPECT_FALSE(engine->LoadSceneFile(files.Write(rows[i], i)));
    EXPECT_EQ(engine->ActiveScene(), nullptr) << "nothing of a refused file comes to life";
    bool found = false;
    std::string warnings;
    for (auto& e : engine->log.Entries()) {
      warnings += e.text + "\n";
      // The prefix must stand at the very start, and the ": " after the path closes the file name,
      // so a message that merely mentions the blamed file further on does not count. One matching
      // entry is enough; others may stand beside it.
      found = found || (e.text.find("scene not loaded: " + files.Blamed(rows[i], i) + ": ") == 0 &&
                        e.text.find(rows[i].part) != std::string::npos);
    }
    EXPECT_TRUE(found) << warnings;
  }
}

TEST(BrokenContent, CheckReportsEachRow) {
  auto engine = GameEngine();
  const std::vector<Row> rows = Rows();
  RowFiles files;
  std::vector<std::string> scenes;
  // All the files are written before the check, which takes the scenes as one list. This also
  // shows that one broken scene does not keep the next from being reported.
  for (size_t i = 0; i < rows.size(); ++i) scenes.push_back(files.Write(rows[i], i));
  engine::Scene scratch(*engine, "check", -1);
  const std::vector<engine::ContentError> errors = engine->content.CheckAll(scratch, scenes);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].what);
    // Many rows blame a file called scene.json, so the full path with its row folder is what ties
    // an error to its row. Both conditions must hold for the same error.
    bool found = false;
    for (auto& e : errors)
      found = found || (e.file == files.Blamed(rows[i], i) && e.ToString().find(rows[i].part) != std::string::npos);
    EXPECT_TRUE(found);
  }
  // The shipped content itself stays clean: every error belongs to a row.
  for (auto& e : errors) EXPECT_EQ(e.file.rfind(files.Dir().Path(), 0), 0u) << e.ToString();
}

int RunGameIntoOneFile(const std::string& args, const TempDir& dir) {
  // The order of the redirections matters: stdout goes to the file first, then stderr follows it
  // there, so messages from either stream can be found. Each run empties out.txt, so it holds the
  // last run alone. The shell splits `args` at spaces, so the paths in it must not contain any.
  const std::string cmd = std::string(STICKSTACK_BINARY) + " " + args + " >" + dir.File("out.txt") + " 2>&1";
  const int rc = std::system(cmd.c_str());
  // std::system gives a wait status, not the exit code itself. A program killed by a signal ends
  // up as -1, or as a shell's code such as 139 for a segmentation fault; neither can pass for the
  // expected 1.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(BrokenContent, TheGameAnswersWhatOnceStoppedItWithTheMessage) {
  const std::vector<Row> rows = Rows();
  RowFiles files;
  TempDir out;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Skipped rows keep their index, so the folder numbers are the same as in the other tests.
    if (!rows[i].binary) continue;
    SCOPED_TRACE(rows[i].what);
    const std::string scene = files.Write(rows[i], i);
    EXPECT_EQ(RunGameIntoOneFile("--check --scene " + scene, out), 1) << out.Read("out.txt");
    EXPECT_NE(out.Read("out.txt").find(files.Blamed(rows[i], i) + ": "), std::string::npos) << out.Read("out.txt");
    EXPECT_NE(out.Read("out.txt").find(rows[i].part), std::string::npos) << out.Read("out.txt");
    // The same scene again, this time in a real run instead of a check. The time limit ends a run
    // that wrongly accepts the scene and starts playing, and the prefs go into the test's own
    // folder.
    EXPECT_EQ(
        RunGameIntoOneFile("--headless --seconds 0.1 --prefs " + out.File("prefs.json") + " --scene " + scene, out), 1)
        << out.Read("out.txt");
    EXPECT_NE(out.Read("out.txt").find(rows[i].part), std::string::npos) << out.Read("out.txt");
  }
}

// The content folder's own files: the layers and the build list.
TEST(BrokenContent, TheLayersAndTheBuildListAreRefusedWithTheirMessage) {
  struct Case {
    // The file of the content folder that `text` takes the place of.
    const char* file;
    std::string text;
    // Begins with the file name, so one search checks both the name and the problem.
    std::string part;
  };
  // The first case is used again at the end of the test, where the binary is given the same "[]"
  // as physics.json; it has to stay first.
  const Case cases[] = {
      {"physics.json", "[]", "physics.json: expected {\"layers\": [...], \"ignore\": [...]}"},
      {"physics.json", R"({"layers": 5})",
       "physics.json: field \"layers\": expected an array of at most 32 layer names"},
      {"physics.json", R"({"layers": ["Default", 7]})", "physics.json: field \"layers\": entry 1 must be a string"},
      {"physics.json", R"({"layers": ["Default"], "ignore": [["Default"]]})",
       "physics.json: field \"ignore\": expected an array of [\"LayerA\", \"LayerB\"] pairs"},
      {"physics.json", R"({"layers": ["Default"], "ignore": 1e400})",
       "physics.json: line 1: the number 1e400 is out of range"},
      {"physics.json", "{\"layers\": " + NestedArrays(300) + "}", "physics.json: line 1: arrays and objects nested"},
      {"build.json", R"({"scenes": "scenes/Level.json"})", "build.json: field \"scenes\": expected {\"scenes\""},
      {"build.json", R"({"scenes": ["a.json", 5, "b.json", "c.json"]})",
       "build.json: field \"scenes\": every entry must be a scene file path"},
  };
  for (const Case& c : cases) {
    // The nested case is over 600 characters long, so the trace shows just its beginning; shorter
    // texts appear whole.
    SCOPED_TRACE(c.text.substr(0, 60));
    // A new folder for each case, so that a broken physics.json does not linger into the cases
    // about build.json.
    TempDir dir;
    // The good build list comes first and the case's file second: a case about build.json then
    // replaces it, and a case about physics.json is left with a valid list beside it.
    dir.Write("build.json", R"({"scenes": ["scenes/Logo.json", "scenes/Loading.json", "scenes/Level.json"]})");
    dir.Write(c.file, c.text);
    engine::Content content;
    std::vector<engine::ContentError> errors;
    EXPECT_FALSE(content.Open(dir.Path(), errors));
    // Open may report more than one error, so they are joined and the expected one may be anywhere
    // among them.
    std::string all;
    for (auto& e : errors) all += e.ToString() + "\n";
    EXPECT_NE(all.find(c.part), std::string::npos) << all;
  }
  // Through the binary: --check, and a run, name the file and stop with a status, not a signal.
  TempDir dir;
  // The content has a subfolder to itself, which keeps out.txt and prefs.json out of the folder
  // being checked.
  dir.Write("content/build.json", R"({"scenes": ["scenes/Logo.json", "scenes/Loading.json", "scenes/Level.json"]})");
  dir.Write("content/physics.json", "[]");
  EXPECT_EQ(RunGameIntoOneFile("--check --content " + dir.File("content"), dir), 1);
  EXPECT_NE(dir.Read("out.txt").find(cases[0].part), std::string::npos) << dir.Read("out.txt");
  // A run that cannot open its content ends with 2, unlike --check and unlike a run whose scene is
  // refused, which both end with 1.
  EXPECT_EQ(
      RunGameIntoOneFile(
          "--headless --seconds 0.1 --prefs " + dir.File("prefs.json") + " --content " + dir.File("content"), dir),
      2);
  EXPECT_NE(dir.Read("out.txt").find(cases[0].part), std::string::npos) << dir.Read("out.txt");
}

}  // namespace
