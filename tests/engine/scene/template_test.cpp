// Templates beyond one object: groups of objects that stand where their instance stands (a level's
// base), templates that name objects of the scene using them ("expects"), and --check's view of
// both: alone, a template is checked for everything but what its user provides; with each scene
// that uses it, every reference is resolved for real.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/probe.h"
#include "support/temp_dir.h"

namespace {

using engine::SceneObject;

// Each test writes templates and scenes into its own directory, then either loads a scene for real
// through E() or runs the content check through Check and counts the lines it returns. The engine
// is made at the first call of E(), so files written before that are in place when it starts.
// SetUp supplies three empty scenes and two valid templates, follower and outer, which add no
// errors of their own; this lets tests expect an exact total.
class Templates : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::Reset();
    Write("build.json", R"({"scenes": ["scenes/Logo.json", "scenes/Loading.json", "scenes/Level.json"]})");
    // Empty scenes keep the build list valid without using any template, so an error from Check
    // comes from what the test itself wrote.
    for (const char* s : {"scenes/Logo.json", "scenes/Loading.json", "scenes/Level.json"})
      Write(s, R"({"objects": []})");
    // Follows an object of the scene that uses it, and says so.
    Write("templates/follower.json", R"({"name": "Follower",
      "expects": [{"name": "Leader", "components": ["ProbeA"]}],
      "components": [{"type": "FieldProbe", "target": "Leader", "probe": "Leader"}]})");
    // Holds a follower: what that one expects, this one expects too.
    Write("templates/outer.json", R"({"name": "Outer", "children": [{"template": "templates/follower.json"}]})");
  }
  void TearDown() override {
    // As the probes' state is shared between tests, it is reset after the engine and its
    // components are gone.
    engine_.reset();
    probe::Reset();
  }

  void Write(const std::string& file, const std::string& text) const { dir_.Write(file, text); }
  engine::Engine& E() {
    if (!engine_) engine_ = probe::MakeEngine(dir_.Path());
    return *engine_;
  }
  engine::Scene& S() { return *E().ActiveScene(); }
  // Checks the content with the extra scenes named by the caller. The errors are copied out as
  // text, so the result does not depend on the scratch scene, which ends with the call.
  std::vector<std::string> Check(const std::vector<std::string>& moreScenes = {}) {
    engine::Scene scratch(E(), "check", -1);
    std::vector<std::string> out;
    for (auto& e : E().content.CheckAll(scratch, moreScenes)) out.push_back(e.ToString());
    return out;
  }
  // Reads engine_ directly and does not create it, so E() must have been called before.
  std::string Warnings() const {
    std::string all;
    for (auto& e : engine_->log.Entries()) all += e.text + "\n";
    return all;
  }
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (auto& l : lines) all += l + "\n";
    return all;
  }
  // Counts lines and not occurrences, so an error that holds the part twice still counts once.
  static int CountWith(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(Templates, AGroupPlacesItsObjectsWhereItsInstanceStandsEachInstanceWithItsOwnOverrides) {
  // The reference is by the plain name "Eye", which exists twice once the group is placed twice;
  // that makes the lookup inside the own instance observable.
  Write("templates/rig.json", R"({"name": "Rig", "components": [{"type": "FieldProbe", "target": "Eye"}],
    "children": [{"name": "Eye"}]})");
  Write("templates/base.json", R"({"objects": [
    {"name": "Manager", "components": [{"type": "FieldProbe", "label": "base"}]},
    {"template": "templates/rig.json"}]})");
  // Override paths start at a member of the group, as in "Rig/Eye". Eye has no FieldProbe, so
  // "add" gives it the first; Rig already has one, so the next is #2. The second instance under
  // Holder has no overrides and shows what the group looks like untouched.
  Write("scenes/Group.json", R"({"objects": [
    {"name": "Before"},
    {"template": "templates/base.json", "overrides": [
      {"object": "Manager", "component": "FieldProbe", "fields": {"label": "level"}},
      {"object": "Rig/Eye", "component": "FieldProbe", "add": true, "fields": {"count": 3}},
      {"object": "Rig", "component": "FieldProbe#2", "add": true, "fields": {"count": 2}}]},
    {"name": "After"},
    {"name": "Holder", "children": [{"template": "templates/base.json"}]}]})");
  ASSERT_TRUE(E().LoadSceneFile("scenes/Group.json")) << Warnings();

  std::vector<std::string> order;
  // Each object is followed by its children, and the group's members take the place of their
  // instance between Before and After.
  for (auto& o : S().Objects()) order.push_back(o->Name());
  EXPECT_EQ(order,
            (std::vector<std::string>{"Before", "Manager", "Rig", "Eye", "After", "Holder", "Manager", "Rig", "Eye"}));
  // Taken by index, because Manager and Rig each exist twice by name; 1 and 2 are those of the
  // first instance in the order checked above.
  SceneObject* manager = S().Objects()[1].get();
  SceneObject* rig = S().Objects()[2].get();
  SceneObject* holder = S().Find("Holder");
  EXPECT_EQ(manager->Parent(), nullptr) << "a group member stands at the top of the scene";
  EXPECT_EQ(rig->Parent(), nullptr);
  EXPECT_EQ(manager->GetComponent<probe::FieldProbe>()->label, "level");
  EXPECT_EQ(rig->FindChild("Eye")->GetComponent<probe::FieldProbe>()->count, 3);
  auto rigProbes = rig->GetComponents<probe::FieldProbe>();
  ASSERT_EQ(rigProbes.size(), 2u) << "\"add\" with #2 added the second one";
  EXPECT_EQ(rigProbes[1]->count, 2);

  // Asserted, since both children are read by index next.
  ASSERT_EQ(holder->ChildCount(), 2) << "a group inside an object places its members under it";
  SceneObject* innerManager = holder->Child(0);
  SceneObject* innerRig = holder->Child(1);
  EXPECT_EQ(innerManager->GetComponent<probe::FieldProbe>()->label, "base") << "overrides belong to one instance";
  // The component added to the first Rig must not reach this one, though both come from the same
  // template.
  EXPECT_EQ(innerRig->GetComponents<probe::FieldProbe>().size(), 1u);
  EXPECT_EQ(innerRig->GetComponent<probe::FieldProbe>()->target.Get(), innerRig->FindChild("Eye"))
      << "each instance's references look in that instance first";
}

TEST_F(Templates, AloneATemplateMayNameOnlyWhatItExpectsOfItsUser) {
  // Names an object it neither holds nor expects: a typo, or an expectation left unsaid.
  Write("templates/typo.json", R"({"name": "Follower", "expects": [{"name": "Leader"}],
    "components": [{"type": "FieldProbe", "target": "Leadr"}]})");
  // Expects the leader but not its component, which a field needs.
  Write("templates/untyped.json", R"({"name": "Follower", "expects": [{"name": "Leader"}],
    "components": [{"type": "FieldProbe", "probe": "Leader"}]})");
  // Its own fields are checked alone as ever.
  Write("templates/slow.json", R"({"name": "Follower", "expects": [{"name": "Leader"}],
    "components": [{"type": "FieldProbe", "target": "Leader", "speed": "fast"}]})");
  // A group declares what it expects beside its objects; an expected object may be a path.
  Write("templates/group.json", R"({"expects": [{"name": "Leader/Hand"}], "objects": [
    {"name": "Watcher", "components": [{"type": "FieldProbe", "target": "Leader/Hand"}]}]})");

  // None of the scenes in the build list uses a template here, so every error stems from checking
  // the templates alone.
  const auto errors = Check();
  const std::string all = Lines(errors);
  EXPECT_EQ(CountWith(errors, "templates/follower.json"), 0) << all;
  EXPECT_EQ(CountWith(errors, "templates/outer.json"), 0) << all;
  EXPECT_EQ(
      CountWith(errors,
                "templates/typo.json: object \"Follower\": field \"FieldProbe.target\": no object named \"Leadr\""),
      1)
      << all;
  // Only the typo gets this hint: in untyped.json the leader is declared and just its component is
  // lacking.
  EXPECT_EQ(CountWith(errors, "in its \"expects\""), 1) << "the typo says how a template names its user's objects\n"
                                                        << all;
  EXPECT_EQ(CountWith(errors,
                      "templates/untyped.json: object \"Follower\": field \"FieldProbe.probe\": object "
                      "\"Leader\" has no component"),
            1)
      << all;
  EXPECT_EQ(
      CountWith(errors, "templates/slow.json: object \"Follower\": field \"FieldProbe.speed\": expected a number"), 1)
      << all;
  EXPECT_EQ(CountWith(errors, "templates/group.json"), 0) << all;
  // One error each for typo, untyped and slow; the total also catches a fault reported twice or
  // under another file.
  EXPECT_EQ(errors.size(), 3u) << all;

  std::vector<engine::ContentError> parse;
  auto outer = E().content.LoadTemplate("templates/outer.json", parse);
  ASSERT_TRUE(outer);
  // outer.json has no "expects" of its own, so the single entry can only come from the follower
  // nested in it.
  ASSERT_EQ(outer->expects.size(), 1u) << "what a nested template expects, its holder expects";
  EXPECT_EQ(outer->expects[0].name, "Leader");
  EXPECT_EQ(outer->expects[0].components, std::vector<std::string>{"ProbeA"});
}

TEST_F(Templates, EachSceneThatUsesATemplateResolvesItsReferencesAndIsNamedWhenItCannot) {
  // Replaces the empty scene from SetUp. Its Leader carries a ProbeA, so both fields of the
  // follower can be resolved, the object and the component.
  Write("scenes/Level.json", R"({"objects": [
    {"name": "Leader", "components": [{"type": "ProbeA"}]}, {"template": "templates/outer.json"}]})");
  Write("scenes/Lacking.json", R"({"objects": [{"template": "templates/outer.json"}]})");
  Write("scenes/Wrong.json", R"({"objects": [{"name": "Leader"}, {"template": "templates/follower.json"}]})");

  ASSERT_TRUE(E().LoadSceneFile("scenes/Level.json")) << Warnings();
  auto* follower = S().Find("Follower")->GetComponent<probe::FieldProbe>();
  EXPECT_EQ(follower->target.Get(), S().Find("Leader"));
  EXPECT_EQ(follower->probe.Get(), S().Find("Leader")->GetComponent<probe::ProbeA>());

  EXPECT_FALSE(E().LoadSceneFile("scenes/Lacking.json"));
  // The error names the template, where the field is written, and adds the scene whose objects
  // fell short. The object's path is the one in that scene, hence "Outer/Follower".
  EXPECT_NE(Warnings().find("templates/follower.json: object \"Outer/Follower\": field \"FieldProbe.target\": no "
                            "object named \"Leader\" in the scene (in scenes/Lacking.json, which uses the template)"),
            std::string::npos)
      << Warnings();
  EXPECT_EQ(S().Name(), "Level") << "the refused scene changed nothing";

  // These two are not in the build list and are checked because they are passed in. Lacking has no
  // Leader, so target and probe both fail; Wrong has one without ProbeA, so target resolves and
  // probe alone fails: 2 + 1 = 3.
  const auto errors = Check({"scenes/Lacking.json", "scenes/Wrong.json"});
  const std::string all = Lines(errors);
  EXPECT_EQ(CountWith(errors, "scenes/Level.json"), 0) << all;
  EXPECT_EQ(CountWith(errors, "(in scenes/Lacking.json, which uses the template)"), 2) << "target and probe\n" << all;
  EXPECT_EQ(CountWith(errors,
                      "templates/follower.json: object \"Follower\": field \"FieldProbe.probe\": object "
                      "\"Leader\" has no component"),
            1)
      << all;
  EXPECT_EQ(errors.size(), 3u) << all;
}

TEST_F(Templates, AFaultOfATemplateUsedByManyScenesIsReportedOnce) {
  Write("templates/broken.json", R"({"name": "Broken", "components": [{"type": "FieldProbe", "speed": "fast"}]})");
  Write("templates/unparsable.json", R"({"name": "Bad", "components": [{"type": "Nope"}]})");
  // Both scenes are in the build list, so each template is met by its own check and again by two
  // scenes.
  for (const char* s : {"scenes/Level.json", "scenes/Loading.json"})
    Write(s, R"({"objects": [{"template": "templates/broken.json"}, {"template": "templates/unparsable.json"}]})");
  const auto errors = Check();
  const std::string all = Lines(errors);
  // The fault lies in the template's own value and is the same for every user, so it must not be
  // repeated for each scene.
  EXPECT_EQ(CountWith(errors, "templates/broken.json: object \"Broken\": field \"FieldProbe.speed\""), 1) << all;
  EXPECT_EQ(CountWith(errors, "templates/unparsable.json: object \"Bad\": field \"components\""), 1) << all;
  // Each scene that asked for the unparsable template is named once.
  EXPECT_EQ(CountWith(errors, "cannot load template \"templates/unparsable.json\""), 2) << all;
}

TEST_F(Templates, BadExpectationsAreRefusedNamingTheTemplate) {
  struct Case {
    const char* expects;
    const char* message;
  };
  // The cases cover the wrong shape of the list, a missing name, an unknown component type, a
  // wrong type for "components", an unknown key, and a path with an empty first part.
  const Case cases[] = {
      {R"("Leader")", "expected an array of {\"name\": ..., \"components\": [types]}"},
      {R"([{"components": ["ProbeA"]}])", "expected an array of {\"name\""},
      {R"([{"name": "Leader", "components": ["Nope"]}])",
       "expected object \"Leader\": unknown component type \"Nope\""},
      {R"([{"name": "Leader", "components": "ProbeA"}])", "\"components\" must be an array of component types"},
      {R"([{"name": "Leader", "tag": "Player"}])", "expected object \"Leader\": unknown key \"tag\""},
      {R"([{"name": "/Leader"}])", "expected object \"/Leader\": a name or \"/\"-path"},
  };
  for (auto& c : cases) {
    // The same file is rewritten each turn, and each turn expects its own message, so a template
    // that failed to load has to be read again.
    Write("templates/bad.json", std::string(R"({"name": "T", "expects": )") + c.expects + "}");
    std::vector<engine::ContentError> errors;
    EXPECT_EQ(E().content.LoadTemplate("templates/bad.json", errors), nullptr) << c.expects;
    // Asserted, because back() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty()) << c.expects;
    const std::string text = errors.back().ToString();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this prefix.
    EXPECT_EQ(text.rfind("templates/bad.json: object \"T\": field \"expects\": ", 0), 0u) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

}  // namespace
